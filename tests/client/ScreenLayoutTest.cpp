// Screen-layout files through the application: save then load restores the screens
// with their kinds, rectangles, serials, link groups and detach state; the reader's
// hardened cases; rights and limits on load; the default layout and the commands.
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/dlgScreenSaver.h"
#include "core/ScreenLayoutFile.h"
#include "records/itemScreenSaver.h"
#include "records/itemTrader.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCtrl.h"
#include "tests/client/LayoutFileBytes.h"
#include "tests/client/ShellFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Packs the edges in file order: left, top, right, bottom. Right and bottom lie just outside the
// window, so Rect(5, 6, 405, 306) comes back as a frame at 5,6 of 400 by 300.
std::string Rect(int l, int t, int r, int b)
{
    return LayoutInt(l) + LayoutInt(t) + LayoutInt(r) + LayoutInt(b);
}

// What a frame shows after a load, for comparison.
struct Shown
{
    std::string cls;
    QRect rect;
    int serial;
    int link;
    bool detached;
    // Counts in the comparison like the other fields, so a trading window that comes back in
    // another slot makes two states differ.
    int slot;
    // The defaulted comparison goes through the fields in turn, so a field added here is compared
    // without further work, but has to be filled in State().
    bool operator==(const Shown&) const = default;
};

// Lets GoogleTest print a readable line when two states differ, instead of the raw bytes of the
// struct. It has to stay in the namespace of Shown to be found.
std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << s.cls << " (" << s.rect.x() << "," << s.rect.y() << " " << s.rect.width() << "x" << s.rect.height()
               << ") serial " << s.serial << " link " << s.link << (s.detached ? " detached" : "") << " slot " << s.slot;
}

// Runs against the global application object. The helpers turn the open screens into a sorted,
// comparable state and send layouts through memory, so most tests need no file on disk.
class ScreenLayout : public ShellFixture
{
protected:
    void SetUp() override
    {
        StartApp();
        CurrentTrader = itemTrader{};
        // The manager role lets the tests open and reload screens that a plain trader is refused,
        // such as frmAdmOrders. A test about rights resets the trader itself.
        CurrentTrader.SetManager();
        ChartWindowsAllowed = 10;
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        // CurrentTrader is a global that outlives the test, so the manager role set in SetUp has
        // to be taken off again.
        CurrentTrader = itemTrader{};
    }

    ScreenManager& Screens() { return *theApp.Screens(); }

    // Reads the live frames into plain values, so the result stays usable after the frames are
    // closed.
    std::vector<Shown> State()
    {
        std::vector<Shown> shown;
        for (ScreenFrame* f : Screens().Frames())
            shown.push_back({f->Def().frameClass, f->FrameRect(), f->GetWindowSerial(), f->GetLinkID(), f->IsDetached(), f->slotIndex});
        // The order of Frames() depends on how the screens were opened, so it is replaced by a
        // fixed one. The serial tells apart two windows of one class, and the slot decides when
        // serials are equal too.
        std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
            return std::tie(a.cls, a.serial, a.slot) < std::tie(b.cls, b.serial, b.slot);
        });
        return shown;
    }

    std::string Save()
    {
        ScreenLayoutWriter writer;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // do not compile in a function that returns one.
        EXPECT_EQ(theApp.SaveScreenFile(writer), 1);
        return writer.Bytes();
    }

    // Closes what is open, then loads from memory and hands back the application's result: 1 when
    // the layout was read through, 0 when reading broke off or the magic was wrong. A screen that
    // close-all leaves open would still show up in State() afterwards.
    int Load(const std::string& bytes)
    {
        theApp.CloseAllScreens();
        // Lets the closing screens finish before the new ones open; otherwise leftovers could be
        // counted as loaded.
        QApplication::processEvents();
        ScreenLayoutReader reader(bytes);
        const int result = theApp.LoadScreenFile(reader);
        QApplication::processEvents();
        return result;
    }

    // One entry per open frame in the order of State(), so a class open twice is listed twice and
    // the expected lists in the tests have to be in alphabetical order.
    std::vector<std::string> Classes()
    {
        std::vector<std::string> classes;
        for (const Shown& s : State())
            classes.push_back(s.cls);
        return classes;
    }
};

TEST_F(ScreenLayout, SaveThenLoadRestoresTheScreens)
{
    theApp.OnCommand(32778); // two trading windows
    theApp.OnCommand(32778);
    theApp.OnCommand(32777); // account manager
    theApp.OnCommand(32786); // time/sale
    theApp.OnCommand(32916); // market watch section 2
    theApp.OnCommand(33188); // short hand
    theApp.OnCommand(33176); // basket orders
    theApp.OnCommand(33194); // orders manager
    theApp.OnCommand(32856); // risk control
    theApp.OnCommand(32845); // L1 ticker
    theApp.OnCommand(32782); // chart
    theApp.OnCommand(32936); // news
    theApp.OpenQuoteInfo("MSFT", 6);
    // Two trading windows, ten other screens opened by command and the MSFT quote window. A
    // command that opened nothing would otherwise go unnoticed, as both states would lack the same
    // screen.
    ASSERT_EQ(Screens().Frames().size(), 13u);

    // Gives the windows different places and sizes, so rectangles swapped between screens are
    // noticed: the first gets 10,5 with 310x210, the second 25,12 with 325x225 (25 / 2 rounds
    // down).
    int x = 10;
    for (ScreenFrame* f : Screens().Frames()) {
        f->SubWindow()->setGeometry(x, x / 2, 300 + x, 200 + x);
        x += 15;
    }
    ScreenFrame* account = Screens().Single(*FindScreenByClass("frmAccount"));
    account->SetLinkID(3);
    // Lists of different lengths show that the length is stored with each list and that the two
    // are not mixed up.
    account->columnWidths[0] = {50, 60};
    account->columnWidths[1] = {70};
    account->accountTab = 1;
    account->Detach();
    // The detach frame exists only once the screen is detached, so its geometry is set after
    // Detach().
    account->GetDetachFrame()->setGeometry(400, 300, 500, 250);
    Screens().Single(*FindScreenByClass("frmMngActiveOrders"))->SetLinkID(2);
    Screens().Single(*FindScreenByClass("frmMngActiveOrders"))->Detach();
    Screens().Single(*FindScreenByClass("frmRiskCtrlNew"))->SetLinkID(5);
    Screens().Frames("frmTimeSell")[0]->SetLinkID(4);
    Screens().Single(*FindScreenByClass("frmShortHand"))->confirmSending = true;

    const std::vector<Shown> before = State();
    const std::string bytes = Save();
    EXPECT_EQ(bytes.substr(0, 11), "ScrSaveFile");

    // The serial counter is set back before the load, so that only the serials in the file can
    // bring it up to its earlier value again.
    const int serialBefore = Screens().WindowSerial();
    Screens().ResetWindowSerial();
    ASSERT_EQ(Load(bytes), 1);
    const std::vector<Shown> after = State();
    // Slot indexes of trading windows are given anew in file order; compare the rest.
    ASSERT_EQ(after.size(), before.size());
    // Both lists are sorted by the same keys, so equal indexes mean the same screen, and the size
    // check above keeps after[i] within range.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]);
    // Greater than serialBefore - 1 means at least serialBefore: the counter must not fall behind
    // the serials that came back with the windows.
    EXPECT_GT(Screens().WindowSerial(), serialBefore - 1);

    // Looked up anew, because the load closed the earlier frames and the account pointer from
    // above must not be used any more.
    ScreenFrame* loaded = Screens().Single(*FindScreenByClass("frmAccount"));
    ASSERT_TRUE(loaded && loaded->IsDetached());
    EXPECT_EQ(loaded->GetDetachFrame()->geometry(), QRect(400, 300, 500, 250));
    EXPECT_EQ(loaded->columnWidths[0], (std::vector<int32_t>{50, 60}));
    EXPECT_EQ(loaded->columnWidths[1], (std::vector<int32_t>{70}));
    EXPECT_EQ(loaded->accountTab, 1);
    EXPECT_TRUE(Screens().Single(*FindScreenByClass("frmShortHand"))->confirmSending);
    EXPECT_EQ(Screens().MarketWatch(2)->windowTitle().toStdString(), theApp.GetMarketWatchName(2));

    // Two trading windows come back oldest first, with their serials.
    std::vector<ScreenFrame*> trades = Screens().Frames("frmTrade");
    ASSERT_EQ(trades.size(), 2u);
    // Frames() lists the newest window first. Loading serial 1 before serial 2 therefore leaves
    // serial 1 at index 1.
    EXPECT_EQ(trades[1]->GetWindowSerial(), 1);
    EXPECT_EQ(trades[0]->GetWindowSerial(), 2);

    // Saving what was loaded gives the same file.
    EXPECT_EQ(Save(), bytes);
}

// A screen saved as an icon opens as an icon again, whatever its kind (each kind reads
// its own part of the file), and gives back a whole window when restored.
TEST_F(ScreenLayout, AScreenSavedMinimizedOpensMinimizedAgain)
{
    frame->resize(1280, 1024);
    int count = 0;
    const ScreenDef* defs = ScreenDefs(count);
    // Opens what the screen table offers with both a layout kind, so that it can be saved, and a
    // command, so that it can be opened here. A screen newly added to the table with both is
    // covered without changing this test.
    for (int i = 0; i < count; ++i)
        if (defs[i].layoutKind != 0 && defs[i].command != 0)
            theApp.OnCommand(defs[i].command);
    theApp.OnCommand(32916); // market watch section 2
    theApp.OnCommand(32845); // L1 ticker
    QApplication::processEvents();
    // Every screen with a caption (a clock without one has nothing to minimize it by).
    std::vector<std::string> icons;
    for (ScreenFrame* f : Screens().Frames()) {
        if (f->IsBare())
            continue;
        f->SubWindow()->showMinimized();
        icons.push_back(f->Def().frameClass);
    }
    QApplication::processEvents();
    // Guards the comparison at the end: had the loop opened nothing, two empty lists would be
    // equal and the test would pass without checking anything.
    ASSERT_GE(icons.size(), 20u);
    const std::vector<std::string> classes = Classes();
    // Save() is evaluated first, as the argument, so the layout is written while the icons are
    // still open. Only then does Load() close them.
    ASSERT_EQ(Load(Save()), 1);
    EXPECT_EQ(Classes(), classes);
    std::vector<std::string> after;
    for (ScreenFrame* f : Screens().Frames()) {
        const std::string cls = f->Def().frameClass;
        // Bare screens were never minimized and are passed over here. A screen that should be an
        // icon but is not is passed over too, and is then missing from the list compared at the
        // end.
        if (!f->SubWindow()->isMinimized())
            continue;
        after.push_back(cls);
        EXPECT_TRUE(f->IsIconic()) << cls;
        EXPECT_FALSE(f->View()->isVisible()) << cls;
        // Restoring must give a height above that of an icon, which fails if the icon's size was
        // saved or loaded as the window's normal size.
        f->SubWindow()->showNormal();
        EXPECT_GT(f->SubWindow()->height(), FrameWindow::IconSize().height()) << cls;
        EXPECT_TRUE(f->View()->isVisible()) << cls;
    }
    // The frames may be listed in another order after the load, so both lists are sorted before
    // they are compared.
    std::sort(icons.begin(), icons.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, icons);
}

TEST_F(ScreenLayout, FileOrderAndFraming)
{
    theApp.OnCommand(32936); // news
    theApp.OnCommand(32778);
    theApp.OnCommand(32777);
    const std::string bytes = Save();
    ScreenLayoutReader reader(bytes);
    // The magic stands before the first record, so it has to be read before Next() is called.
    ASSERT_TRUE(reader.ReadMagic());
    std::vector<int> kinds;
    ScreenLayoutReader::Record record;
    while (reader.Next(record) == ScreenLayoutReader::Status::Record) {
        kinds.push_back(record.kind);
        // The record of kind 21 declares size 0, and its content follows as a separate tagged
        // block. ReadBlock() has to take that block before Next() is called again, or the reader
        // would not stand at the start of a record.
        if (record.kind == 21) {
            EXPECT_EQ(record.size, 0);
            std::string_view dock;
            EXPECT_TRUE(reader.ReadBlock(screenfile::kDockTag, dock));
            EXPECT_FALSE(dock.empty());
        }
    }
    // The news window was opened first, yet its kind 22 comes last: the order of the file follows
    // the kinds and not the order of opening.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 21, 22}));
}

TEST_F(ScreenLayout, HardenedReaderKeepsLaterScreens)
{
    const std::string magic = "ScrSaveFile";
    // A rectangle and three further zeros, enough for the news window but not for the option
    // chain, which still opens with what it got.
    const std::string standard = Rect(10, 10, 300, 200) + LayoutInt(0) + LayoutInt(0) + LayoutInt(0);
    struct Case
    {
        const char* what;
        std::string bytes;
        // A record that is unknown, too large or too short is skipped or read in part, and the
        // result stays 1. It is 0 when the reader can't find the next record, as with 24 bytes
        // announced and 3 present; screens opened before that point stay.
        int result;
        // Sorted by name as Classes() returns them, not in the order of the records: kinds 23, 26
        // and 22 give news, options, quote.
        std::vector<std::string> classes;
    } cases[] = {
        {"only the magic", magic, 1, {}},
        {"option chain (too short for its part) then later kinds",
         magic + LayoutRecord(23, standard) + LayoutRecord(26, standard) + LayoutRecord(22, standard), 1,
         {"frmNewsView", "frmOptions", "frmQuoteInfo"}},
        {"unknown kind 9 of 20 bytes", magic + LayoutRecord(9, std::string(20, 'x')) + LayoutRecord(22, standard), 1,
         {"frmNewsView"}},
        {"oversize record", magic + LayoutRecord(26, std::string(6000, 'x')) + LayoutRecord(22, standard), 1,
         {"frmNewsView"}},
        {"truncated record keeps what came before", magic + LayoutRecord(22, standard) + LayoutInt(24) + LayoutInt(26) + "abc", 0,
         {"frmNewsView"}},
        {"bar positions from elsewhere",
         magic + LayoutRecord(22, standard) + LayoutInt(0) + LayoutInt(21) + "MFC archive" + LayoutRecord(26, standard), 0,
         {"frmNewsView"}},
        {"a short blob", magic + LayoutRecord(26, "abc") + LayoutRecord(1, "xy"), 1, {"frmQuoteInfo"}},
        {"market watch section beyond the menu", magic + LayoutRecord(55, standard) + LayoutRecord(17, standard), 1,
         {"frmMKTMinderNew"}},
    };
    for (const Case& c : cases) {
        // Load() closes the screens of the case before, so the classes checked next come from this
        // case alone.
        EXPECT_EQ(Load(c.bytes), c.result) << c.what;
        EXPECT_EQ(Classes(), c.classes) << c.what;
    }
    // As long as the real magic, 11 characters, so it is refused for its content and not for its
    // length.
    EXPECT_EQ(Load("NotAScreen!"), 0);
    EXPECT_EQ(notify.Messages().back().text, "The file format is not correct!");
}

TEST_F(ScreenLayout, RectanglesAtTheEndsOfTheIntRangeAreIgnored)
{
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case
    {
        const char* what;
        // Edges as stored, not a size. From -2000000000 to 1999999999 the width would be
        // 3999999999, above the int limit of 2147483647. The last case measures only 300 by 200
        // but lies far outside any desktop, so the position has to be checked as well as the size.
        int32_t l, t, r, b;
        // False means that the rectangle is dropped while the screen still opens at a place of the
        // program's choosing.
        bool applied;
    } cases[] = {
        {"a window's rectangle", 10, 20, 310, 220, true},
        {"width beyond the int range", -2000000000, 0, 1999999999, 300, false},
        {"height beyond the int range", 0, -2000000000, 300, 1999999999, false},
        {"left at the int minimum", kMin, 0, 100, 300, false},
        {"top at the int minimum", 0, kMin, 300, 100, false},
        {"right at the int maximum", 0, 0, kMax, 300, false},
        {"bottom at the int maximum", 0, 0, 300, kMax, false},
        {"far away but small", 1999999000, 1999999000, 1999999300, 1999999200, false},
    };
    for (const Case& c : cases) {
        const std::string blob = Rect(c.l, c.t, c.r, c.b) + LayoutInt(0) + LayoutInt(0) + LayoutInt(0);
        // A rejected rectangle does not fail the load, so the result is 1 and the window is there
        // in both kinds of case.
        ASSERT_EQ(Load("ScrSaveFile" + LayoutRecord(22, blob)), 1) << c.what;
        ASSERT_EQ(Classes(), std::vector<std::string>{"frmNewsView"}) << c.what;
        const QRect shown = Screens().Frames().front()->FrameRect();
        if (c.applied) {
            // QRect built from two points includes both corners, hence the - 1: the edges 10, 20,
            // 310, 220 become the corners 10,20 and 309,219, which is 300 by 200.
            EXPECT_EQ(shown, QRect(QPoint(c.l, c.t), QPoint(c.r - 1, c.b - 1))) << c.what;
        } else {
            // The replacement rectangle is not fixed by this test; it only has to be of ordinary
            // size and near the origin.
            EXPECT_LE(shown.width(), 30000) << c.what;
            EXPECT_LE(std::abs(shown.left()), 30000) << c.what;
            EXPECT_LE(std::abs(shown.top()), 30000) << c.what;
        }
    }
}

TEST_F(ScreenLayout, OlderFilesCarryNoLinkIds)
{
    // An account manager blob of a "DeskTopFile": rectangle, two empty column lists,
    // the tab and the detach part; no link id, so link group 0.
    const std::string account = Rect(5, 6, 405, 306) + LayoutInt(0) + LayoutInt(0) + LayoutInt(1);
    // Here the int after the tab is already the detach part. The form written today puts the link
    // id between the two, so the magic has to decide how the same bytes are read.
    ASSERT_EQ(Load("DeskTopFile" + LayoutRecord(3, account + LayoutInt(0)) + LayoutRecord(30, LayoutInt(0))), 1);
    ScreenFrame* frame = Screens().Single(*FindScreenByClass("frmAccount"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->FrameRect(), QRect(5, 6, 400, 300));
    EXPECT_EQ(frame->GetLinkID(), 0);
    EXPECT_EQ(frame->accountTab, 1);
    // Once the file is read, a frame's own blob (as a detach or a copy writes it) is in
    // today's form again and reads back whole.
    EXPECT_EQ(ScreenFileVersion, 1);
    // Room for the whole blob; SaveLayout() is given the buffer without its size.
    uint8_t blob[5000];
    const int length = frame->SaveLayout(blob, 0);
    // The reader must take exactly as many bytes as were written. Reading in the older form would
    // pass over the link id and not end at the same place.
    EXPECT_EQ(frame->LoadLayout(blob, length), length);
    // The same with link ids, as written today.
    ASSERT_EQ(Load("ScrSaveFile" + LayoutRecord(3, account + LayoutInt(4) + LayoutInt(0))), 1);
    // The version is global state that a load may change for an older file, so it has to stand at
    // today's value after either kind.
    EXPECT_EQ(ScreenFileVersion, 1);
    EXPECT_EQ(Screens().Single(*FindScreenByClass("frmAccount"))->GetLinkID(), 4);
}

TEST_F(ScreenLayout, RolesAndLimitsApplyOnLoad)
{
    theApp.OnCommand(32800); // order manager (Manager menu)
    theApp.OnCommand(32777);
    for (int i = 0; i < 5; ++i)
        theApp.OnCommand(32778);
    // Saved as a manager with five trading windows. The file thus holds more than the trader below
    // may open, and the checks have to act on loading.
    const std::string bytes = Save();

    CurrentTrader = itemTrader{}; // a plain trader, three trading windows allowed
    TradingWindowLimit = 3;
    // Screens refused for rights or limits are left out without failing the load, so the result is
    // still 1.
    ASSERT_EQ(Load(bytes), 1);
    EXPECT_EQ(Screens().Count("frmAdmOrders"), 0);
    EXPECT_EQ(Screens().Count("frmAccount"), 1);
    EXPECT_EQ(Screens().Count("frmTrade"), 3);
    // The windows that did open each hold a real slot; a negative index would mean a trading
    // window opened beyond the slots.
    for (ScreenFrame* trade : Screens().Frames("frmTrade"))
        EXPECT_GE(trade->slotIndex, 0);
    EXPECT_NE(ActionLogText().find("frmAdmOrders is not open to this user"), std::string::npos);
    // The limit is a global that SetUp does not set, so it is put back here for the tests that
    // follow.
    TradingWindowLimit = 5;
}

TEST_F(ScreenLayout, TradingDefaultsAreStoredAtTheFirstSaveOnly)
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue("DEFORDN", "Global", "300,ARCA,,DAY,-1,,LMT");
    db.SetValue("DEFORDQ", "Global", "200,NSDQ"); // short: the missing fields take their defaults
    db.SetValue("DEFORDFLG", "Global", "49");
    // The window's own flag word, not the global one, is what its defaults keep.
    db.FindSection("DEFORDFLG").append_child("id0");
    // 50 is 0x32, and without 0x10 it is 0x22, or 34. The global 49 would give 0x21, or 33, so the
    // value checked below shows which of the two words was used.
    db.SetValue("DEFORDFLG", "id0", "50");
    theApp.OnCommand(32778);
    Save();
    EXPECT_EQ(Setting("DEFORDN", "id0"), "300,ARCA,,DAY,-1,,LMT");
    // Two fields given, seven stored: the fifth field defaults to -1 and the other missing ones to
    // empty text.
    EXPECT_EQ(Setting("DEFORDQ", "id0"), "200,NSDQ,,,-1,,");
    EXPECT_EQ(Setting("DEFORDO", "id0"), "0,,,,-1,,"); // an empty global order is the empty default
    EXPECT_EQ(Setting("DEFORDFLG", "id0"), "34"); // 50 without 0x10
    // With the global default changed, a second save that wrote the window's defaults again would
    // show "changed" below.
    db.SetValue("DEFORDN", "Global", "changed");
    Save();
    EXPECT_EQ(Setting("DEFORDN", "id0"), "300,ARCA,,DAY,-1,,LMT");
}

TEST_F(ScreenLayout, CloseAllIsOnePassOverASnapshot)
{
    theApp.OnCommand(32778);
    theApp.OnCommand(32777);
    theApp.OnCommand(33119); // 52-week high/low is not closed by close-all
    // A frame that refuses to close stays, and the pass still ends.
    struct Refuse : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close) {
                // Both steps are needed: ignoring the event makes close() report that the window
                // stayed, and returning true keeps the event from the frame's own handler, which
                // could accept it.
                event->ignore();
                return true;
            }
            return false;
        }
    } refuse;
    ScreenFrame* account = Screens().Single(*FindScreenByClass("frmAccount"));
    account->installEventFilter(&refuse);
    EXPECT_EQ(theApp.CloseAllScreens(), 0);
    QApplication::processEvents();
    // The trading window is gone although the account manager refused, so one refusal does not end
    // the pass.
    EXPECT_EQ(Classes(), (std::vector<std::string>{"frmAccount", "frmHiLow52"}));
    // With the filter removed the account manager can close, and the next Clear Screen leaves only
    // the 52-week window.
    account->removeEventFilter(&refuse);
    theApp.OnCommand(32830); // Clear Screen
    QApplication::processEvents();
    EXPECT_EQ(Classes(), (std::vector<std::string>{"frmHiLow52"}));
    EXPECT_NE(ActionLogText().find("Clear screen.."), std::string::npos);
}

TEST_F(ScreenLayout, OpenAndSaveCommandsAndTheDefaultScreen)
{
    theApp.OnCommand(32777);
    theApp.OnCommand(32786);
    const std::string path = dir.Path() + "Default.scr";
    // Stands in for the file dialog. The name comes without an extension, and the file looked for
    // below is Default.scr, so saving has to add ".scr".
    theApp.chooseScreenFile = [&](bool, const QString&) { return QString::fromStdString(dir.Path() + "Default"); };
    theApp.OnCommand(57603);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_NE(ActionLogText().find("Save screen file " + path + " .."), std::string::npos);
    theApp.OnCommand(32830);
    QApplication::processEvents();
    ASSERT_TRUE(Screens().Frames().empty());

    // The timer handler is called directly, which opens the default layout without waiting for a
    // logon.
    frame->OnTimer(CMainFrame::kDefaultScreenTimer); // after logon
    QApplication::processEvents();
    EXPECT_EQ(Classes(), (std::vector<std::string>{"frmAccount", "frmTimeSell"}));
    EXPECT_EQ(theApp.ScreenFilePath, path);

    theApp.chooseScreenFile = [&](bool, const QString&) { return QString::fromStdString(dir.Path() + "missing.scr"); };
    theApp.OnCommand(57601);
    EXPECT_EQ(notify.Messages().back().text,
              "Open File Error!\ncannot read " + dir.Path() + "missing.scr: " + std::strerror(ENOENT));
    EXPECT_EQ(Screens().Frames().size(), 2u); // nothing closed

    // A save that fails names the file and the reason.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    theApp.chooseScreenFile = [&](bool, const QString&) { return QString::fromStdString(path); };
    theApp.OnCommand(57603);
    EXPECT_EQ(notify.Messages().back().text, "Open File Error!\n" + path + " is read-only");

    // On POSIX systems deleting needs write permission on the directory and not on the file, so
    // the read-only file can be removed.
    QFile::remove(QString::fromStdString(path));
    theApp.OpenDefaultScreen();
    EXPECT_EQ(notify.Messages().back().text, "No Default Screen");
    // The function set last refers to the local path. It has to be cleared before the test ends,
    // because theApp outlives that variable.
    theApp.chooseScreenFile = nullptr;
}

// A file that is no layout, or no plain file, closes nothing: it is checked before the
// screens close, and a pipe or a device in its place is never read (Open Screen and the
// default screen alike).
TEST_F(ScreenLayout, ABadFileLeavesTheScreensOpen)
{
    theApp.OnCommand(32777);
    theApp.OnCommand(32786);
    const std::string path = dir.Path() + "Default.scr";
    struct Case
    {
        const char* what;
        // Puts the bad file in place. It runs inside the loop, after the object of the case before
        // has been removed.
        std::function<void()> make;
        std::string openMessage;
        // A pipe or a device counts as no default file at all, while a plain file with wrong
        // content gets the same message as in Open Screen.
        const char* defaultMessage;
    } cases[] = {
        {"not a layout", [&] { dir.WriteFile("Default.scr", "NotAScreen!" + LayoutRecord(22, "x")); },
         "The file format is not correct!", "The file format is not correct!"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "Open File Error!\ncannot read " + path + ": not a plain file", "No Default Screen"},
        {"a device", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
         "Open File Error!\ncannot read " + path + ": not a plain file", "No Default Screen"},
    };
    theApp.chooseScreenFile = [&](bool, const QString&) { return QString::fromStdString(path); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // mkfifo and symlink fail if the name is taken, so the previous object goes first. For a
        // link this removes the link itself and not /dev/zero, and a missing file on the first
        // round is no error.
        std::filesystem::remove(path);
        c.make();
        // Opening a pipe for reading blocks until there is a writer, and /dev/zero never ends.
        // Code that tried to read either would hang here instead of failing.
        theApp.OnCommand(57601);
        QApplication::processEvents();
        EXPECT_EQ(notify.Messages().back().text, c.openMessage);
        theApp.OpenDefaultScreen();
        QApplication::processEvents();
        EXPECT_EQ(notify.Messages().back().text, c.defaultMessage);
        // Checked after both ways of opening, so a screen closed by either of them is noticed.
        EXPECT_EQ(Classes(), (std::vector<std::string>{"frmAccount", "frmTimeSell"}));
    }
    theApp.chooseScreenFile = nullptr;
}

TEST_F(ScreenLayout, ServerLayoutOpensThroughAPrivateFile)
{
    theApp.OnCommand(32777);
    const std::string bytes = Save();
    theApp.OnCommand(32830);
    QApplication::processEvents();

    // The item is announced with its number and size only; the bytes follow later through
    // StoreData(). The pointer has to stay valid until then, so the list is emptied only at the
    // end.
    auto* screen = new itemScreenSaver(4, static_cast<int>(bytes.size()));
    screen->SetName("../../etc/passwd");
    AddServerScreen(screen);
    auto* other = new itemScreenSaver(2, 10);
    other->SetName("Other");
    AddServerScreen(other);
    dlgScreenSaver dialog;
    // The heading row and the two layouts. They are listed by number: 2 stands in row 1 although 4
    // was added first.
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 3);
    EXPECT_EQ(dialog.Grid()->GetItemText(1, 1).toStdString(), "2");
    EXPECT_EQ(dialog.Grid()->GetItemText(2, 3).toStdString(), std::to_string(bytes.size()) + " Byte");
    dialog.OnOpen(); // nothing selected: nothing happens
    EXPECT_TRUE(Screens().Frames().empty());
    dialog.SelectRow(2);
    ASSERT_TRUE(dialog.Selected());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("2047")->text(), "4");
    // The data arrives: the layout opens from a temporary file of its own name.
    screen->StoreData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    QApplication::processEvents();
    EXPECT_EQ(Classes(), (std::vector<std::string>{"frmAccount"}));
    // The temporary file must be gone once the layout has opened.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.Path() + "tmp.scr")));
    DeleteAllServerScreens();
}

// The server-layout dialog sizes its columns once it has its width, so every text shows
// whole, and a click anywhere on a row fills "File No." and "File Name".
TEST_F(ScreenLayout, ServerLayoutDialogShowsWholeTextsAndAClickedRowFillsItsFields)
{
    const std::pair<int, const char*> stored[] = {{1, "Morning"}, {2, "Options"}};
    for (const auto& [number, name] : stored) {
        auto* screen = new itemScreenSaver(number, 300);
        screen->SetName(name);
        AddServerScreen(screen);
    }
    struct Case
    {
        int row, col;
        const char* number;
        const char* name;
    } cases[] = {{1, 0, "1", "Morning"}, {1, 2, "1", "Morning"}, {2, 1, "2", "Options"}, {2, 3, "2", "Options"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.col);
        // A new dialog for each case, so a row selected or a field filled before can't make a
        // later check pass.
        dlgScreenSaver dialog;
        dialog.show();
        // The columns get their widths from the width of the shown dialog, and the click needs a
        // window on screen, so both wait for it to be exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kTestWaitMs));
        CGridCtrl* grid = dialog.Grid();
        int total = 0;
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            total += grid->GetColumnWidth(col);
            // Starts at row 0, so the headings have to fit as well as the texts below them.
            for (int row = 0; row < grid->GetRowCount(); ++row)
                EXPECT_GE(grid->GetColumnWidth(col), grid->GetTextExtent(row, col, grid->GetItemText(row, col)).width())
                    << grid->GetItemText(row, col).toStdString();
        }
        // The columns fill the grid, short of room the grid keeps for a scroll bar.
        EXPECT_LE(total, grid->viewport()->width());
        // Allows for the width of a scroll bar and 2 pixels of rounding: with a viewport of 400
        // and a bar of 16, a total from 382 to 400 passes.
        EXPECT_GE(total, grid->viewport()->width() - grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2);
        QRect cell;
        ASSERT_TRUE(grid->GetCellRect(c.row, c.col, cell));
        // The click goes to the viewport, because the cell's rectangle is used in the viewport's
        // coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(dialog.findChild<QLineEdit*>("2047")->text().toStdString(), c.number);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1024")->text().toStdString(), c.name);
    }
    DeleteAllServerScreens();
}

// A user opens screens from the menus, arranges them, saves the default layout and
// quits; the next start opens them where they were.
TEST_F(ScreenLayout, ScreensComeBackAfterARestart)
{
    // Triggers the menu actions instead of calling OnCommand(), so the path from the menu to the
    // screen is tested too.
    for (int id : {32778, 32777, 32914, 32786})
        frame->Action(id)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Screens().Frames().size(), 4u);
    int x = 0;
    for (ScreenFrame* f : Screens().Frames()) {
        // Moves the windows 40 pixels apart, from 20,10 to 140,130, so that an exchange of places
        // would show.
        f->SubWindow()->setGeometry(20 + x, 10 + x, 400, 250);
        x += 40;
    }
    Screens().Frames("frmTimeSell")[0]->SetLinkID(2);
    const std::vector<Shown> before = State();
    theApp.chooseScreenFile = [&](bool, const QString&) { return QString::fromStdString(dir.Path() + "Default.scr"); };
    frame->Action(57603)->trigger();
    theApp.chooseScreenFile = nullptr;

    theApp.ExitInstance();
    QApplication::processEvents();
    // The pointer belongs to the run that has just ended. StartApp() sets up the main window of
    // the next run, which the timer call below uses.
    frame = nullptr;
    StartApp();
    CurrentTrader.SetManager();
    // A start opens no screens by itself; they come only with the default-screen timer.
    ASSERT_TRUE(Screens().Frames().empty());
    frame->OnTimer(CMainFrame::kDefaultScreenTimer);
    QApplication::processEvents();
    // Compares whole states, so serials, slots and the link group have to survive the restart as
    // well as the rectangles.
    EXPECT_EQ(State(), before);
}

} // namespace
