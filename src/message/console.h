// CONSOLE: the messages on standard output and standard error, as the command line shows them.
// The program's own form goes to standard output, buffered as stdio buffers it (by lines on a
// terminal), in Shift JIS or converted to UTF-8; with GNU diagnostics each report and error also
// goes to standard error in the GNU form, after what standard output holds, so that the two
// stand in order where they meet. A bad call is told on standard error at once.
#pragma once

#include <string>

#include "message/diag.h"

struct CONSOLEOPT {
    bool bQuiet = false; // -q: no banner, searching, No update, be carefull
    bool bGnu = false;   // --diagnostics gnu
    bool bUtf8 = false;  // the messages' charset is UTF-8: so is the GNU form
};

class CONSOLE : public MSGSINK {
  public:
    CONSOLE(const CONSOLEOPT& Opt, int fdOut, int fdErr);
    // Writes what standard output holds.
    ~CONSOLE() override;
    CONSOLE(const CONSOLE&) = delete;
    CONSOLE& operator=(const CONSOLE&) = delete;

    void Take(const MSGREC& Rec) override;
    // A message already in the messages' charset: sText in the program's own form, sGnu its GNU
    // form (empty for none).
    void Show(MSGKIND eKind, const std::string& sText, const std::string& sGnu);
    // Writes what standard output holds; false when a write to it has failed at any time.
    bool Flush();

  private:
    void Out(const std::string& sText);
    void Err(const std::string& sText);

    CONSOLEOPT Opt;
    int fdOut;
    int fdErr;
    bool bLines; // standard output is a terminal: written at every line
    bool bFailed = false;
    std::string sHeld; // standard output not yet written
    std::string sText;
    std::string sGnu;
    std::string sWork;
};
