// Under a real X server (xvfb-run): the login dialog and, after a logon against the
// test servers, the main window are grabbed from the screen and checked. CTest runs
// this through xvfb-grab.sh; in the ordinary offscreen run it skips.
#include "client/shell/CConnectionIndicator.h"
#include "client/shell/CMDIClient.h"
#include "client/market/toplist/TopListGrid.h"
#include "client/market/toplist/frmToplist.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/window/IBookPane.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTrade.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <set>

namespace {

bool OnRealDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the screen shows of a widget's window.
QImage GrabFromScreen(QWidget& widget)
{
    QWidget* window = widget.window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QPoint at = widget.mapToGlobal(QPoint(0, 0));
    return window->screen()->grabWindow(0, at.x(), at.y(), widget.width(), widget.height()).toImage();
}

int DistinctColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

testserver::Seed DemoSeed()
{
    testserver::Seed seed;
    std::string error;
    testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1 Alice Archer\n", seed, error);
    return seed;
}

class XvfbGrab : public ShellFixture
{
};

TEST_F(XvfbGrab, LoginDialogThenMainWindow)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoSeed());
    testserver::QuoteTestServer quote(DemoSeed());
    ASSERT_TRUE(order.Listen());
    ASSERT_TRUE(quote.Listen());
    order.SetQuoteServerPort(quote.Port());

    QImage login;
    bool loggedOn = false;
    loginRunner = [&](DlgLogin& dialog) {
        dialog.show();
        login = GrabFromScreen(dialog);
        // The OK button as the screen shows it.
        const QImage ok = GrabFromScreen(*dialog.okButton);
        EXPECT_GT(DistinctColours(ok), 3);
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        loggedOn = QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, 10000);
    };
    const std::string line = "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
    StartApp({{"<SERVERS>\n        <content></content>", "<SERVERS>\n        <content>" + line + "</content>"}});
    ASSERT_TRUE(loggedOn);

    ASSERT_FALSE(login.isNull());
    EXPECT_GE(login.width(), 300);
    EXPECT_GT(DistinctColours(login), 10); // fields, labels and buttons, not a blank rectangle
    ASSERT_TRUE(login.save(QString::fromStdString(dir.File("login.png"))));

    frame->OnTimer(CMainFrame::kReopenLoginTimer);
    const QImage main = GrabFromScreen(*frame);
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(main.size(), frame->size());
    // The MDI background's grey fills the middle.
    const QPoint middle = frame->MdiClient()->mapTo(frame, QPoint(5, 5));
    EXPECT_EQ(QColor(main.pixel(middle)), QColor(210, 210, 210));
    // Menu bar, toolbar and status bar carry drawn content.
    EXPECT_GT(DistinctColours(main.copy(frame->menuBar()->geometry())), 3);
    EXPECT_GT(DistinctColours(main.copy(frame->ToolBar()->geometry())), 3);
    const QRect status = frame->statusBar()->geometry();
    EXPECT_GT(DistinctColours(main.copy(status)), 3);
    // The order light is lit (green), the quote light too (blue).
    const QPoint light = frame->Indicator()->mapTo(frame, QPoint(7, 7));
    const QColor order_light(main.pixel(light));
    EXPECT_GT(order_light.green(), 100);
    EXPECT_LT(order_light.red(), 40);
    const QColor quote_light(main.pixel(light + QPoint(16, 0)));
    EXPECT_GT(quote_light.blue(), 100);
    ASSERT_TRUE(main.save(QString::fromStdString(dir.File("main.png"))));
}

TEST_F(XvfbGrab, TradingAndTopList)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoSeed());
    testserver::QuoteTestServer quote(DemoSeed());
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frame->OnTimer(CMainFrame::kReopenLoginTimer);

    theApp.OnCommand(32778); // Trade > Trading
    theApp.OnCommand(32819); // Trade > Top 20
    QCoreApplication::processEvents();
    auto* trade = dynamic_cast<frmTrade*>(theApp.Screens()->Frames("frmTrade").front());
    auto* top = dynamic_cast<frmToplist*>(theApp.Screens()->Single(*FindScreenByClass("frmToplist")));
    ASSERT_TRUE(trade);
    ASSERT_TRUE(top);
    trade->SubWindow()->move(0, 0);
    top->SubWindow()->move(trade->SubWindow()->width() + 4, 0);
    trade->SetSymbol("DEMO", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !top->Grid()->GetItemText(1, 1).isEmpty(); }, 5000));

    const QImage main = GrabFromScreen(*frame);
    ASSERT_TRUE(main.save(QString::fromStdString(dir.File("trading-toplist.png"))));
    // A copy for a person to look at, where VARENTA_GRAB_OUT names a folder.
    if (const QString out = qEnvironmentVariable("VARENTA_GRAB_OUT"); !out.isEmpty())
        main.save(out + QStringLiteral("/trading-toplist.png"));
    // The top list: the header row in its colour, a filled first row.
    TopListGrid* grid = top->Grid();
    QRect header;
    ASSERT_TRUE(grid->GetCellRect(0, 2, header));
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
    EXPECT_TRUE(bid->isVisible() && ask->isVisible());
    EXPECT_EQ(bidAt.y(), askAt.y());
    EXPECT_GT(askAt.x(), bidAt.x() + bid->width() / 2);
    EXPECT_GT(DistinctColours(main.copy(QRect(bidAt, bid->size()))), 1);
    EXPECT_GT(DistinctColours(main.copy(QRect(askAt, ask->size()))), 1);
    CurrentTrader = itemTrader{};
}

} // namespace
