// Every screen a user can open, at its default size in a main window of a common desktop
// size, then after Window > Tile (in that main window and maximized) and Window > Cascade
// with all of them open; the screen layouts the server stores as they open; and every
// dialog as it opens, the login and file dialogs among them: no label, button, check
// box, combo, line edit, group box or tab title, list column or grid cell shows less than
// its text (the grids filled with a day's figures: seven-digit values, option symbols,
// long statuses, the news stories' symbols), no market clock's time runs past its face,
// no two shown controls lie on top of each other, no screen lies over
// another after Tile, and no control lies outside the part of its window that shows; at
// the default size a screen's caption (Quote Info's with its company) shows whole, and
// Time/Sale all ten columns of a day's print.
// Run offscreen with the other screen tests, and under a real X server by
// tests/client/xvfb-grab.sh (ctest's client_xvfb_default_size; its fonts are the
// display's).
#include "client/managers/accounts/ViewAccount.h"
#include "client/market/clock/MktClockFace.h"
#include "client/market/clock/frmMktClock.h"
#include "client/market/options/viewOptInfo.h"
#include "client/market/quoteinfo/frmQuoteInfo.h"
#include "client/market/timesales/frmTimeSell.h"
#include "client/backoffice/deals/frmDealEdit.h"
#include "client/backoffice/deals/viewDeal.h"
#include "client/managers/accounts/frmAccount.h"
#include "client/market/minder/frmMKTMinderNew.h"
#include "client/market/minder/viewMKTMinder.h"
#include "client/market/news/frmNewsView.h"
#include "client/market/news/viewNewsView.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "net/order/CSocketOrderServer.h"
#include "tests/client/ControlCuts.h"
#include "tests/client/DayFigures.h"
#include "tests/client/EveryWindow.h"
#include "tests/client/InkBounds.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/UsefulSizeFaults.h"
#include "tests/support/TestWait.h"
#include "ui/GdiQt.h"
#include "ui/controls/FontManager.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// A namespace of its own: unity batches put other tests beside it.
namespace defaultsizetest {
namespace {

// A user at a main window of one size.
struct Desk
{
    const char* name;
    const char* user;
    const char* password;
    QSize mainWindow;
    bool dialogs; // the user's dialogs too
    bool layouts; // the screen layouts the server stores too
};

// The part of a screen's window inside its MDI area, in the window's coordinates.
QRect ShownPart(const QMdiSubWindow& sub)
{
    const QWidget* viewport = sub.parentWidget();
    return QRect(-sub.pos(), viewport->size()) & sub.rect();
}

class DefaultSize : public SeedLogonFixture, public ::testing::WithParamInterface<Desk>
{
protected:
    // The demo firm with a day's figures in every user's screens.
    void AdjustSeed(testserver::Seed& seed) override
    {
        std::ifstream in(VARENTA_DEMO_SEED, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf() << dayfigures::kSeedLines;
        std::string error;
        ASSERT_TRUE(testserver::ParseSeed(text.str(), seed, error)) << error;
    }

    static ScreenFrame* Open(const ScreenDef& def) { return OpenScreen(def); }
    static std::vector<ScreenFrame*> Opened() { return OpenScreens(); }

    // `scrolled`: the screen may lie past the area's edges, where the area scrolls to it.
    void Check(const ScreenFrame& frame, const QString& when, bool scrolled = false)
    {
        const QMdiSubWindow* sub = frame.SubWindow();
        if (!sub || !sub->isVisible())
            return;
        const QString screen = QStringLiteral("%1 (%2)").arg(QLatin1String(frame.Def().name), QLatin1String(frame.Def().frameClass));
        for (const QString& fault : controlcuts::Faults(*sub, scrolled ? sub->rect() : ShownPart(*sub)))
            faults << QStringLiteral("%1, %2 at %3 x %4: %5").arg(when, screen).arg(sub->width()).arg(sub->height()).arg(fault);
        if (const auto* clock = dynamic_cast<const frmMktClock*>(&frame))
            CheckClockFace(*clock->Face(), QStringLiteral("%1, %2 at %3 x %4").arg(when, screen).arg(sub->width()).arg(sub->height()));
        // The pages behind the shown one.
        if (const auto* account = dynamic_cast<const frmAccount*>(&frame)) {
            ViewAccount& view = *account->Sheet();
            const int page = view.Page();
            view.SelectPage(page == ViewAccount::kAccountPage ? ViewAccount::kPositionPage : ViewAccount::kAccountPage);
            for (const QString& fault : controlcuts::Faults(*sub, ShownPart(*sub)))
                if (!fault.startsWith(QLatin1String("the window shows")))
                    faults << QStringLiteral("%1, %2 (other page): %3").arg(when, screen, fault);
            view.SelectPage(page);
        }
    }

    // The market clock's digital time inside its face: drawn at the face's size with room
    // around it, no ink past the face.
    void CheckClockFace(const MktClockFace& face, const QString& what)
    {
        if (face.GetLook().face != 2 || face.height() <= 0)
            return;
        QImage image(face.size() * 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // A set time, a day's print's: the check does not hang on the clock's.
        const std::time_t at = dayfigures::WidestPrint().time;
        MktClockFace::DrawDigital(painter, face.rect(), at, face.GetLook());
        painter.end();
        const QRect ink = InkBounds(image);
        if (!face.rect().contains(ink))
            faults << QStringLiteral("%1: the clock's time \"%2\" takes %3 x %4 of its %5 x %6 face")
                          .arg(what, MktClockFace::DigitalText(at, face.GetLook()))
                          .arg(ink.right() + 1)
                          .arg(ink.bottom() + 1)
                          .arg(face.width())
                          .arg(face.height());
    }

    // At the default size: the caption's text whole in the room its buttons leave it, and
    // every column of a time-and-sales window in view.
    void CheckDefaultSize(const ScreenFrame& frame)
    {
        const QString screen = QStringLiteral("default size, %1 (%2)").arg(QLatin1String(frame.Def().name), QLatin1String(frame.Def().frameClass));
        if (!frame.IsBare() && !frame.WindowText().isEmpty()) {
            const QFontMetrics caption(ToQFont(*FontManager::Instance().GetFont(FontManager::FrameCaption)));
            controlcuts::Fit(faults, QStringLiteral("%1: caption \"%2\"").arg(screen, frame.WindowText()),
                             caption.horizontalAdvance(frame.WindowText()), frame.TitleRect().width());
        }
        if (dynamic_cast<const frmTimeSell*>(&frame)) {
            const CGridCtrl& grid = *frame.findChild<CGridCtrl*>();
            controlcuts::Fit(faults, screen + QStringLiteral(": the columns of a day's print"), grid.GetVirtualWidth(),
                             grid.viewport()->width());
        }
    }

    void CheckDialog(const QDialog& dialog, const char* name)
    {
        // The toolkit's own colour and font dialogs are not the program's.
        if (qobject_cast<const QColorDialog*>(&dialog) || qobject_cast<const QFontDialog*>(&dialog))
            return;
        // A file dialog lists its folder as it reads it.
        const auto* files = qobject_cast<const QFileDialog*>(&dialog) ? dialog.findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (files) {
            EXPECT_TRUE(QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) > 0; }, kTestWaitMs));
        }
        const QString what = QStringLiteral("dialog %1 (%2) at %3 x %4")
                                 .arg(QLatin1String(name), QLatin1String(dialog.metaObject()->className()))
                                 .arg(dialog.width())
                                 .arg(dialog.height());
        for (const QString& fault : controlcuts::Faults(dialog, dialog.rect()))
            faults << QStringLiteral("%1: %2").arg(what, fault);
    }

    // Opens the dialog as the program does and checks every dialog that shows.
    void CheckDialogs(const DefaultSizeDialog& dialog)
    {
        if (CheckShownDialogs(dialog, [&](QDialog& shown) { CheckDialog(shown, dialog.name); }) == 0)
            faults << QStringLiteral("dialog %1: did not show").arg(QLatin1String(dialog.name));
    }

    // Waits until the screens that fill from the servers show what they asked for: the
    // deals the deal editor asks for, the quotes of the rest (the quote server sends its
    // generated market over the subscriptions, turn by turn).
    void WaitForData(ScreenFrame& screen)
    {
        if (auto* deals = dynamic_cast<frmDealEdit*>(&screen)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return deals->View().DefaultCombo()->count() > 1; }, kTestWaitMs))
                << "the deal editor lists no deals";
        }
        if (auto* watch = dynamic_cast<frmMKTMinderNew*>(&screen)) {
            auto& view = dynamic_cast<viewMKTMinder&>(watch->Pane());
            const int size = view.ColumnOf("Size");
            // The stocks that trade show their sizes (the new issue and the option
            // that is not listed never quote).
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    quote->SendGenerated(20);
                    int quoted = 0;
                    for (int row = 1; row < view.Grid().GetRowCount(); ++row) {
                        const QString text = view.Grid().GetItemText(row, size).trimmed();
                        quoted += !text.isEmpty() && !text.startsWith(QLatin1String("0 x")) && !text.endsWith(QLatin1String("x 0"));
                    }
                    return quoted >= 5;
                },
                kTestWaitMs))
                << "the market watch shows no quotes";
        }
        // The news list showing the day's stories.
        if (auto* news = dynamic_cast<frmNewsView*>(&screen)) {
            auto* view = dynamic_cast<viewNewsView*>(&news->Pane());
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->Grid().GetRowCount() > 1; }, kTestWaitMs)) << "the news list shows no stories";
        }
        // The option chain's symbol box holding an option's symbol.
        if (auto* chain = screen.findChild<QWidget*>(QStringLiteral("viewOptInfo"))) {
            auto* box = chain->findChild<QComboBox*>(QString::number(viewOptInfo::kSymbolBox));
            ASSERT_NE(box, nullptr);
            box->setEditText(QString::fromLatin1(dayfigures::kOptionSymbol));
        }
        // Every trading panel's symbol box (the trading window's, the option chain's)
        // holding an option's symbol.
        for (QWidget* widget : screen.findChildren<QWidget*>())
            if (dynamic_cast<TradeWnd*>(widget))
                if (auto* box = widget->findChild<QComboBox*>(QString::number(tradewnd::kSymbolBox)); box && box->isEditable())
                    box->setEditText(QString::fromLatin1(dayfigures::kOptionSymbol));
        // Quote Info showing a symbol, its caption naming the company.
        if (auto* info = dynamic_cast<frmQuoteInfo*>(&screen)) {
            info->SetSymbol(QStringLiteral("DEMO"), 0);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    quote->SendGenerated(20);
                    return info->WindowText().startsWith(QLatin1String("Quote Info: DEMO - Demo"));
                },
                kTestWaitMs))
                << "Quote Info shows no company: " << info->WindowText().toStdString();
        }
        if (auto* prints = dynamic_cast<frmTimeSell*>(&screen)) {
            ASSERT_NO_FATAL_FAILURE(dayfigures::ShowDayPrint(*prints));
        }
        // Risk Control listing the CFD accounts too.
        if (std::strcmp(screen.Def().frameClass, "frmRiskCtrlNew") == 0) {
            auto* cfd = screen.findChild<QCheckBox*>(QStringLiteral("1907"));
            auto* search = screen.findChild<QPushButton*>(QStringLiteral("1547"));
            ASSERT_TRUE(cfd && search);
            cfd->setChecked(true);
            search->click();
            QApplication::processEvents();
        }
        if (auto* account = dynamic_cast<frmAccount*>(&screen)) {
            ViewAccount& view = *account->Sheet();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    quote->SendGenerated(20);
                    view.OnTimerTick();
                    return view.PositionGrid()->GetRowCount() > 1 && view.AccountGrid()->GetRowCount() > 1;
                },
                kTestWaitMs))
                << "the account manager shows no rows";
        }
    }

    // After Tile: every screen at least its least size and none over another.
    void CheckTiles(const QString& when)
    {
        const std::vector<ScreenFrame*> screens = Opened();
        for (size_t i = 0; i < screens.size(); ++i) {
            const QMdiSubWindow& sub = *screens[i]->SubWindow();
            const QString name = QLatin1String(screens[i]->Def().name);
            faults << UsefulSizeFaults(*screens[i], when);
            // A screen past the area's edge is reached by its scroll bar.
            const QMdiArea& area = *sub.mdiArea();
            const QRect shown(QPoint(0, 0), area.viewport()->size());
            if ((sub.geometry().right() > shown.right() && !area.horizontalScrollBar()->isVisible()) ||
                (sub.geometry().bottom() > shown.bottom() && !area.verticalScrollBar()->isVisible()))
                faults << QStringLiteral("%1, %2 lies past the area's edge, and the area does not scroll to it").arg(when, name);
            for (size_t j = i + 1; j < screens.size(); ++j) {
                const QRect overlap = sub.geometry() & screens[j]->SubWindow()->geometry();
                if (!overlap.isEmpty())
                    faults << QStringLiteral("%1, %2 lies over %3 by %4 x %5 px")
                                  .arg(when, name, QLatin1String(screens[j]->Def().name))
                                  .arg(overlap.width())
                                  .arg(overlap.height());
            }
        }
    }

    // The layouts the server stores, each opened as File > Open Screen From Server opens
    // it, its prints of a day's figures shown.
    void CheckStoredLayouts()
    {
        testserver::Seed seed;
        std::string error;
        ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
        for (const testserver::SeedScreen& layout : seed.screens) {
            ASSERT_EQ(theApp.ReplaceScreens(layout.data), 1) << layout.name;
            QApplication::processEvents();
            for (ScreenFrame* screen : Opened()) {
                if (auto* prints = dynamic_cast<frmTimeSell*>(screen))
                    dayfigures::ShowDayPrint(*prints);
                WaitForData(*screen);
            }
            QApplication::processEvents();
            const QString when = QStringLiteral("stored layout %1").arg(QString::fromStdString(layout.name));
            for (ScreenFrame* screen : Opened())
                Check(*screen, when);
            CheckTiles(when);
        }
        theApp.CloseAllScreens();
        QApplication::processEvents();
    }

    QStringList faults;
};

TEST_P(DefaultSize, NoControlIsCutOrCovered)
{
    const Desk& desk = GetParam();
    // The quote server tells DEMO's company and a day's news, as the demo's does.
    const testserver::ReferenceData demo = testserver::DemoReferenceData();
    quote->Reference().fundamentals["DEMO"] = demo.fundamentals.at("DEMO");
    quote->Reference().stories = demo.stories;
    ASSERT_NO_FATAL_FAILURE(LogOn(desk.user, desk.password));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    frame->resize(desk.mainWindow);
    QApplication::processEvents();
    if (desk.layouts) {
        ASSERT_NO_FATAL_FAILURE(CheckStoredLayouts());
    }
    if (desk.dialogs) {
        for (const DefaultSizeDialog& dialog : DefaultSizeDialogs())
            if (std::strcmp(dialog.user, desk.user) == 0)
                CheckDialogs(dialog);
    }

    int count = 0;
    const ScreenDef* defs = ScreenDefs(count);
    int opened = 0;
    for (int i = 0; i < count; ++i) {
        ScreenFrame* screen = Open(defs[i]);
        if (!screen)
            continue;
        ++opened;
        WaitForData(*screen);
        Check(*screen, QStringLiteral("default size"));
        CheckDefaultSize(*screen);
    }
    EXPECT_GE(opened, 9) << "too few screens to tile";
    for (const auto& [command, name] : {std::pair{cmd::WindowTile, "Tile"}, std::pair{cmd::WindowCascade, "Cascade"}}) {
        theApp.OnCommand(command);
        QApplication::processEvents();
        for (ScreenFrame* screen : Opened())
            Check(*screen, QString::fromLatin1(name), true);
        if (command == cmd::WindowTile)
            CheckTiles(QStringLiteral("Tile"));
    }
    frame->showMaximized();
    QApplication::processEvents();
    theApp.OnCommand(cmd::WindowTile);
    QApplication::processEvents();
    for (ScreenFrame* screen : Opened())
        Check(*screen, QStringLiteral("Tile, maximized"), true);
    CheckTiles(QStringLiteral("Tile, maximized"));
    EXPECT_TRUE(faults.isEmpty()) << desk.name << ", " << faults.size() << " faults:\n"
                                  << faults.join(u'\n').toStdString();
}

const Desk kDesks[] = {
    {"alice_1280x1024", "alice", "alice1", {1280, 1024}, true, true},
    {"alice_1600x1000", "alice", "alice1", {1600, 1000}, false, false},
    {"mark_1280x1024", "mark", "mark1", {1280, 1024}, true, false},
    {"ann_1280x1024", "ann", "ann1", {1280, 1024}, true, false},
    {"ann_1600x1000", "ann", "ann1", {1600, 1000}, false, false},
    {"zed_1280x1024", "zed", "zed1", {1280, 1024}, true, false},
};

INSTANTIATE_TEST_SUITE_P(Screens, DefaultSize, ::testing::ValuesIn(kDesks),
                         [](const ::testing::TestParamInfo<Desk>& info) { return std::string(info.param.name); });

} // namespace
} // namespace defaultsizetest
