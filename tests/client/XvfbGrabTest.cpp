// Under a real X server (xvfb-run): the login dialog and, after a logon against the
// test servers, the main window are grabbed from the screen and checked. CTest runs
// this through xvfb-grab.sh; in the ordinary offscreen run it skips.
#include "client/shell/CConnectionIndicator.h"
#include "client/market/MarketStandIns.h"
#include "client/market/frmNewsView.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frmMessage.h"
#include "client/shell/viewMessage.h"
#include "tools/testserver/ReferenceData.h"
#include "tests/client/ShellFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QLineEdit>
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
protected:
    // Logs on as alice in the dialog; true once logged on.
    static bool LogOnAsAlice(DlgLogin& dialog)
    {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        return QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, 10000);
    }

    // Starts the program against the two servers on its server line.
    void StartWith(const testserver::OrderTestServer& order, const testserver::QuoteTestServer& quote)
    {
        const std::string line = "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
        StartApp({{"<SERVERS>\n        <content></content>", "<SERVERS>\n        <content>" + line + "</content>"}});
    }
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
        loggedOn = LogOnAsAlice(dialog);
    };
    StartWith(order, quote);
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
    ASSERT_TRUE(order.Listen());
    ASSERT_TRUE(quote.Listen());
    order.SetQuoteServerPort(quote.Port());
    bool loggedOn = false;
    loginRunner = [&](DlgLogin& dialog) { loggedOn = LogOnAsAlice(dialog); };
    StartWith(order, quote);
    ASSERT_TRUE(loggedOn);
    frame->OnTimer(CMainFrame::kReopenLoginTimer);

    theApp.OnCommand(32824);
    theApp.OnCommand(32936);
    auto* chat = dynamic_cast<frmMessage*>(theApp.Screens()->Single(*FindScreenByClass("frmMessage")));
    auto* news = dynamic_cast<frmNewsView*>(theApp.Screens()->Single(*FindScreenByClass("frmNewsView")));
    ASSERT_TRUE(chat && news);
    chat->SubWindow()->setGeometry(0, 0, 500, 220);
    news->SubWindow()->setGeometry(0, 230, 500, 260);
    QTreeWidget& tree = *chat->MessageView()->Tree();
    auto& headlines = *dynamic_cast<ListStandIn&>(*news->Pane().Widget()).List();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.topLevelItemCount() > 0 && headlines.count() > 0; }, 10000));
    EXPECT_TRUE(tree.topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(tree.topLevelItem(0)->text(0).contains("From:mark"));

    const QImage chatShown = GrabFromScreen(tree);
    const QImage newsShown = GrabFromScreen(headlines);
    // The same widgets empty, for comparison.
    QTreeWidget emptyTree;
    emptyTree.setHeaderHidden(true);
    emptyTree.resize(tree.size());
    emptyTree.show();
    QListWidget emptyList;
    emptyList.resize(headlines.size());
    emptyList.show();
    EXPECT_NE(chatShown, GrabFromScreen(emptyTree));
    EXPECT_NE(newsShown, GrabFromScreen(emptyList));
    EXPECT_GT(DistinctColours(chatShown), 3);
    EXPECT_GT(DistinctColours(newsShown), 3);
    const QImage main = GrabFromScreen(*frame);
    ASSERT_TRUE(main.save(QString::fromStdString(dir.File("chat-news.png"))));
}

} // namespace
