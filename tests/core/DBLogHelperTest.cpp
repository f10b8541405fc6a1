/*
 * Checks the order journal by appending records and parsing the file it writes with pugixml. A
 * fake clock and a fixed time zone decide the file's date and the local times in it, so both are
 * in place before Open. A journal that was never opened is covered as well.
 */
#include "core/DBLogHelper.h"

#include "tests/support/FakeClock.h"
#include "tests/support/JournalRecords.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using Children = std::vector<std::pair<std::string, std::string>>;

std::vector<Children> RecordsInFile(const std::string& path)
{
    std::vector<Children> records;
    pugi::xml_document document;
    // An unreadable file gives an empty list, just as a journal without records does.
    if (!document.load_file(path.c_str()))
        return records;
    for (const pugi::xml_node r : document.document_element().child("OrderActives").children()) {
        EXPECT_STREQ(r.name(), "OrderActive");
        Children& children = records.emplace_back();
        for (const pugi::xml_node c : r.children())
            children.emplace_back(c.name(), c.text().get());
    }
    return records;
}

TEST(DBLogHelper, RecordsHoldTheFourteenFieldsInOrder)
{
    ScopedTimeZone zone("UTC0");
    FakeClock clock(kTestNow);
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", "");
    DBLogHelper journal;
    journal.Open(dir.Path());

    // The entry has 13 values and the file 14 fields: localtime is added from the clock. logtime
    // is stored as given, here 08:40:00 UTC, hours before the clock's 14:07:03.
    OrderActiveEntry sent{101, 7, 5001, 12.5, 300, "ARCA", "IBM", 1, 1772700000, "", 7, 0, 0};
    // The control character 1 in the note is left out of the file.
    OrderActiveEntry filled{101, 7, 5001, 12.25, 100, "ARCA", "IBM", 4, 1772700005, "part\x01 fill", 7, 4999, -3};
    journal.Append(sent);
    clock.AdvanceSeconds(2);
    journal.Append(filled);

    const std::vector<Children> expected = {
        {{"accid", "101"}, {"trid", "7"}, {"orderid", "5001"}, {"price", "12.500000"}, {"qty", "300"},
         {"route", "ARCA"}, {"secsym", "IBM"}, {"flag", "1"}, {"logtime", "1772700000"},
         {"localtime", "2026-03-05 14:07:03"}, {"note", ""}, {"entrid", "7"}, {"origoid", "0"}, {"origtkn", "0"}},
        {{"accid", "101"}, {"trid", "7"}, {"orderid", "5001"}, {"price", "12.250000"}, {"qty", "100"},
         {"route", "ARCA"}, {"secsym", "IBM"}, {"flag", "4"}, {"logtime", "1772700005"},
         {"localtime", "2026-03-05 14:07:05"}, {"note", "part fill"}, {"entrid", "7"}, {"origoid", "4999"},
         {"origtkn", "-3"}},
    };
    EXPECT_EQ(RecordsInFile(journal.Path()), expected);
    // A parser reads both spellings of an empty element alike, so the raw text is searched for the
    // open and close pair.
    EXPECT_NE(dir.ReadFile("Log/LogOrderActive20260305.xml").find("<note></note>"), std::string::npos);
}

TEST(DBLogHelper, BeforeTheFirstOpenNothingIsAppended)
{
    FakeClock clock(kTestNow);
    DBLogHelper journal; // never opened: no file
    journal.Append(OrderActiveEntry{});
    clock.AdvanceSeconds(5);
    journal.SaveDeferred(0);
    EXPECT_EQ(journal.Path(), "");
    EXPECT_TRUE(JournalRecords(journal).empty());
}

} // namespace
