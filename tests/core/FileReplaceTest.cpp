#include "core/FileReplace.h"

#include "core/FolderLinks.h"
#include "core/RegularFile.h"
#include "core/XmlFile.h"
#include "tests/support/SharedFolderUser.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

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

// What a save killed in the middle of writing a file in place left: its whole copy,
// made by a user who may write the file, is written over the file at the next open;
// any other copy and every temporary file goes, and the file is left as it is.
TEST(FileReplace, AWriteCutShortInPlaceIsFinishedFromItsCopy)
{
    struct Case
    {
        const char* name;
        std::string copy;
        uid_t copyOwner;
        std::string fileAfter;
    };
    const std::string torn = "<r>new, and longer th";
    for (const Case& c : {Case{"a whole copy of this user", kNew, ::geteuid(), kNew},
                          Case{"a copy cut short", "<r>new, a", ::geteuid(), torn},
                          Case{"a copy of a user who may not write the file", kNew, kFirstUser, torn}}) {
        SCOPED_TRACE(c.name);
        if (c.copyOwner != ::geteuid() && !shared_folder::CanPlayAnotherUser())
            continue;
        TempProgramDir dir;
        dir.WriteFile("a.xml", torn);
        ASSERT_EQ(::chmod(dir.File("a.xml").c_str(), 0644), 0);
        dir.WriteFile("a.xml.inplace.Ab12Cd", c.copy);
        ASSERT_EQ(::lchown(dir.File("a.xml.inplace.Ab12Cd").c_str(), c.copyOwner, static_cast<gid_t>(-1)), 0);
        dir.WriteFile("a.xml.Xy34Zw", "a temporary file of a killed save");
        dir.WriteFile("a.xml.inplace.keep", "not ours");
        const ino_t inode = StatOf(dir.File("a.xml")).st_ino;

        EXPECT_EQ(FinishInterruptedSaves(dir.File("a.xml"), kLimits), 2);
        EXPECT_EQ(dir.ReadFile("a.xml"), c.fileAfter);
        EXPECT_EQ(StatOf(dir.File("a.xml")).st_ino, inode);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.xml", "a.xml.inplace.keep"}));
    }
}

} // namespace
