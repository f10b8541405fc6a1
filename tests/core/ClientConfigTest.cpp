/*
 * Starts the client configuration from settings files written into a temporary program directory
 * and checks what it reads, replaces by defaults, writes back and logs. Init opens the settings
 * store, the action log, the journals and the language, so most tests write a file, call Init and
 * then look at the fields or read the files again. The store, the language and the market timer
 * are shared by the process, and each test points them at its own directory and date. The later
 * tests follow the basket order ids through days, batches and restarts.
 */
#include "core/ClientConfig.h"

#include "core/time/TimeHelper.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/Globalization.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OtherProgramSettings.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/TextBytes.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives an empty string here, and the tests using it then fail at
// Init.
std::string ShippedSettings()
{
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A small settings file: the language of the shipped file plus the given sections.
std::string Settings(const std::string& sections)
{
    return "<QelConfig><LANGUAGE><ID>1</ID><TYPE_CODE>409</TYPE_CODE></LANGUAGE>" + sections + "</QelConfig>";
}

class ClientConfigTest : public ::testing::Test
{
protected:
    // Fixes the market day at March 5, 2026, which the names of the log files and the dates in
    // IDConfig below rely on.
    void SetUp() override { GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 9, 7, 3); }

    // The file has to be in place before Init, which reads it. A second call in the same test
    // overwrites it and starts the same config object again.
    int InitWith(const std::string& settings)
    {
        dir.WriteFile("QelConfig.xml", settings);
        return config.Init();
    }

    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
    RecordingUserNotify notify;
    ClientConfig config;
    // The store is a singleton, so it keeps pointing at the last directory opened until the next
    // Init or Open moves it.
    DBHelper& db = DBHelper::GetInstance();
};

TEST_F(ClientConfigTest, TheShippedSettingsStartWithTheirDefaults)
{
    ASSERT_EQ(InitWith(ShippedSettings()), 0);
    EXPECT_TRUE(notify.Messages().empty());
    EXPECT_EQ(config.versionText, "4, 0, 0, 0");
    EXPECT_EQ(config.programDirectory, dir.Path());
    EXPECT_EQ(config.uiVersion, 2);
    EXPECT_EQ(config.otcRuleU, "Cash");
    EXPECT_EQ(config.otcRuleV, "Cash");
    EXPECT_EQ(config.heartbeatInterval, 5);
    EXPECT_EQ(config.heartbeatMissLimit, 3);
    EXPECT_EQ(config.ecnSign, 0);
    EXPECT_EQ(config.ecnIgnoreOn, 0);
    EXPECT_EQ(config.ecnIgnoreCodes, (std::array<std::string, 5>{}));
    EXPECT_TRUE(config.ecnNames.empty());
    EXPECT_EQ(config.l2BandColours[7], 11858160u); // pale yellow
    EXPECT_EQ(config.l2ColorBand, 0.0);
    EXPECT_EQ(config.mainTitle, "");
    EXPECT_EQ(config.agreementPort, 0);
    EXPECT_EQ(config.cfdLabel, "CFD");
    EXPECT_EQ(config.ReadLanguageSetting().typeCode, "409");

    // Start-up writes its line to the action log of the day.
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find(" , Version 4. 0. 0. 0 Client Init.. \r\n"), std::string::npos) << log;
}

// The store never adds a key, so every key the core reads or writes must be in the
// file installed with the program, with its default.
TEST_F(ClientConfigTest, TheShippedSettingsHoldEveryKeyOfTheCore)
{
    dir.WriteFile("QelConfig.xml", ShippedSettings());
    ASSERT_EQ(db.Open(dir.Path()), 1);
    struct Key
    {
        const char* section;
        std::string key;
        const char* value;
    };
    std::vector<Key> keys = {
        {"LANGUAGE", "ID", "1"},          {"LANGUAGE", "TYPE_CODE", "409"}, {"VERSION", "ID", "2"},
        {"MargOTCBB", "U", "Cash"},       {"MargOTCBB", "V", "Cash"},       {"Connection", "HeartBeat", "5|3"},
        {"ECNCFG", "SIGN", "0"},          {"ECNCFG", "IsIgnore", "0"},      {"ECNCFG", "ISBNUM", "10"},
        {"ECNCFG", "ACANUM", "10"},       {"Level2", "Grid", "1"},          {"Level2", "Font", ""},
        {"Level2", "ColorBand", "0"},     {"DEFORDN", "Global", ""},        {"DEFORDQ", "Global", ""},
        {"DEFORDO", "Global", ""},        {"DEFORDFLG", "Global", "0"},     {"DEFORDPRG", "Pcent", "0"},
        {"DEFORDPRG", "Dollar", "0"},     {"Frame", "Title", ""},           {"EndKey", "Define", ""},
        {"AGREEMENT", "DOMAIN", ""},      {"AGREEMENT", "PORT", "0"},       {"LOGON", "Reconnect", "0"},
        {"SERVERS", "content", ""},       {"SERVERS1", "content", ""},      {"SERVERS2", "content", ""},
        {"FIXAPI", "SenderID", ""},       {"FIXAPI", "TargetID", ""},       {"FIXAPI", "SeqSend", ""},
        {"FIXAPI", "SeqRecv", ""},
    };
    for (int i = 0; i < 5; ++i)
        keys.push_back({"ECNCFG", "IGNORE" + std::to_string(i), ""});
    const char* const tiers[] = {"65535", "8454016", "16763008", "10526975", "6605055", "16752840", "15790260", "11858160"};
    for (int i = 0; i < 8; ++i)
        keys.push_back({"L2Color", "Brand" + std::to_string(i), tiers[i]});
    for (const Key& k : keys) {
        const pugi::xml_node section = db.FindSection(k.section);
        ASSERT_TRUE(section) << k.section;
        // GetValue alone could not tell a missing key from one whose default is empty, so the node
        // itself is checked first.
        EXPECT_TRUE(section.child(k.key.c_str())) << k.section << "/" << k.key;
        EXPECT_EQ(db.GetValue(k.section, k.key), k.value) << k.section << "/" << k.key;
    }
    for (const char* section : {"IDConfig", "Mails", "OrderActives", "MarketWatchs"})
        EXPECT_TRUE(db.FindSection(section)) << section;
}

TEST_F(ClientConfigTest, StartUpEmptiesTheOldJournalSections)
{
    ASSERT_EQ(InitWith(Settings("<Mails><Mail>1</Mail></Mails><OrderActives><O/></OrderActives>")), 0);
    const std::string file = dir.ReadFile("QelConfig.xml");
    EXPECT_EQ(file.find("<Mail>"), std::string::npos);
    EXPECT_EQ(file.find("<O />"), std::string::npos);
    // The sections are emptied but stay in the file, since the store would not add them again.
    EXPECT_NE(file.find("<Mails />"), std::string::npos);
}

TEST_F(ClientConfigTest, WhatTheJournalsReportAtStartUpReachesTheActionLog)
{
    // The journal breaks off inside its first record. Nothing after the opening of Mails is whole,
    // so the 6 bytes of <Mail> are what the message reports as dropped.
    dir.WriteFile("Log/LogMail20260305.xml", "<LogMail><Mails><Mail>");
    ASSERT_EQ(InitWith(ShippedSettings()), 0);
    config.actionLog.Close();
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find("Journal " + dir.File("Log/LogMail20260305.xml")
                       + " was cut short by a write that did not finish: its records up to the last whole one are "
                         "kept and the 6 bytes after it dropped: <Mail>"),
              std::string::npos)
        << log;
}

TEST_F(ClientConfigTest, ASettingsFileThatCannotBeLoadedEndsStartUp)
{
    const std::string shipped = ShippedSettings();
    // write is false where no settings file is to be written: for the missing file, and for the
    // folder that takes its place.
    struct Case
    {
        const char* what;
        std::string text;
        bool write;
        const char* reason; // the box names the file and why it is not read
    } cases[] = {
        {"missing", "", false, "(No such file or directory)"},
        {"empty", "", true, "(it has no root element)"},
        {"truncated", shipped.substr(0, shipped.size() / 2), true, " at line "},
        {"hand-broken", "<QelConfig><LANGUAGE><ID>1</LANGUAGE></QelConfig>", true,
         "(Start-end tags mismatch at line 1, column "},
        {"no root", "<?xml version=\"1.0\" ?>", true, "(it has no root element: No document element found)"},
        {"a folder", "", false, "(not a plain file)"},
    };
    for (const Case& c : cases) {
        // Each case gets its own directory and message recorder, so that a message or a Log folder
        // left by one cannot count for the next.
        TempProgramDir caseDir;
        RecordingUserNotify caseNotify;
        if (c.write)
            caseDir.WriteFile("QelConfig.xml", c.text);
        if (std::string(c.what) == "a folder") {
            ASSERT_EQ(::mkdir(caseDir.File("QelConfig.xml").c_str(), 0755), 0);
        }
        ClientConfig caseConfig;
        EXPECT_EQ(caseConfig.Init(), -1) << c.what;
        // Exactly one box may appear. The check is fatal because the text is taken from index 0
        // right after it.
        ASSERT_EQ(caseNotify.Texts().size(), 1u) << c.what;
        const std::string text = caseNotify.Texts()[0];
        const std::string first = "Please reinstall your front end or call support! QelConfig.xml Error!\n";
        EXPECT_EQ(text.substr(0, first.size()), first) << c.what;
        const std::string named = caseDir.File("QelConfig.xml") + " cannot be read (";
        EXPECT_EQ(text.substr(first.size(), named.size()), named) << c.what;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        // Start-up ends before the action log is opened, so not even its folder is created.
        EXPECT_FALSE(caseDir.Exists("Log")) << c.what;
    }
}

TEST_F(ClientConfigTest, HeartbeatValuesOutsideTheirRangesBecomeTen)
{
    // There are two kinds of fallback. A part that is missing or does not read as a number takes
    // its default, 5 or 3, while one that reads but lies out of range becomes 10. The parts are
    // judged separately: "8O|4" gives 5 and 4, "4|101" gives 10 and 10. The accepted values run
    // from 5 to 100 for the interval and from 3 to 100 for the misses.
    struct Case
    {
        const char* connection;
        int interval;
        int misses;
    } cases[] = {
        {"", 5, 3},
        {"<HeartBeat>200|2</HeartBeat>", 10, 10},
        {"<HeartBeat>7</HeartBeat>", 7, 3},
        {"<HeartBeat>7|50</HeartBeat>", 7, 50},
        {"<HeartBeat>100|100</HeartBeat>", 100, 100},
        {"<HeartBeat>4|101</HeartBeat>", 10, 10},
        {"<HeartBeat>abc</HeartBeat>", 5, 3},
        // Each number is read whole: blanks around it are no part of it, a letter is.
        {"<HeartBeat>8 | 4</HeartBeat>", 8, 4},
        {"<HeartBeat>8O|4</HeartBeat>", 5, 4},
        {"<HeartBeat>7|3x</HeartBeat>", 7, 3},
        {"<HeartBeat>7|1e2</HeartBeat>", 7, 3},
        {"<HeartBeat></HeartBeat>", 5, 3},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no value read in an earlier one can pass for a
        // default.
        ClientConfig fresh;
        dir.WriteFile("QelConfig.xml", Settings(std::string("<Connection>") + c.connection + "</Connection>"));
        ASSERT_EQ(fresh.Init(), 0);
        EXPECT_EQ(fresh.heartbeatInterval, c.interval) << c.connection;
        EXPECT_EQ(fresh.heartbeatMissLimit, c.misses) << c.connection;
    }
}

TEST_F(ClientConfigTest, MissingAndEmptySettingsFallBackToTheirDefaults)
{
    // Texts that are too long are cut, not refused: the font to 49 characters, the title to 59 and
    // an ignore code to 4. The sign is reduced to a switch, so 3 is read as 1. A band colour
    // missing from the file is 0, although its neighbour is set.
    ASSERT_EQ(InitWith(Settings("<VERSION><ID></ID></VERSION><MargOTCBB><U>MARGIN</U><V></V></MargOTCBB>"
                                "<ECNCFG><SIGN>3</SIGN><IGNORE2>ABCDEF</IGNORE2><ACANUM>7</ACANUM></ECNCFG>"
                                "<L2Color><Brand1>255</Brand1></L2Color>"
                                "<Level2><Font>" + std::string(60, 'f') + "</Font><ColorBand>0.75</ColorBand></Level2>"
                                "<Frame><Title>" + std::string(70, 't') + "</Title></Frame>")),
              0);
    EXPECT_EQ(config.uiVersion, 2);
    EXPECT_EQ(config.otcRuleU, "MARGIN");
    EXPECT_EQ(config.otcRuleV, "Cash");
    EXPECT_EQ(config.ecnSign, 1);
    EXPECT_EQ(config.ecnIgnoreCodes[2], "ABCD");
    EXPECT_EQ(config.acaNumber, 7);
    EXPECT_EQ(config.l2BandColours[0], 0u);
    EXPECT_EQ(config.l2BandColours[1], 255u);
    EXPECT_EQ(config.l2Font, std::string(49, 'f'));
    EXPECT_EQ(config.l2ColorBand, 0.75);
    EXPECT_EQ(config.mainTitle, std::string(59, 't'));
    EXPECT_EQ(config.endKeyDefine, "");
}

TEST_F(ClientConfigTest, AnEmptyLanguageIdIsWrittenBackAsOne)
{
    dir.WriteFile("QelConfig.xml", "<QelConfig><LANGUAGE><ID></ID><TYPE_CODE>804</TYPE_CODE></LANGUAGE></QelConfig>");
    // The store is opened directly, without Init, because just the language setting is under test.
    ASSERT_EQ(db.Open(dir.Path()), 1);
    const ClientConfig::LanguageSetting setting = config.ReadLanguageSetting();
    EXPECT_FALSE(setting.useEnglish);
    EXPECT_EQ(setting.typeCode, "804");
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<ID>1</ID>"), std::string::npos);
}

TEST_F(ClientConfigTest, TheLanguageSettingIsReadAsWritten)
{
    // English is chosen by an id of 0 or below; 1 and 2 go by the code. The code is handed back
    // unchecked here, even "80g". Init does the checking, as the next test shows.
    struct Case
    {
        const char* id;
        const char* code;
        bool useEnglish;
    } cases[] = {
        {"1", "804", false}, {"2", "c0a", false}, {"0", "804", true}, {"-1", "804", true}, {"1", "80g", false},
    };
    for (const Case& c : cases) {
        dir.WriteFile("QelConfig.xml", std::string("<QelConfig><LANGUAGE><ID>") + c.id + "</ID><TYPE_CODE>" + c.code
                                           + "</TYPE_CODE></LANGUAGE></QelConfig>");
        ASSERT_EQ(db.Open(dir.Path()), 1);
        const ClientConfig::LanguageSetting setting = config.ReadLanguageSetting();
        EXPECT_EQ(setting.useEnglish, c.useEnglish) << c.id << " " << c.code;
        EXPECT_EQ(setting.typeCode, c.code) << c.id << " " << c.code;
    }
}

TEST_F(ClientConfigTest, ALanguageCodeThatCannotNameAFileIsLoggedAndEnglishUsed)
{
    // The code becomes part of a file name, as in X804.lng, so anything but 1 to 4 hexadecimal
    // digits is refused; a path could otherwise lead out of the program directory.
    for (const char* code : {"", "12345", "../../tmp/x", "804/"}) {
        ASSERT_EQ(InitWith(std::string("<QelConfig><LANGUAGE><ID>1</ID><TYPE_CODE>") + code
                           + "</TYPE_CODE></LANGUAGE></QelConfig>"),
                  0);
        EXPECT_TRUE(IsEnglishUI()) << code;
        // All rounds write to the same day's file, so each one searches for the line that quotes
        // its own code.
        const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
        EXPECT_NE(log.find(std::string(" , Language code \"") + code
                           + "\" is not 1 to 4 hexadecimal digits; using English \r\n"),
                  std::string::npos)
            << code << "\n" << log;
    }
    EXPECT_TRUE(notify.Messages().empty());
}

TEST_F(ClientConfigTest, RouteClasses)
{
    struct Case
    {
        const char* route;
        int mm;
    } cases[] = {{"ARCA", 0}, {"INET", 0}, {"OESO", 0}, {"DOT", 0}, {"NITE", 1}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(config.IsMMRoute(c.route), c.mm) << c.route;

    // Being in the map is what makes a code an ECN route; the value 0 does not matter. It also
    // takes NITE out of the MM routes, where it stood a moment ago.
    config.GetEcnMap()["NITE"] = 0;
    EXPECT_EQ(config.IsMMRoute("NITE"), 0);
    EXPECT_EQ(config.IsEcnRouteCode("NITE"), 1);
    const char packed[4] = {'N', 'I', 0, 'X'};
    EXPECT_EQ(config.IsEcnRouteCode(packed), 0);
}

TEST_F(ClientConfigTest, TestSymbolsAndOptionExchanges)
{
    struct Case
    {
        const char* symbol;
        // TEST counts anywhere in the symbol. ZZT counts at the end of the five letters of ABZZT,
        // but not in the six of ABCZZT nor at the front of ZZTAB.
        int test;
    } cases[] = {{"XTESTX", 1}, {"TEST", 1}, {"ABZZT", 1}, {"ABCZZT", 0}, {"ZZTAB", 0}, {"IBM", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ClientConfig::IsTestSymbol(c.symbol), c.test) << c.symbol;

    // The letter is matched without regard to case, and one without a name comes back as itself.
    // Unknown socket errors likewise fall back to a general text.
    EXPECT_EQ(ClientConfig::GetOptionExchangeName('c'), "CBO");
    EXPECT_EQ(ClientConfig::GetOptionExchangeName('X'), "PSE");
    EXPECT_EQ(ClientConfig::GetOptionExchangeName('Z'), "Z");
    EXPECT_STREQ(ClientConfig::GetSocketErrorText(10054), "The virtual circuit was reset by the remote side. ");
    EXPECT_STREQ(ClientConfig::GetSocketErrorText(1), "Can't connect to server!");
}

TEST_F(ClientConfigTest, BasketOrderIdsCountWithinTheMarketDay)
{
    ASSERT_EQ(InitWith(Settings("<IDConfig Date=\"03052026\" BasketOrderID=\"41\" />")), 0);
    // The file holds the last id handed out, so 41 leads to 42. Both calls draw on the same
    // counter, and outside a batch each new id is saved at once.
    EXPECT_EQ(config.AllocBasketOrderID(), 42);
    EXPECT_EQ(config.NewBasketOrderID(), 43);
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<IDConfig Date=\"03052026\" BasketOrderID=\"43\" />"), std::string::npos);

    // On a new market day the stored date no longer matches, so counting starts again at 1 and the
    // new date is saved with it.
    GetMarketTimer().SetServerTime(kTestNow + 86400, 2026, 3, 6, 9, 7, 3);
    EXPECT_EQ(config.AllocBasketOrderID(), 1);
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<IDConfig Date=\"03062026\" BasketOrderID=\"1\" />"), std::string::npos);
}

// Another program of the folder handed out basket order ids since this one read the file:
// the next id here follows the file's counter, not this program's copy of it.
TEST_F(ClientConfigTest, BasketOrderIdsFollowTheCounterAnotherProgramSaved)
{
    ASSERT_EQ(InitWith(Settings("<IDConfig Date=\"03052026\" BasketOrderID=\"41\" />")), 0);
    OtherProgramSettings other(dir.File("QelConfig.xml"));
    other.Section("IDConfig").attribute("BasketOrderID").set_value(45);
    ASSERT_TRUE(other.Save());
    // Counting on from the copy read at start-up would give 42, an id the other program may
    // already have used.
    EXPECT_EQ(config.AllocBasketOrderID(), 46);
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<IDConfig Date=\"03052026\" BasketOrderID=\"46\" />"), std::string::npos);
}

TEST_F(ClientConfigTest, AStartUpWithoutDefaultOrdersForgetsTheOnesReadBefore)
{
    ASSERT_EQ(InitWith(Settings("<DEFORDQ><Global>200,ARCA,NONE,DAY,1001, ,MARKET</Global></DEFORDQ>")), 0);
    EXPECT_EQ(config.defOrderOther.GetOrderType(), "MARKET");
    // The same config object starts a second time, so an order left over from the first start
    // would show here.
    ASSERT_EQ(InitWith(Settings("<DEFORDQ><Global></Global></DEFORDQ>")), 0);
    EXPECT_EQ(config.defOrderOther.GetOrderType(), "");
    EXPECT_EQ(config.defOrderOther.GetAccountId(), -1);
    EXPECT_EQ(config.defOrderOther.GetShares(), 0);
}

// Save lines the action log of the day holds.
int SettingsSaves(const TempProgramDir& dir)
{
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    int saves = 0;
    // Moving on by one character after each match keeps the loop from finding the same one again.
    for (size_t at = log.find("Save changes in QelConfig.xml"); at != std::string::npos;
         at = log.find("Save changes in QelConfig.xml", at + 1))
        ++saves;
    return saves;
}

// Inside a batch, ids are reserved in the file in blocks of 100, and the file holds the end of the
// block instead of the last id used. A crash then skips some ids but repeats none. Starting from
// 41, the blocks end at 141, 241 and 341, and the 250 ids run from 42 to 291.
TEST_F(ClientConfigTest, ABatchOfBasketIdsSavesOncePerBlockAndNeverRepeatsAnIdAfterACrash)
{
    ASSERT_EQ(InitWith(Settings("<IDConfig Date=\"03052026\" BasketOrderID=\"41\" />")), 0);
    const int before = SettingsSaves(dir);
    std::vector<int> handed;
    std::string crashFile;
    {
        ClientConfig::BasketIdBatch batch(config);
        // Closing this inner batch must not add a save of its own; the single one is due when the
        // outer batch ends.
        ClientConfig::BasketIdBatch inner(config); // batches nest
        for (int i = 0; i < 250; ++i)
            handed.push_back(config.AllocBasketOrderID());
        // What a crash here would leave: the end of the reserved block.
        crashFile = dir.ReadFile("QelConfig.xml");
    }
    ASSERT_EQ(handed.size(), 250u);
    for (size_t i = 0; i < handed.size(); ++i)
        ASSERT_EQ(handed[i], 42 + static_cast<int>(i));
    // Three blocks reserved, one save at the batch's end.
    EXPECT_EQ(SettingsSaves(dir) - before, 4);
    // The third block covers 242 to 341. Its end is in the file although id 291 was the last one
    // handed out.
    EXPECT_NE(crashFile.find("BasketOrderID=\"341\""), std::string::npos) << crashFile;
    // After the batch the file holds the last id handed out, and single ids go on from it.
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("BasketOrderID=\"291\""), std::string::npos);
    EXPECT_EQ(config.AllocBasketOrderID(), 292);

    // Restarted from the file the crash left: the next id is past every one handed out.
    dir.WriteFile("QelConfig.xml", crashFile);
    ASSERT_EQ(config.Init(), 0);
    // The file says 341, so the next id lies past 291 and the ids in between are given up.
    EXPECT_GT(config.AllocBasketOrderID(), handed.back());
}

TEST_F(ClientConfigTest, ABasketIdBatchSpanningMidnightStartsTheNewDayAtOne)
{
    ASSERT_EQ(InitWith(Settings("<IDConfig Date=\"03052026\" BasketOrderID=\"7\" />")), 0);
    ClientConfig::BasketIdBatch batch(config);
    EXPECT_EQ(config.AllocBasketOrderID(), 8);
    GetMarketTimer().SetServerTime(kTestNow + 86400, 2026, 3, 6, 9, 7, 3);
    EXPECT_EQ(config.AllocBasketOrderID(), 1);
    EXPECT_EQ(config.AllocBasketOrderID(), 2);
    // The batch is still open, so the file shows the end of the new day's first block, 100, and
    // not the 2 handed out last.
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<IDConfig Date=\"03062026\" BasketOrderID=\"100\" />"),
              std::string::npos);
}

TEST_F(ClientConfigTest, WithoutIdConfigThereIsNoBasketOrderId)
{
    // Without the IDConfig section there is nowhere to keep the counter, and 0 stands for no id.
    ASSERT_EQ(InitWith(Settings("")), 0);
    EXPECT_EQ(config.AllocBasketOrderID(), 0);
}

} // namespace

namespace {

TEST_F(ClientConfigTest, StartUpOpensTheJournalsAndLoadsTheLanguage)
{
    // The language file is UTF-16 and named after the type code. The texts come back as UTF-8, so
    // the two characters are compared as six bytes below.
    dir.WriteFile("X804.lng", Utf16LeBytes(u"c_ comment\r\nlogin = \u767b\u5f55\r\n"));
    dir.WriteFile("QelConfig.xml", "<QelConfig><LANGUAGE><ID>1</ID><TYPE_CODE>804</TYPE_CODE></LANGUAGE></QelConfig>");
    ASSERT_EQ(config.Init(), 0);
    EXPECT_FALSE(IsEnglishUI());
    EXPECT_EQ(GetLangText("login"), "\xe7\x99\xbb\xe5\xbd\x95");
    EXPECT_EQ(DBLogHelper::GetInstance().Path(), dir.Path() + "Log/LogOrderActive20260305.xml");
    EXPECT_EQ(DBMailHelper::GetInstance().Path(), dir.Path() + "Log/LogMail20260305.xml");
    // The language is shared by the whole process, so English is loaded again for the tests that
    // follow.
    Globalization::GetInstance().Load(true, "409", dir.Path());
}

} // namespace

namespace {

// A start removes what saves cut short left and only that: a user's copies of the
// settings and of a journal stay, and the action log tells what went.
TEST_F(ClientConfigTest, AStartKeepsTheUsersCopiesAndLogsWhatCutShortSavesLeft)
{
    // These names extend those of the settings and the journals as well, but lack the marker that
    // a save puts into the names of its unfinished copies. Matching on the beginning of the name
    // alone would delete them.
    const std::vector<std::string> users = {"QelConfig.xml.backup", "QelConfig.xml.before", "QelConfig.xml.121726",
                                            "Log/LogMail20260305.xml.backup", "Log/LogOrderActive20260305.xml.before"};
    for (const std::string& name : users)
        dir.WriteFile(name, "the user's copy");
    // One leftover beside the settings and one beside a journal, because each is cleared by the
    // store that opens the file.
    dir.WriteFile("QelConfig.xml.varenta-save.Ab12Cd", "left by a killed save");
    dir.WriteFile("Log/LogMail20260305.xml.varenta-save.Cd34Ef", "left by a killed save");
    ASSERT_EQ(InitWith(ShippedSettings()), 0);
    for (const std::string& name : users)
        EXPECT_EQ(dir.ReadFile(name), "the user's copy") << name;
    EXPECT_FALSE(dir.Exists("QelConfig.xml.varenta-save.Ab12Cd"));
    EXPECT_FALSE(dir.Exists("Log/LogMail20260305.xml.varenta-save.Cd34Ef"));
    // Closed before reading, so that the lines written during start-up are in the file.
    GetActionLog().Close();
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find("Removed " + dir.Path() + "QelConfig.xml.varenta-save.Ab12Cd"), std::string::npos) << log;
    EXPECT_NE(log.find("1 unfinished copies of QelConfig.xml finished or removed"), std::string::npos) << log;
    EXPECT_NE(log.find("LogMail20260305.xml.varenta-save.Cd34Ef, left by a save"), std::string::npos) << log;
}

} // namespace
