// Under a real X server (xvfb-run): the login dialog and, after a logon against the
// test servers, the main window are grabbed from the screen and checked. CTest runs
// this through xvfb-grab.sh; in the ordinary offscreen run it skips.
#include "client/shell/CConnectionIndicator.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/frame/FrameWindow.h"
#include "tests/client/ShellFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>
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
    // Starts the test servers; the settings that StartApp takes point at them.
    std::map<std::string, std::string> ServerSettings()
    {
        order = std::make_unique<testserver::OrderTestServer>(DemoSeed());
        quote = std::make_unique<testserver::QuoteTestServer>(DemoSeed());
        EXPECT_TRUE(order->Listen());
        EXPECT_TRUE(quote->Listen());
        order->SetQuoteServerPort(quote->Port());
        const std::string line = "127.0.0.1|" + std::to_string(order->Port()) + "|0|127.0.0.1|" + std::to_string(quote->Port());
        return {{"<SERVERS>\n        <content></content>", "<SERVERS>\n        <content>" + line + "</content>"}};
    }

    // The login dialog on the screen logs on as alice; true once logged on.
    static bool LogOnAsAlice(DlgLogin& dialog)
    {
        dialog.show();
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        return QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, 10000);
    }

    std::unique_ptr<testserver::OrderTestServer> order;
    std::unique_ptr<testserver::QuoteTestServer> quote;
};

TEST_F(XvfbGrab, LoginDialogThenMainWindow)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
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
    StartApp(ServerSettings());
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

// Saves a grab in the test's program directory and, when VARENTA_GRAB_OUT names a
// directory, there too (to look at it).
void SaveGrab(const QImage& image, const std::string& programDir, const char* name)
{
    EXPECT_TRUE(image.save(QString::fromStdString(programDir + name)));
    const QByteArray out = qgetenv("VARENTA_GRAB_OUT");
    if (!out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/" + name);
}

TEST_F(XvfbGrab, TradingMaximizedRestoredAndClosedWithTheMouse)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    bool loggedOn = false;
    loginRunner = [&loggedOn](DlgLogin& dialog) { loggedOn = LogOnAsAlice(dialog); };
    StartApp(ServerSettings());
    ASSERT_TRUE(loggedOn);

    ClickToolButton(32778); // Trading
    const QList<QMdiSubWindow*> subs = frame->MdiClient()->subWindowList();
    ASSERT_EQ(subs.size(), 1);
    QPointer<QMdiSubWindow> sub = subs.front();
    auto* screen = static_cast<FrameWindow*>(sub->widget());
    const auto click = [screen](int button) {
        QTest::mouseClick(screen, Qt::LeftButton, {}, screen->CaptionButton(button).GetRect().center());
    };
    click(FrameWindow::MaximizeButton);
    ASSERT_TRUE(sub->isMaximized());
    const QImage maximized = GrabFromScreen(*frame);
    SaveGrab(maximized, dir.Path(), "trading-maximized.png");
    // The caption band runs along the top of the MDI area, its buttons at the right.
    const QPoint caption = frame->MdiClient()->mapTo(frame, QPoint(frame->MdiClient()->width() / 2, 3));
    EXPECT_EQ(QColor(maximized.pixel(caption)), QColor(68, 68, 68));
    const QPoint close = screen->mapTo(frame, screen->CaptionButton(FrameWindow::CloseButton).GetRect().center());
    EXPECT_NE(QColor(maximized.pixel(close)), QColor(68, 68, 68));

    click(FrameWindow::MaximizeButton); // restore
    EXPECT_FALSE(sub->isMaximized());
    ClickMenuItem(frame->TopMenu("&Trade"), 59393); // Status Bar off
    EXPECT_FALSE(frame->statusBar()->isVisible());
    SaveGrab(GrabFromScreen(*frame), dir.Path(), "trading-restored.png");
    ClickMenuItem(frame->TopMenu("&Trade"), 59393);
    EXPECT_TRUE(frame->statusBar()->isVisible());
    click(FrameWindow::CloseButton);
    EXPECT_TRUE(QTest::qWaitFor([&sub] { return sub.isNull(); }));
}

} // namespace
