// The fuzz targets' shared frame. Each target is one body, FuzzOne, run on one input: built with
// SOVRA_FUZZ_MAIN it is libFuzzer's entry point; otherwise it registers itself so that the replay
// test runs the same body on the corpus and on every input that ever failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/dosmisc.h"
#include "message/diag.h"
#include "words/strword.h"

namespace fuzz {

using FuzzFn = int (*)(const uint8_t*, size_t);

struct Target {
    const char* szName;
    FuzzFn Fn;
};

// Every target linked into this program, in registration order (the replay test's list).
std::vector<Target>& Targets();
bool Register(const char* szName, FuzzFn Fn);

// Reports a broken invariant (and the input named by SetContext) and aborts, so that the fuzzer
// keeps the input.
[[noreturn]] void Fail(const char* szTarget, const char* szWhat);
void SetContext(const std::string& sInput);

// For the life of the object: this target's own working directory (made once per process under
// TMPDIR or /tmp, removed at exit) is the current one, and TMP points at it, so that working
// files land there. The previous directory comes back after each input, so the fuzzer's own
// relative paths keep working.
class WORKDIR {
  public:
    explicit WORKDIR(const char* szTarget);
    ~WORKDIR();
    WORKDIR(const WORKDIR&) = delete;
    WORKDIR& operator=(const WORKDIR&) = delete;
    const std::string& Path() const { return sDir; }

  private:
    std::string sDir;
    int iOldCwd;
};
// Path of a shipped configuration file (config/NAME).
std::string ConfigFile(const char* szName);
// What the targets share for the life of the process: an engine whose messages go nowhere, the
// rules of the shipped KUGIRI.CFG (loaded at the first call) without literals kept and with
// them, the dictionaries' registry and tmpnam's names for working files under TMP.
struct PARTS {
    PARTS();
    DIAG Diag;
    WORDRULES Rules;
    WORDRULES KeptRules;
    DICFILES DicFiles{Diag};
    dos::TMPNAMES Names;
    // TMP and the next tmpnam name.
    std::string NewFile();
};
PARTS& Parts();
// The delimiters of the shipped KUGIRI.CFG as the splitter holds them.
bool IsKugiriA(unsigned char c);
bool IsKugiriJ(unsigned short wCode);

// Whole file, binary; "" when missing.
std::string ReadFile(const std::string& sPath);
// Binary; false on failure.
bool WriteFile(const std::string& sPath, const std::string& sData);

// Bytes of the character at s[i] as every scanner takes it: a lead byte with a partner that is
// not the terminator is two bytes. s is taken as a C string.
int CharLen(const std::string& s, size_t i);
// The single-byte characters of s, in order.
std::string SingleBytes(const std::string& s);
// True when sNeedle's characters appear in sHay in order (a subsequence).
bool IsSubsequence(const std::string& sNeedle, const std::string& sHay);

} // namespace fuzz

#ifdef SOVRA_FUZZ_MAIN
#define SOVRA_FUZZ_ENTRY(name)                                                                     \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                      \
        return FuzzOne(data, size);                                                                \
    }
#else
#define SOVRA_FUZZ_ENTRY(name) const bool bRegistered_##name = fuzz::Register(#name, FuzzOne);
#endif

// Opens the body of target name: SOVRA_FUZZ_TARGET(j2c) { ... data, size ... }
#define SOVRA_FUZZ_TARGET(name)                                                                    \
    namespace fuzz_##name {                                                                        \
        int FuzzOne(const uint8_t* data, size_t size);                                             \
        SOVRA_FUZZ_ENTRY(name)                                                                     \
    }                                                                                              \
    int fuzz_##name::FuzzOne(const uint8_t* data, size_t size)
