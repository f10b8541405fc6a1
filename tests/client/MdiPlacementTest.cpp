// Where a new window opens in the MDI area: wholly inside it, on a cascade step when it
// would not show whole where it was put; where Tile and Cascade put the open ones.
#include "client/shell/MdiPlacement.h"

#include "client/managers/accounts/frmAccount.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/UsefulSizeFaults.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(MdiPlacement, ANewWindowIsCutToTheAreaAndPutOnACascadeStep)
{
    const QSize area(800, 500);
    struct Case
    {
        const char* what;
        QRect rect;
        QSize minimum;
        int index;
        QRect placed;
    } cases[] = {
        {"fits: stays", QRect(30, 40, 650, 320), {}, 3, QRect(30, 40, 650, 320)},
        {"too wide and tall: the area's size at the top left", QRect(0, 0, 1200, 600), {}, 0, QRect(0, 0, 800, 500)},
        {"too wide: cut, on its step", QRect(0, 0, 1200, 300), {}, 2, QRect(0, 0, 800, 300)},
        {"off the right edge: moved to its step", QRect(500, 10, 650, 320), {}, 2, QRect(40, 40, 650, 320)},
        {"off the left edge", QRect(-100, 10, 650, 320), {}, 0, QRect(0, 0, 650, 320)},
        {"steps wrap before the edge", QRect(300, 300, 650, 320), {}, 9, QRect(20, 20, 650, 320)},
        {"a minimum beyond the area holds", QRect(0, 0, 900, 300), QSize(850, 100), 1, QRect(0, 0, 850, 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitNewWindow(c.rect, area, c.minimum, c.index, 20), c.placed) << c.what;
    // An area not laid out yet changes nothing.
    EXPECT_EQ(FitNewWindow(QRect(0, 0, 1200, 600), QSize(), QSize(), 0, 20), QRect(0, 0, 1200, 600));
}

// A window without a caption of its own stays where it was put unless it lies over
// another window's caption; then it goes to the nearest place inside the area that
// leaves every caption whole.
TEST(MdiPlacement, AWindowWithoutACaptionMovesOffTheCaptionsToTheNearestFreePlace)
{
    const QSize area(800, 500);
    const QRect clock(10, 0, 120, 40);
    struct Case
    {
        const char* what;
        QRect rect;
        std::vector<QRect> captions;
        QRect placed;
    } cases[] = {
        {"no window there: stays", clock, {}, clock},
        {"beside a caption: stays", clock, {QRect(200, 0, 650, 30)}, clock},
        {"on the body below a caption: stays", QRect(10, 40, 120, 40), {QRect(0, 0, 650, 30)}, QRect(10, 40, 120, 40)},
        {"on a caption at the top left: just below it", clock, {QRect(0, 0, 650, 30)}, QRect(10, 30, 120, 40)},
        {"on two captions: below the lower one", clock, {QRect(0, 0, 650, 30), QRect(30, 30, 650, 30)}, QRect(10, 60, 120, 40)},
        {"on a caption at the area's bottom: above it", QRect(300, 450, 120, 40), {QRect(0, 470, 800, 30)}, QRect(300, 430, 120, 40)},
        {"on an icon: just above it", QRect(100, 464, 120, 36), {QRect(0, 464, 170, 30)}, QRect(100, 428, 120, 36)},
        {"no room above or below: beside it", QRect(100, 400, 120, 36), {QRect(0, 0, 170, 500)}, QRect(170, 400, 120, 36)},
        {"no free place: stays", clock, {QRect(0, 0, 800, 30), QRect(0, 60, 800, 30), QRect(0, 120, 800, 380)}, clock},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClearOfCaptions(c.rect, area, c.captions), c.placed) << c.what;
}

// Tile in a bare area: windows of the given least sizes end up side by side, none over
// another and none below its least size; wider needs take fewer columns, taller ones
// rows that run past the bottom, where the area scrolls to them.
TEST(MdiPlacement, TileGivesEveryWindowItsLeastSizeAndLaysNoneOverAnother)
{
    struct Case
    {
        const char* what;
        std::vector<QSize> least;
        int columns; // in the first row
        bool scrolls;
    } cases[] = {
        {"small ones: the square grid", std::vector<QSize>(9, QSize(100, 80)), 3, false},
        {"one wide one: fewer columns", {{100, 80}, {620, 80}, {100, 80}, {100, 80}, {100, 80}}, 2, false},
        {"tall ones: the rows run past the bottom", std::vector<QSize>(6, QSize(150, 260)), 3, true},
        {"wider than the area: its own row", {{900, 100}, {100, 100}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMdiArea area;
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area.resize(800, 500);
        std::vector<QMdiSubWindow*> subs;
        for (const QSize& least : c.least) {
            auto* inner = new QWidget;
            inner->setMinimumSize(least);
            subs.push_back(area.addSubWindow(inner));
        }
        area.show();
        for (QMdiSubWindow* sub : subs)
            sub->show();
        QApplication::processEvents();
        TileInside(area);
        QApplication::processEvents();
        const int width = area.viewport()->width();
        int firstRow = 0;
        for (size_t i = 0; i < subs.size(); ++i) {
            const QRect rect = subs[i]->geometry();
            firstRow += rect.top() == 0;
            EXPECT_GE(rect.width(), subs[i]->minimumSizeHint().width()) << i;
            EXPECT_GE(rect.height(), subs[i]->minimumSizeHint().height()) << i;
            if (subs[i]->minimumSizeHint().width() <= width) {
                EXPECT_LE(rect.right(), width - 1) << i;
            }
            for (size_t j = i + 1; j < subs.size(); ++j)
                EXPECT_FALSE(rect.intersects(subs[j]->geometry())) << i << " and " << j;
        }
        EXPECT_EQ(firstRow, c.columns);
        EXPECT_EQ(area.verticalScrollBar()->isVisible() || area.horizontalScrollBar()->isVisible(), c.scrolls);
    }
}

// Cascade after the area was scrolled down to a window past its bottom: the cascade
// starts at the area's top left, every window inside the part that shows.
TEST(MdiPlacement, CascadeStartsAtTheAreasTopLeftWhereverItWasScrolled)
{
    QMdiArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.resize(800, 500);
    std::vector<QMdiSubWindow*> subs;
    for (int i = 0; i < 3; ++i)
        subs.push_back(area.addSubWindow(new QWidget));
    area.show();
    for (QMdiSubWindow* sub : subs)
        sub->show();
    subs[2]->setGeometry(100, 900, 300, 200);
    QApplication::processEvents();
    ASSERT_TRUE(area.verticalScrollBar()->isVisible());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    CascadeAtDefaultSizes(area, [](const QMdiSubWindow&) { return QSize(300, 200); });
    QApplication::processEvents();
    const QRect shown(QPoint(0, 0), area.viewport()->size());
    for (const QMdiSubWindow* sub : subs)
        EXPECT_TRUE(shown.contains(sub->geometry())) << sub->geometry().y();
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(std::any_of(subs.begin(), subs.end(), [](const QMdiSubWindow* sub) { return sub->pos() == QPoint(0, 0); }));
}

// Every control of the trading form that shows is on screen whole: none cut by the
// window or its pane.
void ExpectFormControlsWhole(const TradeWnd& form, const char* when)
{
    for (const int id : {int(tradewnd::kBuyButton), int(tradewnd::kSellButton), int(tradewnd::kHotButton1), tradewnd::kHotButton1 + 4}) {
        const QWidget* control = form.findChild<QWidget*>(QString::number(id));
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect()) << when << ": control " << id;
    }
}

class WindowArrange : public SeedLogonFixture
{
};

TEST_F(WindowArrange, TileAndCascadeNeverSqueezeAScreenBelowItsControls)
{
    LogOn("alice", "alice1");
    GiveTheScreensRoom();
    theApp.OnCommand(32777);
    theApp.OnCommand(32778);
    QApplication::processEvents();
    auto* account = dynamic_cast<frmAccount*>(theApp.Screens()->Single(*FindScreenByClass("frmAccount")));
    ASSERT_NE(account, nullptr);
    const std::vector<ScreenFrame*> trades = theApp.Screens()->Frames("frmTrade");
    ASSERT_EQ(trades.size(), 1u);
    auto* trade = dynamic_cast<frmTrade*>(trades.front());
    const TradeWnd& form = dynamic_cast<TradeWnd&>(trade->GetTradeWnd());
    ExpectFormControlsWhole(form, "opened");

    for (const auto& [command, name] : {std::pair{cmd::WindowTile, "tile"}, std::pair{cmd::WindowCascade, "cascade"}}) {
        theApp.OnCommand(command);
        QApplication::processEvents();
        ExpectFormControlsWhole(form, name);
        for (ScreenFrame* screen : {static_cast<ScreenFrame*>(account), static_cast<ScreenFrame*>(trade)}) {
            const QMdiSubWindow* sub = screen->SubWindow();
            EXPECT_GE(sub->width(), sub->minimumSizeHint().width()) << name;
            EXPECT_GE(sub->height(), sub->minimumSizeHint().height()) << name;
        }
        // The account manager keeps room for its tabs, its grid's header and a few rows.
        const QFontMetrics metrics(account->font());
        EXPECT_GE(account->width(), 30 * metrics.averageCharWidth()) << name;
        EXPECT_GE(account->height(), 8 * metrics.height()) << name;
    }
}

// Nine screens a trader keeps open, in a main window of a 1280 x 1024 desktop.
void OpenNineScreens()
{
    theApp.MainFrame()->resize(1280, 1024);
    QApplication::processEvents();
    for (const int command : {32778, 32777, 32802, cmd::MarketWatchFirst, 32786, 32819, 33172, 32936, 32782})
        theApp.OnCommand(command);
    QApplication::processEvents();
}

// Tile lays the nine out inside the area: no window past its edges, no scroll bars.
TEST_F(WindowArrange, TileKeepsNineScreensInsideTheArea)
{
    LogOn("alice", "alice1");
    OpenNineScreens();
    QMdiArea& area = *frame->MdiClient();
    ASSERT_EQ(area.subWindowList().size(), 9);
    theApp.OnCommand(cmd::WindowTile);
    QApplication::processEvents();
    const QRect inside(QPoint(0, 0), area.viewport()->size());
    for (const QMdiSubWindow* sub : area.subWindowList()) {
        EXPECT_TRUE(inside.contains(sub->geometry())) << sub->widget()->objectName().toStdString();
        EXPECT_GE(sub->width(), sub->minimumSizeHint().width()) << sub->widget()->objectName().toStdString();
    }
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area.verticalScrollBar()->isVisible());
}

// Cascade gives every window back the size it opened at (the account manager its
// 1000 x 500), inside the area.
TEST_F(WindowArrange, CascadeGivesTheScreensTheirDefaultSizes)
{
    LogOn("alice", "alice1");
    OpenNineScreens();
    QMdiArea& area = *frame->MdiClient();
    std::vector<std::pair<const QMdiSubWindow*, QSize>> opened;
    for (const QMdiSubWindow* sub : area.subWindowList())
        opened.emplace_back(sub, sub->size());
    theApp.OnCommand(cmd::WindowTile);
    theApp.OnCommand(cmd::WindowCascade);
    QApplication::processEvents();
    const QRect inside(QPoint(0, 0), area.viewport()->size());
    for (const auto& [sub, size] : opened) {
        const std::string name = sub->widget()->objectName().toStdString();
        EXPECT_EQ(sub->size(), size) << name;
        EXPECT_TRUE(inside.contains(sub->geometry())) << name;
    }
    auto* account = theApp.Screens()->Single(*FindScreenByClass("frmAccount"));
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->SubWindow()->size(), QSize(1000, 500));
}

// The back-office screens' filter and field panels keep the room their controls need
// when three of them share the area.
TEST_F(WindowArrange, TileKeepsTheBackOfficePanelsWhole)
{
    LogOn("ann", "ann1");
    GiveTheScreensRoom();
    for (const int command : {32799, 33171, 32800}) // Position, Trade Allocation, Order Manager
        theApp.OnCommand(command);
    QApplication::processEvents();
    const QList<QWidget*> panels = frame->findChildren<QWidget*>(QStringLiteral("ManagerPanel"));
    ASSERT_EQ(panels.size(), 4); // the allocation shows two
    theApp.OnCommand(cmd::WindowTile);
    QApplication::processEvents();
    for (const QWidget* panel : panels) {
        const std::string view = panel->parentWidget()->objectName().toStdString();
        EXPECT_GE(panel->width(), panel->minimumSizeHint().width()) << view;
        EXPECT_GE(panel->height(), panel->minimumSizeHint().height()) << view;
    }
}

// Every screen a user opens, one of each kind, as its command opens it (a market watch
// by its first section's command); newest last.
std::vector<ScreenFrame*> OpenEveryKind()
{
    int count = 0;
    const ScreenDef* defs = ScreenDefs(count);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(defs[i].frameClass, "frmMKTMinderNew") == 0)
            theApp.OnCommand(cmd::MarketWatchFirst);
        else if (defs[i].command != 0)
            theApp.OnCommand(defs[i].command);
        QApplication::processEvents();
    }
    std::vector<ScreenFrame*> screens;
    for (QMdiSubWindow* sub : theApp.MainFrame()->MdiClient()->subWindowList(QMdiArea::CreationOrder))
        if (auto* screen = dynamic_cast<ScreenFrame*>(sub->widget()); screen && sub->isVisible() && !screen->IsBare())
            screens.push_back(screen);
    return screens;
}

void ClickCaptionButton(FrameWindow& frame, int id)
{
    QTest::mouseClick(&frame, Qt::LeftButton, {}, frame.CaptionButton(id).GetRect().center());
    QApplication::processEvents();
}

// The icons lie along the bottom of the area's visible part, left to right in the order
// the screens opened, whole; after Tile and Cascade (`arranged`) no other screen lies
// over them.
void ExpectIconsAlongTheBottom(const std::vector<ScreenFrame*>& icons, const char* when, bool arranged)
{
    QMdiArea& area = *theApp.MainFrame()->MdiClient();
    const QRect shown(QPoint(0, 0), area.viewport()->size());
    for (size_t i = 0; i < icons.size(); ++i) {
        const QMdiSubWindow& sub = *icons[i]->SubWindow();
        const std::string name = icons[i]->Def().name;
        EXPECT_TRUE(sub.isVisible() && sub.isMinimized()) << when << ": " << name;
        EXPECT_EQ(sub.size(), FrameWindow::IconSize()) << when << ": " << name;
        EXPECT_TRUE(shown.contains(sub.geometry()) || !area.verticalScrollBar()->isHidden()) << when << ": " << name;
        if (i > 0 && sub.y() == icons[i - 1]->SubWindow()->y()) {
            EXPECT_EQ(sub.x(), icons[i - 1]->SubWindow()->geometry().right() + 1) << when << ": " << name;
        }
        // Only a screen that runs past the visible part, where the area scrolls to it,
        // passes under an icon.
        const QList<QMdiSubWindow*> stacked = area.subWindowList(QMdiArea::StackingOrder);
        for (QMdiSubWindow* other : stacked)
            if (arranged && other != &sub && other->isVisible() && other->geometry().intersects(sub.geometry())) {
                const std::string over = other->widget()->objectName().toStdString();
                EXPECT_GT(other->geometry().bottom(), shown.bottom()) << when << ": " << over << " on the icon of " << name;
                EXPECT_GT(stacked.indexOf(icons[i]->SubWindow()), stacked.indexOf(other)) << when << ": " << over << " over the icon of " << name;
            }
    }
}

// A minimized screen of every kind is an icon whose caption shows its buttons: Tile,
// Cascade and Arrange Icons keep the icons along the bottom, the others above them, and
// the icon's minimize button gives the screen back at its size.
TEST_F(WindowArrange, AMinimizedScreenOfEveryKindIsAnIconThatRestoresIt)
{
    LogOn("mark", "mark1");
    theApp.MainFrame()->resize(1280, 1024);
    QApplication::processEvents();
    const std::vector<ScreenFrame*> screens = OpenEveryKind();
    ASSERT_GE(screens.size(), 9u);
    std::vector<QRect> before;
    for (ScreenFrame* screen : screens)
        before.push_back(screen->SubWindow()->geometry());
    // Every other screen minimized, each by its caption's button.
    std::vector<ScreenFrame*> icons;
    for (size_t i = 0; i < screens.size(); i += 2) {
        ClickCaptionButton(*screens[i], FrameWindow::MinimizeButton);
        icons.push_back(screens[i]);
        EXPECT_TRUE(screens[i]->IsIconic()) << screens[i]->Def().name;
        EXPECT_FALSE(screens[i]->View()->isVisible()) << screens[i]->Def().name;
        // The caption's buttons on the icon.
        for (const int id : {int(FrameWindow::CloseButton), int(FrameWindow::MaximizeButton), int(FrameWindow::MinimizeButton)}) {
            EXPECT_TRUE(screens[i]->rect().contains(screens[i]->CaptionButton(id).GetRect())) << screens[i]->Def().name << " " << id;
        }
    }
    ExpectIconsAlongTheBottom(icons, "minimized", false);
    for (const auto& [command, name] : {std::pair{cmd::WindowTile, "Tile"}, std::pair{cmd::WindowCascade, "Cascade"},
                                        std::pair{cmd::WindowArrange, "Arrange Icons"}}) {
        theApp.OnCommand(command);
        QApplication::processEvents();
        ExpectIconsAlongTheBottom(icons, name, command != cmd::WindowArrange);
    }
    // A double click on an icon's caption gives it back as well.
    ScreenFrame& first = *icons.front();
    QTest::mouseDClick(&first, Qt::LeftButton, {}, QPoint(20, 15));
    QApplication::processEvents();
    EXPECT_FALSE(first.SubWindow()->isMinimized());
    EXPECT_TRUE(first.View()->isVisible());
    ClickCaptionButton(first, FrameWindow::MinimizeButton);
    for (size_t i = 0; i < screens.size(); i += 2) {
        ClickCaptionButton(*screens[i], FrameWindow::MinimizeButton);
        const QMdiSubWindow& sub = *screens[i]->SubWindow();
        EXPECT_FALSE(sub.isMinimized()) << screens[i]->Def().name;
        EXPECT_FALSE(screens[i]->IsIconic()) << screens[i]->Def().name;
        EXPECT_TRUE(screens[i]->View()->isVisible()) << screens[i]->Def().name;
        EXPECT_EQ(sub.geometry(), before[i]) << screens[i]->Def().name;
    }
}

// A user's twenty screens, as the commands of the user's menus open them, in that order.
struct Desk
{
    const char* user;
    int commands[20];
};

// A trader's, a manager's, an administrator's and the risk desk's: the lists, forms,
// tickers, a chart and a clock of their menus, the screens of tall least sizes among
// them (the trading window, Trade Allocation's two lists, the option chain).
constexpr int kMarketWatch1 = cmd::MarketWatchFirst;
const Desk kArrangeDesks[] = {
    {"alice", {32778, 32777, 32802, 33192, 33193, 33194, 33195, 32786, kMarketWatch1, kMarketWatch1 + 1, 32819, 32940,
               33172, 33176, 33188, 32936, 32845, 32782, 33118, 32825}},
    {"mark", {32778, 32777, 32802, 32786, kMarketWatch1, 32940, 33172, 32936, 32782, 32800, 32801, 32799, 33171, 33214,
              32807, 32789, 32790, 32856, 33315, 32825}},
    {"ann", {32778, 32777, 32802, 33193, kMarketWatch1, 32940, 32782, 32800, 32801, 32799, 33171, 32807, 32789, 32790,
             32796, 32797, 32780, 33302, 33339, 33315}},
    {"zed", {kMarketWatch1, kMarketWatch1 + 1, kMarketWatch1 + 2, 32778, 32777, 32802, 33192, 33193, 32786, 32940, 33172,
             32782, 32819, 32800, 32801, 32799, 32856, 33171, 33315, 33119}},
};

void PrintTo(const Desk& desk, std::ostream* out)
{
    *out << desk.user;
}

// Opens the desk's screens; the screens in the order they opened.
std::vector<ScreenFrame*> OpenDesk(const Desk& desk)
{
    std::vector<ScreenFrame*> screens;
    QMdiArea& area = *theApp.MainFrame()->MdiClient();
    for (const int id : desk.commands) {
        const QList<QMdiSubWindow*> before = area.subWindowList();
        theApp.OnCommand(id);
        QApplication::processEvents();
        for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder))
            if (auto* screen = dynamic_cast<ScreenFrame*>(sub->widget()); screen && !before.contains(sub) && sub->isVisible())
                screens.push_back(screen);
    }
    return screens;
}

QString Text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// What a user sees after Tile or Cascade (`when`): no screen maximized; every caption
// whole (no window above lies over it) and every icon too; every screen at least its
// least size; every icon whole in the visible part or wholly past it, where the area
// scrolls, and over no other window; every window where the area reaches.
QStringList ArrangementFaults(const QString& when)
{
    QStringList faults;
    QMdiArea& area = *theApp.MainFrame()->MdiClient();
    const QList<QMdiSubWindow*> stacked = area.subWindowList(QMdiArea::StackingOrder);
    const QRect shown(QPoint(0, 0), area.viewport()->size());
    const QScrollBar& across = *area.horizontalScrollBar();
    const QScrollBar& down = *area.verticalScrollBar();
    const QRect reached(QPoint(across.isVisible() ? -across.value() : 0, down.isVisible() ? -down.value() : 0),
                        shown.size() + QSize(across.isVisible() ? across.maximum() : 0, down.isVisible() ? down.maximum() : 0));
    const auto name = [](const QMdiSubWindow* sub) { return sub->widget()->objectName(); };
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        const QMdiSubWindow* sub = stacked[i];
        if (!sub->isVisible())
            continue;
        const auto* screen = dynamic_cast<const ScreenFrame*>(sub->widget());
        if (sub->isMaximized())
            faults << QStringLiteral("%1: %2 is maximized").arg(when, name(sub));
        const int captionHeight = sub->isMinimized() ? sub->height() : (screen && !screen->IsBare() ? FrameWindow::kCaptionHeight : 0);
        const QRect caption(sub->pos(), QSize(sub->width(), captionHeight));
        for (qsizetype j = i + 1; j < stacked.size(); ++j) {
            const QMdiSubWindow* over = stacked[j];
            if (!over->isVisible())
                continue;
            if (over->geometry().intersects(caption))
                faults << QStringLiteral("%1: %2 lies over the caption of %3").arg(when, name(over), name(sub));
            if ((sub->isMinimized() || over->isMinimized()) && over->geometry().intersects(sub->geometry()))
                faults << QStringLiteral("%1: %2 (%3) and %4 (%5) overlap, one an icon")
                              .arg(when, name(over), Text(over->geometry()), name(sub), Text(sub->geometry()));
        }
        if (!reached.contains(sub->geometry()))
            faults << QStringLiteral("%1: %2 lies where the area does not scroll").arg(when, name(sub));
        if (sub->isMinimized() && sub->geometry().intersects(shown) && !shown.contains(sub->geometry()))
            faults << QStringLiteral("%1: the icon of %2 is cut by the area's edge").arg(when, name(sub));
        if (screen)
            faults << UsefulSizeFaults(*screen, when);
    }
    return faults;
}

class ArrangeDesk : public SeedLogonFixture, public ::testing::WithParamInterface<Desk>
{
};

// Twenty screens of each user's menus in a main window of a 1280 x 1024 desktop, two of
// them minimized and one maximized: Tile and Cascade leave every caption whole, every
// screen at its least size, and the icons over no screen.
TEST_P(ArrangeDesk, TileAndCascadeLeaveEveryCaptionWholeAndEveryScreenOfUse)
{
    const std::string user = GetParam().user;
    LogOn(user, user + "1");
    theApp.MainFrame()->resize(1280, 1024);
    QApplication::processEvents();
    const std::vector<ScreenFrame*> screens = OpenDesk(GetParam());
    ASSERT_EQ(screens.size(), 20u);
    for (const size_t minimized : {3, 11})
        ClickCaptionButton(*screens[minimized], FrameWindow::MinimizeButton);
    ClickCaptionButton(*screens[7], FrameWindow::MaximizeButton);
    ASSERT_TRUE(screens[7]->SubWindow()->isMaximized());
    QStringList faults;
    for (const auto& [command, name] : {std::pair{cmd::WindowTile, "Tile"}, std::pair{cmd::WindowCascade, "Cascade"},
                                        std::pair{cmd::WindowTile, "Tile after Cascade"}}) {
        theApp.OnCommand(command);
        QApplication::processEvents();
        faults << ArrangementFaults(QString::fromLatin1(name));
        for (const size_t minimized : {3, 11})
            EXPECT_TRUE(screens[minimized]->SubWindow()->isMinimized()) << name;
        // Scrolled to the bottom right, the icons still lie over no screen.
        QMdiArea& area = *theApp.MainFrame()->MdiClient();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
        QApplication::processEvents();
        faults << ArrangementFaults(QString::fromLatin1(name) + QStringLiteral(", scrolled"));
    }
    EXPECT_TRUE(faults.isEmpty()) << user << ", " << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Users, ArrangeDesk, ::testing::ValuesIn(kArrangeDesks),
                         [](const ::testing::TestParamInfo<Desk>& info) { return std::string(info.param.user); });

} // namespace
