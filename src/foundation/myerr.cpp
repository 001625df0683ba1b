// MYERR: one time-stamped report line per call, appended to the log named by the environment.
#include "foundation/myerr.h"

#include <cstdio>
#include <cstring>

#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dostime.h"

MYERR::MYERR() : MYERR("SYSERR") {}

MYERR::MYERR(const char* szEnv1) : szEnv(), iEnvSetFLG(0) {
    const char* szValue = dos::getenv(szEnv1);
    if (!szValue) return;
    // A path that does not fit is refused rather than cut: a cut path names another file.
    const size_t n = strnlen(szValue, sizeof szEnv);
    if (n >= sizeof szEnv) return;
    std::memcpy(szEnv, szValue, n);
    iEnvSetFLG = static_cast<int>(n);
}

int MYERR::Out(const char* szSourceFile, int iErrLine) {
    if (iEnvSetFLG == 0) return -1;
    FILE* SysErr = dos::fopen(szEnv, "at");
    if (!SysErr) return -2;
    dos::date d;
    dos::time t;
    dos::getdate(&d);
    dos::gettime(&t);
    // 年 月 日 時 分 秒
    std::fprintf(
        SysErr,
        "%d\x94\x4e%02d\x8c\x8e%02d\x93\xfa%02d\x8e\x9e%02d\x95\xaa%02d\x95\x62 : %-15s%d\n",
        d.da_year, d.da_mon, d.da_day, t.ti_hour, t.ti_min, t.ti_sec, szSourceFile, iErrLine);
    dos::fclose(SysErr);
    return 0;
}
