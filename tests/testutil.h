// Helpers shared by the unit tests: a temporary directory per test, file contents, the parts of
// a run that the modules below the driver take, with their messages recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/charconv.h"
#include "foundation/dosmisc.h"
#include "message/diag.h"
#include "words/strword.h"

namespace testutil {

// Makes a fresh directory under the system's temporary directory, changes into it and restores
// the previous current directory and removes the tree when destroyed.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return sPath; }
    // Path + "/" + name.
    std::string operator/(const std::string& name) const { return sPath + "/" + name; }

  private:
    std::string sPath;
    std::string sOldCwd;
};

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value); // value null: unset
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    std::string sName;
    std::string sOld;
    bool bHadOld;
};

std::string ReadFile(const std::string& path); // whole file, binary; "" when missing
// A text as the projects' files hold it: CR LF line ends.
std::string Dos(const std::string& s);
void WriteFile(const std::string& path, const std::string& data); // binary
bool Exists(const std::string& path);
// s written n times.
std::string Repeat(const std::string& s, int n);

// A run's messages for a test: every message kept, with an engine that counts its failures.
struct Messages {
    RECORDER Recorder;
    DIAG Diag{{&Recorder}};
    // The messages since the last call, in the program's own form, as standard output shows
    // them; and their GNU forms.
    std::string Take();
    std::string TakeGnu();
    // The ids of every message kept.
    std::vector<MSGID> Ids() const;

  private:
    size_t iTaken = 0;
    size_t iGnuTaken = 0;
};

// The messages from here on, as a capture of standard output shows them at Stop.
class Capture {
  public:
    explicit Capture(Messages& _Msg) : Msg(_Msg) { Msg.Take(); }
    std::string Stop() { return Msg.Take(); }

  private:
    Messages& Msg;
};

// The parts of a run that the word splitter, the dictionaries and the translator take: its
// messages, the rules of its lines, its dictionaries' registry and its working files' names
// (TMP as it stands, with the run's tmpnam names, as a run in a directory of its own names
// them).
struct RunParts {
    Messages Msg;
    WORDRULES Rules;
    DICFILES DicFiles{Msg.Diag};
    dos::TMPNAMES Names;
    // TMP as it stands, or nothing; a working file's path: that and the next tmpnam name.
    std::string Prefix() const;
    std::string NewFile();
};

// Makes this process bound by file modes and by the limits of a user: under root, who passes
// over them (CI runs as root), it becomes nobody without groups; any other user is bound
// already. False where root can't become nobody.
bool BecomeUnprivileged();
// Body in a child process that became unprivileged: 1 where it returned true, 0 where false, -1
// where the child could not become so. The child ends with _exit, running none of the parent's
// exit handlers.
int RunUnprivileged(const std::function<bool()>& Body);

// Path of the shipped configuration file name (config/NAME).
std::string ConfigFile(const std::string& name);

// The delimiters most tests use: the blank and the C++ punctuation on line 1, the full-width
// blank and the full-width comma on line 2 (Shift JIS, CR LF).
extern const char kKugiri[];
// Writes KUGIRI.CFG holding sContent into dir and loads it into Kugiri; true when it loaded.
bool LoadKugiri(const TempDir& dir, KUGIRI& Kugiri, const std::string& sContent = kKugiri);
// Every record of a dictionary as GetRec returns it, line end included.
std::vector<std::string> Records(JC_DIC& dic);
// Code points of a UTF-8 string of three-byte characters (kana, full- and half-width).
std::vector<unsigned> Utf8Kana(const std::string& s);

// A charset over a table of its own, as a run has them; the name must open.
struct CHARSETRUN {
    explicit CHARSETRUN(const char* szName);
    charconv::GAIJI Gaiji;
    charconv::CHARSET Charset{Gaiji};
    // Shift JIS text in the charset, as a file of it holds it.
    std::string Out(const std::string& sSjis);
};

} // namespace testutil
