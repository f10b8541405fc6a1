// The alert engine over a settings file of its own, a scripted market record and
// clock, and recording popup and sound services; the test runs the check passes.
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "core/DBHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "tests/client/alerts/AlertTestSupport.h"
#include "tests/support/OtherProgramSettings.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the alert engine one check pass at a time and compares what it shows, plays, subscribes
// and stores. A test writes the settings file, which also opens it in the DBHelper singleton, then
// starts the engine, which loads its alerts from there. After that it moves the clock or a market
// record and runs passes. Results are read from the recorders, from the engine's list, from the
// settings held in memory and from the file on disk, so a change that reaches only one of these
// places shows up.
class AlertEngine : public ::testing::Test
{
protected:
    // The settings file holds `alerts` as its "Alerts" section (none when `withSection` is false).
    void WriteSettings(const std::string& alerts, bool withSection = true)
    {
        // Without the section there is no Alerts element at all, which is not the same as an empty
        // one: alerts can be saved into an empty section, but not where the element is missing.
        const std::string section = withSection ? "<Alerts>" + alerts + "</Alerts>" : "";
        dir.WriteFile("QelConfig.xml", "<?xml version=\"1.0\"?>\n<QelConfig><SHORT><EXEMPT>0</EXEMPT></SHORT>" + section
                                           + "</QelConfig>\n");
        // Open has to come before Start, because the engine loads from the settings opened here. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    }

    // With the timer off, checks happen only when a test asks for them. On a second call the new
    // engine is built before the assignment destroys the old one, so a test that needs the old one
    // gone first resets `engine` itself.
    void Start()
    {
        AlertManager::Options options;
        options.clock = clock.Clock();
        options.startTimer = false;
        engine = std::make_unique<AlertManager>(options);
    }

    // Runs `count` check passes.
    void Passes(int count = 1)
    {
        // The scripted clock does not move between these passes. A looped sound repeats once per
        // pass, so the number of passes counts here, not the time that the clock shows.
        for (int i = 0; i < count; ++i)
            engine->CheckAll();
    }

    // Gives back the record itself, so a test can change the price between passes. The record does
    // not belong to the fixture, so each test that sets a price uses a symbol of its own.
    IssueInfo& Record(const char* symbol, double ask)
    {
        IssueInfo* info = GetIssueInfo(symbol, 1);
        info->ask = ask;
        return *info;
    }

    // The stored alert elements' IDs in file order.
    std::vector<std::string> StoredIds() const
    {
        std::vector<std::string> ids;
        for (const pugi::xml_node alert : DBHelper::GetInstance().FindSection("Alerts").children("Alert"))
            ids.push_back(alert.child_value("ID"));
        return ids;
    }

    // Reads the settings in memory, not the disk; FileText covers that. The first element with the
    // ID wins, and "(none)" tells a missing alert from one whose SEC is missing or empty, which
    // gives "".
    std::string StoredSec(int id) const
    {
        for (const pugi::xml_node alert : DBHelper::GetInstance().FindSection("Alerts").children("Alert"))
            if (std::string(alert.child_value("ID")) == std::to_string(id))
                return alert.child_value("SEC");
        return "(none)";
    }

    // The file as written, read back from the disk.
    std::string FileText() const { return dir.ReadFile("QelConfig.xml"); }

    // The order is the engine's, newest first, so it runs opposite to the file order of StoredIds
    // for the same alerts.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        engine->ForEach([&](AlertItem& alert) { ids.push_back(alert.id); });
        return ids;
    }

    // Beeps asked for: each is the three tones in a row.
    size_t Beeps() const
    {
        size_t beeps = 0;
        // Only the 1200 Hz tone is counted, as it occurs once in each beep; the comparison adds 1
        // or 0.
        for (const RecordingSoundPlayer::Call& call : sound.Calls())
            beeps += call.kind == RecordingSoundPlayer::Kind::Tone && call.frequencyHz == 1200;
        return beeps;
    }

    QString DefaultWave() const { return QString::fromStdString(dir.File("NYSE.wav")); }

    TempProgramDir dir;
    ScriptedAlertClock clock;
    RecordingAlertPopups popups;
    RecordingSoundPlayer sound;
    // Declared last and so destroyed first: the engine still gives back its subscriptions as it
    // ends, and the folder, clock and recorders it may use outlive it.
    std::unique_ptr<AlertManager> engine;
};

TEST_F(AlertEngine, LoadsNewestFirstSkipsBadIdsAndReadsTheStateForm)
{
    // Of the ids 3, 0, -4, 7 and 5 in the file, 0 and -4 are skipped and the rest load in reverse
    // as 5, 7, 3. The first SEC has no third field, so its order parameter reads as 0.
    WriteSettings(AlertXml(3, "first", "XYZ,369", "A4101") + AlertXml(0, "zero", "XYZ,1,0", "A1")
                  + AlertXml(-4, "minus", "XYZ,1,0", "A1") + AlertXml(7, "second", "QRS,881,12", "T39:30:0", "/tmp/x.wav")
                  + "<Alert><ID>5</ID><SEC>ABC</SEC></Alert>");
    Start();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 7, 3}));
    const AlertItem* first = engine->Find(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "first");
    EXPECT_EQ(first->symbol, "XYZ");
    EXPECT_EQ(first->flags, 0x171u);
    EXPECT_EQ(first->orderParameter, 0);
    const AlertItem* second = engine->Find(7);
    EXPECT_EQ(second->flags, 881u);
    EXPECT_EQ(second->orderParameter, 12);
    EXPECT_EQ(second->soundFile, "/tmp/x.wav");
    // Missing children read as empty texts; a SEC without flags keeps the defaults.
    const AlertItem* bare = engine->Find(5);
    EXPECT_EQ(bare->symbol, "ABC");
    EXPECT_EQ(bare->flags, AlertItem::kDefaultFlags);
    EXPECT_EQ(bare->conditions, "");
    // The next id is one above the highest, 7 + 1. A second call gives 9 although no alert was
    // added, so a number handed out is not handed out again.
    EXPECT_EQ(engine->NextId(), 8);
    EXPECT_EQ(engine->NextId(), 9);
}

TEST_F(AlertEngine, KeepsALongSoundPathWholeAndLeavesOutOverlongTexts)
{
    const std::string sound = "/opt/varenta/program/sounds/" + std::string(80, 's') + ".wav";
    // Each of the last three alerts breaks one limit: a name of 20 characters, a symbol of 26, and
    // conditions of 50, which are the 6 of "A4101," plus 44 digits. The sound path of 112
    // characters has to load uncut.
    WriteSettings(AlertXml(1, "sound", "XYZ,369,0", "A4101", sound)
                  + AlertXml(2, std::string(20, 'n'), "XYZ,369,0", "A4101")
                  + AlertXml(9, "sym", std::string(26, 'S') + ",369,0", "A4101")
                  + AlertXml(4, "cond", "XYZ,369,0", "A4101," + std::string(44, '1')));
    Start();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    EXPECT_EQ(engine->Find(1)->soundFile, sound);
    // The left-out alerts keep their elements and their ids.
    EXPECT_EQ(StoredIds().size(), 4u);
    // 9 belongs to an alert that did not load, but it still counts as taken, so the next id is 10
    // and not 2.
    EXPECT_EQ(engine->NextId(), 10);
}

TEST_F(AlertEngine, WithoutTheSectionNothingLoadsOrSaves)
{
    WriteSettings("", false);
    Start();
    EXPECT_EQ(engine->Count(), 0);
    // This alert is not in the engine's list; its save calls work on the settings directly and
    // report 0 when there is no section to work in.
    AlertItem alert;
    alert.id = 1;
    EXPECT_EQ(alert.Save(), 0);
    EXPECT_EQ(alert.SaveState(), 0);
    EXPECT_EQ(alert.RemoveFromSettings(), 0);
}

TEST_F(AlertEngine, ATriggeredAlertOpensNoSecondPopupAndLoopsItsSound)
{
    WriteSettings(AlertXml(1, "open bell", "ALTIM,369,0", "T59:30:0"));
    Start();
    // One second before the time in T59:30:0 nothing may fire, and the stored state has to stay as
    // it was.
    clock.SetTime(9, 29, 59);
    Passes();
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_EQ(StoredSec(1), "ALTIM,369,0");

    clock.SetTime(9, 30, 0);
    Passes();
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].id, 1);
    EXPECT_EQ(popups.shown[0].name, "open bell");
    EXPECT_EQ(popups.shown[0].symbol, "ALTIM");
    EXPECT_EQ(popups.shown[0].conditions, "T59:30:0");
    using Call = RecordingSoundPlayer::Call;
    using Kind = RecordingSoundPlayer::Kind;
    EXPECT_EQ(sound.Calls(), (std::vector<Call>{{Kind::File, DefaultWave()},
                                                {Kind::Tone, {}, 1200, 200},
                                                {Kind::Tone, {}, 600, 200},
                                                {Kind::Tone, {}, 900, 100}}));
    // Fired: triggered and sounding, stored in the state form.
    EXPECT_EQ(engine->Find(1)->flags, 0x171u | 0x4 | 0x200);
    // 885 is 0x375: the 369 (0x171) from the file plus 0x4 for triggered and 0x200 for sounding.
    EXPECT_EQ(StoredSec(1), "ALTIM,885,0");
    EXPECT_NE(FileText().find("<SEC>ALTIM,885,0</SEC>"), std::string::npos);

    clock.SetTime(9, 30, 2);
    // The conditions still hold, so each of the three passes plays again: 1 from the firing plus 3
    // makes 4 sounds and 4 beeps, with the popup count still at 1.
    Passes(3);
    EXPECT_EQ(popups.shown.size(), 1u);
    // Loop: sound and beep again every second while the conditions hold.
    EXPECT_EQ(sound.Files().size(), 4u);
    EXPECT_EQ(Beeps(), 4u);
    // Silenced, the loop rests.
    engine->Find(1)->flags &= ~AlertItem::kSounding;
    Passes(2);
    EXPECT_EQ(sound.Files().size(), 4u);
}

// An element written without its SEC entry: the state it fired in is stored all the
// same, so the next start does not fire it again.
TEST_F(AlertEngine, AnAlertWithoutItsSecEntryKeepsThatItFired)
{
    WriteSettings("<Alert><ID>3</ID><CONDST>T59:30:0</CONDST></Alert>");
    Start();
    clock.SetTime(9, 30, 0);
    Passes();
    ASSERT_EQ(popups.shown.size(), 1u);
    const std::string stored = StoredSec(3);
    // The symbol was never given, so the text begins with a comma. The flags are stored as a
    // signed decimal number, hence the cast from the unsigned field.
    EXPECT_EQ(stored, "," + std::to_string(static_cast<int32_t>(engine->Find(3)->flags)) + ",0");
    EXPECT_NE(FileText().find("<SEC>" + stored + "</SEC>"), std::string::npos);

    // Opening the file again makes the next engine load what reached the disk, not what was left
    // in memory.
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    Start();
    EXPECT_TRUE(engine->Find(3)->IsTriggered());
    // The time condition holds again here, so only the triggered bit read back from the file keeps
    // a second popup away.
    clock.SetTime(9, 30, 1);
    Passes(2);
    EXPECT_EQ(popups.shown.size(), 1u);
}

TEST_F(AlertEngine, LoopedSoundRestsWhileTheConditionsFailAndResumesWithoutAPopup)
{
    // A411 asks for an ask above 11. The price goes 10, 12, 10, 12: nothing, then popup and sound,
    // then silence with the alert still triggered, then the sound alone. That makes one popup, two
    // sounds and two beeps.
    IssueInfo& info = Record("ALLOOP", 10);
    WriteSettings(AlertXml(1, "loop", "ALLOOP,369,0", "A411", "/sounds/ring.wav"));
    Start();
    Passes();
    EXPECT_TRUE(popups.shown.empty());
    info.ask = 12;
    Passes();
    EXPECT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(sound.Files(), (std::vector<QString>{"/sounds/ring.wav"}));
    info.ask = 10;
    Passes(2);
    EXPECT_TRUE(engine->Find(1)->IsTriggered());
    EXPECT_EQ(sound.Files().size(), 1u);
    info.ask = 12;
    Passes();
    EXPECT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(sound.Files().size(), 2u);
    EXPECT_EQ(Beeps(), 2u);
}

TEST_F(AlertEngine, FiresOnlyTheActionsItsFlagsAsk)
{
    Record("ALACT", 12);
    // 17, 33 and 65 are the enabled bit 0x1 plus a single action: 0x10 for the popup, 0x20 for the
    // sound, 0x40 for the beep.
    WriteSettings(AlertXml(1, "popup only", "ALACT,17,0", "A411") + AlertXml(2, "sound only", "ALACT,33,0", "A411")
                  + AlertXml(3, "beep only", "ALACT,65,0", "A411"));
    Start();
    Passes();
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].id, 1);
    EXPECT_EQ(sound.Files(), (std::vector<QString>{DefaultWave()}));
    EXPECT_EQ(Beeps(), 1u);
    // Fired without loop: nothing repeats.
    Passes(2);
    // One sound file from alert 2 and the three tones of alert 3's beep make 4 calls; none of the
    // flags has the loop bit 0x100.
    EXPECT_EQ(sound.Calls().size(), 4u);
}

TEST_F(AlertEngine, RearmFiresEveryOtherSecondWhenTheConditionsAlternate)
{
    IssueInfo& info = Record("ALREARM", 10);
    // 0x8 is the re-arm bit. A pass where the conditions fail clears the triggered state, and only
    // then can the alert fire again.
    WriteSettings(AlertXml(1, "rearm", "ALREARM," + std::to_string(0x171 | 0x8) + ",0", "A411"));
    Start();
    std::vector<size_t> popupsAfter;
    for (int second = 0; second < 6; ++second) {
        // Even seconds give 12, above the limit of 11, and odd ones 10. The alert fires at 0, 2
        // and 4 and re-arms at 1, 3 and 5, so the run ends in the re-armed state checked below.
        info.ask = second % 2 == 0 ? 12 : 10;
        Passes();
        popupsAfter.push_back(popups.shown.size());
    }
    EXPECT_EQ(popupsAfter, (std::vector<size_t>{1, 1, 2, 2, 3, 3}));
    // Re-armed: the state is stored without the triggered and sounding bits.
    EXPECT_EQ(StoredSec(1), "ALREARM," + std::to_string(0x171 | 0x8) + ",0");
}

TEST_F(AlertEngine, AutoDeleteFiresOnceAndLeavesListAndFileButNotThePopup)
{
    Record("ALAUTO", 12);
    // With the ask at 12, A413 fails and A411 holds, so only alert 2 fires. Its 0x2 bit has the
    // engine remove it, and the two later passes have to get along with the shorter list.
    WriteSettings(AlertXml(1, "keep", "ALAUTO,369,0", "A413")
                  + AlertXml(2, "once", "ALAUTO," + std::to_string(0x171 | 0x2) + ",0", "A411"));
    Start();
    Passes(3);
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].id, 2);
    EXPECT_EQ(engine->Find(2), nullptr);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(FileText().find("<ALERTNAME>once</ALERTNAME>"), std::string::npos);
}

TEST_F(AlertEngine, DisabledAlertsAreNotCheckedAndKeepTheirState)
{
    Record("ALOFF", 12);
    // The ask of 12 meets both conditions, so only the missing 0x1 bit holds these alerts back.
    // Alert 1 also carries the triggered bit 0x4, which a skipped check must not clear: 0x174 is
    // 372.
    WriteSettings(AlertXml(1, "off", "ALOFF," + std::to_string(0x170 | 0x4) + ",0", "A411")
                  + AlertXml(2, "off too", "ALOFF,368,0", "A411"));
    Start();
    Passes(2);
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_EQ(engine->Find(1)->flags, 0x174u);
    EXPECT_EQ(StoredSec(1), "ALOFF,372,0");
}

TEST_F(AlertEngine, SubscribesOncePerSymbolNeverForOpenOrTimeOnlyAlerts)
{
    // Alerts 1 and 2 share a symbol and must count as one reference. Alert 3 has only a time
    // condition, alert 4 has an open condition, and alert 5 is disabled (368 lacks 0x1), so these
    // three take none.
    WriteSettings(AlertXml(1, "a", "ALSUBA,369,0", "A4101") + AlertXml(2, "b", "ALSUBA,369,0", "V5100")
                  + AlertXml(3, "time", "ALSUBT,369,0", "T39:30:0") + AlertXml(4, "open", "ALSUBO,369,0", "O41,T1")
                  + AlertXml(5, "off", "ALSUBD,368,0", "A41"));
    Start();
    EXPECT_EQ(engine->SubscribedSymbols(), (std::set<std::string>{"ALSUBA"}));
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBA", 0), 1u);
    for (const char* symbol : {"ALSUBT", "ALSUBO", "ALSUBD"})
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), 0u) << symbol;

    // Diffed: a symbol no alert needs any more is given back, a new one taken.
    engine->Find(1)->flags &= ~AlertItem::kEnabled;
    engine->UpdateSubscriptions();
    // Alert 2 is still enabled on ALSUBA, so switching alert 1 off must not give the symbol back.
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBA", 0), 1u);
    // The fields are plain data, so the test calls UpdateSubscriptions after editing them to bring
    // the references in line.
    engine->Find(2)->symbol = "ALSUBB";
    engine->Find(5)->flags |= AlertItem::kEnabled;
    engine->UpdateSubscriptions();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBA", 0), 0u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBB", 0), 1u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBD", 0), 1u);
    engine->Find(2)->flags &= ~AlertItem::kEnabled;
    engine->Find(5)->flags &= ~AlertItem::kEnabled;
    engine->UpdateSubscriptions();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBB", 0), 0u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBD", 0), 0u);

    // The engine's end gives back what it still holds.
    engine->Find(5)->flags |= AlertItem::kEnabled;
    engine->UpdateSubscriptions();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBD", 0), 1u);
    engine.reset();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBD", 0), 0u);
}

TEST_F(AlertEngine, AnAutoDeleteFireGivesBackItsSymbol)
{
    Record("ALSUBX", 12);
    WriteSettings(AlertXml(1, "once", "ALSUBX," + std::to_string(0x171 | 0x2) + ",0", "A411"));
    Start();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBX", 0), 1u);
    // No UpdateSubscriptions call follows: the pass that deletes the alert has to release the
    // symbol itself.
    Passes();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("ALSUBX", 0), 0u);
}

TEST_F(AlertEngine, SaveWritesTheFiveChildrenInOrderAndReplacesThemInPlace)
{
    WriteSettings(AlertXml(4, "old", "OLD,369,0", "A41"));
    Start();
    auto fresh = std::make_unique<AlertItem>();
    fresh->name = "new";
    fresh->symbol = "NEW";
    fresh->conditions = "B110";
    fresh->orderParameter = 3;
    // The engine takes ownership, numbers the alert 4 + 1 and returns a reference to the item in
    // its list, which is how the test goes on using it after the move.
    AlertItem& added = engine->Add(std::move(fresh));
    EXPECT_EQ(added.id, 5);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 4}));
    ASSERT_EQ(added.Save(), 1);
    EXPECT_NE(FileText().find("<ID>5</ID>"), std::string::npos);
    const pugi::xml_node element = added.FindElement();
    std::vector<std::string> children;
    for (const pugi::xml_node child : element.children())
        children.push_back(std::string(child.name()) + "=" + child.child_value());
    EXPECT_EQ(children, (std::vector<std::string>{"ID=5", "ALERTNAME=new", "SEC=NEW,369,3", "CONDST=B110", "SNDFILE="}));

    AlertItem& old = *engine->Find(4);
    old.name = "renamed";
    old.flags = 0x31;
    ASSERT_EQ(old.Save(), 1);
    // The new element went to the end of the file while the engine lists the alert first, so the
    // file reads 4, 5 and the list 5, 4. Saving alert 4 again keeps its place.
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(StoredSec(4), "OLD,49,0");
    EXPECT_NE(FileText().find("<ALERTNAME>renamed</ALERTNAME>"), std::string::npos);

    // Remove takes the alert out of both the list and the file; the second call finds nothing and
    // reports false.
    EXPECT_TRUE(engine->Remove(4));
    EXPECT_FALSE(engine->Remove(4));
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5}));
}

// The alerts' names by ID as the file on the disk holds them.
std::map<std::string, std::string> AlertsOnDisk(const std::string& path)
{
    // Parses the file separately from DBHelper, so the result holds what both programs wrote and
    // not one program's copy in memory.
    pugi::xml_document file;
    std::map<std::string, std::string> alerts;
    EXPECT_TRUE(file.load_file(path.c_str()));
    // emplace refuses a key it already has, so `.second` catches two elements with the same ID,
    // which the map alone would hide.
    for (const pugi::xml_node alert : file.document_element().child("Alerts").children("Alert"))
        EXPECT_TRUE(alerts.emplace(alert.child_value("ID"), alert.child_value("ALERTNAME")).second) << "ID twice";
    return alerts;
}

// Two programs of one folder add an alert each, each numbering it from its own list: both
// alerts are in the file under distinct IDs (the later save gives its alert the next ID
// the file leaves free), and an edit or a removal of either touches only its own alert.
TEST_F(AlertEngine, TwoProgramsAddAlertsUnderDistinctIdsAndEachTouchesOnlyItsOwn)
{
    const struct
    {
        const char* what;
        std::string alerts;
        // The id the other program's alert gets, and also the one this engine picks first: 1 for
        // an empty list, 5 where 4 is the highest.
        int theirId;
    } cases[] = {{"a fresh folder", "", 1}, {"alerts already there", AlertXml(4, "old", "OLD,369,0", "A41"), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.alerts);
        Start();
        const std::string path = dir.File("QelConfig.xml");
        const std::map<std::string, std::string> old =
            c.alerts.empty() ? std::map<std::string, std::string>{} : std::map<std::string, std::string>{{"4", "old"}};
        const auto withOld = [&old](std::map<std::string, std::string> alerts) {
            alerts.insert(old.begin(), old.end());
            return alerts;
        };
        OtherProgramSettings other(path);
        pugi::xml_document theirs;
        ASSERT_TRUE(theirs.load_string(AlertXml(c.theirId, "AlertB", "BBB,369,0", "A41").c_str()));
        // The other program saves before this engine adds its alert, so the id the engine picks
        // from its own list is already taken in the file.
        other.Section("Alerts").append_copy(theirs.first_child());
        ASSERT_TRUE(other.Save());

        auto fresh = std::make_unique<AlertItem>();
        fresh->name = "AlertA";
        fresh->symbol = "AAA";
        fresh->conditions = "A42";
        AlertItem& ours = engine->Add(std::move(fresh));
        EXPECT_EQ(ours.id, c.theirId) << "numbered from this program's own list";
        // Save finds the id in use and moves the alert on, from 1 to 2 or from 5 to 6. The
        // reference stays valid, and Find has to follow the new number.
        ASSERT_EQ(ours.Save(), 1);
        const std::string ourId = std::to_string(c.theirId + 1);
        EXPECT_EQ(ours.id, c.theirId + 1);
        EXPECT_EQ(engine->Find(c.theirId + 1), &ours);
        EXPECT_EQ(AlertsOnDisk(path), withOld({{std::to_string(c.theirId), "AlertB"}, {ourId, "AlertA"}}));

        ours.name = "AlertA2";
        ASSERT_EQ(ours.Save(), 1);
        // Now the other program edits and saves its own alert; this must change AlertB without
        // undoing the rename just saved here.
        for (pugi::xml_node alert : other.Section("Alerts").children("Alert"))
            if (alert.child_value("ID") == std::to_string(c.theirId))
                alert.child("ALERTNAME").text().set("AlertB2");
        ASSERT_TRUE(other.Save());
        EXPECT_EQ(AlertsOnDisk(path), withOld({{std::to_string(c.theirId), "AlertB2"}, {ourId, "AlertA2"}}));

        EXPECT_TRUE(engine->Remove(ours.id));
        EXPECT_EQ(AlertsOnDisk(path), withOld({{std::to_string(c.theirId), "AlertB2"}}));
        // Ends this case's engine before the next round rewrites the settings file and starts
        // another.
        engine.reset();
    }
}

// The numbers of an alert's element are read whole: an id, flags or order parameter
// that holds anything else leaves that alert unloaded rather than taken by its digits.
TEST_F(AlertEngine, AnAlertWhoseNumbersDoNotReadWholeIsNotLoaded)
{
    // Alerts 2 to 5 each have one bad number: 36x, 1O with a letter O, 1e2, which a floating-point
    // reader would take, and "0,500", where the text runs on after the order parameter.
    WriteSettings(AlertXml(1, "good", "XYZ,369,5", "A4101") + AlertXml(2, "flags", "XYZ,36x,0", "A4101")
                  + AlertXml(3, "order", "XYZ,369,1O", "A4101") + AlertXml(4, "exponent", "XYZ,1e2,0", "A4101")
                  + AlertXml(5, "comma", "XYZ,369,0,500", "A4101")
                  + "<Alert><ID>2O</ID><ALERTNAME>id</ALERTNAME><SEC>XYZ,369,0</SEC><CONDST>A4101</CONDST></Alert>");
    Start();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    EXPECT_EQ(engine->Find(1)->orderParameter, 5);
    // The elements stay, and so do their ids: "2O" is no id 2, so 6 comes next.
    EXPECT_EQ(StoredIds().size(), 6u);
    EXPECT_EQ(engine->NextId(), 6);
}

// Two elements with one id, the first too long to load: the second becomes an alert of
// its own id, and nothing done to it reaches the element that did not load.
TEST_F(AlertEngine, AnElementThatDidNotLoadIsNeverTouched)
{
    const std::string unloaded = AlertXml(6, std::string(20, 'n'), "HAND,369,7", "A4101", "/sounds/hand.wav");
    WriteSettings(unloaded + AlertXml(6, "second", "XYZ,369,0", "T59:30:0"));
    Start();
    // 6 is already held by the element that did not load, so the second alert is renumbered to 7,
    // and in the settings as well. Otherwise a lookup by ID could land on the wrong element.
    ASSERT_EQ(Ids(), (std::vector<int32_t>{7}));
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"6", "7"}));
    AlertItem& loaded = *engine->Find(7);
    const auto firstElement = [] {
        std::ostringstream text;
        // Printed raw, without indents or line breaks, so that the text can be compared character
        // by character with the one written above.
        DBHelper::GetInstance().FindSection("Alerts").child("Alert").print(text, "", pugi::format_raw);
        return text.str();
    };
    EXPECT_EQ(firstElement(), unloaded);

    clock.SetTime(9, 30, 0);
    Passes(); // fires: the state save
    loaded.name = "renamed";
    ASSERT_EQ(loaded.Save(), 1);
    EXPECT_EQ(firstElement(), unloaded);
    AlertItem& added = engine->Add(std::make_unique<AlertItem>());
    EXPECT_EQ(added.id, 8);
    ASSERT_EQ(added.Save(), 1);
    EXPECT_TRUE(engine->Remove(7));
    EXPECT_EQ(firstElement(), unloaded);
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"6", "8"}));
}

// The state save on firing changes the flags only: the order parameter stays.
TEST_F(AlertEngine, AFiredAlertKeepsItsOrderParameterAcrossAReload)
{
    WriteSettings(AlertXml(1, "bell", "ALTIM,369,42", "T59:30:0"));
    Start();
    clock.SetTime(9, 30, 0);
    Passes();
    EXPECT_EQ(StoredSec(1), "ALTIM,885,42");
    // Ends the first engine before the file is opened again, so the order parameter and flags
    // below can come only from the reload.
    engine.reset();
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    Start();
    EXPECT_EQ(engine->Find(1)->orderParameter, 42);
    EXPECT_EQ(engine->Find(1)->flags, 885u);
}

TEST_F(AlertEngine, TurningOffAllSoundsSilencesEveryAlertWithoutSaving)
{
    WriteSettings(AlertXml(1, "a", "ALSND,885,0", "T1") + AlertXml(2, "b", "ALSND,885,0", "T1"));
    Start();
    engine->TurnOffAllSounds();
    // 885 is 0x375, and without the sounding bit 0x200 it is 0x175: the alerts stay triggered. The
    // player gets one Stop for both, and the stored 885 is left alone.
    engine->ForEach([](AlertItem& alert) { EXPECT_EQ(alert.flags, 0x175u); });
    EXPECT_EQ(sound.Calls(), (std::vector<RecordingSoundPlayer::Call>{{RecordingSoundPlayer::Kind::Stop, {}}}));
    EXPECT_EQ(StoredSec(1), "ALSND,885,0");
}

TEST_F(AlertEngine, IsTheProcessEngineWhileItExists)
{
    // An empty section is enough here, as the test is only about the pointer: the engine is
    // reachable once built, and its destructor has to clear the pointer so that nobody gets a
    // dangling one.
    WriteSettings("");
    Start();
    EXPECT_EQ(GetAlertManager(), engine.get());
    engine.reset();
    EXPECT_EQ(GetAlertManager(), nullptr);
}

} // namespace
