/*
 * Checks a table that swaps one route for another, from stored text to rows and back. The parsing
 * and writing cases call static functions on plain values, and the lookup case fills rows by hand
 * through At. The last case runs Fill and Save against a temporary settings file, with DBHelper as
 * the way in.
 */
#include "records/backoffice/RouteReplaceTable.h"

#include "core/DBHelper.h"
#include "tests/records/AuditSettings.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace routereplacetable_test {

using Row = RouteReplaceTable::Row;
using Replacement = RouteReplaceTable::Replacement;

// One comma is enough to make a row: the third part may be absent, and parts past the third are
// dropped.
TEST(RouteReplaceTable, StoredValuesBecomeRowsWhenTheyHoldTwoParts)
{
    const struct
    {
        const char* stored;
        Row row;
    } cases[] = {
        {"MLCO,,I", {"MLCO", "", "I"}},
        {"nite,NSDQ", {"nite", "NSDQ", ""}},
        {"A,B,i,extra,more", {"A", "B", "i"}},
        {"ALONE", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteReplaceTable::ParseStored(c.stored), c.row) << c.stored;
}

TEST(RouteReplaceTable, SaveTrimsAndGivesAnInsideRowItsOwnRoute)
{
    const struct
    {
        Row row;
        const char* stored;
    } cases[] = {
        {{"R", "", "i"}, "R,R,i"},
        {{" R ", " ", " i "}, "R,R,i"},
        {{"R", "", "I"}, "R,,I"},
        {{"R", "X", "i"}, "R,X,i"},
        {{"", "X", "i"}, ""},
        {{"NITE", " nsdq", ""}, "NITE,nsdq,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteReplaceTable::StoredText(c.row), c.stored) << c.row.route << "," << c.row.replace;
}

// Rows 1, 2 and 3 all become NITE once trimmed and upper-cased, and row 1 wins. The argument is
// compared as given, so nite finds no row and comes back unchanged with 0.
TEST(RouteReplaceTable, LookupTakesTheFirstRowWhoseUpperCasedRouteMatches)
{
    RouteReplaceTable table;
    table.At(0) = {"mlco", " ", "I"};
    table.At(1) = {"  nite", " nsdq ", " x"};
    table.At(2) = {"NITE", "BATS", ""};
    table.At(3) = {"NITE ", "EDGX", ""};
    const struct
    {
        const char* route;
        Replacement expected;
    } cases[] = {
        {"NITE", {"NSDQ", 'x'}},
        {"MLCO", {"", 'I'}},
        {"nite", {"nite", 0}},
        {"GSCO", {"GSCO", 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Lookup(c.route), c.expected) << c.route;
    EXPECT_TRUE(table.IsInsideMarketMaker("MLCO"));
    EXPECT_FALSE(table.IsInsideMarketMaker("NITE"));
    EXPECT_FALSE(table.IsInsideMarketMaker("GSCO"));
    table.At(4) = {"ABCD", "ABCD", "i"};
    EXPECT_TRUE(table.IsInsideMarketMaker("ABCD"));
}

TEST(RouteReplaceTable, FillAndSaveGoThroughTheSettingsWithoutAddingKeys)
{
    TempProgramDir dir;
    WriteAuditSettings(dir, {"R,,i", "ALONE", "nite,NSDQ,"}, true, 9);
    RouteReplaceTable table;
    table.Fill();
    EXPECT_EQ(table.At(0), (Row{"R", "", "i"}));
    EXPECT_EQ(table.At(1), Row{});
    EXPECT_EQ(table.At(2), (Row{"nite", "NSDQ", ""}));

    // Row 9 belongs to key R10, which the settings lack, so Save must leave it out rather than
    // create the key.
    table.At(9) = {"GSCO", "GS", ""};
    table.Save();
    DBHelper& settings = DBHelper::GetInstance();
    EXPECT_EQ(settings.GetValue("RouteChg", "R1"), "R,R,i");
    EXPECT_EQ(settings.GetValue("RouteChg", "R2"), "");
    EXPECT_EQ(settings.GetValue("RouteChg", "R3"), "nite,NSDQ,");
    EXPECT_FALSE(settings.GetValueBuf("RouteChg", "R10", 101).has_value());
    EXPECT_EQ(dir.ReadFile("QelConfig.xml").find("R10"), std::string::npos);
}

} // namespace routereplacetable_test
