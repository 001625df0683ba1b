#include "words/str2han.h"

#include <algorithm>
#include <cstring>

#include "foundation/jctype.h"
#include "words/zentohan.h"

namespace {

// zentohan changes only the codes from 0x8140 to 0x8396 (full-width symbols, letters, digits and
// kana); it searches its tables for them, so their half-width forms are looked up once here.
constexpr unsigned short ZENFROM = 0x8140;
constexpr unsigned short ZENTO = 0x8396;

// zentohan drops the voicing mark, which changes the word (デ is not テ): the half-width text
// writes it as a sound mark after the kana, ﾞ for these katakana and ﾟ for the next ones.
constexpr unsigned short kDakuon[] = {
    0x834B, 0x834D, 0x834F, 0x8351, 0x8353, // ガギグゲゴ
    0x8355, 0x8357, 0x8359, 0x835B, 0x835D, // ザジズゼゾ
    0x835F, 0x8361, 0x8364, 0x8366, 0x8368, // ダヂヅデド
    0x836F, 0x8372, 0x8375, 0x8378, 0x837B, // バビブベボ
    0x8394,                                 // ヴ
};
constexpr unsigned short kHandakuon[] = {0x8370, 0x8373, 0x8376, 0x8379, 0x837C}; // パピプペポ

constexpr unsigned DAKUTEN = 0xDE;    // ﾞ
constexpr unsigned HANDAKUTEN = 0xDF; // ﾟ

template <size_t N> bool IsIn(const unsigned short (&Codes)[N], unsigned short wCode) {
    return std::find(Codes, Codes + N, wCode) != Codes + N;
}

// The sound mark that follows the half-width form of a full-width kana, or 0.
unsigned SoundMark(unsigned short wCode) {
    const unsigned short wKata = Hira2Kata(wCode);
    if (IsIn(kDakuon, wKata)) return DAKUTEN;
    if (IsIn(kHandakuon, wKata)) return HANDAKUTEN;
    return 0;
}

struct ZENTABLE {
    // The bytes that replace each code, the first in bits 0-7 and the sound mark, if any, in
    // bits 8-15; 0 where the code stays.
    unsigned short w[ZENTO - ZENFROM + 1];
    // The lead bytes of the codes that change, each once: where Str2Han looks closer.
    char szLook[ZENTO / 256 - ZENFROM / 256 + 2];
    ZENTABLE() : szLook() {
        for (unsigned c = ZENFROM; c <= ZENTO; ++c) {
            const unsigned short wCode = static_cast<unsigned short>(c);
            const unsigned short wHan = zentohan(wCode);
            w[c - ZENFROM] =
                wHan == wCode ? 0 : static_cast<unsigned short>(wHan | SoundMark(wCode) << 8);
        }
        for (unsigned cLead = ZENFROM >> 8, i = 0; cLead <= ZENTO >> 8; ++cLead)
            szLook[i++] = static_cast<char>(cLead);
    }
};

} // namespace

// The search jumps between the bytes that may lead a full-width code and copies the bytes
// between them as they are. A kana with its sound mark takes the two bytes of its full-width
// form, so the text never grows.
int Str2Han(char* szDest, const char* szSrc) {
    static const ZENTABLE Table;
    ReplacePairs(
        szDest, szSrc,
        [](const char* sz, long i) {
            return i + static_cast<long>(std::strcspn(sz + i, Table.szLook));
        },
        [](unsigned short wCode) {
            const unsigned short wHan =
                wCode >= ZENFROM && wCode <= ZENTO ? Table.w[wCode - ZENFROM] : 0;
            return wHan == 0 ? -1 : static_cast<int>(wHan);
        });
    return 0;
}
