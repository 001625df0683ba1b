// Every fuzz target's body on its seed corpus and on every input that ever failed, in the
// normal builds: a fixed fault stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// Sorted, as a directory iterator gives its entries in no set order. A directory that does not
// exist gives an empty list, so a target needs no regressions directory.
std::vector<fs::path> Inputs(const fs::path& dir) {
    std::vector<fs::path> v;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

// Messages of the program go nowhere while a body runs; a wait for a key returns at once.
class Silence {
  public:
    // The flush comes first: text still buffered from before would otherwise end up in /dev/null.
    // The stream is opened for reading and writing because it stands in for both descriptors;
    // their copies outlive the fclose.
    Silence() {
        std::fflush(stdout);
        iOut = dup(1);
        iIn = dup(0);
        FILE* fp = std::fopen("/dev/null", "r+");
        dup2(fileno(fp), 1);
        dup2(fileno(fp), 0);
        std::fclose(fp);
    }
    // Flushed before descriptor 1 is put back, so that what the body left in the buffer goes to
    // /dev/null too. Unclosed, the saved descriptors would leak two for each input.
    ~Silence() {
        std::fflush(stdout);
        dup2(iOut, 1);
        dup2(iIn, 0);
        close(iOut);
        close(iIn);
    }

  private:
    int iOut, iIn;
};

const fuzz::Target* Find(const std::string& sName) {
    for (const auto& t : fuzz::Targets())
        if (sName == t.szName) return &t;
    return nullptr;
}

TEST(FuzzReplay, EveryCorpusBelongsToATargetAndEveryTargetHasOne) {
    const fs::path root = SOVRA_FUZZ_DIR;
    std::set<std::string> sWithCorpus;
    for (const char* szKind : {"corpus", "regressions"})
        for (const auto& e : fs::directory_iterator(root / szKind)) {
            EXPECT_NE(Find(e.path().filename().string()), nullptr) << e.path();
            if (std::string(szKind) == "corpus" && !Inputs(e.path()).empty())
                sWithCorpus.insert(e.path().filename().string());
        }
    // The suite below lists its targets by hand: a new target fails here until someone comes to
    // this count, and must be added to that list as well.
    EXPECT_EQ(fuzz::Targets().size(), 7u);
    for (const auto& t : fuzz::Targets())
        EXPECT_EQ(sWithCorpus.count(t.szName), 1u) << t.szName;
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, CorpusAndRegressionsPass) {
    const fuzz::Target* t = Find(GetParam());
    ASSERT_NE(t, nullptr);
    const fs::path root = SOVRA_FUZZ_DIR;
    int iRun = 0;
    for (const char* szKind : {"corpus", "regressions"})
        for (const fs::path& p : Inputs(root / szKind / t->szName)) {
            const std::string sData = fuzz::ReadFile(p.string());
            fuzz::SetContext(p.string()); // named by a failing check
            // Lives for one input, so the output is back before the next file is read.
            Silence s;
            t->Fn(reinterpret_cast<const uint8_t*>(sData.data()), sData.size());
            ++iRun;
        }
    // Without this, a wrong path would run nothing and pass.
    EXPECT_GT(iRun, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay,
                         testing::Values("chars", "linehelpers", "strword", "j2c", "dic",
                                         "sourcefile", "restore"),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

} // namespace
