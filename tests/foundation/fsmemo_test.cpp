/*
 * Checks that answers about files are remembered while an FSMEMO object lives, and which events
 * make them be asked again. The tests change the disk behind the memo's back, then look whether
 * the old or the new state is reported. The Note calls tell the memo of a change; without one a
 * remembered answer stays, even that a file is missing.
 */
#include "foundation/fsmemo.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

// Gives -1 when the path can't be examined, which keeps a missing file apart from an empty one,
// whose size is 0.
off_t SizeOf(const std::string& sPath) {
    struct stat st;
    return dos::Stat(sPath, st) == 0 ? st.st_size : -1;
}

TEST(FsMemo, AnswersAreKeptOnlyWhileAMemoLives) {
    TempDir tmp;
    WriteFile("A.HPP", "1");
    {
        dos::FSMEMO Memo;
        ASSERT_TRUE(dos::Remembers());
        struct stat st;
        EXPECT_EQ(SizeOf("A.HPP"), 1);
        EXPECT_EQ(dos::Access("B.HPP", F_OK), -1);
        EXPECT_EQ(dos::Lstat("B.HPP", st), -1);
        // Changes by others are not seen during the run.
        WriteFile("A.HPP", "22");
        WriteFile("B.HPP", "");
        EXPECT_EQ(SizeOf("A.HPP"), 1);
        // Cleared so that the check below proves a remembered failure sets errno again.
        errno = 0;
        EXPECT_EQ(dos::Access("B.HPP", F_OK), -1);
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(dos::Lstat("B.HPP", st), -1);
        EXPECT_EQ(dos::Access("B.HPP", R_OK), 0); // another question is asked
    }
    EXPECT_FALSE(dos::Remembers());
    EXPECT_EQ(SizeOf("A.HPP"), 2);
    EXPECT_EQ(SizeOf("B.HPP"), 0);
}

TEST(FsMemo, TheRunsOwnChangesDropWhatWasSaidOfPathsEndingInTheName) {
    TempDir tmp;
    ASSERT_EQ(::mkdir("inc", 0777), 0);
    WriteFile("inc/A.HPP", "1");
    WriteFile("inc/B.HPP", "1");
    dos::FSMEMO Memo;
    // Three spellings of one file. The note below gives only the first, yet the answers for all
    // three must be dropped.
    const std::string sSpellings[] = {"inc/A.HPP", "inc/../inc/A.HPP", "./inc/A.HPP"};
    for (const std::string& s : sSpellings)
        EXPECT_EQ(SizeOf(s), 1) << s;
    EXPECT_EQ(SizeOf("inc/B.HPP"), 1);
    EXPECT_EQ(SizeOf("inc/C.HPP"), -1);

    WriteFile("inc/A.HPP", "22");
    WriteFile("inc/B.HPP", "22");
    dos::NoteWritten("inc/A.HPP");
    for (const std::string& s : sSpellings)
        EXPECT_EQ(SizeOf(s), 2) << s;
    EXPECT_EQ(SizeOf("inc/B.HPP"), 1); // another name: still what was said

    // C.HPP was remembered as missing, so NoteMade has to drop a failure just as NoteWritten drops
    // a size.
    WriteFile("inc/C.HPP", "333");
    dos::NoteMade("inc/C.HPP");
    EXPECT_EQ(SizeOf("inc/C.HPP"), 3);
    ASSERT_EQ(::unlink("inc/C.HPP"), 0);
    dos::NoteRemoved("inc/C.HPP");
    EXPECT_EQ(SizeOf("inc/C.HPP"), -1);
}

TEST(FsMemo, PathsWhoseLastPartIsNoNameAreAskedEveryTime) {
    TempDir tmp;
    ASSERT_EQ(::mkdir("d", 0777), 0);
    dos::FSMEMO Memo;
    // Both paths resolve only while d exists, so removing it must turn the answer to -1 although
    // the memo is still alive. The directory is made again for the next path.
    for (const char* sz : {"d/..", "d/."}) {
        EXPECT_GE(SizeOf(sz), 0) << sz;
        ASSERT_EQ(::rmdir("d"), 0);
        EXPECT_EQ(SizeOf(sz), -1) << sz;
        ASSERT_EQ(::mkdir("d", 0777), 0);
    }
}

} // namespace
