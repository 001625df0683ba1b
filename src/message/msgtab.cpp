/*
 * Holds the constant table that gives each message id its kind, its two templates and its failure
 * bits, and looks entries up by id. The id is the index, so the table has to follow the order of
 * the enum; a compile-time check enforces this, and MsgDef can then index without searching. The
 * formatters in diag.cpp expand the templates, and DIAG::Put reads the kind and the failure bits.
 */
#include "message/msgtab.h"

namespace {

// Texts that several messages share.
const char kCloseErr[] = "Close Err (%f)\n";
// M_NOTDEFINED and M_LONGHEADER print the same line in the program's own form; only their GNU
// texts tell them apart, and only the first counts as RF_READ.
const char kNotDefined[] = "%f(%l):Not defined file [%1]\n";
// There is no %r here, so the system's reason for a failed open shows only in the GNU form of
// M_INCPATHOPEN.
const char kIncPathOpen[] = "Include Path File Open Err %f\n";
// The texts from here to kWorkFileFailed serve as GNU forms: they name no file and have no line
// end, because FormatGnu puts the place and kind before them and the line end after. With the
// reason "not a regular file" this one gives "cannot be read: not a regular file", and without a
// reason just "cannot be read".
const char kCannotRead[] = "cannot be read%r";
const char kCannotWrite[] = "cannot be written%r";
// Shared by the four dictionary messages, whose own forms differ in wording or in the number %1.
const char kWorkFileFailed[] = "working file failed%r";

// A new message needs its entry at the same position as its id in the enum. The program's own form
// must carry its line end, while the GNU text must not. Argument numbers follow the order of the
// list given to Report, and nothing checks that the two agree. Warnings have 0 as failure bits
// because DIAG::Put adds RF_WARNING by their kind; an error may have 0 as well, and then it is
// shown without failing the run. As an example of groups, M_SAMEWORD with "T", an empty second
// argument and "B.H(7)" prints "Same Word [T] in [B.H(7)]".
constexpr MSGDEF kMessages[] = {
    {M_BANNER, "banner", MK_PROGRESS, "SOVRA Version 1.2\n", nullptr, 0},
    {M_SEARCHING, "searching", MK_PROGRESS, "searching %f\n", nullptr, 0},
    {M_NOUPDATE, "no-update", MK_PROGRESS, "No update [%f]\n", nullptr, 0},
    {M_CAREFUL, "be-carefull", MK_PROGRESS, "be carefull\n", nullptr, 0},
    {M_UNDEFINED, "undefined-symbol", MK_WARNING, "%f(%l):undefined symbol %1\n",
     "undefined symbol '%1'", 0},
    // %1 the name, %2 and %3 the places of the two records (either may be empty).
    {M_SAMEWORD, "same-word", MK_WARNING, "Same Word [%1] in %{2:[%2] & }%{3:[%3]\n}",
     "type %1 declared again%{2:, first at %2}", 0},
    // %1 and %2 the two records with their line ends, %3 the name they share, %4 and %5 the
    // names they pair it with, %6 the first record's place.
    {M_DIFFWORD, "different-word", MK_WARNING, "different word use same mean \n    %1    %2\n",
     "variable names %3 pair with %4 and %5%{6:, first at %6}", 0},
    {M_NOTDEFINED, "header-not-found", MK_ERROR, kNotDefined, "header %1 not found%r", RF_READ},
    {M_LONGHEADER, "header-name-too-long", MK_ERROR, kNotDefined, "header name too long", 0},
    {M_INCLINE, "include-line", MK_WARNING, "%f(%l):include line Err\n",
     "include line without a quoted or bracketed name", 0},
    {M_NESTING, "nesting-too-deep", MK_ERROR, "%f(%l):include nesting too deep [%1]\n",
     "include nesting too deep for %1", RF_READ},
    {M_CPPSOURCE, "cpp-source", MK_ERROR, "I can not change *.cpp File [%f]\n",
     "a .CPP file is refused as a source", 0},
    {M_OPENSOURCE, "source-unreadable", MK_ERROR, "Open SourceFile Err %f \n", kCannotRead,
     RF_READ},
    {M_LOOKSUTF8, "looks-like-utf-8", MK_ERROR,
     "%f: this file looks like UTF-8; add --input-charset utf-8\n",
     "this file looks like UTF-8; add --input-charset utf-8", RF_READ},
    {M_CLOSESOURCE, "close-failed", MK_ERROR, kCloseErr, "close failed", RF_READ},
    {M_SOURCENAME, "no-output-name", MK_ERROR, "SourceFileName Err %f\n",
     "no output name: the file name has no '.'", RF_WRITE},
    // %1 the output's path.
    {M_OUTPUTNAME, "output-path-too-long", MK_ERROR, "SourceFileName Err %1\n",
     "its output's path is too long: %1", RF_WRITE},
    // %1 the output, %2 the header that claimed it first.
    {M_SAMEOUTPUT, "same-output", MK_ERROR, "Same Output [%1] of [%2] & [%f]\n",
     "its output %1 is the output of %2 too", RF_WRITE},
    // なんでか and a full-width blank
    {M_NANDEKA, "cannot-open", MK_ERROR, "\x82\xc8\x82\xf1\x82\xc5\x82\xa9\x81\x40%f\n",
     kCannotWrite, RF_WRITE},
    {M_WRITEOUT, "write-failed", MK_ERROR, "Write Err (%f)\n", "write failed%r", RF_WRITE},
    {M_CLOSEOUT, "output-close-failed", MK_ERROR, kCloseErr, "close failed%r", RF_WRITE},
    // %1 the charset.
    {M_NOTINCHARSET, "not-in-charset", MK_ERROR, "%f(%l):cannot be written in %1\n",
     "cannot be written in %1", RF_WRITE},
    {M_INVALIDTEXT, "invalid-text", MK_ERROR, "%f(%l):invalid %1\n", "invalid %1", RF_READ},
    // %1 the number of codes.
    {M_GAIJIFULL, "no-code-left", MK_ERROR,
     "%f(%l):more than %1 characters without a Shift JIS form in the run\n",
     "more than %1 characters without a Shift JIS form in the run", RF_READ},
    {M_NOROUNDTRIP, "no-round-trip", MK_ERROR,
     "%f(%l):%1 text that would not be written back as read\n",
     "%1 text that would not be written back as read", RF_READ},
    // %f the place, with its final '/'.
    {M_WORKDIR, "working-directory", MK_ERROR, "Work Directory Make Err %f%r\n",
     "no working directory can be made here%r", RF_WORKFILE},
    {M_INCPATHOPEN, "include-path-file", MK_ERROR, kIncPathOpen, "working file cannot be opened%r",
     RF_WORKFILE},
    {M_INCPATHLONG, "include-path-file-too-long", MK_ERROR, kIncPathOpen,
     "working file's path is too long", RF_WORKFILE},
    {M_INCPATHCLOSE, "include-path-close", MK_ERROR, kCloseErr, "close failed%r", RF_WORKFILE},
    {M_INCPATHWRITE, "include-path-write", MK_ERROR, "INCLUDE::SendPathInf\n", "write failed%r",
     RF_WORKFILE},
    // %1 the number that tells the places apart, 1 to 5.
    {M_DICOPEN, "dic-open", MK_ERROR, "Dic File Open Err %1 %f\n", kWorkFileFailed, RF_WORKFILE},
    {M_DICFIRSTCLOSE, "dic-first-close", MK_ERROR, "close Err (%f)\n", kWorkFileFailed,
     RF_WORKFILE},
    {M_DICCLOSE, "dic-close", MK_ERROR, kCloseErr, kWorkFileFailed, RF_WORKFILE},
    {M_DICWRITE, "dic-write", MK_ERROR, "Write Err (%f)\n", kWorkFileFailed, RF_WORKFILE},
    // %1 the streams closed.
    {M_CLOSEFILES, "close-files", MK_ERROR, "close files %1\n", nullptr, 0},
    {M_CLOSEFILE, "close-file", MK_ERROR, "Close File %1\n", nullptr, 0},
    {M_CONSTOPEN, "constant-dic-unreadable", MK_ERROR, "Constant Dic File Opne Err:%f\n",
     kCannotRead, RF_READ},
    {M_KUGIRIOPEN, "kugiri-unreadable", MK_ERROR, "Srt Word File Open Err %f\n", kCannotRead,
     RF_READ},
    {M_NOMEMORY, "out-of-memory", MK_ERROR, "new err \n", "out of memory", RF_WORKFILE},
    {M_NOMEMORYTBL, "out-of-memory-words", MK_ERROR, "npWordTBL alloc Err\n", "out of memory",
     RF_WORKFILE},
    {M_DEPFILE, "depfile-unwritable", MK_ERROR, "Dependency File Write Err %f\n", kCannotWrite,
     RF_WRITE},
    {M_NAMEMAP, "name-map-unwritable", MK_ERROR, "Name Map Write Err %f\n", kCannotWrite, RF_WRITE},
    // %1 what is wrong, %2 the usage lines.
    {M_USAGE, "usage", MK_TOOL, "sovra: %1\n%2", nullptr, 0},
    {M_NOSOURCE, "no-source", MK_TOOL, "sovra: no source given\n%1", nullptr, 0},
    {M_CONFIGDIR, "configuration", MK_TOOL, "sovra: %1\n", nullptr, 0},
    // %1 the system's reason.
    {M_SYSERR, "system-error", MK_TOOL, "sovra: %f: %1\n", nullptr, 0},
    {M_NOTAMAP, "not-a-map", MK_TOOL, "sovra: %f: not a name map (no header line)\n", nullptr, 0},
    {M_MAPLINE, "not-a-map-line", MK_TOOL, "sovra: %f:%l: not a line of a name map\n", nullptr, 0},
    // %1 the ASCII name, %2 the Japanese names that share it.
    {M_SHARED, "shared-name", MK_TOOL, "sovra: %f: %1 is shared by %2; left as it is\n", nullptr,
     0},
    {M_HELP, "help", MK_TEXT, "%1", nullptr, 0},
    {M_VERSION, "version", MK_TEXT, "%1", nullptr, 0},
};

// Evaluated by the compiler. A table shorter than M_COUNT stops the build too, since reading past
// an array's end is not allowed in a constant expression.
constexpr bool InOrder() {
    for (int i = 0; i < M_COUNT; ++i)
        if (kMessages[i].eId != i) return false;
    // Catches surplus entries after the last id, which the loop doesn't reach.
    return sizeof kMessages / sizeof kMessages[0] == M_COUNT;
}
// MsgDef relies on this: with two entries swapped, each id would print the other's text and count
// the other's failure.
static_assert(InOrder(), "the table holds every message, in the order of its ids");

} // namespace

// eId must be below M_COUNT, which is the number of messages and not one itself; the index isn't
// checked. The reference is to a static constant, so callers may keep it and its texts for as long
// as the program runs.
const MSGDEF& MsgDef(MSGID eId) {
    return kMessages[eId];
}
