// J2C: translates one source line into its output line.
#pragma once

class JC_DIC;

// _szLineJ: one line as Read delivers it (at most RECBUF - 1 bytes). _szLineA: OUTBUF bytes;
// receives the translated line with its newline, however long it grows, and a terminator.
// Always 0.
int J2C(const char* _szLineJ, char* _szLineA, const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
        JC_DIC* _HensuDic);
