// Under a real X server (xvfb-run): the login dialog and, after a logon against the
// test servers, the main window are grabbed from the screen and checked. CTest runs
// this through xvfb-grab.sh; in the ordinary offscreen run it skips.
#include "client/shell/CConnectionIndicator.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/QtUserNotify.h"
#include "client/trading/DlgDefOrder.h"
#include "core/ClientConfig.h"
#include "records/RouteCfg.h"
#include "records/itemAcctLink.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/SeedFile.h"
#include "client/update/CUpdateHelper.h"
#include "client/shell/frame/FrameWindow.h"
#include "client/market/MarketPanes.h"
#include "client/market/news/frmNewsDetail.h"
#include "client/market/news/frmNewsView.h"
#include "client/market/timesales/frmTimeSell.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/market/news/viewNewsView.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridRepaintPacer.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "client/managers/trade/ViewOrders.h"
#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/backoffice/history/frmHisReport.h"
#include "client/backoffice/MarketTimePicker.h"
#include "core/time/TimeHelper.h"
#include "client/backoffice/orders/viewAdmOrders.h"
#include "client/backoffice/confirm/ConfirmOrderColumns.h"
#include "client/backoffice/confirm/frmAdmConfirmOrders.h"
#include "client/backoffice/confirm/viewAdmConfirmOrders.h"
#include "client/backoffice/security/dlgSecurityControl.h"
#include "client/backoffice/security/dlgUntradableList.h"
#include "client/backoffice/security/frmAdmSecInfo.h"
#include "client/backoffice/security/viewAdmSecInfo.h"
#include "records/SecInfo.h"
#include "client/backoffice/audit/DlgAuditReport.h"
#include "client/backoffice/audit/DlgReports.h"
#include "client/backoffice/audit/RouteReplaceGrid.h"
#include "client/backoffice/positions/PositionColumns.h"
#include "client/backoffice/positions/frmPosition.h"
#include "client/backoffice/positions/viewPosition.h"
#include "client/backoffice/tickets/ViewAdmTickets.h"
#include "client/backoffice/tickets/frmAdmTickets.h"
#include "client/backoffice/uploads/DlgUploadFile.h"
#include "client/backoffice/trades/AdmTradeColumns.h"
#include "client/backoffice/trades/frmAdmTrades.h"
#include "client/backoffice/trades/viewAdmTrades.h"
#include "client/backoffice/traders/TraderListColumns.h"
#include "client/backoffice/traders/frmTraderlist.h"
#include "client/backoffice/traders/viewTrader.h"
#include "client/backoffice/traders/viewTraderLst.h"
#include "records/itemTicket.h"
#include "client/managers/trade/frmOrders.h"
#include "client/shell/frmMessage.h"
#include "client/shell/viewMessage.h"
#include "tools/testserver/ReferenceData.h"
#include "client/market/toplist/TopListGrid.h"
#include "client/market/toplist/frmToplist.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/window/IBookPane.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTrade.h"
#include "records/itemTrader.h"
#include "tests/client/DemoFirmSeed.h"
#include "tests/client/ShellFixture.h"
#include "tests/client/WhenDialogShown.h"
#include "tools/testserver/HttpTestServer.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "client/market/level2/ViewLv2.h"
#include "tools/testserver/ScriptedBook.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrlEx.h"
#include "client/trading/window/ITradePanel.h"
#include "client/market/minder/frmMKTMinderNew.h"
#include "client/market/minder/MinderSettings.h"
#include "client/market/minder/viewMKTMinder.h"
#include "client/shell/ShellCommands.h"
#include "ui/grid/CInPlaceEdit.h"
#include "client/managers/risk/RiskAccountRows.h"
#include "client/managers/risk/frmRiskCtrlNew.h"
#include "client/managers/risk/viewRiskCtrlNew.h"
#include "client/backoffice/accounts/dlgEquity.h"
#include "client/backoffice/accounts/frmAcclist.h"
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/backoffice/accounts/viewAccLst.h"
#include "client/backoffice/branches/frmBranch.h"
#include "client/backoffice/branches/viewBranch.h"
#include "client/backoffice/branches/viewBranchlst.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "records/itemBranch.h"
#include "client/managers/trade/TradeTabColumns.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "records/itemPosition.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include "ui/grid/CGridCtrl.h"
#include "client/market/chart/frmChart.h"
#include "platform/chart/ChartStandIn.h"
#include "platform/chart/ChartView.h"
#include <QContextMenuEvent>
#include "client/alerts/AlertEditing.h"
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "client/alerts/AlertPopupWindows.h"
#include "client/alerts/dlgAlertItemEdit.h"
#include "client/alerts/dlgAlertPopup.h"
#include "client/alerts/dlgConditionEdit.h"
#include "client/alerts/frmAlertConfig.h"
#include "client/alerts/viewAlertConfig.h"
#include "client/managers/accountgrids/frmMngAccounts.h"
#include "client/managers/accountgrids/viewMngAccount.h"
#include "client/managers/accountgrids/frmMngPositions.h"
#include "client/managers/accountgrids/viewMngPositions.h"
#include "client/trading/basket/dlgBasketEnter.h"
#include "client/trading/basket/frmBasketOrder.h"
#include "client/trading/basket/viewBasketOrder.h"
#include "client/trading/shorthand/frmShortHand.h"
#include "client/trading/shorthand/viewShortHandNew.h"
#include "net/quote/CSocketQuoteServer.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QComboBox>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// Drives the program on a real X display and judges its windows by pixels read back from the
// screen. A typical case starts an order and a quote test server, logs on through the login
// dialog, opens a screen by command, waits until its grid holds the data and then grabs it. The
// XvfbGrab fixture carries the shared steps. Modal dialogs block the command that opens them, so
// they are served by a timer started beforehand or by an installed runner. This check picks the
// mode: the order, hot-key and basket cases also run offscreen without their grabs, the others
// skip.
bool OnRealDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the screen shows of a widget's window.
QImage GrabFromScreen(QWidget& widget)
{
    // A grab copies what is on the display already, so it has to wait for the painting. The window
    // must be exposed, the grids must have asked for the repaints they hold back, and
    // processEvents then lets those paints run. Without these waits the picture could lack a row
    // that the grid's data already has. A timeout is reported by the EXPECTs, but the grab still
    // goes on.
    QWidget* window = widget.window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kTestWaitMs));
    // Grid changes held for the end of their display frame are asked for by then.
    EXPECT_TRUE(QTest::qWaitFor([] { return !GridRepaintPacer::AnyWaiting(); }));
    QCoreApplication::processEvents();
    const QPoint at = widget.mapToGlobal(QPoint(0, 0));
    // Window 0 means the whole desktop, so the rectangle is given in global coordinates and the
    // picture shows whatever lies on top of the widget at that moment. Windows that are to be
    // grabbed must therefore be placed so that they do not cover one another.
    return window->screen()->grabWindow(0, at.x(), at.y(), widget.width(), widget.height()).toImage();
}

// Looks at every second pixel of every second row, a quarter of the image: for 100 x 20 pixels
// that is 50 x 10 = 500 samples. A null image has no rows and gives 0, so a "more than n colours"
// check fails on it. A line one pixel wide can fall between the samples, which is why callers ask
// for a minimum and not for an exact count.
int DistinctColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// The firm the grabs log on to: DEMO and its trader alice (Alice Archer).
testserver::Seed GrabSeed()
{
    // One firm and one trader are enough for screens that need no accounts, orders or positions of
    // their own; cases that do need them take DemoFirmSeed. The firm and the logon must match what
    // LogOn types into the dialog.
    testserver::Seed seed;
    std::string error;
    testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1 Alice Archer\n", seed, error);
    return seed;
}

// Saves a grab in the test's program directory and, when VARENTA_GRAB_OUT names a
// directory, there too (to look at it).
void SaveGrab(const QImage& image, const std::string& programDir, const char* name)
{
    // The directory and the name are joined as they are, so programDir has to end in a separator;
    // the second path adds its own. Failing to write the first copy fails the test, while the copy
    // for looking at is written without a check.
    EXPECT_TRUE(image.save(QString::fromStdString(programDir + name)));
    const QByteArray out = qgetenv("VARENTA_GRAB_OUT");
    if (!out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/" + name);
}

// Adds to the shell fixture the steps these cases share: logging on in several ways, opening a
// screen at a known place, and grabbing with or without a check. The servers are locals of the
// test and are passed in by reference, so a case can seed or script them before the logon and talk
// to them afterwards.
class XvfbGrab : public ShellFixture
{
protected:
    // LogOn, then the main window's one-second tick once: the status panes show the
    // connections as the user finds them.
    bool LogOnTicked(testserver::OrderTestServer& order, testserver::QuoteTestServer& quote)
    {
        // The tick is delivered by calling the timer handler directly, so no case has to wait a
        // real second for the status panes. After a failed logon the tick is left out and the
        // caller's ASSERT stops the case.
        if (!LogOn(order, quote))
            return false;
        frame->OnTimer(CMainFrame::kReopenLoginTimer);
        return true;
    }

    // LogOnTicked, then waits for the route file the order server sends after the logon.
    bool LogOnWithRoutes(testserver::OrderTestServer& order, testserver::QuoteTestServer& quote)
    {
        // The order matters: the route file arrives only after the logon, and && skips the wait
        // when the logon failed. Cases that read a route box or send an order on a route need this
        // variant, because the logon alone does not mean the routes are there.
        return LogOnTicked(order, quote) &&
               QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs);
    }

    // Another user of the firm (a manager) logs on; then the one-second tick as above.
    bool LogOnAs(testserver::OrderTestServer& order, testserver::QuoteTestServer& quote, const std::string& user,
                 const std::string& password)
    {
        // The demo firm's users have different rights, and the manager screens need a logon other
        // than the trader's. IsLoggedOn is compared with 1 and not merely tested for being
        // non-zero, the same condition the login runners wait for.
        if (!StartLoggedOn(order, quote, user, password) || theApp.IsLoggedOn() != 1)
            return false;
        frame->OnTimer(CMainFrame::kReopenLoginTimer);
        return true;
    }

    // The single screen of a class (a screen the program keeps one of), as its frame class.
    template <class Frame>
    static Frame* SingleScreen(const char* frameClass)
    {
        // The result of FindScreenByClass is dereferenced at once, so the name has to be a
        // registered screen class. Null comes back when no such screen is open or when it is of
        // another type than Frame, so callers assert on the pointer before using it.
        return dynamic_cast<Frame*>(theApp.Screens()->Single(*FindScreenByClass(frameClass)));
    }

    // Runs a screen command and gives the single screen of `frameClass` it opened, its
    // window placed at `place` in the MDI area; null when none opened.
    template <class Frame>
    static Frame* OpenSingle(int command, const char* frameClass, const QRect& place)
    {
        // Fixed geometry makes the picture and the number of visible rows the same from run to
        // run. Cell checks depend on it, because a cell that is scrolled out of view has nothing
        // on the screen to grab.
        theApp.OnCommand(command);
        auto* screen = SingleScreen<Frame>(frameClass);
        if (screen)
            screen->SubWindow()->setGeometry(place);
        return screen;
    }

    // The first listed screen of a class, as its frame class; null when none is open.
    template <class Frame>
    static Frame* FirstScreen(const char* frameClass)
    {
        // Serves classes that can be open more than once, for which Single is not meant. An empty
        // list is caught before front() is called.
        const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames(frameClass);
        return frames.empty() ? nullptr : dynamic_cast<Frame*>(frames.front());
    }

    // What the screen shows of a widget, saved under `name` (SaveGrab).
    QImage GrabSaved(QWidget& widget, const char* name)
    {
        // The picture is saved before the caller looks at it, so a failing colour check still
        // leaves the file behind to look at.
        QImage image = GrabFromScreen(widget);
        SaveGrab(image, dir.Path(), name);
        return image;
    }

    // GrabSaved, checking that the widget is drawn: more than `colours` colours.
    QImage GrabDrawn(QWidget& widget, int colours, const char* name)
    {
        // The limit is chosen by the caller for what the widget holds: a blank box has one or two
        // colours, while text brings several more through its smoothed edges. The name is added to
        // the message because a case may grab several widgets.
        QImage image = GrabSaved(widget, name);
        EXPECT_GT(DistinctColours(image), colours) << name;
        return image;
    }

    // Trade > Trading from the menu, the window at the top left and, when given, `symbol`
    // typed into its symbol box with Return; null when the window did not open.
    frmTrade* OpenTrading(const char* symbol = nullptr)
    {
        // Goes through the menu and not through OnCommand, so the menu item itself is tested with
        // it. Callers that pass no symbol get the window as it opens, with nothing subscribed by
        // this helper.
        ClickMenuItem(frame->TopMenu("&Trade"), 32778);
        auto* trade = FirstScreen<frmTrade>("frmTrade");
        if (!trade)
            return nullptr;
        trade->SubWindow()->move(0, 0);
        if (!symbol)
            return trade;
        // The form's controls carry their numeric id as object name, so the symbol box is found by
        // its number in text form. A panel without such a box gives null, the same answer as a
        // window that did not open.
        auto* box = trade->GetTradeWnd().Widget()->findChild<QComboBox*>(QString::number(tradewnd::kSymbolBox));
        if (!box)
            return nullptr;
        box->setFocus();
        // The keys go to the line edit inside the combo box, and Return is what commits the
        // symbol. Setting the text alone would leave out the path a user takes from the typed
        // symbol to the subscription.
        QTest::keyClicks(box->lineEdit(), symbol);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        return trade;
    }

    // Starts the test servers and the program against them and logs on as alice; the login
    // dialog as the screen showed it goes to `login` when asked for.
    bool LogOn(testserver::OrderTestServer& order, testserver::QuoteTestServer& quote,
               std::map<std::string, std::string> settings = {}, QImage* login = nullptr)
    {
        // Both servers must be listening first, because their ports are known only then. The ports
        // are needed twice below: the order server is told the quote server's, and both go into
        // the settings.
        if (!order.Listen() || !quote.Listen())
            return false;
        order.SetQuoteServerPort(quote.Port());
        bool loggedOn = false;
        // StartApp calls this runner in place of showing the dialog and waiting for a user. It
        // captures locals by reference, which holds because the logon is over before StartApp
        // returns. The dialog is shown explicitly so that it can be grabbed, and the grab comes
        // before the boxes are filled.
        loginRunner = [&](DlgLogin& dialog) {
            dialog.show();
            if (login) {
                *login = GrabFromScreen(dialog);
                // The OK button as the screen shows it.
                const QImage ok = GrabFromScreen(*dialog.okButton);
                EXPECT_GT(DistinctColours(ok), 3);
            }
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            // The wait runs inside the runner, while the dialog still exists, and processes events
            // so that the test servers in the same process can answer. Its outcome is what LogOn
            // returns at the end.
            loggedOn = QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs);
        };
        // The server line holds address, order port, a 0, address and quote port, parted by bars.
        // It takes the place of the empty content element in the SERVERS section. A caller's own
        // replacements stay in the map beside it, so they reach the same StartApp call.
        const std::string line =
            "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
        settings["<SERVERS>\n        <content></content>"] = "<SERVERS>\n        <content>" + line + "</content>";
        StartApp(settings);
        return loggedOn;
    }
};

// Looks at the two windows of the start: the login dialog, grabbed by LogOn before anything is
// typed, and the main window after the logon. GTEST_SKIP leaves the test body at once, so in the
// offscreen run no server is started at all.
TEST_F(XvfbGrab, LoginDialogThenMainWindow)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());

    QImage login;
    ASSERT_TRUE(LogOn(order, quote, {}, &login));

    ASSERT_FALSE(login.isNull());
    EXPECT_GE(login.width(), 300);
    EXPECT_GT(DistinctColours(login), 10); // fields, labels and buttons, not a blank rectangle
    ASSERT_TRUE(login.save(QString::fromStdString(dir.File("login.png"))));

    // The tick updates the connection panes and lights. It comes before the grab because the two
    // lights are read from the picture.
    frame->OnTimer(CMainFrame::kReopenLoginTimer);
    const QImage main = GrabFromScreen(*frame);
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(main.size(), frame->size());
    // The MDI background's grey fills the middle.
    const QPoint middle = frame->MdiClient()->mapTo(frame, QPoint(5, 5));
    // The point lies 5 pixels inside the MDI area and is mapped to the frame, since the image's
    // origin is the frame's top left corner. With no screen open yet, that spot shows the plain
    // background.
    EXPECT_EQ(QColor(main.pixel(middle)), QColor(210, 210, 210));
    // Menu bar, toolbar and status bar carry drawn content.
    EXPECT_GT(DistinctColours(main.copy(frame->menuBar()->geometry())), 3);
    EXPECT_GT(DistinctColours(main.copy(frame->ToolBar()->geometry())), 3);
    const QRect status = frame->statusBar()->geometry();
    EXPECT_GT(DistinctColours(main.copy(status)), 3);
    // The order light is lit (green), the quote light too (blue).
    const QPoint light = frame->Indicator()->mapTo(frame, QPoint(7, 7));
    // Ranges are used in place of exact values, so a change of shade inside the light does not
    // break the test: green above 100 with red below 40 tells the lit order light from grey. The
    // quote light is read 16 pixels further right, at the same height.
    const QColor order_light(main.pixel(light));
    EXPECT_GT(order_light.green(), 100);
    EXPECT_LT(order_light.red(), 40);
    const QColor quote_light(main.pixel(light + QPoint(16, 0)));
    EXPECT_GT(quote_light.blue(), 100);
    ASSERT_TRUE(main.save(QString::fromStdString(dir.File("main.png"))));
}

// The dialog is modal, so the trigger near the end does not return until it closes. What the
// checks need is copied into locals while the dialog is open and compared after it has gone.
TEST_F(XvfbGrab, DefaultOrderDialog)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOn(order, quote));
    // The dialog fills its boxes from the account links and the route file. Both come in after the
    // logon, so the case waits for the trader's three links and the routes; opened earlier, the
    // boxes could be incomplete.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return GetOwnLinkChoices().entries.size() == 3 && GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs));

    QImage shot;
    QStringList accounts;
    QString route, otherRoute;
    // The timer has to run before the action is triggered, because from then on only the dialog's
    // own event loop is active. It asks every 10 ms whether the active modal widget is the wanted
    // dialog and does nothing until it is.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = dynamic_cast<DlgDefOrder*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer is stopped before the grabs. GrabFromScreen processes events, so a timer still
        // running would enter this lambda again on the same dialog. It is deleted later and not
        // here, because it is the object whose signal is being handled.
        poll->stop();
        poll->deleteLater();
        shot = GrabFromScreen(*dialog);
        DlgDefOrder::Group& otc = dialog->GetGroup(0);
        for (int row = 0; row < otc.account->count(); ++row)
            accounts << otc.account->itemText(row);
        route = otc.route->currentText();
        otherRoute = dialog->GetGroup(1).route->currentText();
        // The account box as the screen shows it carries its text.
        EXPECT_GT(DistinctColours(GrabFromScreen(*otc.account)), 3);
        EXPECT_GT(DistinctColours(GrabFromScreen(*otc.route)), 3);
        // Closes the dialog without storing anything and ends its loop, so that trigger returns
        // and the checks below can run.
        dialog->reject();
    });
    poll->start();
    QAction* item = frame->Action(32820);
    ASSERT_NE(item, nullptr);
    item->trigger();

    EXPECT_EQ(accounts, (QStringList{"ALC01", "ALC02", "ALC03"}));
    EXPECT_EQ(route, "ARCA");
    EXPECT_EQ(otherRoute, "ARCA");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(DistinctColours(shot), 10);
    ASSERT_TRUE(shot.save(QString::fromStdString(dir.File("default-order.png"))));
    // A copy to look at, where the caller asks for one.
    if (const QString keep = qEnvironmentVariable("VARENTA_GRAB_DIR"); !keep.isEmpty())
        shot.save(keep + QStringLiteral("/default-order.png"));
}

// The update check runs against a local HTTP server. The replaced settings name the company, the
// logon and the server, with the port put in after ListenPlain has chosen it, so the order of
// these steps has to stay as it is.
TEST_F(XvfbGrab, UpdateNotice)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    // The demo update folder, as varenta-testserver serves it.
    testpeer::HttpTestServer updates;
    updates.ServeFolder(QStringLiteral(VARENTA_SOURCE_DIR "/res/demo-update"));
    updates.RequireBasicAuth("demo", "demoupdate1");
    ASSERT_TRUE(updates.ListenPlain());
    ASSERT_TRUE(LogOn(order, quote,
                      {{"<COMPANY></COMPANY>", "<COMPANY>DEMO</COMPANY>"},
                       {"<LOGIN></LOGIN>", "<LOGIN>demo</LOGIN>"},
                       {"<PASSWORD></PASSWORD>", "<PASSWORD>demoupdate1</PASSWORD>"},
                       {"<DOMAIN></DOMAIN>", "<DOMAIN>127.0.0.1:" + std::to_string(updates.Port()) + "/</DOMAIN>"}}));

    CUpdateHelper& manager = CUpdateHelper::Instance();
    frame->Action(32919)->trigger();
    // The notice appears only when the files have been fetched, and triggering the action returns
    // before that. The dialog is not modal, so the test can wait for it here and use it directly,
    // without a timer.
    ASSERT_TRUE(QTest::qWaitFor([&manager] { return manager.NoticeDialog() != nullptr; }, kTestWaitMs));
    dlgUpgradeInfo& notice = *manager.NoticeDialog();
    EXPECT_EQ(notice.headline->text(), "A new version 4.0.1.0 of Quillan is here.");
    EXPECT_TRUE(notice.notes->toPlainText().contains("\n- Faster start-up"));

    const QImage shot = GrabFromScreen(notice);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(DistinctColours(shot), 10);
    // The release notes' text area carries drawn text, not an empty box.
    const QImage notes = GrabFromScreen(*notice.notes->viewport());
    EXPECT_GT(DistinctColours(notes), 3);
    EXPECT_GT(DistinctColours(GrabFromScreen(*notice.headline)), 2);
    ASSERT_TRUE(shot.save(QString::fromStdString(dir.File("update-notice.png"))));

    // Skipping the notice also has to end the check. A check that still counted as running after
    // the window was gone would fail the case here.
    QTest::mouseClick(notice.skipButton, Qt::LeftButton);
    EXPECT_FALSE(manager.IsCheckRunning());
}

// Follows a trading window through its caption buttons with real mouse clicks. The window is
// opened from the toolbar, and the list of MDI windows must then hold exactly that one, so front()
// is sure to be it.
TEST_F(XvfbGrab, TradingMaximizedRestoredAndClosedWithTheMouse)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    ASSERT_TRUE(LogOn(order, quote));

    ClickToolButton(32778); // Trading
    const QList<QMdiSubWindow*> subs = frame->MdiClient()->subWindowList();
    ASSERT_EQ(subs.size(), 1);
    // A QPointer turns null when the window is deleted, which is how the last check sees that the
    // close button really destroyed it. A plain pointer could not tell.
    QPointer<QMdiSubWindow> sub = subs.front();
    auto* screen = static_cast<FrameWindow*>(sub->widget());
    // The button's rectangle is asked for at each click. Maximizing widens the window and moves
    // the buttons at its right end, so a position remembered from before would miss the restore
    // button.
    const auto click = [screen](int button) {
        QTest::mouseClick(screen, Qt::LeftButton, {}, screen->CaptionButton(button).GetRect().center());
    };
    click(FrameWindow::MaximizeButton);
    ASSERT_TRUE(sub->isMaximized());
    const QImage maximized = GrabSaved(*frame, "trading-maximized.png");
    // The caption band runs along the top of the MDI area, its buttons at the right.
    const QPoint caption = frame->MdiClient()->mapTo(frame, QPoint(frame->MdiClient()->width() / 2, 3));
    EXPECT_EQ(QColor(maximized.pixel(caption)), QColor(68, 68, 68));
    const QPoint close = screen->mapTo(frame, screen->CaptionButton(FrameWindow::CloseButton).GetRect().center());
    EXPECT_NE(QColor(maximized.pixel(close)), QColor(68, 68, 68));

    click(FrameWindow::MaximizeButton); // restore
    EXPECT_FALSE(sub->isMaximized());
    ClickMenuItem(frame->TopMenu("&Trade"), 59393); // Status Bar off
    // The status bar is switched off and on again with the same command, so the case also leaves
    // the setting as it found it.
    EXPECT_FALSE(frame->statusBar()->isVisible());
    GrabSaved(*frame, "trading-restored.png");
    ClickMenuItem(frame->TopMenu("&Trade"), 59393);
    EXPECT_TRUE(frame->statusBar()->isVisible());
    click(FrameWindow::CloseButton);
    EXPECT_TRUE(QTest::qWaitFor([&sub] { return sub.isNull(); }));
}

// The servers are started through StartLoggedOn with the demo reference data already set, so the
// top list has its symbols to show when it asks for them.
TEST_F(XvfbGrab, TradingAndTopList)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frame->OnTimer(CMainFrame::kReopenLoginTimer);

    theApp.OnCommand(32778); // Trade > Trading
    theApp.OnCommand(32819); // Trade > Top 20
    QCoreApplication::processEvents();
    auto* trade = FirstScreen<frmTrade>("frmTrade");
    auto* top = SingleScreen<frmToplist>("frmToplist");
    ASSERT_TRUE(trade);
    ASSERT_TRUE(top);
    trade->SubWindow()->move(0, 0);
    // The list is put to the right of the trading window with a gap of 4 pixels. Both have to be
    // fully visible, because the checks read cells of the list and both books from one picture of
    // the main window.
    top->SubWindow()->move(trade->SubWindow()->width() + 4, 0);
    trade->SetSymbol("DEMO", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !top->Grid()->GetItemText(1, 1).isEmpty(); }, kTestWaitMs));

    const QImage main = GrabSaved(*frame, "trading-toplist.png");
    // The top list: the header row in its colour, a filled first row.
    TopListGrid* grid = top->Grid();
    QRect header;
    ASSERT_TRUE(grid->GetCellRect(0, 2, header));
    // A point 2 pixels inside the cell avoids the grid line at its edge. It is mapped from the
    // viewport and not from the grid, because cell rectangles are counted from the viewport's
    // corner.
    const QPoint headerAt = grid->viewport()->mapTo(frame, header.topLeft() + QPoint(2, 2));
    EXPECT_EQ(QColor(main.pixel(headerAt)), QColor(34, 34, 34));
    QRect cell;
    ASSERT_TRUE(grid->GetCellRect(1, 1, cell));
    const QImage row = main.copy(QRect(grid->viewport()->mapTo(frame, cell.topLeft()), cell.size()));
    EXPECT_GT(DistinctColours(row), 1); // the symbol's text over the cell colour
    // The trading frame: the two book stand-ins side by side under the panel.
    QWidget* bid = trade->Panes()->BidBook().Widget();
    QWidget* ask = trade->Panes()->AskBook().Widget();
    const QPoint bidAt = bid->mapTo(frame, QPoint(0, 0));
    const QPoint askAt = ask->mapTo(frame, QPoint(0, 0));
    // Side by side means the same top edge, with the ask book starting beyond the middle of the
    // bid book. Half the width is used so that the splitter handle and the frames do not have to
    // be reckoned with exactly.
    EXPECT_TRUE(bid->isVisible() && ask->isVisible());
    EXPECT_EQ(bidAt.y(), askAt.y());
    EXPECT_GT(askAt.x(), bidAt.x() + bid->width() / 2);
    EXPECT_GT(DistinctColours(main.copy(QRect(bidAt, bid->size()))), 1);
    EXPECT_GT(DistinctColours(main.copy(QRect(askAt, ask->size()))), 1);
    CurrentTrader = itemTrader{};
}

// The seed has one message waiting for the trader, and the quote server has the demo news. Both
// windows therefore fill on their own after they open, and the case waits until each has at least
// one entry.
TEST_F(XvfbGrab, ChatAndNews)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1 Alice Archer\n"
                                      "mail mark alice Hello Welcome to the desk.\n",
                                      seed, error))
        << error;
    testserver::OrderTestServer order(seed);
    testserver::QuoteTestServer quote(seed);
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(LogOnTicked(order, quote));

    theApp.OnCommand(32824);
    theApp.OnCommand(32936);
    auto* chat = SingleScreen<frmMessage>("frmMessage");
    auto* news = SingleScreen<frmNewsView>("frmNewsView");
    ASSERT_TRUE(chat && news);
    // The two windows stand one above the other, 500 wide, with the news starting at 230, so 10
    // pixels below the end of the chat window. Neither covers the other in the grabs.
    chat->SubWindow()->setGeometry(0, 0, 500, 220);
    news->SubWindow()->setGeometry(0, 230, 500, 260);
    QTreeWidget& tree = *chat->MessageView()->Tree();
    CGridCtrlEx& headlines = dynamic_cast<viewNewsView&>(news->Pane()).Grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.topLevelItemCount() > 0 && headlines.GetRowCount() > 1; }, kTestWaitMs));
    EXPECT_TRUE(tree.topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(tree.topLevelItem(0)->text(0).contains("From:mark"));

    const QImage chatShown = GrabFromScreen(tree);
    const QImage newsShown = GrabFromScreen(headlines);
    // The same widgets empty, for comparison.
    QTreeWidget emptyTree;
    emptyTree.setHeaderHidden(true);
    emptyTree.resize(tree.size());
    emptyTree.show();
    EXPECT_NE(chatShown, GrabFromScreen(emptyTree));
    // The main window is grabbed before the news symbol is changed, since the change empties the
    // list. The headline grid emptied this way serves as its own comparison picture.
    const QImage main = GrabFromScreen(*frame);
    news->SetSymbol("NOSUCH", 1); // the list empties
    EXPECT_NE(newsShown, GrabFromScreen(headlines));
    EXPECT_GT(DistinctColours(chatShown), 3);
    EXPECT_GT(DistinctColours(newsShown), 3);
    ASSERT_TRUE(main.save(QString::fromStdString(dir.File("chat-news.png"))));
}

// The fixture's notifier records messages and shows no box. For this case a real one is put in its
// place, so the message box appears on the screen and has to be served while it blocks.
TEST_F(XvfbGrab, RollBack)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    ASSERT_TRUE(LogOnTicked(order, quote));

    // The program's own message boxes, grabbed while the box waits for its OK.
    QtUserNotify boxes;
    SetUserNotify(&boxes);
    QString text;
    QImage shot, textArea;
    // Queued before the action is triggered, because the trigger returns only once the box has
    // been answered. The lambda then runs in the box's own loop and looks for it among the
    // top-level widgets, waiting until it is visible.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible())
                    box = found;
            return box != nullptr;
        }, kTestWaitMs));
        text = box->text();
        shot = GrabFromScreen(*box);
        // The label that holds the text is found under the object name Qt gives it. If it is not
        // there, textArea stays null and the check after the box reports it.
        if (QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            textArea = GrabFromScreen(*label);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    frame->Action(33351)->trigger();
    // The recording notifier goes back in before the local `boxes` is destroyed; otherwise the
    // program would be left with a pointer to a dead object.
    SetUserNotify(&notify);

    EXPECT_EQ(text, "Present version has not been backed up yet.");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(DistinctColours(shot), 10);
    ASSERT_FALSE(textArea.isNull());
    EXPECT_GT(DistinctColours(textArea), 2); // the text is drawn
    SaveGrab(shot, dir.Path(), "roll-back.png");
}

} // namespace

#include "client/market/clock/MktClockFace.h"
#include "client/market/clock/frmMktClock.h"
#include "client/market/quoteinfo/QuoteInfoGrid.h"
#include "client/market/quoteinfo/frmQuoteInfo.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "tools/testserver/PeerPacket.h"

namespace {

// The symbol is typed into the grid of the quote window, and the case waits for the server to see
// the subscription. A quote packet sent before that would have no subscriber to go to.
TEST_F(XvfbGrab, QuoteInfoAndClock)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(LogOnTicked(order, quote));

    ClickMenuItem(frame->TopMenu("&Trade"), 33172); // Quote Info.
    auto* info = dynamic_cast<frmQuoteInfo*>(theApp.Screens()->Frames("frmQuoteInfo").at(0));
    ASSERT_TRUE(info);
    info->SubWindow()->move(0, 0);
    QuoteInfoGrid& grid = *info->Grid();
    grid.setFocus();
    QTest::keyClicks(&grid, "DEMO");
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("DEMO", 0); }, kTestWaitMs));
    // The two prices follow the field flags in the packet and are written against one shared base
    // that starts at 0. The first, 44.25, is the last price, which is the value waited for in the
    // Last cell; 43.75 is the previous close.
    double base = 0;
    quote.Peer().Send(testpeer::PacketWriter::Quote(10).Str("DEMO").U16(IssueInfo::kLast | IssueInfo::kPrevClose)
                          .RelPrice(base, 44.25).RelPrice(base, 43.75).Done());
    const auto last = grid.ValueCell(QuoteInfoField::Last);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.GetItemText(last.first, last.second) == "44.25"; }, kTestWaitMs));

    ClickMenuItem(frame->TopMenu("Tools"), 32825); // Market Clock
    auto* clock = SingleScreen<frmMktClock>("frmMktClock");
    ASSERT_TRUE(clock);
    QCoreApplication::processEvents(); // the clock takes its saved place first
    // The clock is placed 10 pixels to the right of the quote window, so both faces are visible in
    // the one grab that the remaining checks read.
    clock->SubWindow()->setGeometry(info->SubWindow()->width() + 10, 0, 220, 50);
    QCoreApplication::processEvents();

    const QImage main = GrabSaved(*frame, "quoteinfo-clock.png");
    // The Last value cell: its text over the value colour.
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(last.first, last.second, cell));
    EXPECT_GT(DistinctColours(main.copy(QRect(grid.viewport()->mapTo(frame, cell.topLeft()), cell.size()))), 1);
    // The digital face: the market time in blue.
    const QString time = MktClockFace::DigitalText(GetMarketTimer().Now(), clock->Face()->GetLook());
    EXPECT_FALSE(time.isEmpty());
    MktClockFace& face = *clock->Face();
    const QImage shown = main.copy(QRect(face.mapTo(frame, QPoint(0, 0)), face.size()));
    EXPECT_GT(DistinctColours(shown), 2);
}

// The clock is left at the size it gives itself, which is the point of this case: setting a
// geometry here would hide a window that opens too narrow for its digits.
TEST_F(XvfbGrab, MarketClockShowsItsWholeFace)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    ASSERT_TRUE(LogOnTicked(order, quote));

    // The shipped settings: no stored rectangle, the short digital face.
    ClickMenuItem(frame->TopMenu("Tools"), 32825); // Market Clock
    auto* clock = SingleScreen<frmMktClock>("frmMktClock");
    ASSERT_TRUE(clock);
    QCoreApplication::processEvents(); // the clock takes its place
    QCoreApplication::processEvents();
    MktClockFace& face = *clock->Face();
    const QImage main = GrabSaved(*frame, "clock-whole-face.png");
    const QImage shown = main.copy(QRect(face.mapTo(frame, QPoint(0, 0)), face.size()));
    // The time's last digits are drawn inside the face: ink in the strip just before
    // where the text ends.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The face is measured with the test's own copy of the font, whose pixel size is the face's
    // height. The width of the time text in this font tells where its last digit ends.
    font.setPixelSize(face.height());
    font.setWeight(QFont::Light);
    const int textEnd = QFontMetrics(font).horizontalAdvance(MktClockFace::DigitalText(GetMarketTimer().Now(), face.GetLook()));
    ASSERT_LE(textEnd, face.width());
    // The strip is half the face's height wide and ends at textEnd. For a face 40 pixels high and
    // a text of 150 pixels it covers x from 130 to 149. A digit cut off before there would leave
    // the strip in one colour. The ASSERT above makes sure the strip lies inside the face.
    EXPECT_GT(DistinctColours(shown.copy(QRect(textEnd - face.height() / 2, 0, face.height() / 2, face.height()))), 1);
}

} // namespace

#include "client/market/tickers/HiLowSymbolLists.h"
#include "client/market/tickers/frmHiLowTicker.h"
#include "client/market/tickers/frmL1TickerNew.h"
#include "ui/grid/CGridCellBase.h"

namespace {

// Two tickers side by side: the level 1 tape gets its rows from quote packets, the high/low ticker
// from an event. The case looks at the text colours in the grid's data and, for one cell of each,
// at the screen.
TEST_F(XvfbGrab, Tickers)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    ASSERT_TRUE(LogOnTicked(order, quote));

    ClickMenuItem(frame->TopMenu("&Trade"), 32845); // L1 Ticker
    auto* l1 = dynamic_cast<frmL1TickerNew*>(theApp.Screens()->L1Ticker(0).data());
    ASSERT_TRUE(l1);
    ASSERT_EQ(l1->LoadGroup("TECH"), 1); // MSFT and AAPL
    l1->SubWindow()->setGeometry(0, 0, 430, 300);
    // Loading the group only asks for the subscriptions. The quotes below are sent directly to the
    // connection, so the case waits until the server knows both symbols.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("MSFT", 0) && quote.IsSubscribed("AAPL", 0); }, kTestWaitMs));
    // Ask comes before bid in the packet, although the lambda takes bid first. The base is a fresh
    // 0 for each packet, so a packet does not depend on the one sent before it.
    const auto level1 = [&](const char* symbol, double bid, double ask) {
        double base = 0;
        quote.Peer().Send(testpeer::PacketWriter::Quote(10).Str(symbol).U16(IssueInfo::kAsk | IssueInfo::kBid)
                              .RelPrice(base, ask).RelPrice(base, bid).Done());
    };
    level1("MSFT", 410.10, 410.20);
    level1("AAPL", 190.00, 190.05);
    level1("AAPL", 190.00, 190.05); // unchanged: the down colour
    CGridCtrl& tape = *l1->Grid();
    // Three packets were sent, and with the header row that makes 4 rows, so the repeated quote
    // has to give a row of its own. That third row is the one in the down colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tape.GetRowCount() >= 4; }, kTestWaitMs));

    theApp.OnCommand(33118); // Trade > More ... > High/Low Ticker
    auto* hilo = FirstScreen<frmHiLowTicker>("frmHiLowTicker");
    ASSERT_TRUE(hilo);
    // The list has to be stored before LoadList can find it by name. The event that follows is for
    // the first of its two symbols, so the ticker shows it.
    ASSERT_TRUE(hiLowLists::Write("WATCH", {"GADG", "WIDG"}));
    hilo->LoadList("WATCH");
    hilo->SubWindow()->setGeometry(440, 0, 260, 300);
    quote.Peer().Send(testserver::ReferenceData::HighLowEvent({"GADG", 1, 1, 1765700000}));
    CGridCtrl& events = *hilo->Grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.GetRowCount() >= 2 && events.GetItemText(1, 0) == "GADG"; }, kTestWaitMs));
    QCoreApplication::processEvents();

    const QImage main = GrabSaved(*frame, "tickers.png");
    // Rows in the up and in the down colour on the level-1 tape.
    const HiLowTickerSettings hiLow = hilo->Settings();
    // The colours are gathered from the cells of every data row, and the up and down colours are
    // then looked up in that set. This way the test does not depend on which row or column carries
    // which colour.
    std::set<COLORREF> textColours;
    for (int row = 1; row < tape.GetRowCount(); ++row)
        for (int col = 0; col < tape.GetColumnCount(); ++col)
            textColours.insert(tape.GetCell(row, col)->GetTextClr());
    EXPECT_TRUE(textColours.count(static_cast<COLORREF>(DBHelper::GetInstance().GetInt("L1TIKER", "colup"))));
    EXPECT_TRUE(textColours.count(static_cast<COLORREF>(DBHelper::GetInstance().GetInt("L1TIKER", "coldn"))));
    QRect cell;
    ASSERT_TRUE(tape.GetCellRect(1, 1, cell));
    EXPECT_GT(DistinctColours(main.copy(QRect(tape.viewport()->mapTo(frame, cell.topLeft()), cell.size()))), 1);
    // The day-high row of the high/low ticker, in the Hi colour, as the screen shows it.
    EXPECT_EQ(events.GetCell(1, 1)->GetTextClr(), hiLow.hi);
    ASSERT_TRUE(events.GetCellRect(1, 0, cell));
    EXPECT_GT(DistinctColours(main.copy(QRect(events.viewport()->mapTo(frame, cell.topLeft()), cell.size()))), 1);
}

} // namespace

// The account manager's case keeps its includes with it.
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/accounts/frmAccount.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/sheet/CSheetFrame.h"

namespace {

// The manager's account pages with live prices: positions in their side colours first, then the
// second tab with the accounts.
TEST_F(XvfbGrab, AccountManager)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    // The firm's manager mark logs on.
    ASSERT_TRUE(LogOnAs(order, quote, "mark", "mark1"));

    auto* manager = OpenSingle<frmAccount>(32777, "frmAccount", QRect(0, 0, 900, 320)); // Trade > Account Manager
    ASSERT_TRUE(manager);
    ViewAccount& view = *manager->Sheet();
    CGridCtrlEx& positions = *view.PositionGrid();
    const int bidCol = view.PositionColumns().GetColumnIndex(accountcolumns::kBid);
    // The predicate does work each time it is tried: it has the server send quotes and runs the
    // view's tick, which takes them into the rows. A single round might not yet reach row 1, so
    // the case repeats it until there are 6 rows and the bid there is no longer "0.00".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote.SendGenerated(50);
            view.OnTimerTick();
            return positions.GetRowCount() >= 6 && positions.GetItemText(1, bidCol) != "0.00";
        },
        kTestWaitMs));
    positions.AutoSizeColumns();

    const QImage shown = GrabSaved(*frame, "account-positions.png");
    // A short IBM row in its dark red, a margin row in its dark blue, a realized gain in green.
    const auto pixelsOf = [&](int row, int col) {
        // A cell rectangle that cannot be had is reported, and the copy then has nothing useful in
        // it. That also covers rowOf giving -1 for a missing row, so the colour checks need no
        // separate test for it.
        QRect cell;
        EXPECT_TRUE(positions.GetCellRect(row, col, cell));
        return GrabFromScreen(positions).copy(cell);
    };
    // Text pixels of the cell in the colour's family (the text is anti-aliased).
    const auto holds = [](const QImage& image, bool red, bool green, bool blue) {
        // Text edges are blended with the background, so the test asks for a family and not for
        // one value. For dark red, a pixel (128, 0, 0) has red above 90, the others not, and its
        // lowest channel is below 60: it counts. White (255, 255, 255) fails because green and
        // blue are above 90 too.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                if ((c.red() > 90) == red && (c.green() > 90) == green && (c.blue() > 90) == blue &&
                    std::min({c.red(), c.green(), c.blue()}) < 60)
                    return true;
            }
        return false;
    };
    const int symbolCol = view.PositionColumns().GetColumnIndex(accountcolumns::kSymbol);
    const int typeCol = view.PositionColumns().GetColumnIndex(accountcolumns::kType);
    const int realizedCol = view.PositionColumns().GetColumnIndex(accountcolumns::kRealized);
    // A symbol can stand in several rows, one for each position type, so the row is found by
    // symbol and type together. The type is kept as the item data of its column; here 3 is the
    // short and 2 the margin position.
    const auto rowOf = [&](const char* symbol, int type) {
        for (int row = 1; row < positions.GetRowCount(); ++row)
            if (positions.GetItemText(row, symbolCol) == QLatin1String(symbol) && positions.GetItemData(row, typeCol) == type)
                return row;
        return -1;
    };
    EXPECT_TRUE(holds(pixelsOf(rowOf("IBM", 3), symbolCol), true, false, false)); // short: dark red
    EXPECT_TRUE(holds(pixelsOf(rowOf("IBM", 2), symbolCol), false, false, true)); // margin: dark blue
    EXPECT_TRUE(holds(pixelsOf(rowOf("IBM", 2), realizedCol), false, true, false)); // a realized gain: green

    // The accounts page.
    manager->SheetFrame()->SelectTab(ViewAccount::kAccountPage);
    CGridCtrlEx& accounts = *view.AccountGrid();
    // The tab must be visible before it is grabbed, and 5 rows are the header plus four more.
    // Afterwards the position grid must be hidden, which shows that the pages replace one another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accounts.isVisible() && accounts.GetRowCount() == 5; }, kTestWaitMs));
    accounts.AutoSizeColumns();
    const QImage page = GrabSaved(*frame, "account-accounts.png");
    EXPECT_GT(DistinctColours(GrabFromScreen(accounts)), 3);
    EXPECT_FALSE(positions.isVisible());
    CurrentTrader = itemTrader{};
}

// The account manager as it opens for mark, without a stored column layout: on both
// pages every figure fits its column (no "$6333..." or "ALC0..."), with no fitting by
// the test.
TEST_F(XvfbGrab, AccountManagerColumnsUncut)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "mark", "mark1"));

    auto* manager = OpenSingle<frmAccount>(32777, "frmAccount", QRect(0, 0, 1100, 320)); // Trade > Account Manager
    ASSERT_TRUE(manager);
    ViewAccount& view = *manager->Sheet();
    CGridCtrlEx& positions = *view.PositionGrid();
    CGridCtrlEx& accounts = *view.AccountGrid();
    // Waits for the rows of both pages at once, since the accounts grid is filled while its page
    // is still hidden. Unlike the case before it, no quotes are generated here.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view.OnTimerTick();
            return positions.GetRowCount() >= 6 && accounts.GetRowCount() == 5;
        },
        kTestWaitMs));
    // Compares the width the text needs with the width of its column, in every cell and in the
    // header row, which is row 0. A text exactly as wide as the column still passes. The message
    // names the cell and its text, because the loop goes on after a failure.
    const auto expectUncut = [](const CGridCtrlEx& grid, const char* what) {
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            for (int row = 0; row < grid.GetRowCount(); ++row) {
                const QString text = grid.GetItemText(row, col);
                EXPECT_LE(grid.GetTextExtent(row, col, text).width(), grid.GetColumnWidth(col))
                    << what << " row " << row << " column " << col << " \"" << text.toStdString() << "\"";
            }
    };
    GrabSaved(*frame, "account-positions-uncut.png");
    expectUncut(positions, "positions");
    manager->SheetFrame()->SelectTab(ViewAccount::kAccountPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accounts.isVisible(); }, kTestWaitMs));
    GrabSaved(*frame, "account-accounts-uncut.png");
    expectUncut(accounts, "accounts");
    CurrentTrader = itemTrader{};
}

// A trading window on a symbol whose book the quote test server scripts: both book panes
// as the screen shows them, rows in their tier colours.
TEST_F(XvfbGrab, Level2)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    // The book is scripted before the logon, so it is ready when the window subscribes. The symbol
    // is then set with 1 as second argument, unlike in the top list case.
    quote.SetScriptedBook("DEMO", testserver::ScriptedBook::Demo(25.00));
    ASSERT_TRUE(LogOnTicked(order, quote));
    theApp.OnCommand(32778);
    auto* trade = FirstScreen<frmTrade>("frmTrade");
    ASSERT_TRUE(trade);
    trade->SubWindow()->move(0, 0);
    trade->SetSymbol("DEMO", 1);
    auto& bid = dynamic_cast<ViewLv2&>(trade->Panes()->BidBook());
    auto& ask = dynamic_cast<ViewLv2&>(trade->Panes()->AskBook());
    // Two waits are needed: the rows can be in the view before they have been drawn. IsDirty
    // turning false in both views is the sign that the grids match the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bid.ShownRows().size() >= 4 && ask.ShownRows().size() >= 4; }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bid.IsDirty() && !ask.IsDirty(); })); // both rebuilt and painted

    const BookSettings& s = bid.Settings();
    for (ViewLv2* view : {&bid, &ask}) {
        const QImage shown = GrabFromScreen(*view->Grid());
        std::set<QRgb> colours;
        // Every pixel is looked at here, not every second one, since the result depends on exact
        // colours. The mask takes off the alpha byte, so that a grabbed pixel and a colour from
        // the settings can be compared as plain RGB.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y) & 0xFFFFFF);
        // Counts how many of the configured band colours occur at all in the grab. Two are enough:
        // one could be there by chance as the background, while two mean that rows of different
        // price levels are coloured apart.
        int tiers = 0;
        for (COLORREF tier : s.bandColours)
            tiers += colours.count(ToQColor(tier).rgb() & 0xFFFFFF) ? 1 : 0;
        EXPECT_GE(tiers, 2) << (view == &bid ? "bid" : "ask");
    }
    const QImage window = GrabFromScreen(*trade->SubWindow());
    ASSERT_TRUE(window.save(QString::fromStdString(dir.File("level2.png"))));
    if (const char* keep = std::getenv("VARENTA_GRAB_KEEP"))
        window.save(QString::fromUtf8(keep) + "/level2.png");
}

TEST_F(XvfbGrab, TimeSale)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    // Symbols with prints to send are named before the logon. The symbol is typed in lower case
    // and expected in upper case, so the case covers that conversion too.
    quote.SetTimeSaleSymbols({"DEMO"});
    ASSERT_TRUE(LogOnTicked(order, quote));

    ClickMenuItem(frame->TopMenu("&Trade"), 32786); // Time/Sale
    ASSERT_EQ(theApp.Screens()->Frames("frmTimeSell").size(), 1u);
    auto* sale = FirstScreen<frmTimeSell>("frmTimeSell");
    ASSERT_TRUE(sale);
    sale->SubWindow()->setGeometry(0, 0, 620, 420);
    auto& view = dynamic_cast<viewTimeSell&>(sale->Pane());
    view.Grid()->setFocus();
    QTest::keyClicks(view.Grid(), "demo");
    QTest::keyClick(view.Grid(), Qt::Key_Return);
    ASSERT_EQ(view.Symbol(), "DEMO");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Grid()->GetRowCount() > 10; }, kTestWaitMs));
    // Rows in at least two trade-location colours.
    std::set<COLORREF> colours;
    // Takes the text colours from the grid's data first. They are the reference for the second
    // half, which looks for the same colours on the screen.
    for (int row = 1; row < view.Grid()->GetRowCount(); ++row)
        colours.insert(view.Grid()->GetCell(row, 0)->GetTextClr());
    EXPECT_GE(colours.size(), 2u);
    // The view draws on a timer, so rows can be in the grid before they are on the display. The
    // grab waits until no repaint is pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.RepaintPending(); })); // the repaint timer drew the rows

    const QImage shown = GrabFromScreen(*view.Grid());
    GrabSaved(*frame, "time-sale.png");
    std::set<QRgb> rowColours;
    // At most rows 1 to 11 are looked at, because later ones may lie below the visible part. The
    // cell is mapped from the viewport to the grid, as the picture was taken of the whole grid.
    for (int row = 1; row < std::min(view.Grid()->GetRowCount(), 12); ++row) {
        QRect cell;
        ASSERT_TRUE(view.Grid()->GetCellRect(row, 0, cell));
        const QImage image = shown.copy(QRect(view.Grid()->viewport()->mapTo(view.Grid(), cell.topLeft()), cell.size()));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                rowColours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
    // Counts the colours found in both places. Requiring two of them rules out a grid that draws
    // its rows in one colour whatever the cells say.
    int textColours = 0;
    for (COLORREF c : colours)
        textColours += rowColours.count(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF) ? 1 : 0;
    EXPECT_GE(textColours, 2) << "two trade-location colours on the screen";
    CurrentTrader = itemTrader{};
}

TEST_F(XvfbGrab, News)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(LogOnTicked(order, quote));

    auto* news = OpenSingle<frmNewsView>(32936, "frmNewsView", QRect(0, 0, 640, 220)); // Trade > News
    ASSERT_TRUE(news);
    auto& view = dynamic_cast<viewNewsView&>(news->Pane());
    CGridCtrlEx& grid = view.Grid();
    auto CellTextColour = [](const CGridCtrl& g, int row, int col) { return g.GetCell(row, col)->GetTextClr(); };
    // Exactly 4 rows: the header and the three demo headlines. The count is waited for and not
    // assumed, as the headlines come from the server after the window opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.GetRowCount() == 4; }, kTestWaitMs));
    // Holds 0 while no keyword row has been seen, its number after the first, and -1 from the
    // second on. Matches in rows 2 and 3 go 0, 2, -1, so the check for a value above 0 accepts one
    // match and refuses none or several.
    int keywordRow = 0;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (CellTextColour(grid, row, 3) == view.Look().keywordText)
            keywordRow = keywordRow ? -1 : row;
    ASSERT_GT(keywordRow, 0) << "one keyword row";
    EXPECT_EQ(grid.GetItemTextSafe(keywordRow, 3), "Markets open higher");

    const QImage list = GrabFromScreen(grid);
    ASSERT_TRUE(list.save(QString::fromStdString(dir.File("news-list.png"))));
    // Red text in the keyword row, blue in the others.
    auto colourIn = [&](int row, QColor colour) {
        // Looks for the exact colour in the headline cell, so it needs at least one pixel where
        // the text covers the background completely. For a row without the keyword the callers
        // take row 1, or row 2 when row 1 is the keyword row.
        QRect rect;
        EXPECT_TRUE(grid.GetCellRect(row, 3, rect));
        const QImage cell = list.copy(rect);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (QColor(cell.pixel(x, y)) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(colourIn(keywordRow, QColor(255, 0, 0)));
    EXPECT_FALSE(colourIn(keywordRow == 1 ? 2 : 1, QColor(255, 0, 0)));
    EXPECT_TRUE(colourIn(keywordRow == 1 ? 2 : 1, QColor(0, 0, 255)));

    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(keywordRow, 3, cell));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    frmNewsDetail* detail = nullptr;
    // The predicate also fetches the window: it does not exist until the double click is handled,
    // and its text comes later still. When the wait succeeds, `detail` is set and shows the right
    // story.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        detail = SingleScreen<frmNewsDetail>("frmNewsDetail");
        return detail && detail->Pane().Text().startsWith("Stocks rose at the open.");
    }, kTestWaitMs));
    detail->SubWindow()->setGeometry(40, 230, 440, 190);
    const QImage story = GrabFromScreen(*detail->Pane().Widget());
    ASSERT_TRUE(story.save(QString::fromStdString(dir.File("news-story.png"))));
    EXPECT_GT(DistinctColours(story), 2);
    // Opening the story marks the headline as read, so the keyword colour the row had at first
    // must have given way to the read colour.
    EXPECT_EQ(CellTextColour(grid, keywordRow, 3), view.Look().readText) << "read now";
    const QImage main = GrabFromScreen(*frame);
    ASSERT_TRUE(main.save(QString::fromStdString(dir.File("news.png"))));
}

} // namespace

namespace {

TEST_F(XvfbGrab, TradingWindow)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    // The stream has to run before the window subscribes, since the quote labels stay empty until
    // prices arrive. LogOnWithRoutes is used because the route box is checked below.
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnWithRoutes(order, quote));

    frmTrade* trade = OpenTrading("DEMO");
    ASSERT_TRUE(trade);
    QWidget* form = trade->GetTradeWnd().Widget();
    auto* symbol = form->findChild<QComboBox*>("1054");
    auto* last = form->findChild<QLabel*>("1066");
    auto* spread = form->findChild<QLabel*>("2112");
    ASSERT_TRUE(last && spread);
    // Both labels are waited for, because the last price and the spread need not be filled by the
    // same message. The account and the route boxes are read after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !last->text().isEmpty() && !spread->text().isEmpty(); }, kTestWaitMs));

    EXPECT_EQ(symbol->currentText(), "DEMO");
    EXPECT_EQ(form->findChild<QComboBox*>("1036")->currentText(), "ALC01");
    EXPECT_EQ(form->findChild<QComboBox*>("1162")->currentText(), "ARCA");
    const QImage shown = GrabSaved(*form, "trading-window.png");
    // The quote panel and the boxes as the screen shows them: text over their faces.
    for (const char* name : {"1066", "2112", "1036", "1162", "1054"}) {
        QWidget* control = form->findChild<QWidget*>(name);
        const QImage part = shown.copy(QRect(control->mapTo(form, QPoint(0, 0)), control->size()));
        EXPECT_GT(DistinctColours(part), 2) << name;
    }
    CurrentTrader = itemTrader{};
}

TEST_F(XvfbGrab, ANewTradingWindowShowsTenBookRows)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnWithRoutes(order, quote));

    frmTrade* trade = OpenTrading("DEMO");
    ASSERT_TRUE(trade);
    // Lets the window settle into its first layout. The case is about the height the books get
    // without any resizing, so no geometry is set here.
    QCoreApplication::processEvents();
    GrabSaved(*trade->SubWindow(), "trading-window-books.png");
    for (IBookPane* pane : {&trade->Panes()->BidBook(), &trade->Panes()->AskBook()}) {
        // The height is measured in the grid's own rows: the header and ten more must fit the
        // viewport. With rows of 18 pixels that is 11 x 18 = 198. Both panes are checked, since
        // the splitter could give them different sizes.
        auto* grid = pane->Widget()->findChild<CGridCtrl*>();
        ASSERT_TRUE(grid);
        // The header row and ten rows below it fit in the pane as it opens.
        EXPECT_GE(grid->viewport()->height(), 11 * grid->GetRowHeight(0)) << pane->Widget()->objectName().toStdString();
    }
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

TEST_F(XvfbGrab, MarketWatch)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    // The stream is started without naming symbols, as the rows are typed later. A faster stream
    // would change the cell colours more often between a grab and its comparison.
    quote.StartStream(200);
    ASSERT_TRUE(LogOnTicked(order, quote));
    // Section 1 without its shipped symbols: the three rows are typed.
    FindMinderElement(0).remove_child("Symbols");
    frame->OnCommand(cmd::MarketWatchFirst);
    auto* watch = dynamic_cast<frmMKTMinderNew*>(theApp.Screens()->MarketWatch(0).data());
    ASSERT_TRUE(watch);
    watch->SubWindow()->setGeometry(0, 0, 900, 240);
    auto& view = dynamic_cast<viewMKTMinder&>(watch->Pane());
    CGridCtrlEx& grid = view.Grid();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.window(), kTestWaitMs));
    int row = 1;
    for (const char* symbol : {"IBM", "MSFT", "AAPL"}) {
        // Opens the editor in the symbol cell directly, with a point outside the cell and the left
        // button as the key. The text is set in lower case; the check at the end expects it in
        // upper case.
        grid.OnEditCell(row, view.SymbolColumn(), QPoint(-1, -1), VK_LBUTTON);
        auto* edit = grid.findChild<CInPlaceEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(symbol).toLower());
        edit->EndEdit();
        // The finished editor is deleted later, not at once. Sending the deferred deletes here
        // removes it, so that findChild in the next round finds the new editor and not the old
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++row;
    }
    const int change = view.ColumnOf("Change");
    // True once the change cell has its up or down colour. A row without a price has neither, so
    // this is also the wait for the first quotes of the three symbols.
    auto coloured = [&](int r) {
        const COLORREF back = grid.GetItemBkColour(r, change);
        return back == view.Look().up || back == view.Look().down;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return coloured(1) && coloured(2) && coloured(3); }, kTestWaitMs));
    // What the screen shows of each row's change cell is its up or down colour.
    QImage shown;
    // The grab is taken anew at each try. Quotes keep coming, so a cell can change colour between
    // the grab and the reading of its value; that try fails and the next one compares a fresh
    // pair.
    auto shownInColour = [&] {
        shown = GrabFromScreen(grid);
        for (int r = 1; r <= 3; ++r) {
            QRect cell;
            if (!grid.GetCellRect(r, change, cell))
                return false;
            const COLORREF back = grid.GetItemBkColour(r, change);
            if (back != view.Look().up && back != view.Look().down)
                return false;
            // The pixel is 2 to the right of the cell's left edge at half its height, where there
            // is background and no text. A pixel under a digit would not have the plain cell
            // colour.
            if (shown.pixelColor(cell.left() + 2, cell.center().y()).rgb() != ToQColor(back).rgb())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(shownInColour, kTestWaitMs));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(view.SymbolAt(r), QString::fromLatin1(r == 1 ? "IBM" : r == 2 ? "MSFT" : "AAPL"));
        EXPECT_FALSE(grid.GetItemText(r, view.ColumnOf("Last")).isEmpty());
    }
    EXPECT_GT(DistinctColours(shown), 4);
    ASSERT_TRUE(shown.save(QString::fromStdString(dir.File("market-watch.png"))));
}

// Two working orders of alice's in the download; the trade manager opened from the
// menu shows them in the orders tab, each row in its side's colour.
TEST_F(XvfbGrab, TradeManager)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    // One buy and one sell are put into the server's book before the logon, so they come down as
    // working orders of the day. For the sell the side bit is left at 0. Quantity and leaves are
    // equal, which means nothing has been filled.
    for (const bool buy : {true, false}) {
        orderflow::Order o;
        o.trader = o.enteredBy = 101;
        o.account = 1001;
        o.branch = 1;
        o.route = "ARCA";
        o.symbol = buy ? "IBM" : "MSFT";
        o.status = orderflow::kOpen | orderflow::kAccepted | (buy ? orderflow::kBuy : 0);
        o.qty = o.leaves = buy ? 100 : 200;
        o.price = buy ? 120.5 : 450;
        order.Flow().AddOrder(o);
    }
    ASSERT_TRUE(LogOn(order, quote));
    frame->OnCommand(32802);
    auto* manager = SingleScreen<frmOrders>("frmOrders");
    ASSERT_NE(manager, nullptr);
    CGridCtrlEx& grid = *manager->Sheet()->OrdersGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.GetRowCount() == 3; }, kTestWaitMs));
    const OrderMgmtSettings& look = manager->Sheet()->Settings();
    QImage shown;
    // Retried until it holds, because the rows can be in the grid before they are painted. The
    // side is read from each row, so the check does not depend on the order in which the two rows
    // stand.
    auto rowsInTheirColours = [&] {
        shown = GrabFromScreen(grid);
        for (int row = 1; row <= 2; ++row) {
            QRect cells, last;
            if (!grid.GetCellRect(row, 0, cells) || !grid.GetCellRect(row, ordertab::kPrice, last))
                return false;
            const bool buy = grid.GetItemText(row, ordertab::kSide) == QLatin1String("B");
            const QColor want = ToQColor(buy ? look.buyText : look.sellText);
            int near = 0;
            for (int x = cells.left(); x <= last.right(); ++x)
                for (int y = cells.top(); y <= cells.bottom(); ++y) {
                    const QColor got = shown.pixelColor(x, y);
                    // The comparison binds last: the three channel differences are added, and the
                    // sum below 90 counts as 1. For a text colour (0, 0, 128) a pixel (20, 20,
                    // 150) differs by 62 and counts. Ten such pixels per row are asked for, so
                    // that single blended pixels are not enough.
                    near += std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                                std::abs(got.blue() - want.blue()) < 90;
                }
            if (near < 10)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(rowsInTheirColours, kTestWaitMs));
    // Sorted before they are compared, as only the presence of the two symbols is checked here and
    // not their order.
    QStringList symbols{grid.GetItemText(1, ordertab::kSymbol), grid.GetItemText(2, ordertab::kSymbol)};
    symbols.sort();
    EXPECT_EQ(symbols, (QStringList{"IBM", "MSFT"}));
    ASSERT_TRUE(shown.save(QString::fromStdString(dir.File("trade-manager.png"))));
}

} // namespace

#include "client/market/options/OptViewer.h"
#include "client/market/options/frmOptions.h"
#include "client/market/options/viewOptInfo.h"

#include <QMdiArea>

namespace {

TEST_F(XvfbGrab, OptionChain)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    quote.Reference() = testserver::DemoReferenceData();
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnTicked(order, quote));

    ClickMenuItem(frame->TopMenu("&Trade"), 32940); // Options
    std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmOptions");
    ASSERT_EQ(frames.size(), 1u);
    auto* options = dynamic_cast<frmOptions*>(frames.front());
    ASSERT_TRUE(options);
    // The window fills the MDI area, so that both halves of the chain, calls and puts, are visible
    // at once for the click and the grabs.
    const QSize area = theApp.Screens()->Area()->viewport()->size();
    options->SubWindow()->setGeometry(0, 0, area.width(), area.height());
    // Typed into the box as a user does: Return reaches the box, which loads the chain.
    QComboBox* symbol = options->TopPane().SymbolBox();
    QTest::mouseClick(symbol->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(symbol, "DEMO");
    QTest::keyClick(symbol, Qt::Key_Return);
    CGridCtrl& chain = *options->Chain().Grid();
    // The header and three strikes make 4 rows. PutAt(1) is waited for as well, because a row with
    // a strike may not have its put yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.GetRowCount() == 4 && options->Chain().PutAt(1); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !options->TopPane().Level1Text().isEmpty(); }, kTestWaitMs));
    // A click on a call puts it into the panel and brings its exchange book.
    QRect callCell;
    ASSERT_TRUE(chain.GetCellRect(1, OptViewer::kCallSymbol, callCell));
    QTest::mouseClick(chain.viewport(), Qt::LeftButton, {}, callCell.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !options->SelectedOption().isEmpty(); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return options->Book().GetItemText(1, frmOptions::kBidExchange) == "CBO"; }, kTestWaitMs));
    // The timer handler is called directly and both grids are repainted at once, so the picture
    // shows the values just received and not those of the last refresh.
    options->OnRepaintTimer();
    options->Book().repaint();
    chain.repaint();
    EXPECT_EQ(chain.GetItemText(1, OptViewer::kStrike), "40");
    EXPECT_EQ(chain.GetItemText(3, OptViewer::kStrike), "50");
    const QImage shown = GrabSaved(*options->View(), "option-chain.png");
    QRect call;
    QRect put;
    ASSERT_TRUE(chain.GetCellRect(2, OptViewer::kLast, call));
    // The put side repeats the call side's columns, moved by kPutSymbol. Adding this offset to the
    // column of the call's last price gives the one of the put. Both are read in row 2, where the
    // strike lies between the 40 and the 50 checked above.
    ASSERT_TRUE(chain.GetCellRect(2, OptViewer::kLast + OptViewer::kPutSymbol, put));
    for (const QRect& cell : {call, put}) {
        const QImage part = shown.copy(QRect(chain.viewport()->mapTo(options->View(), cell.topLeft()), cell.size()));
        EXPECT_GT(DistinctColours(part), 1);
    }
    const QImage top = shown.copy(QRect(QPoint(0, 0), options->TopPane().size()));
    EXPECT_GT(DistinctColours(top), 3);
}

} // namespace

namespace {

// The risk desk's manager zed opens Manager > RiskCtrl: the account grid with its
// totals row and the ZEB01 row red for its leverage.
TEST_F(XvfbGrab, RiskControl)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "zed", "zed1"));

    auto* risk = OpenSingle<frmRiskCtrlNew>(32856, "frmRiskCtrlNew", QRect(0, 0, 1000, 360)); // Manager > RiskCtrl
    ASSERT_TRUE(risk);
    viewRiskCtrlNew& view = *risk->View();
    CGridCtrlEx& accounts = *view.AccountGrid();
    // The search starts in row 2, because row 1 is the "Total" row. The result -1 is used as "not
    // there yet" by the wait below.
    const auto rowOf = [&](const char* name) {
        for (int row = 2; row < accounts.GetRowCount(); ++row)
            if (accounts.GetItemText(row, riskrows::Account) == QLatin1String(name))
                return row;
        return -1;
    };
    // The leverage depends on live prices, so each try sends level 1 for the two symbols and runs
    // the view's refresh by hand. The wait ends when both accounts are listed and the first one's
    // leverage is above 40, the state in which its row is red.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote.SendLevel1("SPY", 95.00, 95.02, 95.01, 94.50);
            quote.SendLevel1("MSFT", 101.50, 101.52, 101.51, 100.00);
            view.OnTimer(viewRiskCtrlNew::kRefreshTimer);
            return rowOf("ZEB01") > 0 && rowOf("ZEB02") > 0 &&
                   accounts.GetItemText(rowOf("ZEB01"), riskrows::LiveLeverage).toDouble() > 40;
        },
        kTestWaitMs));
    view.ShowPositions(4001);
    accounts.AutoSizeColumns();
    QApplication::processEvents();

    const QImage shown = GrabSaved(*frame, "risk-control.png");
    EXPECT_EQ(accounts.GetItemText(1, riskrows::Account), "Total");
    // Red text in the grid: only the leveraged row is painted red.
    const QImage pixels = GrabFromScreen(accounts);
    // One red pixel in the whole grid is enough. The limits, red above 150 and the others below
    // 90, keep out black text and the light background.
    bool red = false;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor c(pixels.pixel(x, y));
            red = red || (c.red() > 150 && c.green() < 90 && c.blue() < 90);
        }
    EXPECT_TRUE(red);
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// Two scripted fills of one order of alice's: the trades tab shows both executions,
// the tickets tab their sum.
TEST_F(XvfbGrab, TradeManagerTabs)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnWithRoutes(order, quote));

    // Filling is switched off so that the order rests until the test fills it in two parts of its
    // own choosing. With automatic fills the quantities and prices checked below would not be
    // known.
    order.Flow().SetAutoFill(false);
    itemOrder o;
    o.trid = o.entrid = 101;
    o.accid = 1001;
    o.brid = 1;
    CopyText(o.route, "ARCA");
    CopyText(o.secsym, "IBM");
    o.status = itemOrder::kBuy;
    o.qty = 400;
    o.price = 11;
    // SendNew queues the order, and TriggerSend makes the connection send it now. The case then
    // waits for order 5001 to come back from the server, since the fills are addressed by that
    // number.
    ASSERT_EQ(o.SendNew(), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindOrder(5001) != nullptr; }, kTestWaitMs));
    ASSERT_TRUE(order.Flow().Fill(5001, 100, {0, -1, 10.00}));
    ASSERT_TRUE(order.Flow().Fill(5001, 300, {0, -1, 10.20}));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetTradeCount() == 2; }, kTestWaitMs));

    auto* manager = OpenSingle<frmOrders>(32802, "frmOrders", QRect(0, 0, 1000, 300)); // Trade > Trade Manager
    ASSERT_TRUE(manager);
    ViewOrders& view = *manager->Sheet();
    manager->SheetFrame()->SelectTab(ViewOrders::kTradesTab);
    CGridCtrlEx& trades = *view.TradesGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return trades.isVisible(); }, kTestWaitMs));
    // Two executions and the header. The later one, 300 shares, stands in row 1, so the newest is
    // on top.
    ASSERT_EQ(trades.GetRowCount(), 3);
    EXPECT_EQ(trades.GetItemText(1, tradetabs::trades::Qty), "300");
    EXPECT_EQ(trades.GetItemText(2, tradetabs::trades::Qty), "100");
    const QImage shown = GrabSaved(*frame, "trade-manager-trades.png");
    EXPECT_GT(DistinctColours(GrabFromScreen(trades)), 3);

    manager->SheetFrame()->SelectTab(ViewOrders::kTicketsTab);
    CGridCtrlEx& tickets = *view.TicketsGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tickets.isVisible(); }, kTestWaitMs));
    ASSERT_EQ(tickets.GetRowCount(), 2);
    // The ticket adds up the two executions: 100 + 300 = 400 shares. Its price is the average
    // weighted by shares, (100 x 10.00 + 300 x 10.20) / 400 = 4060 / 400 = 10.15. The plain mean
    // would be 10.10.
    EXPECT_EQ(tickets.GetItemText(1, tradetabs::tickets::ExeShare), "400");
    EXPECT_EQ(tickets.GetItemText(1, tradetabs::tickets::ExePx), "10.15");
    GrabSaved(*frame, "trade-manager-tickets.png");
    EXPECT_GT(DistinctColours(GrabFromScreen(tickets)), 3);
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// A trader's order from the trading window to the fill: the status line follows it, the
// trade manager lists it working and then filled, and the window's position is the fill.
// Offscreen (the ordinary suite) the same road runs without the grabs.
TEST_F(XvfbGrab, OrderEndToEnd)
{
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    // The order server takes its prices from the quote server, so that the later Fill without a
    // price has one to use. The link is set before the logon, while no order can exist yet.
    order.SetMarketPrices(&quote.Prices());
    order.Flow().SetAutoFill(false); // the order works until the test lets it fill
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnWithRoutes(order, quote));

    frmTrade* trade = OpenTrading("DEMO");
    ASSERT_TRUE(trade);
    auto& form = dynamic_cast<TradeWnd&>(trade->GetTradeWnd());
    // Prices 2 and 1 must both be there before the buy button is pressed, because the form works
    // with the quotes it has. The values themselves are not checked, as they come from the stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.GetQuotePrice(2) > 0 && form.GetQuotePrice(1) > 0; }, kTestWaitMs));
    EXPECT_EQ(form.GetAccountText(), "ALC01");
    auto* shares = form.ControlAs<QLineEdit>(tradewnd::kShareBox);
    shares->clear();
    QTest::keyClicks(shares, "100");
    // The limit box is emptied, so the order does not depend on a price the form may have put
    // there by itself.
    form.ControlAs<QLineEdit>(tradewnd::kLimitBox)->clear();

    QTest::mouseClick(form.ControlAs<QAbstractButton>(tradewnd::kBuyButton), Qt::LeftButton);
    // Read right after the click, with no events processed in between. It is the text the form
    // sets on its own, before the server can have answered.
    EXPECT_EQ(form.StatusLine()->Text(), "order send pending!");
    // The acceptance: the order record gives the window its order id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.LastOrder().orderid != 0 && form.LastOrder().IsActive(); }, kTestWaitMs));
    const uint32_t orderid = form.LastOrder().orderid;
    // The history is searched and not the current text, because a later message may have replaced
    // the acceptance by the time it is looked at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusLine()->History().contains("Accept"); }, kTestWaitMs));

    // The trade manager lists it working.
    frame->Action(32802)->trigger();
    auto* manager = SingleScreen<frmOrders>("frmOrders");
    ASSERT_TRUE(manager);
    manager->SubWindow()->setGeometry(0, 380, 1000, 300);
    CGridCtrlEx& orders = *manager->Sheet()->OrdersGrid();
    auto rowOf = [&](CGridCtrlEx& grid, int column, const QString& text) {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, column) == text)
                return row;
        return -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(orders, ordertab::kSymbol, "DEMO") > 0; }, kTestWaitMs));
    const int row = rowOf(orders, ordertab::kSymbol, "DEMO");
    EXPECT_EQ(orders.GetItemText(row, ordertab::kSide), "B");
    EXPECT_EQ(orders.GetItemText(row, ordertab::kQty), "100");
    // The wording of the status is remembered and not compared with a fixed text. After the fill
    // the case only asks that it has changed.
    const QString working = orders.GetItemText(row, ordertab::kStatus);
    if (OnRealDisplay())
        GrabDrawn(orders, 4, "order-working.png");

    // The server fills it at the streamed quote.
    ASSERT_TRUE(order.Flow().Fill(orderid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.LastOrder().IsActive(); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusLine()->Text().contains("Execute"); }, kTestWaitMs))
        << form.StatusLine()->History().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return orders.GetItemText(rowOf(orders, ordertab::kSymbol, "DEMO"), ordertab::kStatus) != working; }, kTestWaitMs));
    // The shares can be booked as a cash or as a margin position, so both are added, with a
    // missing one counting as 0. Together they have to be the 100 bought.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const itemPosition* cash = FindPosition(1001, "DEMO", itemPosition::kCash);
            const itemPosition* margin = FindPosition(1001, "DEMO", itemPosition::kMargin);
            return (cash ? cash->shares : 0) + (margin ? margin->shares : 0) == 100;
        },
        kTestWaitMs));
    // The button puts the size of the position into the share box, so the form and the position
    // record are compared through what a user sees.
    QTest::mouseClick(form.ControlAs<QAbstractButton>(tradewnd::kPositionButton), Qt::LeftButton);
    EXPECT_EQ(shares->text(), "100");
    if (OnRealDisplay())
        GrabDrawn(form, 10, "order-filled-trading.png");

    // The execution on the trades and tickets tabs.
    manager->SheetFrame()->SelectTab(ViewOrders::kTradesTab);
    CGridCtrlEx& trades = *manager->Sheet()->TradesGrid();
    // Visibility and the row are waited for together: the tab can come to the front before its
    // grid has been filled with the new execution.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trades.isVisible() && rowOf(trades, tradetabs::trades::Symbol, "DEMO") > 0; }, kTestWaitMs));
    const int tradeRow = rowOf(trades, tradetabs::trades::Symbol, "DEMO");
    EXPECT_EQ(trades.GetItemText(tradeRow, tradetabs::trades::Qty), "100");
    EXPECT_EQ(trades.GetItemText(tradeRow, tradetabs::trades::Side), "B");
    if (OnRealDisplay())
        GrabDrawn(trades, 3, "order-filled-trades.png");
    manager->SheetFrame()->SelectTab(ViewOrders::kTicketsTab);
    CGridCtrlEx& tickets = *manager->Sheet()->TicketsGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tickets.isVisible() && rowOf(tickets, tradetabs::tickets::Symbol, "DEMO") > 0; }, kTestWaitMs));
    EXPECT_EQ(tickets.GetItemText(rowOf(tickets, tradetabs::tickets::Symbol, "DEMO"), tradetabs::tickets::ExeShare), "100");
    if (OnRealDisplay())
        GrabDrawn(tickets, 3, "order-filled-tickets.png");
    CurrentTrader = itemTrader{};
}

} // namespace

#include "client/managers/executions/frmMngTrades.h"
#include "client/managers/executions/viewMngTrades.h"
#include "client/managers/orders/ActiveOrderColumns.h"
#include "client/managers/orders/frmMngActiveOrders.h"
#include "client/managers/orders/viewMngActiveOrders.h"

namespace {

// The order and execution managers (Trade > More Managers > Orders and Trades) with
// working orders of two accounts, fills on both sides and a stop-out.
TEST_F(XvfbGrab, ManagerGrids)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnWithRoutes(order, quote));

    order.Flow().SetAutoFill(false);
    // The orders get the numbers 5001 to 5005 in this order, and the fills below refer to them by
    // number. Adding or moving an entry therefore changes which order is filled.
    const struct
    {
        const char* symbol;
        bool buy;
        int32_t qty;
        double price;
        uint32_t account;
    } orders[] = {
        {"IBM", true, 400, 140.5, 1001}, {"MSFT", false, 200, 420, 1001}, {"AAPL", true, 300, 189.25, 1002},
        {"GADG", false, 100, 25, 1002},  {"SPY", true, 500, 500.1, 1001},
    };
    uint32_t id = 5001;
    for (const auto& entry : orders) {
        itemOrder o;
        o.trid = o.entrid = 101;
        o.accid = entry.account;
        o.brid = 1;
        CopyText(o.route, "ARCA");
        CopyText(o.secsym, entry.symbol);
        o.status = entry.buy ? itemOrder::kBuy : 0;
        o.qty = entry.qty;
        o.price = entry.price;
        // One order is sent and awaited before the next one leaves. This keeps the server's
        // numbering in step with `id`, which is compared at each round.
        ASSERT_EQ(o.SendNew(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        ASSERT_TRUE(QTest::qWaitFor([id] { return FindOrder(id) != nullptr; }, kTestWaitMs));
        ++id;
    }
    // Order 5001 is filled for 100 of its 400 shares and keeps working, 5002 and 5004 are filled
    // completely. That leaves 5001, 5003 and 5005 working: three rows and the header, the 4 rows
    // waited for below. The three fills make 4 rows in the trades manager as well.
    ASSERT_TRUE(order.Flow().Fill(5001, 100, {0, 1, 140.10}));
    ASSERT_TRUE(order.Flow().Fill(5002, 200, {0, 0, 420.00}));
    ASSERT_TRUE(order.Flow().Fill(5004, 100, {orderflow::kStopOutFill, 0, 25.40}));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetTradeCount() == 3; }, kTestWaitMs));

    frame->Action(33194)->trigger(); // Trade > More Managers > Orders
    auto* orderScreen = SingleScreen<frmMngActiveOrders>("frmMngActiveOrders");
    ASSERT_TRUE(orderScreen);
    orderScreen->SubWindow()->setGeometry(0, 0, 1000, 260);
    CGridCtrl& orderGrid = *orderScreen->Orders()->Grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orderGrid.isVisible() && orderGrid.GetRowCount() == 4; }, kTestWaitMs));
    // The newest order, 5005, is on top. In the trades grid the stop-out stands in row 1 for the
    // same reason, being the last of the three fills.
    EXPECT_EQ(orderGrid.GetItemText(1, activeorders::kSymbol), "SPY");

    frame->Action(33195)->trigger(); // Trade > More Managers > Trades
    auto* tradeScreen = SingleScreen<frmMngTrades>("frmMngTrades");
    ASSERT_TRUE(tradeScreen);
    tradeScreen->SubWindow()->setGeometry(0, 270, 800, 200);
    CGridCtrl& tradeGrid = *tradeScreen->Trades()->Grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tradeGrid.isVisible() && tradeGrid.GetRowCount() == 4; }, kTestWaitMs));
    EXPECT_EQ(tradeGrid.GetItemText(1, tradetabs::trades::Note), "StopOut");
    // A short wait beyond the condition above, so that the window placed last is laid out before
    // the whole frame is grabbed.
    QTest::qWait(50);
    const QImage shown = GrabSaved(*frame, "manager-grids.png");
    // The dark header, the side colours and the inverted stop-out row.
    EXPECT_GT(DistinctColours(GrabFromScreen(orderGrid)), 4);
    EXPECT_GT(DistinctColours(GrabFromScreen(tradeGrid)), 4);
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// The sample hot-key table: its buy key pressed in a trading window on a streamed symbol
// sends the order; the status line shows the acceptance.
TEST_F(XvfbGrab, HotKeyBuy)
{
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    order.SetMarketPrices(&quote.Prices());
    order.Flow().SetAutoFill(false);
    quote.StartStream(50, {"DEMO"});
    // The table is copied into the program's directory before Reload, which reads it from there.
    // The two ASSERTs then make sure that the key is known, so that a failure later on points to
    // the order's way and not to the file.
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(VARENTA_DEMO_SEED)).dir().filePath(QStringLiteral("HotKey.cfg")), QString::fromStdString(dir.File("HotKey.cfg"))));
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    table.Reload();
    ASSERT_TRUE(table.IsOn());
    ASSERT_EQ(table.GetCommand("F2"), "PRICE=ASK;SHARE=100;BUY");
    ASSERT_TRUE(LogOnWithRoutes(order, quote));

    frmTrade* trade = OpenTrading("DEMO");
    ASSERT_TRUE(trade);
    auto& form = dynamic_cast<TradeWnd&>(trade->GetTradeWnd());
    auto* symbol = form.ControlAs<QComboBox>(tradewnd::kSymbolBox);
    // The command prices the order at the ask, so price 2 has to have arrived before the key is
    // pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.GetQuotePrice(2) > 0; }, kTestWaitMs));

    QTest::keyClick(symbol, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.LastOrder().orderid != 0 && form.LastOrder().IsActive(); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusLine()->Text().contains("Accept"); }, kTestWaitMs))
        << form.StatusLine()->History().toStdString();
    // Counts the packets with code 1020 whose first body byte is 3. Exactly one shows that a
    // single key press did not send the order twice; the checks after it look at the order the
    // server holds.
    int newOrders = 0;
    for (const testpeer::PeerPacket& packet : order.Peer().PacketsWithCode(1020))
        newOrders += packet.Body().U8() == 3;
    EXPECT_EQ(newOrders, 1);
    const orderflow::Order* held = order.Flow().FindOrder(form.LastOrder().orderid);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->symbol, "DEMO");
    EXPECT_EQ(held->qty, 100);
    if (OnRealDisplay()) {
        GrabDrawn(*form.StatusLine(), 2, "hotkey-buy-status.png");
        GrabSaved(form, "hotkey-buy-trading.png");
    }
    // The hot-key table belongs to the client's configuration, which lives on after this test. It
    // is emptied, switched off and its key map rebuilt, so that later cases do not find F2 bound
    // to an order.
    table.Rows().fill(HotkeyEntry{});
    table.SetOn(false);
    table.RebuildKeyMap();
    CurrentTrader = itemTrader{};
}

// Config > Hot Key with the sample table, then a trading window's hot buttons with the
// shipped sample names.
TEST_F(XvfbGrab, HotKeyDialogAndButtons)
{
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(VARENTA_DEMO_SEED)).dir().filePath(QStringLiteral("HotKey.cfg")),
                            QString::fromStdString(dir.File("HotKey.cfg"))));
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    table.Reload();
    ASSERT_TRUE(LogOnTicked(order, quote));

    // Set by the timer when it has seen the dialog. Without it a menu item that opened nothing
    // would go unnoticed, as the grid's checks would simply not run.
    bool grabbed = false;
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        // The dialog is recognised by its object name and not by a cast to its class. Another
        // modal dialog that came up first would be passed over, and the timer would try again.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("dlgCfgHotKey"))
            return;
        poll->stop();
        poll->deleteLater();
        auto* grid = dialog->findChild<CGridCtrl*>(QStringLiteral("1137"));
        EXPECT_TRUE(grid);
        if (grid) {
            EXPECT_EQ(grid->GetItemText(1, 1), "Buy 100 at the ask");
            EXPECT_EQ(grid->GetItemText(1, 2), "F2");
            EXPECT_EQ(grid->GetItemText(1, 3), "PRICE=ASK;SHARE=100;BUY");
        }
        if (OnRealDisplay())
            GrabDrawn(*dialog, 4, "hotkey-dialog.png");
        grabbed = true;
        dialog->reject();
    });
    poll->start();
    ClickMenuItem(frame->TopMenu("&Config"), 32868);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grabbed; }, kTestWaitMs));

    frmTrade* trade = OpenTrading();
    ASSERT_TRUE(trade);
    auto& form = dynamic_cast<TradeWnd&>(trade->GetTradeWnd());
    // The whole form on the screen, the hot-button row included.
    trade->SubWindow()->resize(trade->SubWindow()->width(), trade->SubWindow()->height() + 200);
    // The captions come from the first five entries of the copied table, in order, so the index
    // also tells which hot button a later step presses.
    const char* names[] = {"Buy 100", "Sell 100", "Short 100", "100 sh", "500 sh"};
    for (int i = 0; i < 5; ++i) {
        auto* button = form.ControlAs<QPushButton>(tradewnd::kHotButton1 + i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), names[i]);
        EXPECT_TRUE(button->isEnabled());
    }
    if (OnRealDisplay()) {
        QWidget* first = form.Control(tradewnd::kHotButton1);
        QWidget* last = form.Control(tradewnd::kHotButton1 + 4);
        // The strip runs from the first button's top left to the last one's bottom right, in the
        // form's coordinates. Below, the buttons' rectangles are moved by the first one's corner
        // to fit this cut-out.
        const QImage row = GrabFromScreen(form).copy(QRect(first->geometry().topLeft(), last->geometry().bottomRight()));
        // Each caption is drawn: dark pixels in the middle of every button.
        for (int i = 0; i < 5; ++i) {
            const QRect face = form.Control(tradewnd::kHotButton1 + i)->geometry().translated(-first->geometry().topLeft());
            int dark = 0;
            int light = 0;
            // One line of pixels through the middle of the button is read, without 8 pixels at
            // each end, where the border is. Letters give values below 100 and the face gives
            // values above 180; both must occur, so neither a blank nor a wholly dark button
            // passes.
            for (int x = face.left() + 8; x < face.right() - 8; ++x) {
                dark += qGray(row.pixel(x, face.center().y())) < 100;
                light += qGray(row.pixel(x, face.center().y())) > 180;
            }
            EXPECT_GT(dark, 2) << names[i];
            EXPECT_GT(light, 20) << names[i]; // the face around the caption
        }
        SaveGrab(row, dir.Path(), "hot-buttons.png");
    }
    // A click on "100 sh" puts 100 shares in the box.
    form.ControlAs<QLineEdit>(tradewnd::kShareBox)->setText("7");
    // Index 3 is the "100 sh" button. The 7 put into the box beforehand makes sure that the 100
    // found afterwards comes from the click.
    QTest::mouseClick(form.ControlAs<QPushButton>(tradewnd::kHotButton1 + 3), Qt::LeftButton);
    EXPECT_EQ(form.ControlAs<QLineEdit>(tradewnd::kShareBox)->text(), "100");
    table.Rows().fill(HotkeyEntry{});
    table.SetOn(false);
    table.RebuildKeyMap();
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// Trade > Chart, DEMO typed into the chart, the panel opened from the chart's menu: the
// grab shows drawn bars above the dark order panel.
TEST_F(XvfbGrab, Chart)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnTicked(order, quote));
    // The main window has the keyboard, as a window manager gives it to the program.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, kTestWaitMs));

    ClickMenuItem(frame->TopMenu("&Trade"), 32782); // Chart
    std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmChart");
    ASSERT_EQ(frames.size(), 1u);
    auto* chart = dynamic_cast<frmChart*>(frames.front());
    ASSERT_TRUE(chart);
    chart->SubWindow()->setGeometry(0, 0, 1000, 520);
    QWidget* view = chart->GetChartHandle();
    // Typed right after the chart opens, wherever the keyboard focus went.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isAncestorOf(QApplication::focusWidget()); }, kTestWaitMs));
    // The keys go to whatever widget has the focus, and only the wait before them makes sure that
    // it lies inside the chart. Sending them to the view itself would hide a chart that does not
    // take the keyboard when it opens.
    QTest::keyClicks(QApplication::focusWidget(), "DEMO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ChartView* bars = AsChartView(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bars->BarCount() > 20; }, kTestWaitMs));

    // The chart's menu: "Trade" opens the panel.
    QTimer::singleShot(0, [] {
        // Runs inside the menu's own loop, which blocks the event sent below. It triggers the
        // "Trade" item and then closes a popup that is still open, as without that sendEvent would
        // not return.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* action : menu->actions())
                if (action->text() == "Trade")
                    action->trigger();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(200, 100), view->mapToGlobal(QPoint(200, 100)));
    QApplication::sendEvent(view, &menu);
    // The panel counts as open only when the splitter has given it some room, since an open panel
    // of height 0 would have nothing to grab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->PanelOpen() && chart->Splitter().sizes().value(1) > 0; }, kTestWaitMs));
    QApplication::processEvents();
    const QImage shown = GrabSaved(*chart->View(), "chart.png");
    // Leaves out the margins with the scales and the border, so the colours counted are those of
    // the bars and their background. The margin on the right, 80 pixels, is the widest.
    const QRect barsArea = view->geometry().adjusted(20, 30, -80, -30);
    EXPECT_GT(DistinctColours(shown.copy(barsArea)), 2);
    const QWidget& panel = chart->Panel();
    const QPoint panelAt = panel.mapTo(chart->View(), QPoint(0, 0));
    // A spot 30 pixels from the right edge and 110 down, where the panel's own background shows
    // between the controls. It is taken relative to the panel, whose height in the window depends
    // on the splitter.
    EXPECT_EQ(shown.pixelColor(panelAt + QPoint(panel.width() - 30, 110)), QColor(40, 40, 40));
    // The order boxes in their dark style: the limit box's field is dark too.
    const QRect limit = chart->Panel().Control(tradewnd::kLimitBox)->geometry();
    EXPECT_EQ(shown.pixelColor(panelAt + QPoint(limit.right() - 3, limit.center().y())), QColor(40, 40, 40));
}

} // namespace

namespace {

// Trade > Alert && Trigger: an alert added on the streamed DEMO with a condition that
// holds fires within the engine's second; the list opened again shows it triggered,
// and its popup names it with its quote line.
TEST_F(XvfbGrab, Alerts)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnTicked(order, quote));
    ASSERT_NE(GetAlertManager(), nullptr);

    ClickMenuItem(frame->TopMenu("&Trade"), 32922);
    const ScreenDef& def = *FindScreenByClass("frmAlertConfig");
    auto* list = dynamic_cast<frmAlertConfig*>(theApp.Screens()->Single(def));
    ASSERT_TRUE(list);
    // The editors as the user fills them: a name, the symbol, one ask condition.
    AlertDialogRunner() = [](QDialog& dialog) {
        // The runner is called again from within itself: the click on "1429" in the item editor
        // opens the condition editor, which comes in by the first branch. Only after that returns
        // does the click on "IDOK" close the outer dialog with its condition in place.
        if (auto* condition = dynamic_cast<dlgConditionEdit*>(&dialog)) {
            condition->TypeBox()->setCurrentIndex(1);
            condition->OperatorBox()->setCurrentText(">");
            QTest::keyClicks(condition->ValueEdit(), "0.5");
            condition->accept();
        } else if (auto* editor = dynamic_cast<dlgAlertItemEdit*>(&dialog)) {
            editor->show();
            QTest::keyClicks(editor->NameEdit(), "Demo ask");
            QTest::keyClicks(editor->SymbolEdit(), "demo");
            QTest::mouseClick(editor->findChild<QPushButton*>("1429"), Qt::LeftButton);
            QTest::mouseClick(editor->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
        }
        return dialog.result();
    };
    QTest::mouseClick(list->View()->findChild<QPushButton*>("1826"), Qt::LeftButton);
    // The runner that really executes dialogs goes back in at once. The replacement fills in fixed
    // texts and would answer dialogs opened later as well.
    AlertDialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
    ASSERT_EQ(list->View()->Grid().GetItemText(1, viewAlertConfig::kSymbol), "DEMO");

    // The engine's own timer fires it once DEMO's ask arrives.
    ASSERT_TRUE(QTest::qWaitFor([] { return TheAlertPopupWindows().OpenCount() == 1; }, kTestWaitMs));
    AlertItem* alert = nullptr;
    // The manager offers no direct access to the one alert, so its address is taken while walking
    // over the list. With several alerts the last one visited would be kept; here there is one.
    GetAlertManager()->ForEach([&](AlertItem& item) { alert = &item; });
    ASSERT_TRUE(alert && alert->IsTriggered());
    dlgAlertPopup* popup = TheAlertPopupWindows().Find(alert->id);
    ASSERT_TRUE(popup);
    // Moved to where the list, placed later at the top left, will not cover it. The sounds are
    // switched off as the alert's action includes one.
    popup->move(700, 420);
    GetAlertManager()->TurnOffAllSounds();

    // The list is closed and opened again to show that the triggered state is kept with the alert
    // and not in the view. The old pointer is no good after this, so the screen is looked up anew.
    list->SubWindow()->close();
    QApplication::processEvents();
    theApp.OnCommand(32922);
    list = dynamic_cast<frmAlertConfig*>(theApp.Screens()->Single(def));
    ASSERT_TRUE(list);
    list->SubWindow()->setGeometry(0, 0, 680, 260);
    CGridCtrlEx& grid = list->View()->Grid();
    EXPECT_EQ(grid.GetItemText(1, viewAlertConfig::kTriggered), "Yes");
    EXPECT_EQ(grid.GetItemText(1, viewAlertConfig::kAction), "MSG SND SPK");
    grid.repaint();
    GrabDrawn(*list->View(), 3, "alert-list.png");

    EXPECT_EQ(popup->NameLabel()->text(), "Demo ask");
    EXPECT_TRUE(popup->QuoteLabel()->text().startsWith("DEMO Bid:")) << popup->QuoteLabel()->text().toStdString();
    EXPECT_EQ(popup->ConditionLabel()->text(), "L1 ASK > 0.5");
    // The popup is brought to the front before its grab, because the list was opened after it and
    // a grab shows what lies on top.
    popup->raise();
    GrabDrawn(*popup, 3, "alert-popup.png");
    GrabSaved(*frame, "alert-window.png");
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// The manager mark's Positions and Accounts managers (Trade > More Managers) over the
// demo firm with a short of 300 AAPL on DSK01: the short's "-300" in its dark red, the
// account figures in the list.
TEST_F(XvfbGrab, PositionAndAccountManagers)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::Seed seed = DemoFirmSeed();
    // Adds a short position, type 3, of 300 shares at 90.00 to the copy of the demo seed. Both
    // servers are built from the same changed seed, so this line must come before them.
    seed.positions.push_back({1004, "AAPL", 3, 300, 90.00, 0});
    testserver::OrderTestServer order(seed);
    testserver::QuoteTestServer quote(seed);
    ASSERT_TRUE(LogOnAs(order, quote, "mark", "mark1"));

    // Trade > More Managers > Positions
    auto* positionsFrame = OpenSingle<frmMngPositions>(33193, "frmMngPositions", QRect(0, 0, 1000, 300));
    ASSERT_TRUE(positionsFrame);
    viewMngPositions& positions = *positionsFrame->PositionView();
    CGridCtrlEx& grid = *positions.GridEx();
    const auto col = [&](const char* name) { return positions.Columns().GetColumnIndex(name); };
    // Looks the row up each time, as refreshing can change where the rows stand. The type is
    // compared along with the symbol, in case the account holds the same symbol in another way.
    const auto shortRow = [&] {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, col(accountcolumns::kSymbol)) == "AAPL" && grid.GetItemData(row, col(accountcolumns::kType)) == 3)
                return row;
        return -1;
    };
    // Each try has quotes sent, refreshes the rows and sets their colours. It ends when the row is
    // there and its bid is no longer "0"; the colours are applied last, so they belong to the
    // refreshed figures.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote.SendGenerated(50);
            positions.RefreshAll();
            positions.ApplyColours();
            return grid.GetRowCount() >= 7 && shortRow() > 0 && grid.GetItemText(shortRow(), col(accountcolumns::kBid)) != "0";
        },
        kTestWaitMs));
    grid.AutoSizeColumns();
    const int row = shortRow();
    // The seed gives 300, and the grid shows the short with a minus sign. The cell's picture is
    // then searched for a dark red pixel, with the same idea of a colour family as in the account
    // manager's case.
    EXPECT_EQ(grid.GetItemText(row, col(accountcolumns::kShares)), "-300");
    const QImage shown = GrabSaved(*frame, "position-manager.png");
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, col(accountcolumns::kShares), cell));
    const QImage shares = GrabFromScreen(grid).copy(cell);
    bool darkRed = false;
    for (int y = 0; y < shares.height(); ++y)
        for (int x = 0; x < shares.width(); ++x) {
            const QColor c(shares.pixel(x, y));
            darkRed = darkRed || (c.red() > 90 && c.green() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(darkRed) << "the short's shares in the short colour";
    EXPECT_GT(DistinctColours(GrabFromScreen(grid)), 4);

    // Trade > More Managers > Accounts
    auto* accountsFrame = OpenSingle<frmMngAccounts>(33192, "frmMngAccounts", QRect(0, 310, 1000, 200));
    ASSERT_TRUE(accountsFrame);
    viewMngAccount& accounts = *accountsFrame->AccountView();
    CGridCtrlEx& list = *accounts.GridEx();
    // The comma makes the predicate refresh the list and then judge its row count. The value of
    // RefreshAll is not used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accounts.RefreshAll(), list.GetRowCount() == 5; }, kTestWaitMs));
    list.AutoSizeColumns();
    const int realizedCol = accounts.Columns().GetColumnIndex(accountcolumns::kRealized);
    EXPECT_EQ(list.GetItemText(2, realizedCol), "$364.50"); // DSK01
    const QImage both = GrabSaved(*frame, "position-and-account-managers.png");
    EXPECT_GT(DistinctColours(GrabFromScreen(list)), 3);
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

TEST_F(XvfbGrab, BasketAndShortHand)
{
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    order.SetMarketPrices(&quote.Prices());
    order.Flow().SetAutoFill(false);
    quote.StartStream(50, {"DEMO"});
    ASSERT_TRUE(LogOnTicked(order, quote));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded() && !GetOwnLinkChoices().entries.empty(); }, kTestWaitMs));

    // The case subscribes on its own, so the symbol's record exists before the basket dialog asks
    // for it. The matching Unsubscribe stands at the end; without it the subscription would
    // outlast the test.
    g_QuoteServer.Subscribe("DEMO", 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("DEMO", 0) != nullptr; }, kTestWaitMs));
    ClickMenuItem(frame->TopMenu("&Trade"), 33176); // Basket Orders
    auto* basket = FirstScreen<frmBasketOrder>("frmBasketOrder");
    ASSERT_TRUE(basket);
    basket->SubWindow()->move(0, 0);
    basket->SubWindow()->resize(900, 260);
    viewBasketOrder& view = basket->View();
    auto named = [](QWidget& parent, int id) { return parent.findChild<QWidget*>(QString::number(id)); };
    // Takes the place of executing the dialog. It presses Enter twice, with 100 and then with 200
    // shares, and reports Rejected. The two lines are in the view all the same, because Enter adds
    // a line at once and the dialog's result is not needed for it.
    viewBasketOrder::DialogRunner() = [&](QDialog& base) {
        auto& dialog = dynamic_cast<dlgBasketEnter&>(base);
        dialog.show();
        auto* symbol = static_cast<QLineEdit*>(named(dialog, dlgBasketEnter::kSymbol));
        symbol->setFocus();
        QTest::keyClicks(symbol, "DEMO");
        auto* qty = static_cast<QLineEdit*>(named(dialog, dlgBasketEnter::kQty));
        qty->setFocus();
        QTest::keyClicks(qty, "100");
        auto* type = static_cast<QComboBox*>(named(dialog, dlgBasketEnter::kType));
        type->setCurrentIndex(type->findText("LIMIT"));
        static_cast<QLineEdit*>(named(dialog, dlgBasketEnter::kLimit))->setText("1.25");
        QTest::mouseClick(static_cast<QPushButton*>(named(dialog, dlgBasketEnter::kEnter)), Qt::LeftButton);
        qty->setText("200");
        QTest::mouseClick(static_cast<QPushButton*>(named(dialog, dlgBasketEnter::kEnter)), Qt::LeftButton);
        if (OnRealDisplay())
            GrabSaved(dialog, "basket-enter.png");
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(static_cast<QPushButton*>(named(view, viewBasketOrder::kAddButton)), Qt::LeftButton);
    ASSERT_EQ(view.LineCount(), 2);
    // The focus decides what is submitted: with row 1 chosen, the first line goes out and the
    // second has to stay an edit line. The column plays no part in what is checked.
    view.Grid()->SetFocusCell(1, 3);
    QTest::mouseClick(static_cast<QPushButton*>(named(view, viewBasketOrder::kSubmitButton)), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.State(1) == viewBasketOrder::kReported; }, kTestWaitMs));
    EXPECT_EQ(view.State(2), viewBasketOrder::kEdit);
    EXPECT_FALSE(view.Grid()->GetItemText(1, 1).isEmpty());
    if (OnRealDisplay()) {
        const QImage shown = GrabFromScreen(*view.Grid());
        // The edit line's colour and the sent line's colour are both on screen.
        bool editSeen = false, sentSeen = false;
        // The blue of the unsent line and the near-black of the sent one have to be found in the
        // same picture. One pixel of each is enough, as the limits are narrow.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                editSeen |= c.blue() > 200 && c.red() < 60 && c.green() < 60;
                sentSeen |= c.red() < 40 && c.green() < 40 && c.blue() < 40;
            }
        EXPECT_TRUE(editSeen);
        EXPECT_TRUE(sentSeen);
        SaveGrab(shown, dir.Path(), "basket.png");
    }

    ClickMenuItem(frame->TopMenu("&Trade"), 33188); // Short Hand
    auto* shortHand = FirstScreen<frmShortHand>("frmShortHand");
    ASSERT_TRUE(shortHand);
    shortHand->SubWindow()->move(0, 280);
    viewShortHandNew& form = shortHand->View();
    // Without this the command line would ask before sending. The route is set by hand because the
    // typed command names none.
    form.SetConfirm(false);
    static_cast<QComboBox*>(named(form, viewShortHandNew::kRoute))->setEditText("ARCA");
    form.CommandLine()->setFocus();
    QTest::keyClicks(form.CommandLine(), "b 100 demo at market");
    QTest::keyClick(form.CommandLine(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusLine()->Text().startsWith("Accept"); }, kTestWaitMs))
        << form.StatusLine()->History().toStdString();
    if (OnRealDisplay())
        GrabDrawn(form, 4, "shorthand.png");
    // Runner and subscription are global, so both are put back for the cases that follow.
    viewBasketOrder::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
    g_QuoteServer.Unsubscribe("DEMO", 0);
    CurrentTrader = itemTrader{};
}

// Manager > Trader Logons as the firm's administrator: the firm's traders listed, bob
// selected into the form; the list's header and rows and the form as the screen shows them.
TEST_F(XvfbGrab, TraderLogons)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The traders come in with the download after the logon, and the list is filled from them.
    // Number 102 is the one the case selects, so its arrival is what is waited for.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindTrader(102) != nullptr; }, kTestWaitMs));

    auto* screen = OpenSingle<frmTraderlist>(32789, "frmTraderlist", QRect(0, 0, 1020, 600));
    ASSERT_TRUE(screen);
    CGridCtrl& grid = screen->List().Grid();
    ASSERT_GT(grid.GetRowCount(), 2);
    const int bob = screen->List().RowOf(102);
    grid.SetFocusCell(bob, traderlist::kLogon);
    // Moving the focus cell marks the row, and the callback is then called by hand with the
    // trader's number, which loads the form. The logon box is checked to be sure that the form
    // shows this trader.
    screen->List().selectionChanged(102);
    ASSERT_EQ(screen->Form().findChild<QLineEdit*>(QStringLiteral("1110"))->text(), QStringLiteral("bob"));
    GrabDrawn(*screen->SubWindow(), 4, "trader-logons.png");
    QRect header, row;
    ASSERT_TRUE(grid.GetCellRect(0, traderlist::kLogon, header));
    ASSERT_TRUE(grid.GetCellRect(bob, traderlist::kLogon, row));
    const QImage image = GrabFromScreen(grid);
    EXPECT_GT(DistinctColours(image.copy(header)), 1);
    EXPECT_GT(DistinctColours(image.copy(row)), 1);
    EXPECT_GT(DistinctColours(GrabFromScreen(screen->Form())), 4);
    CurrentTrader = itemTrader{};
}

// The back-office order manager of the firm's administrator: Manager > Orders, then
// Filter; the header and the order rows as the screen shows them.
TEST_F(XvfbGrab, OrderManager)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));

    auto* manager = OpenSingle<frmAdmOrders>(32800, "frmAdmOrders", QRect(0, 0, 1020, 600));
    ASSERT_TRUE(manager);
    viewAdmOrders& view = *manager->Orders();
    // The list stays empty until the filter button, number 1156, is pressed. With the inputs left
    // as they are, the seed's orders come through, at least two and the header.
    QTest::mouseClick(view.Button(1156), Qt::LeftButton); // Filter
    ASSERT_GT(view.Grid()->GetRowCount(), 2);
    view.OnFit();
    GrabDrawn(*manager->SubWindow(), 4, "order-manager.png");
    // The header row and the first order row are drawn.
    QRect header, first;
    ASSERT_TRUE(view.Grid()->GetCellRect(0, 4, header));
    ASSERT_TRUE(view.Grid()->GetCellRect(1, 4, first));
    // Header and first row are cut from a second grab, taken of the grid alone. Its cell
    // rectangles can be used there without mapping them to the window.
    const QImage grid = GrabFromScreen(*view.Grid());
    EXPECT_GT(DistinctColours(grid.copy(header)), 1);
    EXPECT_GT(DistinctColours(grid.copy(first)), 1);
    CurrentTrader = itemTrader{};
}

// The back-office ticket manager of the firm's administrator: Manager > Tickets,
// Refresh, then Filter; the header and the ticket rows as the screen shows them.
TEST_F(XvfbGrab, AdminTickets)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));

    auto* manager = OpenSingle<frmAdmTickets>(32807, "frmAdmTickets", QRect(0, 0, 1020, 600));
    ASSERT_TRUE(manager);
    ViewAdmTickets& view = *manager->Tickets();
    QTest::mouseClick(view.Button(ViewAdmTickets::kRefreshId), Qt::LeftButton);
    // The number is taken from the seed itself, so the case still holds when tickets are added to
    // it. The tickets are requested with the Refresh button and arrive later, hence the wait
    // before the filter.
    const int seeded = static_cast<int>(DemoFirmSeed().tickets.size());
    ASSERT_TRUE(QTest::qWaitFor([seeded] { return GetTicketCount() == seeded; }, kTestWaitMs));
    QTest::mouseClick(view.Button(1156), Qt::LeftButton); // Filter
    ASSERT_GT(view.Grid()->GetRowCount(), 2);
    view.OnFit();
    GrabDrawn(*manager->SubWindow(), 4, "admin-tickets.png");
    // The header row and the first ticket row are drawn.
    QRect header, first;
    ASSERT_TRUE(view.Grid()->GetCellRect(0, ViewAdmTickets::kSymbol, header));
    ASSERT_TRUE(view.Grid()->GetCellRect(1, ViewAdmTickets::kSymbol, first));
    const QImage grid = GrabFromScreen(*view.Grid());
    EXPECT_GT(DistinctColours(grid.copy(header)), 1);
    EXPECT_GT(DistinctColours(grid.copy(first)), 1);
    // The ticket records are global and not tied to the screen, so they are removed before the
    // next case logs on.
    DeleteAllTicketsAndIndex();
    CurrentTrader = itemTrader{};
}

// Manager > Tickets as the firm's administrator, the hidden CreateUpload pressed
// through the view: the clearing upload dialog with its Route Replace grid.
TEST_F(XvfbGrab, UploadDialog)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    auto* manager = OpenSingle<frmAdmTickets>(32807, "frmAdmTickets", QRect(0, 0, 1020, 600));
    ASSERT_TRUE(manager);

    bool shown = false;
    // A local timer is enough, because OnCreateUpload returns only after the dialog has closed. It
    // is stopped in the handler and needs no deleteLater.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<DlgUploadFile*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        shown = true;
        // A route and a flag are written into the first row, so the saved picture shows the grid
        // in use. The header cell is checked on its own, since the dialog's other controls would
        // already satisfy the colour count.
        dialog->Routes()->Grid()->SetItemText(1, 0, "MMKR");
        dialog->Routes()->Grid()->SetItemText(1, 2, "i");
        GrabDrawn(*dialog, 4, "upload-dialog.png");
        QRect cell;
        EXPECT_TRUE(dialog->Routes()->Grid()->GetCellRect(0, 0, cell));
        EXPECT_GT(DistinctColours(GrabFromScreen(*dialog->Routes()->Grid()).copy(cell)), 1);
        dialog->reject();
    });
    poll.start();
    manager->Tickets()->OnCreateUpload();
    EXPECT_TRUE(shown);
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// The back-office position manager of the firm's administrator: Manager > Position, the
// positions of ALC02 with the quote server's bid and ask; the short's "-300" in its
// dark red.
TEST_F(XvfbGrab, AdminPositions)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The position has to be in the client before the filter is pressed; the filter picks from
    // what is there. The 3 is the type of a short position.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1002, "IBM", 3) != nullptr; }, kTestWaitMs));

    auto* manager = OpenSingle<frmPosition>(32799, "frmPosition", QRect(0, 0, 1020, 420));
    ASSERT_TRUE(manager);
    viewPosition& view = *manager->Positions();
    view.FilterPanel().Account()->setText(QStringLiteral("ALC02"));
    QTest::mouseClick(view.Button(1156), Qt::LeftButton); // Filter
    // The row is looked up by account, symbol and type, and a missing one ends the case before the
    // row number is used for the waits below.
    const int row = view.RowOfPosition(1002, "IBM", 3);
    ASSERT_GT(row, 0);
    CGridCtrl& grid = *view.Grid();
    // The row's quote is held from its first row; its level 1 reaches the row within a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("IBM", 0); }, kTestWaitMs));
    // A quote is sent only after the subscription has been seen. Bid and ask are chosen as 139.5
    // and 140.25, values the exact text comparison below can recognise.
    ASSERT_TRUE(quote.SendLevel1("IBM", 139.5, 140.25, 140, 139));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return grid.GetItemText(row, admpositions::kBid) == "139.5" &&
                   grid.GetItemText(row, admpositions::kAsk) == "140.25";
        },
        kTestWaitMs));
    EXPECT_EQ(grid.GetItemText(row, admpositions::kShares), "-300");
    EXPECT_EQ(grid.GetItemText(row, admpositions::kUnrealized), "-75.00"); // (140 - 140.25) x 300
    grid.AutoSizeColumns();
    GrabDrawn(*manager->SubWindow(), 4, "admin-positions.png");
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, admpositions::kShares, cell));
    const QImage shares = GrabFromScreen(grid).copy(cell);
    bool darkRed = false;
    // Searches the cell for one pixel of dark red: red above 90 with green and blue below 60.
    // White and grey fail because their green is as high as their red.
    for (int y = 0; y < shares.height(); ++y)
        for (int x = 0; x < shares.width(); ++x) {
            const QColor c(shares.pixel(x, y));
            darkRed = darkRed || (c.red() > 90 && c.green() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(darkRed) << "the short's shares in the short colour";
    QRect bid;
    ASSERT_TRUE(grid.GetCellRect(row, admpositions::kBid, bid));
    EXPECT_GT(DistinctColours(GrabFromScreen(grid).copy(bid)), 1);
    CurrentTrader = itemTrader{};
}

} // namespace

namespace {

// The back-office trade manager of the firm's administrator: Manager > Trades, then
// Filter; the header and bob's fills with their liquidity marks as the screen shows them.
TEST_F(XvfbGrab, AdminTrades)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    const size_t fills = DemoFirmSeed().fills.size();
    // The fills come in after the logon. Their number is taken from the seed, and the filtered
    // list must then hold exactly that many rows and the header.
    ASSERT_TRUE(QTest::qWaitFor([fills] { return GetTradeCount() == static_cast<int>(fills); }, kTestWaitMs));

    auto* manager = OpenSingle<frmAdmTrades>(32801, "frmAdmTrades", QRect(0, 0, 1020, 600));
    ASSERT_TRUE(manager);
    viewAdmTrades& view = *manager->Trades();
    QTest::mouseClick(view.Button(1156), Qt::LeftButton); // Filter
    ASSERT_EQ(view.Grid()->GetRowCount(), static_cast<int>(fills) + 1);
    view.OnFit();
    GrabDrawn(*manager->SubWindow(), 4, "admin-trades.png");
    // The header row and the first fill's route with its mark are drawn.
    QRect header, first;
    ASSERT_TRUE(view.Grid()->GetCellRect(0, admtrades::kRoute, header));
    ASSERT_TRUE(view.Grid()->GetCellRect(1, admtrades::kRoute, first));
    // The mark is the last character of the route text, plus or minus. Either will do, as the case
    // checks that a mark is there and not which one the first fill has.
    EXPECT_TRUE(view.Grid()->GetItemText(1, admtrades::kRoute).endsWith(QLatin1Char('+')) ||
                view.Grid()->GetItemText(1, admtrades::kRoute).endsWith(QLatin1Char('-')));
    const QImage grid = GrabFromScreen(*view.Grid());
    EXPECT_GT(DistinctColours(grid.copy(header)), 1);
    EXPECT_GT(DistinctColours(grid.copy(first)), 1);
    DeleteAllTrades();
    CurrentTrader = itemTrader{};
}

} // namespace

#include "client/backoffice/bank/frmBankAcctConfig.h"
#include "client/backoffice/bank/frmFlatoutNew.h"
#include "client/backoffice/bank/viewBankAcctConfig.h"
#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/backoffice/exposure/frmAdmSymExpo.h"
#include "client/backoffice/exposure/viewAdmSymExpo.h"
#include "client/backoffice/routes/ViewRouteCfg.h"
#include "client/backoffice/routes/frmRouteCfg.h"
#include "records/itemBankAccount.h"

namespace {

// Manager > More > Symbol Exposure after Show All, drilled into IBM: the main grid and
// the long grid with the quote server's prices.
TEST_F(XvfbGrab, SymbolExposure)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    auto* screen = OpenSingle<frmAdmSymExpo>(33315, "frmAdmSymExpo", QRect(0, 0, 1100, 560));
    ASSERT_TRUE(screen);
    viewAdmSymExpo& view = *screen->Exposure();
    // Opening the screen subscribes to the symbols held. Once the server has seen that, the prices
    // are sent, and the case waits for the last price to reach the record, because Show All works
    // with what is there at that moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("IBM", 0); }, kTestWaitMs));
    quote.SendLevel1("IBM", 139.9, 140.1, 140.0, 139.5);
    quote.SendLevel1("MSFT", 100.9, 101.1, 101.0, 100.5);
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("IBM", 0) && GetIssueInfo("IBM", 0)->last == 140.0; }, kTestWaitMs));
    QTest::mouseClick(view.Button(viewAdmSymExpo::Command::ShowAll), Qt::LeftButton);
    // The row depends on how the grid is sorted, so it is searched for. If the symbol is missing,
    // `ibm` stays -1 and the ASSERT stops the case.
    int ibm = -1;
    for (int row = 1; row < view.MainGrid().GetRowCount(); ++row)
        if (view.MainGrid().GetItemText(row, viewAdmSymExpo::kSymbol) == "IBM")
            ibm = row;
    ASSERT_GT(ibm, 0);
    // Setting the focus cell does not by itself bring up the details here; the handler is called
    // directly. The long grid then has the header and one position.
    view.MainGrid().SetFocusCell(ibm, viewAdmSymExpo::kSymbol);
    view.OnMainItemChanged();
    ASSERT_EQ(view.LongGrid().GetRowCount(), 2);
    GrabDrawn(*screen->SubWindow(), 4, "symbol-exposure.png");
    QRect price;
    ASSERT_TRUE(view.LongGrid().GetCellRect(1, viewAdmSymExpo::kPosPrice, price));
    EXPECT_GT(DistinctColours(GrabFromScreen(view.LongGrid()).copy(price)), 1);
    // The exposure list is global, as is the current trader, so both are cleared for the next
    // case.
    FreeExposureList();
    CurrentTrader = itemTrader{};
}

// Manager > Extra > Route Config: the two tables in the list and the regular one's rows.
TEST_F(XvfbGrab, RouteConfig)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The screen shows the route tables as the client has them, so they must be loaded before it
    // opens; otherwise the row count below would be that of an empty table.
    ASSERT_TRUE(QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs));
    auto* screen = OpenSingle<frmRouteCfg>(33302, "frmRouteCfg", QRect(0, 0, 780, 440));
    ASSERT_TRUE(screen);
    ASSERT_GT(screen->Routes()->Grid().GetRowCount(), 2);
    GrabDrawn(*screen->SubWindow(), 4, "route-config.png");
    CurrentTrader = itemTrader{};
}

// The bank-account list, made by its class (no command opens it).
TEST_F(XvfbGrab, BankAccounts)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The bank accounts arrive after the logon, and the list takes them as it is made. One account
    // and the header give the 2 rows asserted below.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindBankAccount(1, false) != nullptr; }, kTestWaitMs));
    auto* screen =
        dynamic_cast<frmBankAcctConfig*>(theApp.Screens()->Create(*FindScreenByClass("frmBankAcctConfig")));
    ASSERT_TRUE(screen);
    screen->SubWindow()->setGeometry(0, 0, 545, 315);
    ASSERT_EQ(screen->BankAccounts()->Grid().GetRowCount(), 2);
    GrabDrawn(*screen->SubWindow(), 4, "bank-accounts.png");
    DeleteAllBankAccounts();
    CurrentTrader = itemTrader{};
}

// The flat-out switch screen, made by its class.
TEST_F(XvfbGrab, FlatOut)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // No placing helper fits here, since OpenSingle needs a command. The screen is made from its
    // definition, and the cast gives null if another class came back.
    auto* screen = dynamic_cast<frmFlatoutNew*>(theApp.Screens()->Create(*FindScreenByClass("frmFlatoutNew")));
    ASSERT_TRUE(screen);
    screen->SubWindow()->setGeometry(0, 0, 300, 140);
    GrabDrawn(*screen->SubWindow(), 4, "flat-out.png");
    CurrentTrader = itemTrader{};
}

// A history report of alice's (Trade > Historical Data): her account ALC01, the last
// three days of the demo history, Filter; the dark grid with the rows of the answer.
template <class Frame>
void GrabHistory(Frame& screen, const std::function<void(QWidget&)>& grab)
{
    // Works for the four history screens, which differ in their frame class but share the report
    // view. The picture is left to the caller's function, because the grab helpers belong to the
    // fixture and this is a free function.
    HistoryReportView& view = *screen.Report();
    view.AccountEdit()->setText(QStringLiteral("ALC01"));
    const std::time_t now = GetMarketTimer().Now();
    // The range ends now and begins 3 x 86400 = 259200 seconds earlier. It is counted from the
    // market timer's time and not from the system clock.
    SetPickerTime(*view.FromPicker(), now - 3 * 86400);
    SetPickerTime(*view.ToPicker(), now);
    view.Button(HistoryReportView::kFilterId)->click();
    // The report comes from the server, so the rows exist only when the view no longer waits. A
    // failed ASSERT leaves this function, not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsWaiting(); }, kTestWaitMs));
    ASSERT_GT(view.Grid()->GetRowCount(), 2);
    view.OnFit();
    QApplication::processEvents();
    grab(*screen.SubWindow());
    // The header row and the first data row are drawn.
    QRect header, first;
    ASSERT_TRUE(view.Grid()->GetCellRect(0, 2, header));
    ASSERT_TRUE(view.Grid()->GetCellRect(1, 2, first));
    const QImage grid = GrabFromScreen(*view.Grid());
    EXPECT_GT(DistinctColours(grid.copy(header)), 1);
    EXPECT_GT(DistinctColours(grid.copy(first)), 1);
}

TEST_F(XvfbGrab, OrderHistory)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "alice", "alice1"));
    auto* screen = OpenSingle<frmHisOrders>(33297, "frmHisOrders", QRect(0, 0, 1020, 560));
    ASSERT_TRUE(screen);
    // The lambda hands in the fixture's GrabDrawn with this screen's file name. The other three
    // history cases do the same with theirs.
    GrabHistory(*screen, [this](QWidget& window) { GrabDrawn(window, 4, "order-history.png"); });
    CurrentTrader = itemTrader{};
}

TEST_F(XvfbGrab, TradeHistory)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "alice", "alice1"));
    auto* screen = OpenSingle<frmHisTrades>(33296, "frmHisTrades", QRect(0, 0, 1020, 560));
    ASSERT_TRUE(screen);
    GrabHistory(*screen, [this](QWidget& window) { GrabDrawn(window, 4, "trade-history.png"); });
    CurrentTrader = itemTrader{};
}

TEST_F(XvfbGrab, TicketHistory)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "alice", "alice1"));
    auto* screen = OpenSingle<frmHisTickets>(33299, "frmHisTickets", QRect(0, 0, 1020, 560));
    ASSERT_TRUE(screen);
    GrabHistory(*screen, [this](QWidget& window) { GrabDrawn(window, 4, "ticket-history.png"); });
    CurrentTrader = itemTrader{};
}

TEST_F(XvfbGrab, PositionHistory)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "alice", "alice1"));
    auto* screen = OpenSingle<frmHisPosition>(33298, "frmHisPosition", QRect(0, 0, 1020, 560));
    ASSERT_TRUE(screen);
    GrabHistory(*screen, [this](QWidget& window) { GrabDrawn(window, 4, "position-history.png"); });
    CurrentTrader = itemTrader{};
}

// Manager > Confirm Orders as the administrator: alice's large order waits for
// confirmation, its row drawn in the buy colour.
TEST_F(XvfbGrab, ConfirmOrders)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::Seed seed = DemoFirmSeed();
    testserver::SeedOrder held;
    held.id = 3101;
    held.traderId = 101;
    held.accountId = 1001;
    held.route = "ARCA";
    held.symbol = "NOVA";
    // The order is open, a buy, and marked as waiting for confirmation. The last bit is what
    // brings it into this list; with leaves equal to the quantity it has not been filled.
    held.status = itemOrder::kOpen | itemOrder::kBuy | itemOrder::kConfirming;
    held.qty = held.leaves = 12000;
    held.price = 10.4;
    seed.orders.push_back(held);
    testserver::OrderTestServer order(seed);
    testserver::QuoteTestServer quote(seed);
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return FindOrder(3101) != nullptr; }, kTestWaitMs));

    auto* screen = OpenSingle<frmAdmConfirmOrders>(33214, "frmAdmConfirmOrders", QRect(0, 0, 980, 400));
    ASSERT_TRUE(screen);
    viewAdmConfirmOrders& view = *screen->Confirmations();
    // The row is found by the order number given in the seed. The seed may hold other orders, so
    // its place in the list is not taken for granted.
    const int row = view.RowOf(3101);
    ASSERT_GT(row, 0);
    view.OnFit();
    GrabDrawn(*screen->SubWindow(), 4, "confirm-orders.png");
    // The symbol cell's text is drawn in navy.
    QRect cell;
    ASSERT_TRUE(view.Grid()->GetCellRect(row, confirmorders::kSymbol, cell));
    const QImage text = GrabFromScreen(*view.Grid()).copy(cell);
    bool navy = false;
    // Both loops end as soon as one navy pixel is found: blue above 90 with red and green below
    // 70. White text background fails because its red and green are high.
    for (int y = 0; y < text.height() && !navy; ++y)
        for (int x = 0; x < text.width() && !navy; ++x) {
            const QColor pixel = text.pixelColor(x, y);
            navy = pixel.blue() > 90 && pixel.red() < 70 && pixel.green() < 70;
        }
    EXPECT_TRUE(navy);
    CurrentTrader = itemTrader{};
}

// Manager > Symbol Information as the administrator: the demo firm's security records
// in "All Symbol List".
TEST_F(XvfbGrab, SymbolInformation)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return FindSecInfo("HALTD") != nullptr; }, kTestWaitMs));
    auto* screen = OpenSingle<frmAdmSecInfo>(33339, "frmAdmSecInfo", QRect(0, 0, 1000, 520));
    ASSERT_TRUE(screen);
    viewAdmSecInfo& view = *screen->SecInfoView();
    // The ninth entry of the box, index 8, lists all symbols. Choosing it does not search by
    // itself in this case; OnSearch is called after it, and 13 rows with the header are expected
    // from the demo data.
    view.findChild<QComboBox*>(QStringLiteral("2093"))->setCurrentIndex(8);
    view.OnSearch();
    ASSERT_EQ(view.Grid().GetRowCount(), 13);
    GrabDrawn(*screen->SubWindow(), 4, "symbol-information.png");
    QRect first;
    ASSERT_TRUE(view.Grid().GetCellRect(1, viewAdmSecInfo::kSymbol, first));
    EXPECT_GT(DistinctColours(GrabFromScreen(view.Grid()).copy(first)), 1);
    CurrentTrader = itemTrader{};
}

// Command 32858 as the administrator: the security control dialog with GADG loaded.
TEST_F(XvfbGrab, SecurityControl)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    bool loaded = false;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = dynamic_cast<dlgSecurityControl*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        dialog->findChild<QLineEdit*>(QStringLiteral("1054"))->setText(QStringLiteral("GADG"));
        dialog->OnLoad();
        auto* size = dialog->findChild<QLineEdit*>(QStringLiteral("1353"));
        // The load asks the server, so the answer is awaited inside the handler while the dialog
        // is still open. The size box showing "0" is the sign that it has arrived. The timer was
        // stopped before, as this wait processes events.
        loaded = QTest::qWaitFor([size] { return size->text() == QLatin1String("0"); }, kTestWaitMs);
        GrabDrawn(*dialog, 4, "security-control.png");
        dialog->reject();
    });
    poll->start();
    theApp.OnCommand(32858);
    EXPECT_TRUE(loaded);
    CurrentTrader = itemTrader{};
}

// Command 32942 as the administrator: the server's untradable list.
TEST_F(XvfbGrab, SymbolLists)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    bool listed = false;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = dynamic_cast<dlgUntradableList*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        // The list is requested when the dialog opens. The wait for its 2 rows runs in the timer's
        // handler, and its outcome is kept for the check after the dialog has closed.
        listed = QTest::qWaitFor([dialog] { return dialog->Grid()->GetRowCount() == 2; }, kTestWaitMs);
        GrabDrawn(*dialog, 4, "symbol-lists.png");
        QRect first;
        EXPECT_TRUE(dialog->Grid()->GetCellRect(0, 0, first));
        EXPECT_GT(DistinctColours(GrabFromScreen(*dialog->Grid()).copy(first)), 1);
        dialog->reject();
    });
    poll->start();
    theApp.OnCommand(32942);
    EXPECT_TRUE(listed);
    CurrentTrader = itemTrader{};
}

// Runs `command` as the administrator and grabs its modal dialog of type D once shown.
template <class D>
bool GrabModalDialog(int command, const std::function<void(D&)>& grab)
{
    // Packs the pattern used above for one modal dialog: the timer starts first, the command
    // blocks, the handler calls `grab` and then closes the dialog. The captured locals stay valid
    // because OnCommand does not return before that. The result tells the caller whether the
    // dialog came up, which `grab` alone could not.
    bool shown = false;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        shown = true;
        grab(*dialog);
        dialog->reject();
    });
    poll->start();
    theApp.OnCommand(command);
    return shown;
}

// Command 32863 as the administrator: the order-audit dialog with its Route Replace box.
TEST_F(XvfbGrab, AuditDialog)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The type must be named, as it cannot be deduced from the lambda. The checks in it run while
    // the dialog is open; the reject is left to the helper.
    EXPECT_TRUE(GrabModalDialog<DlgAuditReport>(32863, [this](DlgAuditReport& dialog) {
        dialog.Routes()->Grid()->SetItemText(1, 0, "MLCO");
        dialog.Routes()->Grid()->SetItemText(1, 2, "I");
        GrabDrawn(dialog, 4, "audit-dialog.png");
        QRect cell;
        EXPECT_TRUE(dialog.Routes()->Grid()->GetCellRect(0, 0, cell));
        EXPECT_GT(DistinctColours(GrabFromScreen(*dialog.Routes()->Grid()).copy(cell)), 1);
    }));
    CurrentTrader = itemTrader{};
}

// Command 32827 as the administrator: the reports dialog.
TEST_F(XvfbGrab, ReportsDialog)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // This dialog has nothing to fill in, so the picture with more than 4 colours is the whole
    // check, together with the fact that the command opened it.
    EXPECT_TRUE(GrabModalDialog<DlgReports>(32827, [this](DlgReports& dialog) {
        GrabDrawn(dialog, 4, "reports-dialog.png");
    }));
    CurrentTrader = itemTrader{};
}

} // namespace

#include "client/backoffice/allocation/AllocOrderList.h"
#include "client/backoffice/allocation/AllocationColumns.h"
#include "client/backoffice/allocation/AllocationGrid.h"
#include "client/backoffice/allocation/frmAdmAllocate.h"
#include "client/backoffice/allocation/viewAdmAllocate.h"

namespace {

// Manager > Trade Allocation as the administrator: Search, the demo's GADG order loaded;
// the order list and the allocation grid with its Unallocated row.
TEST_F(XvfbGrab, TradeAllocation)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    const size_t fills = DemoFirmSeed().fills.size();
    // The allocation works on the day's fills, so all of them must have arrived before the search.
    // The search by symbol then finds one order, which with the header makes 2 rows.
    ASSERT_TRUE(QTest::qWaitFor([fills] { return GetTradeCount() == static_cast<int>(fills); }, kTestWaitMs));

    auto* screen = OpenSingle<frmAdmAllocate>(33171, "frmAdmAllocate", QRect(0, 0, 1020, 640));
    ASSERT_TRUE(screen);
    viewAdmAllocate& view = *screen->Allocate();
    view.Orders()->SetInputs({}, QStringLiteral("GADG"), {}, {});
    QTest::mouseClick(view.Orders()->Button(AllocOrderList::kSearch), Qt::LeftButton);
    ASSERT_EQ(view.Orders()->Grid()->GetRowCount(), 2);
    // The double click is delivered by calling the handler for row 1. It loads the order into the
    // other grid, where the whole quantity, 400, first stands in the "Unallocated" row.
    view.OnOrderDblClk(1);
    ASSERT_EQ(view.Allocations()->Grid()->GetItemText(1, allocation::kAccount), QStringLiteral("Unallocated"));
    EXPECT_EQ(view.Allocations()->Grid()->GetItemText(1, allocation::kQty), QStringLiteral("400"));
    GrabDrawn(*screen->SubWindow(), 4, "trade-allocation.png");
    QRect unallocated;
    ASSERT_TRUE(view.Allocations()->Grid()->GetCellRect(1, allocation::kAccount, unallocated));
    EXPECT_GT(DistinctColours(GrabFromScreen(*view.Allocations()->Grid()).copy(unallocated)), 1);
    DeleteAllTrades();
    CurrentTrader = itemTrader{};
}

} // namespace

#include "client/backoffice/deals/DealRouteColumns.h"
#include "client/backoffice/deals/frmDealEdit.h"
#include "client/backoffice/deals/viewDeal.h"
#include "client/backoffice/links/AcctLinkColumns.h"
#include "client/backoffice/links/frmAcct_Access.h"
#include "client/backoffice/links/viewAcct_Access.h"
#include "records/StatusText.h"
#include "records/itemDeal.h"

#include <algorithm>
#include <map>

namespace {

// The colour most pixels of a grid cell have: its background.
QColor CellBackground(const QImage& cell)
{
    // Counts each colour without its alpha byte and takes the one seen most often. In a cell the
    // background covers more pixels than the text, so this gives the background even when the text
    // is smoothed. An empty picture gives an invalid QColor, which equals none of the expected
    // ones.
    std::map<QRgb, int> counts;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            ++counts[cell.pixel(x, y) & 0xFFFFFF];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

// Manager > More > Deal Edit as the administrator, deal 7 shown: its own INET entry
// white where it sets a value and grey where it inherits from deal 5, deal 5's EDGX
// row grey.
TEST_F(XvfbGrab, DealEdit)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The deals are made in the client's records directly and not sent by a server. Deal 5 has two
    // routes; deal 7 names it as its default and has one route of its own, which sets the ticket
    // price and leaves the execution price to deal 5.
    itemDeal* base = FindOrCreateDeal(5);
    CopyText(base->name, "BASE");
    itemDealRoute edgx;
    CopyText(edgx.name, "EDGX");
    edgx.perTicket = 0.25;
    itemDealRoute inherited;
    CopyText(inherited.name, "INET");
    inherited.perExecution = 0.1;
    base->AddRoute(edgx, true);
    base->AddRoute(inherited, true);
    itemDeal* child = FindOrCreateDeal(7);
    CopyText(child->name, "CHILD");
    child->defaultDeal = 5;
    itemDealRoute own;
    CopyText(own.name, "INET");
    own.perTicket = 0.35;
    child->AddRoute(own, true);

    theApp.OnCommand(32797);
    auto* screen = FirstScreen<frmDealEdit>("frmDealEdit");
    ASSERT_TRUE(screen);
    screen->SubWindow()->setGeometry(0, 0, 1000, 600);
    viewDeal& view = screen->View();
    const int index = view.IdCombo()->findData(7);
    ASSERT_GE(index, 0);
    view.IdCombo()->setCurrentIndex(index);
    // The handler is called as well as the index being set, so the deal is loaded even if the box
    // already stood on this entry.
    view.OnIdSelected(index);
    CGridCtrl& grid = view.Grid();
    ASSERT_EQ(grid.GetItemText(3, dealroutes::kPath), QStringLiteral("EDGX"));
    GrabDrawn(*screen->SubWindow(), 4, "deal-edit.png");
    const QImage image = GrabFromScreen(grid);
    const auto background = [&](int row, int col) {
        QRect cell;
        EXPECT_TRUE(grid.GetCellRect(row, col, cell));
        // One pixel is taken off on each side, which keeps the grid lines out of the count.
        return CellBackground(image.copy(cell.adjusted(1, 1, -1, -1)));
    };
    // The route of deal 7 shows both colours in one row: white for the ticket price it sets, grey
    // for the execution price it lacks. Row 3 is inherited as a whole, so both its path and its
    // value are grey.
    EXPECT_EQ(background(1, dealroutes::kPerTicket), QColor(255, 255, 255));
    EXPECT_EQ(background(1, dealroutes::kPerExecution), QColor(200, 200, 200));
    EXPECT_EQ(background(3, dealroutes::kPath), QColor(200, 200, 200));
    EXPECT_EQ(background(3, dealroutes::kPerTicket), QColor(200, 200, 200));
    DeleteAllDeals();
    CurrentTrader = itemTrader{};
}

// Manager > Account Link as the administrator: every link of the firm listed and
// alice's ALC01 link in the editor.
TEST_F(XvfbGrab, AccountLinks)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAcctLink(101, 1001) != nullptr; }, kTestWaitMs));

    auto* screen = OpenSingle<frmAcct_Access>(32796, "frmAcct_Access", QRect(0, 0, 1000, 480));
    ASSERT_TRUE(screen);
    viewAcct_Access& view = screen->View();
    view.OnFilter(); // the editor is clear: every link
    CGridCtrl& grid = view.Grid();
    ASSERT_GT(grid.GetRowCount(), 2);
    // The pair of trader and account is put into the editor after the filter has run. Done the
    // other way round, the filter would take the editor's content and list that one link.
    view.SetPair(101, 1001, true);
    ASSERT_EQ(view.TraderEdit()->text(), QStringLiteral("alice"));
    GrabDrawn(*screen->SubWindow(), 4, "account-links.png");
    QRect header, first;
    ASSERT_TRUE(grid.GetCellRect(0, acctlinks::kTrader, header));
    ASSERT_TRUE(grid.GetCellRect(1, acctlinks::kTrader, first));
    const QImage image = GrabFromScreen(grid);
    EXPECT_GT(DistinctColours(image.copy(header)), 1);
    EXPECT_GT(DistinctColours(image.copy(first)), 1);
    CurrentTrader = itemTrader{};
}

} // namespace

#include "client/shell/DialogRegistry.h"
#include "client/shell/DlgAbout.h"
#include "client/shell/DlgLogout.h"

namespace {

// The login dialog names the line it logs on to; Help > About shows the program and
// its version.
TEST_F(XvfbGrab, LoginServerLineAndAbout)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(GrabSeed());
    testserver::QuoteTestServer quote(GrabSeed());
    ASSERT_TRUE(order.Listen() && quote.Listen());
    order.SetQuoteServerPort(quote.Port());
    QString server;
    bool serverEnabled = false;
    QImage login;
    // Written out here and not taken from LogOn, because the server box has to be read while the
    // dialog is open and before anything is typed. The runner stays in force for this StartApp
    // only.
    loginRunner = [&](DlgLogin& dialog) {
        dialog.show();
        server = dialog.serverCombo->currentText();
        serverEnabled = dialog.serverCombo->isEnabled();
        login = GrabFromScreen(dialog);
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    };
    const std::string line = "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
    StartApp({{"<SERVERS>\n        <content></content>", "<SERVERS>\n        <content>" + line + "</content>"}});
    // The box shows the address and the order port of the configured line. The port is chosen at
    // run time, so the expected text is put together from it.
    EXPECT_EQ(server, QStringLiteral("127.0.0.1:%1").arg(order.Port()));
    EXPECT_TRUE(serverEnabled);
    EXPECT_GT(DistinctColours(login), 10);
    SaveGrab(login, dir.Path(), "login-server.png");

    QImage about;
    QString version;
    // The runner takes the place of executing a modal dialog, so the test can show it, read the
    // version and grab it without a timer. SetModalRunner hands back the former one, which is set
    // again right after the trigger.
    const ModalRunner previous = SetModalRunner([&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, kTestWaitMs));
        version = dynamic_cast<DlgAbout&>(dialog).versionLabel->text();
        about = GrabFromScreen(dialog);
        return int(QDialog::Accepted);
    });
    frame->Action(57664)->trigger();
    SetModalRunner(previous);
    EXPECT_EQ(version, "Version 4.0.0.0");
    ASSERT_FALSE(about.isNull());
    EXPECT_GT(DistinctColours(about), 3);
    SaveGrab(about, dir.Path(), "about.png");
}

// After alice logs out and mark logs on, the trade manager left open shows nothing of
// alice's.
TEST_F(XvfbGrab, SecondLogonShowsNoRowsOfTheFirst)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    // The two users are kept apart on purpose: different branches, accounts, links and order
    // symbols. A symbol found in a grid therefore tells whose data it is.
    testserver::Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::ParseSeed("firm DEMO\nbranch 1 NY open 1000000 0 0 NY\nbranch 2 LA open 1000000 0 0 LA\n"
                                      "user alice alice1 trader 101 1 Alice Archer\nuser mark mark1 manager 201 2 Mark Mills\n"
                                      "account 1001 ALX01 1 open margin 0 0\naccount 2001 MRK01 2 open margin 0 0\n"
                                      "link 101 1001 EOT 0\nlink 201 2001 ELT 0\n"
                                      "order 11 101 1001 ARCA ALXSYM B 100 10.00 DAY\n"
                                      "order 12 201 2001 ARCA MRKSYM B 100 10.00 DAY\n",
                                      seed, error))
        << error;
    testserver::OrderTestServer order(seed);
    testserver::QuoteTestServer quote(seed);
    ASSERT_TRUE(LogOn(order, quote));
    auto* manager = OpenSingle<frmOrders>(32802, "frmOrders", QRect(0, 0, 900, 260));
    ASSERT_TRUE(manager);
    // Searches every cell of every grid in every open screen, and looks for the text anywhere in
    // the cell. Its answer "no" thus covers the open screens as a whole and not just the trade
    // manager.
    const auto shows = [](const char* part) {
        for (ScreenFrame* screen : theApp.Screens()->Frames())
            for (const CGridCtrl* grid : screen->findChildren<CGridCtrl*>())
                for (int row = 0; row < grid->GetRowCount(); ++row)
                    for (int col = 0; col < grid->GetColumnCount(); ++col)
                        if (grid->GetItemText(row, col).contains(QLatin1String(part)))
                            return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("ALXSYM"); }, kTestWaitMs));

    // The logout dialog is not shown; its OK handler is called directly. The second logon starts
    // only once the connection is closed, so that it does not meet the first one still ending.
    DlgLogout logout(frame);
    logout.OnOK();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsOpen(); }, kTestWaitMs));
    theApp.loginRunner = [](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("mark");
        dialog.passwordEdit->setText("mark1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs));
    };
    theApp.OnLogon();
    // The second user's order is waited for first. Only then does the absence of the first user's
    // symbol mean something, as the grid has been filled anew and is not just empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("MRKSYM"); }, kTestWaitMs));
    EXPECT_FALSE(shows("ALXSYM"));
    frame->OnTimer(CMainFrame::kReopenLoginTimer);
    GrabDrawn(*frame, 10, "second-logon.png");
}

} // namespace

#include "client/backoffice/reconcile/DlgLoadData.h"
#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "client/backoffice/reconcile/dlgPositionCheck.h"
#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"
#include "records/itemPosition.h"

namespace {

// Manager > More > PositionCheck as the administrator against the shipped comma sample
// (with the shipped account filter): one row in each of the three lists.
TEST_F(XvfbGrab, PositionCheck)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(4002, "MSFT", 1) != nullptr; }, kTestWaitMs));
    // The filter file is written before the dialog opens. It names the accounts to be compared, so
    // the counts below depend on these four lines.
    dir.WriteFile("PosCheckAccFilter.txt", "DSK01\nALC02\nBOB02\nBOB03\n");
    EXPECT_TRUE(GrabModalDialog<dlgPositionCheck>(32864, [this](dlgPositionCheck& dialog) {
        dialog.SourceBox()->setCurrentText("North");
        // Replaces the file chooser, which would otherwise open and wait for a user. The
        // comparison then reads the sample, and each list has the header and one row.
        dialog.pickOpenFile = [](const QString&, const QString&) {
            return QStringLiteral(VARENTA_SAMPLES_DIR "positions-comma.txt");
        };
        dialog.OnCompare();
        EXPECT_EQ(dialog.MismatchGrid()->Grid()->GetRowCount(), 2);
        EXPECT_EQ(dialog.OwnOnlyGrid()->Grid()->GetRowCount(), 2);
        EXPECT_EQ(dialog.FileOnlyGrid()->Grid()->GetRowCount(), 2);
        GrabDrawn(dialog, 4, "position-check.png");
    }));
    CurrentTrader = itemTrader{};
}

// Manager > Extra > Corporate Action with the shipped sample imported.
TEST_F(XvfbGrab, CorporateAction)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    EXPECT_TRUE(GrabModalDialog<dlgUpdateStockInfor>(33294, [this](dlgUpdateStockInfor& dialog) {
        // The file chooser is replaced in the same way. After the import the grid has 3 rows, the
        // header and two from the sample.
        dialog.pickImportFile = [] { return QStringLiteral(VARENTA_SAMPLES_DIR "corporate-action.txt"); };
        dialog.OnImport();
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 3);
        GrabDrawn(dialog, 4, "corporate-action.png");
    }));
    CurrentTrader = itemTrader{};
}

// Manager > Extra > Load History.
TEST_F(XvfbGrab, LoadHistory)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The limit is 2 colours here and not 4 as for the other dialogs, since this one has little on
    // it beside its controls.
    EXPECT_TRUE(GrabModalDialog<DlgLoadData>(32866, [this](DlgLoadData& dialog) {
        GrabDrawn(dialog, 2, "load-history.png");
    }));
    CurrentTrader = itemTrader{};
}

} // namespace

#include "client/backoffice/allocation/FirmAccount.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/dlgAdmTradeComb.h"
#include "client/backoffice/allocation/dlgTradeCombination.h"
#include "client/backoffice/allocation/frmAdmAvgPriceAllocation.h"
#include "client/backoffice/allocation/frmAdmBPAllocate.h"
#include "client/backoffice/allocation/frmAdmPOSAllocate.h"
#include "client/backoffice/allocation/frmAdmTradeCombination.h"
#include "client/backoffice/allocation/viewAdmAvgPriceAllocation.h"
#include "client/backoffice/allocation/viewAdmBPAllocate.h"
#include "client/backoffice/allocation/viewAdmPOSAllocate.h"
#include "client/backoffice/allocation/viewAdmTradeCombination.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/GV_ITEM.h"

namespace {


// The house account BOB01 with its two GADG executions combined at 10.15 and the 400
// shares handed to its sub-account BOB02: the combination list and the allocation grid.
TEST_F(XvfbGrab, AvgPriceAllocation)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    const size_t fills = DemoFirmSeed().fills.size();
    ASSERT_TRUE(QTest::qWaitFor([fills] { return GetTradeCount() == static_cast<int>(fills); }, kTestWaitMs));

    auto* screen = OpenSingle<frmAdmAvgPriceAllocation>(33311, "frmAdmAvgPriceAllocation", QRect(0, 0, 875, 705));
    ASSERT_TRUE(screen);
    viewAdmAvgPriceAllocation& view = *screen->Allocation();
    view.HouseAccountBox()->setCurrentText(QStringLiteral("BOB01"));
    // Set up before OnAddCombinations, which opens the dialog and blocks. The handler filters by
    // symbol, selects every row below the header over all columns, combines them and confirms, so
    // the dialog closes itself.
    WhenDialogShown<dlgTradeCombination>([](dlgTradeCombination& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("2023"))->setText(QStringLiteral("GADG"));
        dialog.OnFilter();
        CGridCtrl& trades = *dialog.TradeGrid();
        trades.SetSelectedRange(1, 0, trades.GetRowCount() - 1, dlgTradeCombination::kColumnCount - 1);
        dialog.OnAddCombination();
        dialog.OnOK();
    });
    view.OnAddCombinations();
    ASSERT_EQ(view.CombinationList()->Grid()->GetRowCount(), 2);
    view.CombinationList()->Grid()->SetFocusCell(1, viewAdmAvgPriceAllocation::kColAccount);
    view.SubAccounts()->setCurrentRow(0);
    view.OnAddAccount();
    // Stands for an edit that a user has just finished in the quantity cell. Handing it to the
    // grid's handler runs the same calculation as typing would: 400 combined shares less 400 given
    // out leave "0".
    GV_ITEM item;
    item.row = 1;
    item.col = viewAdmAvgPriceAllocation::kColQty;
    item.strText = QStringLiteral("400");
    view.AllocationGrid()->Grid()->OnEndInPlaceEdit(item);
    EXPECT_EQ(view.ShareLeft()->text(), QStringLiteral("0"));
    EXPECT_EQ(view.CombinationList()->Grid()->GetItemText(1, viewAdmAvgPriceAllocation::kColPrice),
              QStringLiteral("10.15"));
    GrabDrawn(*screen->SubWindow(), 4, "avg-price-allocation.png");
    QRect account;
    ASSERT_TRUE(view.AllocationGrid()->Grid()->GetCellRect(1, viewAdmAvgPriceAllocation::kColAccount, account));
    EXPECT_GT(DistinctColours(GrabFromScreen(*view.AllocationGrid()->Grid()).copy(account)), 1);
    DeleteAllTrades();
    CurrentTrader = itemTrader{};
}

// BOB01's MSFT buys on ARCA: two of the three combined at their average.
TEST_F(XvfbGrab, TradeCombination)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    const size_t fills = DemoFirmSeed().fills.size();
    ASSERT_TRUE(QTest::qWaitFor([fills] { return GetTradeCount() == static_cast<int>(fills); }, kTestWaitMs));

    auto* screen = OpenSingle<frmAdmTradeCombination>(33307, "frmAdmTradeCombination", QRect(5, 5, 1066, 606));
    ASSERT_TRUE(screen);
    viewAdmTradeCombination& view = *screen->Combination();
    view.findChild<QLineEdit*>(QStringLiteral("1546"))->setText(QStringLiteral("BOB01"));
    view.findChild<QLineEdit*>(QStringLiteral("1539"))->setText(QStringLiteral("MSFT"));
    view.findChild<QComboBox*>(QStringLiteral("1034"))->setCurrentText(QStringLiteral("ARCA"));
    view.OnSearchTrades();
    // The three buys and the header. Rows 1 and 2 are selected after that, so the third must stay
    // out of the combination, whose quantity of 100 is checked below.
    ASSERT_EQ(view.BuyGrid()->Grid()->GetRowCount(), 4);
    view.BuyGrid()->Grid()->SetSelectedRange(1, 0, 2, viewAdmTradeCombination::kColumnCount - 1);
    // OnOK tells whether the input was accepted, and only then is the dialog closed here. Were it
    // refused, the dialog would stay open and the case would not get past OnCombine.
    WhenDialogShown<dlgAdmTradeComb>([](dlgAdmTradeComb& dialog) {
        if (dialog.OnOK())
            dialog.accept();
    });
    view.OnCombine(*view.BuyGrid());
    ASSERT_EQ(view.CombinationGrid()->Grid()->GetRowCount(), 2);
    EXPECT_EQ(view.CombinationGrid()->Grid()->GetItemText(1, viewAdmTradeCombination::kColQty), QStringLiteral("100"));
    GrabDrawn(*screen->SubWindow(), 4, "trade-combination.png");
    QRect side;
    ASSERT_TRUE(view.CombinationGrid()->Grid()->GetCellRect(1, viewAdmTradeCombination::kColSide, side));
    EXPECT_GT(DistinctColours(GrabFromScreen(*view.CombinationGrid()->Grid()).copy(side)), 1);
    DeleteAllTrades();
    CurrentTrader = itemTrader{};
}

// The buying-power allocation screen, made by its class, after Request with BOB01 as
// the firm account.
TEST_F(XvfbGrab, BPAllocation)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // FirmAccount gives a reference to one shared value, which the screen reads. It is filled
    // before the screen is made and set back to an empty value at the end, so that the next case
    // starts without a firm account.
    FirmAccount() = FirmAccountValues{2001, 500000, 300000};
    auto* screen = dynamic_cast<frmAdmBPAllocate*>(theApp.Screens()->Create(*FindScreenByClass("frmAdmBPAllocate")));
    ASSERT_TRUE(screen);
    // The geometry is checked before anything else touches the window, as it is the one the screen
    // class gives itself. The picture is taken at this size as well.
    EXPECT_EQ(screen->SubWindow()->geometry(), QRect(20, 20, 500, 590));
    viewAdmBPAllocate& view = *screen->Allocation();
    view.OnRequest();
    EXPECT_GT(view.SubGrid()->Grid()->GetRowCount(), 5);
    EXPECT_EQ(view.FirmGrid()->Grid()->GetRowCount(), 2);
    GrabDrawn(*screen->SubWindow(), 4, "bp-allocation.png");
    FirmAccount() = FirmAccountValues{};
    CurrentTrader = itemTrader{};
}

// "Position Allocation", made by its class: GADG on margin with BOB01 as the firm
// account.
TEST_F(XvfbGrab, PositionAllocation)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoFirmSeed());
    testserver::QuoteTestServer quote(DemoFirmSeed());
    ASSERT_TRUE(LogOnAs(order, quote, "ann", "ann1"));
    // The position that the search is to find must have come in from the download first. It is a
    // margin position, and its account 1002 is the row looked up below.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1002, "GADG", itemPosition::kMargin) != nullptr; }, kTestWaitMs));
    FirmAccount() = FirmAccountValues{2001, 0, 0};
    auto* screen = dynamic_cast<frmAdmPOSAllocate*>(theApp.Screens()->Create(*FindScreenByClass("frmAdmPOSAllocate")));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->SubWindow()->geometry(), QRect(20, 20, 690, 600));
    viewAdmPOSAllocate& view = *screen->Allocation();
    view.SymbolInput()->setText(QStringLiteral("GADG"));
    view.OnSearch();
    // The row is found by the account number stored with it, and the start value of 100 shares
    // comes from the demo position. The shares cell is then checked on the screen on its own.
    const int row = view.SubGrid()->RowOfData(1002);
    ASSERT_GT(row, 0);
    EXPECT_EQ(view.SubGrid()->Grid()->GetItemText(row, viewAdmPOSAllocate::kColInitShare), QStringLiteral("100"));
    GrabDrawn(*screen->SubWindow(), 4, "position-allocation.png");
    QRect shares;
    ASSERT_TRUE(view.SubGrid()->Grid()->GetCellRect(row, viewAdmPOSAllocate::kColShares, shares));
    EXPECT_GT(DistinctColours(GrabFromScreen(*view.SubGrid()->Grid()).copy(shares)), 1);
    FirmAccount() = FirmAccountValues{};
    CurrentTrader = itemTrader{};
}

} // namespace
