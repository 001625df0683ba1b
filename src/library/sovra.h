// sovra as a library: one call translates one source and the .JHP headers it includes, given in
// memory or read from disk, and gives back each output's bytes, the messages as records, the
// name pairs with where each was declared, and the status, as the command line's run of that
// source would. Calls may run at once on several threads; each is a run of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sovra {

// A file given in memory: its name as an include line or the call names it (relative to the
// current directory, or absolute; matched as the program matches paths, '\' as '/' and ASCII
// letters in any case), and its bytes in the sources' charset. A file given in memory is read
// instead of the disk's file of that name; the others are read from disk.
struct File {
    std::string name;
    std::string bytes;
};

// What the messages are, as the command line shows them.
enum class Severity {
    progress, // banner, searching, No update, be carefull (what --quiet drops)
    warning,  // a report: an undefined symbol, the check's findings
    error,    // a failure, or the message of one
    note,     // a hint
    text,     // help or version text
    tool,     // a bad call, told on standard error
};

struct Message {
    std::string id; // what the message is, e.g. "undefined-symbol", "header-not-found"
    Severity severity = Severity::note;
    std::string file; // as the run named it; empty where the message names none
    int line = 0;     // from 1; 0: none
    int column = 0;   // from 1; 0: none
    // The message in the program's own form and its GNU form ("FILE:LINE: warning: ...", empty
    // for a message without one), each with its line end, in the messages' charset.
    std::string text;
    std::string gnu;
};

// A name pair of the run's dictionaries, in record order: the constant ones of the
// configuration first, then each as its declaration was met.
struct Name {
    enum Kind { constant_type, constant_variable, type, variable };
    Kind kind = constant_type;
    std::string japanese; // UTF-8
    std::string ascii;
    std::string file; // where it was declared (empty for a constant); a type's place may be cut
    int line = 0;
};

struct Output {
    std::string source; // the file it was translated from, as the run named it
    std::string name;   // the output, as the run names it
    std::string bytes;  // in the sources' charset, as the file would hold them
};

struct Options {
    // The directory the run starts in, which its relative paths are taken from (the source's,
    // its include directories', the outputs'), as a command line run there takes them; empty:
    // the process's current directory. A run with a directory of its own runs on a thread of
    // its own, whose current directory is that one alone, so that runs in other directories may
    // go on beside it.
    std::string directory;
    // The directory of JP_KATA.CFG, JP_HEN.CFG and KUGIRI.CFG; empty: as the command line
    // finds it ($SOVRA_CONFIG_DIR, beside the program, ../share/sovra).
    std::string config_dir;
    std::string input_charset;     // the sources' charset: empty for Shift JIS, "utf-8", ...
    std::string config_charset;    // the configuration's: empty for Shift JIS
    bool keep_literals = false;    // --keep-literals
    bool fatal_warnings = false;   // --fatal-warnings: a report makes the status 1
    bool include_names = false;    // --header-names=include
    bool line_markers = false;     // --line-markers
    bool absolute_markers = false; // --line-markers=absolute
    std::string output_dir;        // --output-dir: where the outputs are named (and written)
    // The outputs written to disk, with the up-to-date rule, as the command line writes them;
    // otherwise (the default) they are only given back, and the disk is only read.
    bool write_files = false;
    std::string depfile;        // written when set, with write_files (--depfile)
    std::string depfile_target; // --depfile-target
    std::string name_map;       // written when set, with write_files (--name-map)
    // The messages' charset: UTF-8, or Shift JIS as the program always printed them.
    bool utf8_messages = true;
    // What is made of each message: its GNU form, and a copy in the result.
    bool gnu_messages = true;
    bool keep_messages = true;
    // The dictionaries' name pairs in the result.
    bool keep_names = true;
    // Each message as it is made, one at a time, on the run's thread (the calling thread, unless
    // the run has a directory of its own); the reference lasts for the call.
    std::function<void(const Message&)> on_message;
};

struct Result {
    // As the command line's exit status for the source: 0, 1 when a file could not be read or
    // written (or, with fatal_warnings, anything was reported), 255 for a .CPP source refused.
    int status = 0;
    std::vector<Output> outputs;
    std::vector<Message> messages;
    std::vector<Name> names;
};

// Translates source with the headers it includes; files given in memory are read instead of
// the disk's of the same name.
Result Translate(const std::string& source, const std::vector<File>& files, const Options& options);

// The options of a command line (as `sovra --help` lists them, without sources) into options:
// true, or false with why in error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

} // namespace sovra
