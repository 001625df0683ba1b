#include "driver/behind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "foundation/dosfile.h"
#include "testutil.h"

namespace {

JOB Job(const std::string& sName, const std::string& sTarget, const std::string& sText) {
    JOB j;
    j.sName = sName;
    j.sTarget = sTarget;
    j.sText = sText;
    return j;
}

TEST(Behind, JobsAreTakenInTheOrderQueuedAsTheyAreDone) {
    testutil::TempDir dir;
    BEHIND Behind;
    for (int i = 0; i < 200; ++i) {
        const std::string sName = "F" + std::to_string(i) + ".HPP";
        Behind.Queue(Job(sName, dos::NewTarget(sName.c_str()), "line " + std::to_string(i) + "\n"));
    }
    Behind.Queue(Job("NODIR/X.HPP", "NODIR/X.HPP", "x\n"));
    const std::vector<JOB> Done = Behind.Take(true);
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
    EXPECT_TRUE(Behind.Take(true).empty());
}

// The first few jobs are made at once and the rest on the thread: the wait reaches over both.
TEST(Behind, TakingUpToAJobWaitsForItAndThoseBefore) {
    testutil::TempDir dir;
    BEHIND Behind;
    const std::vector<std::string> Names = {"A.HPP", "B.HPP", "C.HPP", "D.HPP",
                                            "E.HPP", "F.HPP", "G.HPP", "H.HPP"};
    for (const std::string& s : Names)
        Behind.Queue(Job(s, dos::NewTarget(s.c_str()), "x\n"));
    std::vector<JOB> Done = Behind.Take(false, [](const JOB& j) { return j.sName == "F.HPP"; });
    ASSERT_GE(Done.size(), 6u);
    for (size_t i = 0; i < Done.size(); ++i)
        EXPECT_EQ(Done[i].sName, Names[i]);
    EXPECT_TRUE(testutil::Exists(dir / "F.HPP"));
    const size_t iTaken = Done.size();
    Done = Behind.Take(true);
    EXPECT_EQ(iTaken + Done.size(), Names.size());
}

// Each run has its queue: jobs of runs side by side never mix, and a run that ends with jobs
// queued makes them before it goes.
TEST(Behind, EachRunTakesItsOwnJobs) {
    testutil::TempDir dir;
    {
        BEHIND a, b;
        a.Queue(Job("A.HPP", dos::NewTarget("A.HPP"), "a\n"));
        b.Queue(Job("B.HPP", dos::NewTarget("B.HPP"), "b\n"));
        b.Queue(Job("C.HPP", dos::NewTarget("C.HPP"), "c\n"));
        const std::vector<JOB> Done = a.Take(true);
        ASSERT_EQ(Done.size(), 1u);
        EXPECT_EQ(Done[0].sName, "A.HPP");
    }
    EXPECT_EQ(testutil::ReadFile(dir / "C.HPP"), "c\r\n");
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
