// J2C: translates one source line into its output line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class JC_DIC;
class J2CWORK;

// _szLineJ: one line as SRCTEXT hands it out, of any length, normally ending with a newline;
// read up to its first zero byte. _sLineA receives the translated line with its newline,
// however long it grows (a caller that keeps the string for all lines keeps its capacity).
// Always 0.
int J2C(const char* _szLineJ, std::string& _sLineA, const char* _szFile, int _iLineNum,
        JC_DIC* _KataDic, JC_DIC* _HensuDic);
// The same, the translated line given where the translator keeps it, until its next call.
std::string_view J2C(const char* _szLineJ, const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
                     JC_DIC* _HensuDic);
// Gives the calling thread work buffers of its own for its J2C calls while it lives, so that
// it translates beside the first thread; the first thread's calls need none.
class J2COWNWORK {
  public:
    J2COWNWORK();
    ~J2COWNWORK();
    J2COWNWORK(const J2COWNWORK&) = delete;
    J2COWNWORK& operator=(const J2COWNWORK&) = delete;

  private:
    std::unique_ptr<J2CWORK> npWork;
};
// The "undefined symbol" reports of the calling thread's J2C calls appended to *npTo, the bytes
// they would write to standard output, instead; null: to standard output again. Not for a run
// whose reports also go to standard error (--diagnostics gnu).
void J2CReportsTo(std::string* npTo);
// With literals kept (--keep-literals): whether _szLine is an include line, its keyword in the
// program text outside literals. Such a line is read as without the option: its header name is
// no literal, and "#include" inside a literal makes no include line.
bool IsIncludeLineKept(const char* _szLine);
