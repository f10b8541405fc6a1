// Under a real X server (xvfb-run): the login dialog and, after a logon against the
// test servers, the main window are grabbed from the screen and checked. CTest runs
// this through xvfb-grab.sh; in the ordinary offscreen run it skips.
#include "client/shell/CConnectionIndicator.h"
#include "client/shell/CMDIClient.h"
#include "client/trading/DlgDefOrder.h"
#include "core/ClientConfig.h"
#include "records/RouteCfg.h"
#include "records/itemAcctLink.h"
#include "tools/testserver/SeedFile.h"
#include "client/update/CUpdateHelper.h"
#include "tests/client/ShellFixture.h"
#include "tools/testserver/HttpTestServer.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QComboBox>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QToolBar>

#include <map>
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
    // Starts the program against the test servers and logs on as alice; the login
    // dialog as the screen showed it goes to `login` when asked for.
    bool LogOn(const testserver::OrderTestServer& order, const testserver::QuoteTestServer& quote,
               std::map<std::string, std::string> settings = {}, QImage* login = nullptr)
    {
        bool loggedOn = false;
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
            loggedOn = QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, 10000);
        };
        const std::string line =
            "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
        settings["<SERVERS>\n        <content></content>"] = "<SERVERS>\n        <content>" + line + "</content>";
        StartApp(settings);
        return loggedOn;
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
    ASSERT_TRUE(LogOn(order, quote, {}, &login));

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

TEST_F(XvfbGrab, DefaultOrderDialog)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    testserver::OrderTestServer order(seed);
    testserver::QuoteTestServer quote(seed);
    ASSERT_TRUE(order.Listen());
    ASSERT_TRUE(quote.Listen());
    order.SetQuoteServerPort(quote.Port());
    ASSERT_TRUE(LogOn(order, quote));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return GetOwnLinkChoices().entries.size() == 3 && GetClientConfig().GetRouteCfg(0).IsLoaded(); }, 10000));

    QImage shot;
    QStringList accounts;
    QString route, otherRoute;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = dynamic_cast<DlgDefOrder*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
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

TEST_F(XvfbGrab, UpdateNotice)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
    testserver::OrderTestServer order(DemoSeed());
    testserver::QuoteTestServer quote(DemoSeed());
    ASSERT_TRUE(order.Listen());
    ASSERT_TRUE(quote.Listen());
    order.SetQuoteServerPort(quote.Port());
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
    ASSERT_TRUE(QTest::qWaitFor([&manager] { return manager.NoticeDialog() != nullptr; }, 10000));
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

    QTest::mouseClick(notice.skipButton, Qt::LeftButton);
    EXPECT_FALSE(manager.IsCheckRunning());
}

} // namespace
