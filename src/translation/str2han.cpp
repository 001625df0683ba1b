#include "translation/str2han.h"

#include "translation/jctype.h"

int Str2Han(char* szDest, const char* szSrc) {
    int j = 0;
    for (int i = 0; szSrc[i];) {
        if (JCharLen(szSrc + i) == 1) {
            szDest[j++] = szSrc[i++];
            continue;
        }
        unsigned short wCode = static_cast<unsigned short>(
            static_cast<unsigned char>(szSrc[i]) << 8 | static_cast<unsigned char>(szSrc[i + 1]));
        unsigned short wHan = zentohan(wCode);
        if (wHan == wCode) {
            szDest[j++] = szSrc[i];
            szDest[j++] = szSrc[i + 1];
        } else {
            szDest[j++] = static_cast<char>(wHan & 0xFF);
        }
        i += 2;
    }
    szDest[j] = '\0';
    return 0;
}
