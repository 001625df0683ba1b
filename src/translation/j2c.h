// J2C: translates one source line into its output line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "message/diag.h"

class JC_DIC;
class J2CBUFS;
struct WORDRULES;

// What the translator keeps for one thread that translates: its work buffers, and the reports
// of the lines it translated (undefined symbols), which the caller hands on in order. Each
// thread that translates owns one.
class J2CWORK {
  public:
    explicit J2CWORK(const WORDRULES& _Rules);
    ~J2CWORK();
    J2CWORK(const J2CWORK&) = delete;
    J2CWORK& operator=(const J2CWORK&) = delete;

    // The run's rules for its lines, which every thread reads.
    const WORDRULES& Rules;
    // The reports of the lines translated since it was last emptied.
    MSGBUF Reports;
    // With a target, the reports go straight to it rather than into Reports (null: into
    // Reports again): for a caller that hands each line on as it is translated, on one thread.
    void ReportTo(MSGOUT* npTarget) { Out.npTarget = npTarget; }

  private:
    friend std::string_view J2C(J2CWORK&, const char*, const char*, int, JC_DIC*, JC_DIC*);
    struct REPORTS : MSGOUT {
        explicit REPORTS(MSGBUF& _Buf) : Buf(_Buf) {}
        void Put(const MSGREC& Rec) override { npTarget ? npTarget->Put(Rec) : Buf.Put(Rec); }
        MSGBUF& Buf;
        MSGOUT* npTarget = nullptr;
    };
    REPORTS Out{Reports};
    std::unique_ptr<J2CBUFS> npBufs;
};

// _szLineJ: one line as SRCTEXT hands it out, of any length, normally ending with a newline;
// read up to its first zero byte. _sLineA receives the translated line with its newline,
// however long it grows (a caller that keeps the string for all lines keeps its capacity).
// Always 0.
int J2C(J2CWORK& Work, const char* _szLineJ, std::string& _sLineA, const char* _szFile,
        int _iLineNum, JC_DIC* _KataDic, JC_DIC* _HensuDic);
// The same, the translated line given where the translator keeps it, until its next call.
std::string_view J2C(J2CWORK& Work, const char* _szLineJ, const char* _szFile, int _iLineNum,
                     JC_DIC* _KataDic, JC_DIC* _HensuDic);
// With literals kept (--keep-literals): whether _szLine is an include line, its keyword in the
// program text outside literals. Such a line is read as without the option: its header name is
// no literal, and "#include" inside a literal makes no include line.
bool IsIncludeLineKept(const char* _szLine);
