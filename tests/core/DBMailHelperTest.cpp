/*
 * Checks the mail journal: the file it writes, the marking of flags and the reading back. Time
 * drives the flow: a mail appended with no time passed since the last write waits in memory until
 * a later save. Tests therefore advance the fake clock and call SaveDeferred before they expect
 * such a mail in the file, and call Settle before they use a result that arrives through a
 * callback.
 */
#include "core/DBMailHelper.h"

#include "core/DBLogHelper.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

const std::string kMailFile = "Log/LogMail20260305.xml";

MailEntry Mail(const std::string& from, const std::string& to, int32_t date, int32_t flag, const std::string& text)
{
    MailEntry mail;
    mail.from = from;
    mail.to = to;
    // The id follows from the date: 1772719000 gives 0, 1772719001 gives 1.
    mail.id = date % 1000;
    mail.flag = flag;
    mail.priority = 200;
    mail.title = "Subject";
    mail.texts[0] = text;
    mail.date = date;
    return mail;
}

class DBMailHelperTest : public ::testing::Test
{
protected:
    DBMailHelperTest()
    {
        // Members are built before this body runs, so the clock and the time zone already hold
        // when Open picks the day's file.
        dir.WriteFile("Log/.keep", "");
        journal.Open(dir.Path());
    }

    // The children of each Mail in the file as "name=text".
    std::vector<std::vector<std::string>> MailsInFile() const
    {
        std::vector<std::vector<std::string>> mails;
        pugi::xml_document document;
        if (!document.load_file(dir.File(kMailFile).c_str()))
            return mails;
        for (const pugi::xml_node m : document.document_element().child("Mails").children("Mail")) {
            auto& children = mails.emplace_back();
            for (const pugi::xml_node c : m.children())
                children.push_back(std::string(c.name()) + "=" + c.text().get());
        }
        return mails;
    }

    // The order of declaration matters: members are destroyed in reverse, so the journal goes
    // first, while its folder, clock and time zone still exist.
    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
    DBMailHelper journal;
};

TEST_F(DBMailHelperTest, ADayWithoutAFileStartsAnEmptyMailList)
{
    EXPECT_EQ(dir.ReadFile(kMailFile), "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n"
                                   "<LogMail>\n"
                                   "    <Mails>\n"
                                   "    </Mails>\n"
                                   "</LogMail>\n");
}

TEST_F(DBMailHelperTest, MailsHoldTheElevenFieldsInOrder)
{
    // One second after Open the append is written at once, with no SaveDeferred.
    clock.AdvanceSeconds(1);
    journal.Append(Mail("desk", "trader1", 1772719000, 1, "Short text"));
    const std::vector<std::vector<std::string>> expected = {
        {"From=desk", "To=trader1", "ID=0", "Flag=1", "Priority=200", "Title=Subject", "Text1=Short text", "Text2=",
         "Text3=", "Text4=", "Date=1772719000"}};
    EXPECT_EQ(MailsInFile(), expected);
}

// Marking reaches the mails in the file and those still waiting for their save.
TEST_F(DBMailHelperTest, MarkingChangesTheFlagOfEveryMatchingMailInPlace)
{
    clock.AdvanceSeconds(1);
    journal.Append(Mail("desk", "trader1", 1772719000, 1, "a")); // written at once
    journal.Append(Mail("desk", "trader2", 1772719000, 1, "b"));
    journal.Append(Mail("desk", "trader1", 1772719000, 1, "c"));
    journal.Append(Mail("desk", "trader1", 1772719001, 1, "d"));
    ASSERT_EQ(MailsInFile().size(), 1u);
    // Sender, receiver and date must all match: a and c do, b has another receiver and d a date
    // one second later. At this point a is in the file and c still in memory.
    journal.MarkFlag("desk", "trader1", 1772719000, 3);
    clock.AdvanceSeconds(1);
    journal.SaveDeferred(0);
    journal.Settle();

    std::vector<std::string> flags;
    for (const auto& mail : MailsInFile()) {
        ASSERT_EQ(mail.size(), 11u);
        EXPECT_EQ(mail[0], "From=desk");
        // Index 3 is Flag, after From, To and ID.
        flags.push_back(mail[3]);
    }
    EXPECT_EQ(flags, (std::vector<std::string>{"Flag=3", "Flag=1", "Flag=3", "Flag=1"}));
}

TEST_F(DBMailHelperTest, MailsReadBackAsTheyWereWritten)
{
    MailEntry mail = Mail("desk", "trader1", 1772719000, 2, "first part");
    mail.texts[1] = "second part";
    journal.Append(mail);
    clock.AdvanceSeconds(1);
    journal.SaveDeferred(0);

    // A second journal object has nothing of the first one in memory, so the mails come from the
    // file.
    DBMailHelper reopened;
    reopened.Open(dir.Path());
    std::vector<MailEntry> mails;
    reopened.ReadMails(nullptr, [&mails](std::vector<MailEntry> read) { mails = std::move(read); });
    // The callback fills mails by reference, so mails has to stay alive until Settle returns, and
    // is read only after it.
    reopened.Settle();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].from, "desk");
    EXPECT_EQ(mails[0].to, "trader1");
    EXPECT_EQ(mails[0].id, 0);
    EXPECT_EQ(mails[0].flag, 2);
    EXPECT_EQ(mails[0].priority, 200);
    EXPECT_EQ(mails[0].title, "Subject");
    EXPECT_EQ(mails[0].texts, (std::array<std::string, 4>{"first part", "second part", "", ""}));
    EXPECT_EQ(mails[0].date, 1772719000);
}

TEST_F(DBMailHelperTest, TheTwoJournalsSaveIndependently)
{
    DBLogHelper orders;
    orders.Open(dir.Path());
    journal.Append(Mail("desk", "trader1", 1772719000, 1, "waiting"));
    clock.AdvanceSeconds(1);
    orders.SaveDeferred(0);
    // The clock has moved for both journals, yet saving the orders leaves the waiting mail where
    // it is.
    EXPECT_TRUE(MailsInFile().empty());
    journal.SaveDeferred(0);
    EXPECT_EQ(MailsInFile().size(), 1u);
}

} // namespace
