// The table of every message the program gives: its id, its kind, the bytes it prints in the
// program's own form, the text of its GNU form, and the failure of the run it counts as.
#pragma once

// What went wrong in a run, for its exit status.
enum RUNFAIL {
    RF_READ = 1,     // a file of the run could not be read (source, header, configuration)
    RF_WORKFILE = 2, // a working file could not be made or written: the dictionaries are unsure
    RF_WRITE = 4,    // an output, the depfile or standard output could not be written
    RF_WARNING = 8,  // a report (a warning): a failure only where the call says so
};

enum MSGKIND : unsigned char {
    MK_PROGRESS, // banner, searching, No update, be carefull: dropped by --quiet
    MK_WARNING,  // a report: an undefined symbol, the check's findings
    MK_ERROR,    // a failure, or the message of one
    MK_NOTE,     // a hint
    MK_TEXT,     // the answer to --help or --version, on standard output
    MK_TOOL,     // a bad call or a filter's trouble, on standard error as GNU tools tell it
};

enum MSGID : unsigned char {
    M_BANNER,
    M_SEARCHING,
    M_NOUPDATE,
    M_CAREFUL,
    M_UNDEFINED,
    M_SAMEWORD,
    M_DIFFWORD,
    M_NOTDEFINED,
    M_LONGHEADER,
    M_INCLINE,
    M_NESTING,
    M_CPPSOURCE,
    M_OPENSOURCE,
    M_LOOKSUTF8,
    M_CLOSESOURCE,
    M_SOURCENAME,
    M_OUTPUTNAME,
    M_SAMEOUTPUT,
    M_NANDEKA,
    M_WRITEOUT,
    M_CLOSEOUT,
    M_NOTINCHARSET,
    M_INVALIDTEXT,
    M_GAIJIFULL,
    M_NOROUNDTRIP,
    M_WORKDIR,
    M_INCPATHOPEN,
    M_INCPATHLONG,
    M_INCPATHCLOSE,
    M_INCPATHWRITE,
    M_DICOPEN,
    M_DICFIRSTCLOSE,
    M_DICCLOSE,
    M_DICWRITE,
    M_CLOSEFILES,
    M_CLOSEFILE,
    M_CONSTOPEN,
    M_KUGIRIOPEN,
    M_NOMEMORY,
    M_NOMEMORYTBL,
    M_DEPFILE,
    M_NAMEMAP,
    M_USAGE,
    M_NOSOURCE,
    M_CONFIGDIR,
    M_SYSERR,
    M_NOTAMAP,
    M_MAPLINE,
    M_SHARED,
    M_HELP,
    M_VERSION,
    M_COUNT
};

// A message's texts are templates: %f the file as the run named it, %l the line, %1 to %6 the
// arguments, %r ": " and the reason where there is one, %{N...} the text in braces only where
// argument N is not empty, %% a percent sign. Texts in Shift JIS are written as byte escapes.
struct MSGDEF {
    MSGID eId;
    const char* szName; // for records and tests: "undefined-symbol"
    MSGKIND eKind;
    const char* szDesign; // the program's own form, as it always printed it
    const char* szGnu;    // "FILE:LINE: kind: " is put before it; null: no GNU form
    int iFail;            // the RUNFAIL bits the message counts as, or 0
};

const MSGDEF& MsgDef(MSGID eId);
