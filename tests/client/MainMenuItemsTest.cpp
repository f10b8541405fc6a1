// The main menu's framework items, chosen with the mouse: the bars, arranging
// minimized screens, help and printing the active screen's grid.
#include "client/shell/CMDIClient.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenRegistry.h"
#include "client/shell/ShellCommands.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/RecordingFileOpener.h"
#include "tests/support/RecordingPrintDialog.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrl.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Works through the menus and the toolbar with clicks, so an item's check mark, its enabled state
// and its effect are tested together. The application is not started in SetUp because one test
// needs to start it with a different edition.
class MainMenuItems : public ShellFixture
{
protected:
    // Looked up by title, mnemonic mark included. It needs the frame, so call it only after
    // StartApp.
    QMenu* Trade() const { return frame->TopMenu("&Trade"); }
};

TEST_F(MainMenuItems, ToolbarAndStatusBarItemsShowAndHideTheirBars)
{
    StartApp();
    struct Case
    {
        int id;
        QWidget* bar;
    };
    // The bars are fetched here, after StartApp, because they belong to the frame. The two ids go
    // through the same steps: the first click hides the bar and clears the mark, the second undoes
    // both.
    for (const Case& c : {Case{cmd::ViewToolBar, frame->ToolBar()}, Case{cmd::ViewStatusBar, frame->statusBar()}}) {
        SCOPED_TRACE(c.id);
        QAction* item = FindMenuAction(Trade(), c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
        ClickMenuItem(Trade(), c.id);
        EXPECT_FALSE(c.bar->isVisible());
        EXPECT_FALSE(item->isChecked());
        ClickMenuItem(Trade(), c.id);
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
}

TEST_F(MainMenuItems, TheReducedTradeMenuTogglesTheStatusBar)
{
    StartApp({{"<ID>2</ID>", "<ID>1</ID>"}});
    // Taken by its position, second on the menu bar, and not by its title as in Trade().
    QMenu* trade = frame->menuBar()->actions().at(1)->menu();
    // The toolbar is hidden in this edition, and its item says so.
    EXPECT_FALSE(frame->Action(cmd::ViewToolBar)->isChecked());
    // Searched for in the reduced menu itself, so the test fails if that menu has no such item.
    QAction* item = FindMenuAction(trade, cmd::ViewStatusBar);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    ClickMenuItem(trade, cmd::ViewStatusBar);
    EXPECT_FALSE(frame->statusBar()->isVisible());
    EXPECT_FALSE(item->isChecked());
    ClickMenuItem(trade, cmd::ViewStatusBar);
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(MainMenuItems, ArrangeIconsLinesMinimizedScreensUpAlongTheBottom)
{
    StartApp();
    ClickToolButton(32786); // Time/Sale
    ClickToolButton(32786);
    ClickToolButton(32778); // Trading
    // In creation order the indices keep their meaning however the activation changes while
    // screens are minimized: 0 and 1 are Time/Sale, 2 is Trading.
    const QList<QMdiSubWindow*> subs = frame->MdiClient()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 3);
    // The first and the last are minimized by their caption buttons; one is dragged away.
    for (QMdiSubWindow* sub : {subs[0], subs[2]}) {
        auto* screen = static_cast<FrameWindow*>(sub->widget());
        // The screen has caption buttons of its own inside the widget, so the click goes to the
        // centre of that button's rectangle and not to one of QMdiSubWindow.
        QTest::mouseClick(screen, Qt::LeftButton, {}, screen->CaptionButton(FrameWindow::MinimizeButton).GetRect().center());
        ASSERT_TRUE(sub->isMinimized());
    }
    // Put out of line, so the arranging has something to move.
    subs[2]->move(300, 40);
    subs[1]->setGeometry(24, 24, 400, 300); // clear of the bottom
    const QRect before = subs[1]->geometry();
    ClickMenuItem(frame->TopMenu("&Window"), cmd::WindowArrange);
    const int bottom = frame->MdiClient()->viewport()->height();
    // The row starts at the left edge, with each icon standing on the bottom.
    EXPECT_EQ(subs[0]->pos(), QPoint(0, bottom - subs[0]->height()));
    // The second icon begins where the first one ends. The screen between them in creation order
    // is not minimized and leaves no gap.
    EXPECT_EQ(subs[2]->pos(), QPoint(subs[0]->width(), bottom - subs[2]->height()));
    EXPECT_EQ(subs[1]->geometry(), before); // a screen that is not minimized stays
    // A screen reaching down to the bottom: the icons line up below it, never over it.
    subs[1]->setGeometry(24, 24, 400, bottom - 30);
    ClickMenuItem(frame->TopMenu("&Window"), cmd::WindowArrange);
    // The screen starts at 24 and is bottom - 30 high, so it ends at bottom - 6. The icons begin
    // right there, since a row along the bottom edge would cover part of it.
    EXPECT_EQ(subs[0]->pos(), QPoint(0, subs[1]->geometry().bottom() + 1));
    EXPECT_EQ(subs[2]->pos(), QPoint(subs[0]->width(), subs[1]->geometry().bottom() + 1));
}

TEST_F(MainMenuItems, HelpTopicsOpensTheHelpFileOrSaysNoneIsInstalled)
{
    StartApp();
    // Notes the files that would be opened, so no help viewer is started while it is in scope.
    RecordingFileOpener opener;
    const QString path = CMainFrame::HelpFilePath();
    // The path lies in the test's own directory, so the file is missing at first and can be
    // created below.
    EXPECT_TRUE(path.startsWith(QString::fromStdString(dir.Path())));
    EXPECT_TRUE(path.endsWith(".chm"));
    ClickMenuItem(frame->TopMenu("&Help"), cmd::HelpTopics);
    EXPECT_TRUE(opener.files.isEmpty());
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0], "No help file is installed (" + path.toStdString() + ").");

    QFile help(path);
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("help");
    help.close();
    ClickMenuItem(frame->TopMenu("&Help"), cmd::HelpTopics);
    EXPECT_EQ(opener.files, QStringList{path});
    // Still the one notice from the first click: once the file is there it is opened without a
    // message.
    EXPECT_EQ(notify.Texts().size(), 1u);
}

TEST_F(MainMenuItems, ToolbarButtonsShowTheirImagesWithTheTextAsTip)
{
    StartApp();
    QToolBar* bar = frame->ToolBar();
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Images of the buttons passed so far; each new one is compared with all of them.
    std::vector<QImage> seen;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        SCOPED_TRACE(action->text().toStdString());
        ASSERT_FALSE(action->icon().isNull());
        // Drawn at the bar's icon size, so the comparison is about what the user sees.
        const QImage image = action->icon().pixmap(QSize(16, 15)).toImage();
        EXPECT_EQ(image.size(), QSize(16, 15));
        // Each button its own image, in the toolbar's order.
        for (const QImage& other : seen)
            EXPECT_NE(image, other);
        seen.push_back(image);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        // Fatal, because the tooltip is read through this pointer.
        ASSERT_NE(button, nullptr);
        QString tip = action->text(); // the text without its mnemonic mark
        // A double ampersand stands for a real one, so it is parked as \x01 while the single marks
        // are removed. "P&&L &View" becomes "P\x01L View" and then "P&L View".
        tip.replace("&&", "\x01").remove('&').replace('\x01', '&');
        EXPECT_EQ(button->toolTip(), tip);
        // The same action serves the menu and the toolbar, so its icon has to be kept out of the
        // menu explicitly.
        EXPECT_FALSE(action->isIconVisibleInMenu());
    }
    // As many buttons as images, so neither a button without a picture nor a spare picture goes
    // unnoticed.
    EXPECT_EQ(seen.size(), size_t(UIResources::kToolbarImageCount));
    // The bar stays one standard button high.
    EXPECT_LE(bar->height(), 40);
}

// A Top 20 screen whose view is a grid.
class GridFrame : public ScreenFrame
{
public:
    GridFrame(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, MakeGrid()) {}

private:
    // Static because it runs while the base class is being initialized, before any member of this
    // object may be used.
    static CGridCtrl* MakeGrid()
    {
        auto* grid = new CGridCtrl(5, 3, 1, 0);
        grid->SetItemText(1, 0, "IBM");
        return grid;
    }
};

TEST_F(MainMenuItems, PrintIsOfferedOnlyForAScreenWithAGridAndPrintsIt)
{
    // The factory has to be replaced before the Top 20 screen is opened. The registry outlives the
    // test, so the previous factory is kept and put back at the end.
    ScreenFactory previous = RegisterScreen<GridFrame>("frmToplist");
    StartApp();
    QAction* print = FindMenuAction(frame->TopMenu("&File"), cmd::FilePrint);
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled()); // no screen
    ClickToolButton(32824);           // Chat, still without a grid
    EXPECT_FALSE(print->isEnabled());
    ClickToolButton(32819); // Top 20
    EXPECT_TRUE(print->isEnabled());

    RecordingPrintDialog dialog;
    QTemporaryDir out;
    // Set before the click, because printing reads it while the menu command runs. The directory
    // is new, so a file found there was written by this print.
    dialog.outputFile = out.filePath("top20.pdf");
    ClickMenuItem(frame->TopMenu("&File"), cmd::FilePrint);
    ASSERT_EQ(dialog.openedFor.size(), 1u);
    QFile pdf(dialog.outputFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these characters, which shows that a document was really written.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // Back on the chat screen, nothing to print.
    frame->MdiClient()->activatePreviousSubWindow();
    // The item follows the active screen, not merely the opening of one: the grid screen is still
    // open here, but no longer active.
    EXPECT_FALSE(print->isEnabled());
    // Later tests get the real Top 20 screen again.
    RegisterScreen("frmToplist", previous);
}

} // namespace
