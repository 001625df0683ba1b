// TEXTCODE: text between the project's charset (the sources' and headers' on disk, and what the
// translation reads and writes) and UTF-8 (what the protocol carries and clangd reads).
#pragma once

#include <string>

namespace lsp {

class TEXTCODE {
  public:
    // sCharset as the run's option names it: empty for Shift JIS.
    explicit TEXTCODE(const std::string& sCharset);
    // The bytes of sIn converted into sOut: true, or false with the line (from 1) of the first
    // character that can't be converted in iBadLine.
    bool ToUtf8(const std::string& sIn, std::string& sOut, int& iBadLine) const;
    bool FromUtf8(const std::string& sIn, std::string& sOut, int& iBadLine) const;
    // The charset's name as messages give it.
    const std::string& GetName() const { return sName; }

  private:
    bool Convert(const char* szTo, const char* szFrom, const std::string& sIn, std::string& sOut,
                 int& iBadLine) const;
    std::string sName; // as iconv names it
};

} // namespace lsp
