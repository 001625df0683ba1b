#include "driver/behind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "foundation/dosfile.h"
#include "testutil.h"

namespace {

behind::JOB Job(const std::string& sName, const std::string& sTarget, const std::string& sText) {
    behind::JOB j;
    j.sName = sName;
    j.sTarget = sTarget;
    j.sText = sText;
    return j;
}

TEST(Behind, JobsAreTakenInTheOrderQueuedAsTheyAreDone) {
    testutil::TempDir dir;
    for (int i = 0; i < 200; ++i) {
        const std::string sName = "F" + std::to_string(i) + ".HPP";
        behind::Queue(
            Job(sName, dos::NewTarget(sName.c_str()), "line " + std::to_string(i) + "\n"));
    }
    behind::Queue(Job("NODIR/X.HPP", "NODIR/X.HPP", "x\n"));
    const std::vector<behind::JOB> Done = behind::Take(true);
    ASSERT_EQ(Done.size(), 201u);
    for (int i = 0; i < 200; ++i) {
        const std::string sName = "F" + std::to_string(i) + ".HPP";
        EXPECT_EQ(Done[static_cast<size_t>(i)].sName, sName);
        EXPECT_TRUE(Done[static_cast<size_t>(i)].bMade);
        EXPECT_EQ(testutil::ReadFile(dir / sName), "line " + std::to_string(i) + "\r\n");
    }
    EXPECT_FALSE(Done[200].bMade);
    EXPECT_EQ(Done[200].iErrno, ENOENT);
    EXPECT_EQ(Done[200].sText, "x\n"); // kept for making the file another way
    EXPECT_TRUE(behind::Take(true).empty());
}

TEST(Behind, TakingUpToAJobWaitsForItAndThoseBefore) {
    testutil::TempDir dir;
    for (const char* sz : {"A.HPP", "B.HPP", "C.HPP"})
        behind::Queue(Job(sz, dos::NewTarget(sz), "x\n"));
    std::vector<behind::JOB> Done =
        behind::Take(false, [](const behind::JOB& j) { return j.sName == "B.HPP"; });
    ASSERT_GE(Done.size(), 2u);
    EXPECT_EQ(Done[0].sName, "A.HPP");
    EXPECT_EQ(Done[1].sName, "B.HPP");
    EXPECT_TRUE(testutil::Exists(dir / "B.HPP"));
    const size_t iTaken = Done.size();
    Done = behind::Take(true);
    EXPECT_EQ(iTaken + Done.size(), 3u);
}

TEST(Behind, ANewFileIsMadeWholeOrNotAtAll) {
    testutil::TempDir dir;
    EXPECT_EQ(dos::NewTarget("N.HPP"), "N.HPP");
    ASSERT_TRUE(dos::MakeNewText("N.HPP", "a\nb\n"));
    EXPECT_EQ(testutil::ReadFile(dir / "N.HPP"), "a\r\nb\r\n");
    const mode_t iMask = umask(0);
    umask(iMask);
    struct stat st;
    ASSERT_EQ(stat((dir / "N.HPP").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~iMask); // as a new file's
    EXPECT_EQ(dos::NewTarget("N.HPP"), "");      // there now: replaced, not made
    errno = 0;
    EXPECT_FALSE(dos::MakeNewText("N.HPP", "c\n"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(testutil::ReadFile(dir / "N.HPP"), "a\r\nb\r\n");
}

} // namespace
