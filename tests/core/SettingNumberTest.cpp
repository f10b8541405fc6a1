/*
 * Checks the strict reading of numbers from texts that people may edit: a text is a number as a
 * whole or not at all. The Stored functions answer nullopt for a text that fails, and the Setting
 * functions turn that into the caller's default and a line in the action log. The log has to be
 * open before the settings are read and closed before its file is searched.
 */
#include "core/SettingNumber.h"

#include "core/ActionLog.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Values of the files a person may edit, read whole: no value is its leading digits.
TEST(SettingNumber, NumbersOfStoredTextsAreReadWhole)
{
    // A no-break space in UTF-8; unlike the plain blanks and line ends accepted further down, it
    // is not trimmed away.
    const std::string nbsp = "\xC2\xA0";
    for (const std::string& text : {std::string("2O"), std::string("6OO"), std::string("1e3"), std::string("0,500"),
                                    std::string("nan"), std::string("inf"), nbsp + "1", std::string(""),
                                    std::string("99999999999"), std::string("12abc"), std::string("1,000"),
                                    std::string("1,500")}) {
        EXPECT_EQ(StoredWhole(text), std::nullopt) << text;
        if (text.find(',') == std::string::npos) { // in a list a comma parts two numbers
            // With the empty text this gives "1,", so a list that ends in a comma is refused too.
            EXPECT_EQ(StoredWholeList("1," + text), std::nullopt) << text;
        }
    }
    EXPECT_EQ(StoredWhole(" 42 "), 42);
    EXPECT_EQ(StoredWhole("\n  -7\r\n"), -7);
    EXPECT_EQ(StoredDecimal("1,500"), std::nullopt); // the program writes no groups
    EXPECT_EQ(StoredDecimal("0,500"), std::nullopt);
    EXPECT_EQ(StoredDecimal("12.500000"), 12.5);
    EXPECT_EQ(StoredDecimal("12.5x"), std::nullopt);
    EXPECT_EQ(StoredDecimal("1e-05"), std::nullopt);
    EXPECT_EQ(StoredWholeList("40, 440, 30, 830"), (std::vector<int32_t>{40, 440, 30, 830}));
    EXPECT_EQ(StoredWholeList("7"), (std::vector<int32_t>{7}));
    EXPECT_EQ(StoredWholeList("1,2,"), std::nullopt);
}

TEST(SettingNumber, ASettingThatDoesNotReadGivesItsDefaultAndTheLogNamesIt)
{
    TempProgramDir dir;
    GetActionLog().Open(dir.Path());
    EXPECT_EQ(SettingWhole("2O", "Level2/Grid", 3), 3);
    EXPECT_EQ(SettingWhole("", "Level2/Empty", 3), 3);
    EXPECT_EQ(SettingWhole("20", "Level2/Good", 3), 20);
    // The same setting is read twice with different defaults, so the log must name the default of
    // each call: -1 here, 0 for the next.
    EXPECT_EQ(SettingDecimal("0,05", "DEFORDPRG/Pcent", -1), -1);
    EXPECT_EQ(SettingDecimal("1,500", "DEFORDPRG/Pcent", 0), 0);
    EXPECT_EQ(SettingWhole("1,000", "Level2/Grouped", 3), 3);
    GetActionLog().Close();
    std::string log;
    // Goes through the whole folder, so the test does not depend on how the log names its file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("Log")))
        log += dir.ReadFile("Log/" + entry.path().filename().string());
    EXPECT_NE(log.find("Setting Level2/Grid: \"2O\" is no number of it, 3 is used"), std::string::npos) << log;
    EXPECT_NE(log.find("Setting DEFORDPRG/Pcent: \"0,05\" is no number of it, -1 is used"), std::string::npos);
    EXPECT_NE(log.find("Setting DEFORDPRG/Pcent: \"1,500\" is no number of it, 0 is used"), std::string::npos);
    EXPECT_NE(log.find("Setting Level2/Grouped: \"1,000\" is no number of it, 3 is used"), std::string::npos);
    // An empty text takes the default silently; only a text that is present and unreadable is
    // logged.
    EXPECT_EQ(log.find("Level2/Empty"), std::string::npos);
    EXPECT_EQ(log.find("Level2/Good"), std::string::npos);
}

} // namespace
