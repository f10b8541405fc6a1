#include "core/FileReplace.h"

#include "core/ActionLog.h"
#include "core/InPlaceCopy.h"

#include "core/FolderLinks.h"
#include "core/RegularFile.h"
#include "core/XmlFile.h"
#include "tests/support/SharedFolderUser.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kFirstUser = 4201; // the user who made the files (no entry in the user database)
constexpr XmlLimits kLimits{1u << 20, 32};
const std::string kOld = "<r>old</r>\n";
const std::string kNew = "<r>new, and longer than the old text</r>\n";

struct stat StatOf(const std::string& path)
{
    struct stat info{};
    ::lstat(path.c_str(), &info);
    return info;
}

// The other user of a desk's folder saves a file the first user made there.
struct OtherUserCase
{
    const char* name;
    mode_t folderMode;
    gid_t folderGroup;
    mode_t fileMode;
    bool saved;
    const char* error; // part of the reason when not saved
};

class OtherUsersSave : public ::testing::TestWithParam<OtherUserCase>
{
};

TEST_P(OtherUsersSave, KeepsOwnerGroupAndRightsOrLeavesTheFile)
{
    if (!shared_folder::CanPlayAnotherUser())
        GTEST_SKIP() << "needs root to play two users";
    const OtherUserCase& c = GetParam();
    TempProgramDir dir;
    const std::string file = dir.File("a.xml");
    dir.WriteFile("a.xml", kOld);
    ASSERT_EQ(::chown(file.c_str(), kFirstUser, shared_folder::kGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chown(dir.Path().c_str(), 0, c.folderGroup), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), c.folderMode), 0);
    const struct stat before = StatOf(file);

    const int result = shared_folder::RunAsOtherUser([&] {
        std::string error;
        const bool saved = ReplaceFileContent(file, kNew, &error);
        if (saved != c.saved)
            return 1;
        return saved || error.find(c.error) != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(result, 0);

    const struct stat after = StatOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(after.st_uid, kFirstUser);
    EXPECT_EQ(after.st_gid, shared_folder::kGroup);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    EXPECT_EQ(dir.ReadFile("a.xml"), c.saved ? kNew : kOld);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.xml"}) << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    FileReplace, OtherUsersSave,
    ::testing::Values(OtherUserCase{"the desk's folder", 02775, shared_folder::kGroup, 0664, true, ""},
                      OtherUserCase{"a folder that takes no new file", 0755, 0, 0666, true, ""},
                      OtherUserCase{"a file only its owner may write", 02775, shared_folder::kGroup, 0644, false,
                                    "read-only"}),
    [](const ::testing::TestParamInfo<OtherUserCase>& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A full disk (here the file-size limit) in the middle of a save in place changes
// nothing: the room is taken before a byte is written.
TEST(FileReplace, AFullDiskLeavesAFileWrittenInPlaceAsItWas)
{
    if (!shared_folder::CanPlayAnotherUser())
        GTEST_SKIP() << "needs root to play two users";
    TempProgramDir dir;
    const std::string file = dir.File("a.xml");
    dir.WriteFile("a.xml", kOld);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0); // takes no new file of the other user
    const int result = shared_folder::RunAsOtherUser([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = kOld.size() + 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string error;
        return !ReplaceFileContent(file, kNew, &error) && error.find("cannot write") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.ReadFile("a.xml"), kOld);
}

// In a folder other users may write, a link may be another user's trap: it is neither
// written through nor read; in a folder of the user's own it is followed.
TEST(FileReplace, ALinkIsFollowedOnlyInAFolderNoOtherUserMayWrite)
{
    TempProgramDir outside;
    outside.WriteFile("target.xml", kOld);
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "private");
        TempProgramDir dir;
        ASSERT_EQ(::chmod(dir.Path().c_str(), shared ? 02775 : 0755), 0);
        const std::string link = dir.File("a.xml");
        ASSERT_EQ(::symlink(outside.File("target.xml").c_str(), link.c_str()), 0);
        EXPECT_EQ(MayFollowLinksIn(dir.Path()), !shared);

        std::string error;
        EXPECT_EQ(ReplaceFileContent(link, kNew, &error), !shared) << error;
        pugi::xml_document document;
        const XmlLoadResult loaded = LoadXmlFile(document, link, kLimits);
        std::string bytes;
        const bool read = ReadRegularFile(link, 1024, bytes, &error);
        if (shared) {
            EXPECT_NE(error.find("is a link in a folder other users may write"), std::string::npos) << error;
            EXPECT_EQ(outside.ReadFile("target.xml"), kOld);
            EXPECT_EQ(loaded.status, XmlLoadStatus::NotAFile);
            EXPECT_FALSE(read);
        } else {
            EXPECT_EQ(outside.ReadFile("target.xml"), kNew);
            EXPECT_TRUE(loaded.Ok());
            EXPECT_TRUE(read);
            outside.WriteFile("target.xml", kOld);
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

// What a save killed in the middle of writing a file in place left: its copy finishes
// the save only while the file is the one it was made for and holds what the cut-short
// write left; a copy of a file saved again since, or one cut short itself, is dropped
// and the file left as it is. Each is named in the action log.
TEST(FileReplace, AWriteCutShortInPlaceIsFinishedFromItsCopyOnlyWhileTheFileIsAsItLeftIt)
{
    struct Case
    {
        const char* name;
        std::string fileBefore; // what the file holds when the program starts again
        bool sameFile;          // the copy names the file's inode
        bool copyWhole;
        uid_t copyOwner;
        std::string fileAfter;
        const char* logged;
    };
    const std::string tornOverOld = kNew.substr(0, 8) + kOld.substr(8);
    const std::string reserved = kOld + std::string(kNew.size() - kOld.size(), '\0');
    const std::string other = "<r>saved by another program since</r>\n";
    for (const Case& c :
         {Case{"cut short in the middle", tornOverOld, true, true, ::geteuid(), kNew, "Finished the save of"},
          Case{"cut short past the old end", kNew.substr(0, 20), true, true, ::geteuid(), kNew, "Finished"},
          Case{"cut short before a byte was written", kOld, true, true, ::geteuid(), kNew, "Finished"},
          Case{"cut short after the room was taken", reserved, true, true, ::geteuid(), kNew, "Finished"},
          Case{"saved again since", other, true, true, ::geteuid(), other, "the file was saved again since"},
          Case{"replaced since", kOld, false, true, ::geteuid(), kOld, "the file was replaced since"},
          Case{"a copy cut short", tornOverOld, true, false, ::geteuid(), tornOverOld, "it is not a whole copy"},
          Case{"a copy of a user who may not write the file", tornOverOld, true, true, kFirstUser, tornOverOld,
               "its maker may not write the file"}}) {
        SCOPED_TRACE(c.name);
        if (c.copyOwner != ::geteuid() && !shared_folder::CanPlayAnotherUser())
            continue;
        TempProgramDir dir;
        ASSERT_EQ(GetActionLog().Open(dir.Path()), 1);
        dir.WriteFile("a.xml", c.fileBefore);
        ASSERT_EQ(::chmod(dir.File("a.xml").c_str(), 0644), 0);
        const struct stat file = StatOf(dir.File("a.xml"));
        const InPlaceCopy copy{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino) + (c.sameFile ? 0 : 1),
                               kNew, kOld};
        const std::string bytes = copy.Format();
        dir.WriteFile("a.xml.varenta-inplace.Ab12Cd", c.copyWhole ? bytes : bytes.substr(0, bytes.size() - 3));
        ASSERT_EQ(::lchown(dir.File("a.xml.varenta-inplace.Ab12Cd").c_str(), c.copyOwner, static_cast<gid_t>(-1)), 0);

        EXPECT_EQ(FinishInterruptedSaves(dir.File("a.xml"), kLimits), 1);
        EXPECT_EQ(dir.ReadFile("a.xml"), c.fileAfter);
        EXPECT_EQ(StatOf(dir.File("a.xml")).st_ino, file.st_ino);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Log", "a.xml"}));
        GetActionLog().Close();
        const std::vector<std::string> logs = dir.Names("Log");
        ASSERT_EQ(logs.size(), 1u);
        const std::string log = dir.ReadFile("Log/" + logs[0]);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("a.xml.varenta-inplace.Ab12Cd"), std::string::npos) << log;
    }
}

// A start removes only what this program's saves left, and of that only what no running
// save holds: a user's own copies beside the file, whatever their name (also one that
// bears the mark of a save's copy but holds no copy), and the temporary file and the copy
// of another program's save in progress stay.
TEST(FileReplace, AStartRemovesOnlyTheProgramsOwnFilesThatNoSaveHolds)
{
    TempProgramDir dir;
    dir.WriteFile("a.xml", kOld);
    const std::vector<std::string> users = {"a.xml.backup", "a.xml.before", "a.xml.121726", "a.xml.inplace.Ab12Cd",
                                            "a.xml.varenta-save.keep", "a.xml.varenta-inplace.User01"};
    for (const std::string& name : users)
        dir.WriteFile(name, "the user's own copy");
    dir.WriteFile("a.xml.varenta-save.Left01", "a temporary file of a killed save");
    // Another program's save in progress: its files exist and are locked while it writes.
    dir.WriteFile("a.xml.varenta-save.Busy01", "being written");
    dir.WriteFile("a.xml.varenta-inplace.Busy02", InPlaceCopy{1, 2, kNew, kOld}.Format().substr(0, 30));
    std::vector<int> held;
    for (const char* busy : {"a.xml.varenta-save.Busy01", "a.xml.varenta-inplace.Busy02"}) {
        held.push_back(::open(dir.File(busy).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
    }

    EXPECT_EQ(FinishInterruptedSaves(dir.File("a.xml"), kLimits), 1);
    std::vector<std::string> expected = users;
    expected.insert(expected.end(), {"a.xml", "a.xml.varenta-inplace.Busy02", "a.xml.varenta-save.Busy01"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Names(), expected);
    for (const std::string& name : users)
        EXPECT_EQ(dir.ReadFile(name), "the user's own copy");

    // The save in progress ends (its writer gone): the next start removes what it left.
    for (const int fd : held)
        ::close(fd);
    EXPECT_EQ(FinishInterruptedSaves(dir.File("a.xml"), kLimits), 2);
    EXPECT_EQ(dir.ReadFile("a.xml"), kOld);
}

// A save of a file settles what an earlier save of it left first: a stale copy never
// outlives a newer save to overwrite it at a later start.
TEST(FileReplace, ASaveSettlesWhatAnEarlierCutShortSaveLeft)
{
    TempProgramDir dir;
    dir.WriteFile("a.xml", kOld);
    const struct stat file = StatOf(dir.File("a.xml"));
    dir.WriteFile("a.xml.varenta-inplace.Ab12Cd",
                  InPlaceCopy{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino), kNew, kOld}.Format());
    dir.WriteFile("a.xml.varenta-save.Cd34Ef", "a temporary file of a killed save");
    const std::string newer = "<r>the newer save</r>\n";
    std::string error;
    ASSERT_TRUE(ReplaceFileContent(dir.File("a.xml"), newer, &error)) << error;
    EXPECT_EQ(FinishInterruptedSaves(dir.File("a.xml"), kLimits), 0);
    EXPECT_EQ(dir.ReadFile("a.xml"), newer);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.xml"});
}

} // namespace
