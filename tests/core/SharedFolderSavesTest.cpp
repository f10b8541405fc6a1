// A desk's shared program folder (group folder 2775, umask 002): the second user of the
// folder saves the settings and the day's journals that the first user's program made.
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SharedFolderUser.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kFirstUser = 4201; // made the files; not in the user database
// The order matters: the test uses index 0 as the settings, 1 as the mail journal and 2 as the
// order journal.
const std::vector<std::string> kFiles = {"QelConfig.xml", "Log/LogMail20260305.xml", "Log/LogOrderActive20260305.xml"};

TEST(SharedFolderSaves, TheOtherUserSavesTheSettingsAndBothJournalsOfTheFirst)
{
    if (!shared_folder::CanPlayAnotherUser())
        GTEST_SKIP() << "needs root to play two users";
    // Zone and clock are fixed before the journals open, because the day in their file names has
    // to match kFiles.
    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
    ASSERT_TRUE(shared_folder::Share(dir.Path()));
    dir.WriteFile("QelConfig.xml", "<QelConfig>\n    <Connection>\n        <HeartBeat>5|3</HeartBeat>\n"
                                   "    </Connection>\n</QelConfig>\n");
    dir.WriteFile(kFiles[1], "<LogMail>\n    <Mails />\n</LogMail>\n");
    dir.WriteFile(kFiles[2], "<LogOrderActive>\n    <OrderActives />\n</LogOrderActive>\n");
    ASSERT_EQ(::chown(dir.File("Log").c_str(), kFirstUser, shared_folder::kGroup), 0);
    // The leading 2 is the set-group-ID bit: what is created in the folder takes the folder's
    // group, not that of the user who creates it.
    ASSERT_EQ(::chmod(dir.File("Log").c_str(), 02775), 0);
    for (const std::string& file : kFiles) {
        ASSERT_EQ(::chown(dir.File(file).c_str(), kFirstUser, shared_folder::kGroup), 0);
        // The second user is not the owner and can write only through the group bits.
        ASSERT_EQ(::chmod(dir.File(file).c_str(), 0664), 0);
    }

    // The returned number names the step that failed: 1 for the settings, 2 for opening a journal,
    // 3 for writing the records.
    const int result = shared_folder::RunAsOtherUser([&] {
        DBHelper& settings = DBHelper::GetInstance();
        if (settings.Open(dir.Path()) != 1 || settings.SetValue("Connection", "HeartBeat", "7|7") != 1)
            return 1;
        DBMailHelper mail;
        DBLogHelper orders;
        if (mail.Open(dir.Path()) != 1 || orders.Open(dir.Path()) != 1)
            return 2;
        MailEntry entry;
        entry.from = "desk";
        entry.to = "trader2";
        entry.title = "from the second user";
        mail.Append(entry);
        OrderActiveEntry order;
        order.orderId = 77;
        orders.Append(order);
        // Appended records may still be waiting for a deferred save, so both journals are written
        // out before the second user's run ends.
        return mail.WritePending() && orders.WritePending() ? 0 : 3;
    });
    EXPECT_EQ(result, 0);

    EXPECT_NE(dir.ReadFile(kFiles[0]).find("<HeartBeat>7|7</HeartBeat>"), std::string::npos);
    EXPECT_NE(dir.ReadFile(kFiles[1]).find("from the second user"), std::string::npos);
    EXPECT_NE(dir.ReadFile(kFiles[2]).find("77"), std::string::npos);
    for (const std::string& file : kFiles) {
        struct stat info{};
        ASSERT_EQ(::stat(dir.File(file).c_str(), &info), 0);
        // A save that put a new file in place of the old one would make the second user its owner,
        // so the unchanged owner shows that the file itself was written.
        EXPECT_EQ(info.st_uid, kFirstUser) << file;
        EXPECT_EQ(info.st_gid, shared_folder::kGroup) << file;
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 07777, 0664u) << file;
    }
    // The exact listings also prove that no temporary or backup file stays behind.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Log", "QelConfig.xml"}));
    EXPECT_EQ(dir.Names("Log"), (std::vector<std::string>{"LogMail20260305.xml", "LogOrderActive20260305.xml"}));
}

} // namespace
