// Under a real X server (xvfb-run): keys typed through the X server itself (xdotool),
// reaching the windows by the X focus as a user's keys do. CTest runs this through
// xvfb-grab.sh; in the ordinary offscreen run, or without xdotool, it skips.
#include "client/backoffice/history/HistoryReportView.h"
#include "client/backoffice/orders/dlgAdmOrderModify.h"
#include "client/market/chart/frmChart.h"
#include "client/shell/DlgLogout.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/hotkeys/dlgCfgHotKey.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"
#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"
#include "tests/client/DemoFirmSeed.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

bool OnRealDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool HaveXdotool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// Types through the X server, as a keyboard does, without waiting: the event loop
// goes on while the keys arrive.
void TypeThroughX(QProcess& xdotool, const QStringList& args)
{
    xdotool.start(QStringLiteral("xdotool"), args);
}

// Until xdotool has ended. Its end may already have been taken by an event loop that ran
// while its keys arrived, when waiting for it again would say it never ends.
bool XdotoolEnded(QProcess& xdotool)
{
    return xdotool.state() == QProcess::NotRunning || xdotool.waitForFinished(kTestWaitMs);
}

class XvfbKeys : public ShellFixture
{
protected:
    void SetUp() override
    {
        if (!OnRealDisplay())
            GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
        if (!HaveXdotool())
            GTEST_SKIP() << "needs xdotool";
    }

    // The demo firm's servers and a logon as `user`, the main window active.
    void LogOnAs(const std::string& user, const std::string& password)
    {
        ASSERT_TRUE(StartLoggedOn(order, quote, user, password));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame, kTestWaitMs));
    }

    // Clicks through the X server into `edit` where its caret lands at `caret`, and waits
    // until the edit has the keys with the caret there.
    void ClickToCaret(QLineEdit& edit, int caret)
    {
        int x = 0;
        while (x < edit.width() && edit.cursorPositionAt(QPoint(x, edit.height() / 2)) != caret)
            ++x;
        ASSERT_LT(x, edit.width());
        const QPoint at = edit.mapToGlobal(QPoint(x, edit.height() / 2));
        TypeThroughX(xdotool, {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus() && edit.cursorPosition() == caret; }, kTestWaitMs))
            << edit.cursorPosition();
        ASSERT_TRUE(XdotoolEnded(xdotool));
    }

    testserver::OrderTestServer order{DemoFirmSeed()};
    testserver::QuoteTestServer quote{DemoFirmSeed()};
    QProcess xdotool;
};

// With the shipped hot keys on, a symbol typed in capitals (Shift held) reaches the
// chart and nothing asks for the chart entry.
TEST_F(XvfbKeys, TheChartTakesASymbolTypedInCapitals)
{
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(VARENTA_DEMO_SEED)).dir().filePath(QStringLiteral("HotKey.cfg")),
                            QString::fromStdString(dir.File("HotKey.cfg"))));
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    table.Reload();
    ASSERT_TRUE(table.IsOn());
    LogOnAs("alice", "alice1");
    theApp.OnCommand(32782);
    auto* chart = dynamic_cast<frmChart*>(theApp.Screens()->Frames("frmChart").front());
    ASSERT_TRUE(chart);
    chart->ActivateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isAncestorOf(QApplication::focusWidget()); }, kTestWaitMs));

    TypeThroughX(xdotool, {"key", "--delay", "30", "shift+d", "shift+e", "shift+m", "shift+o", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart->GetCurSymbol() == "DEMO"; }, kTestWaitMs)) << chart->TypedSymbol().toStdString();
    EXPECT_TRUE(XdotoolEnded(xdotool));
    EXPECT_TRUE(notify.Texts().empty()) << notify.Texts().front();

    dir.WriteFile("HotKey.cfg", "{FALSE}\r\n");
    table.Reload();
}

// After a logout the login dialog, opened from the menu, has its user box take the
// keys typed first.
TEST_F(XvfbKeys, AfterALogoutTheLoginDialogsUserBoxTakesTheFirstKeys)
{
    LogOnAs("ann", "ann1");
    for (int command : {32800, 32801, 32799, 32807, 32790, 32789, 32796, 33296})
        theApp.OnCommand(command);
    QApplication::processEvents();
    DlgLogout logout(frame);
    logout.deleteDataBox->setChecked(true);
    logout.OnOK();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsOpen(); }, kTestWaitMs));
    QApplication::processEvents();

    QString typed;
    bool focused = false;
    theApp.loginRunner = [&](DlgLogin& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            // The first keys go as soon as the dialog is up on the screen.
            if (!QTest::qWaitForWindowExposed(&dialog, kTestWaitMs) || !QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, kTestWaitMs)) {
                dialog.reject();
                return;
            }
            dialog.userEdit->clear();
            focused = dialog.userEdit->hasFocus();
            TypeThroughX(xdotool, {"type", "--delay", "30", "zed"});
            if (QTest::qWaitFor([&] { return dialog.userEdit->text() == QLatin1String("zed"); }, kTestWaitMs))
                typed = dialog.userEdit->text();
            XdotoolEnded(xdotool);
            dialog.reject();
        });
        dialog.exec();
    };
    ClickMenuItem(frame->TopMenu("&Logon"), 32771);
    EXPECT_TRUE(focused);
    EXPECT_EQ(typed, "zed");
    EXPECT_TRUE(notify.Texts().empty()) << notify.Texts().front();
}

// A history screen's date box takes a click into its year and two typed digits.
TEST_F(XvfbKeys, AHistoryDateBoxTakesTypedDigits)
{
    LogOnAs("alice", "alice1");
    theApp.OnCommand(33297);
    ScreenFrame* screen = theApp.Screens()->Single(*FindScreenByClass("frmHisOrders"));
    ASSERT_TRUE(screen);
    auto* view = dynamic_cast<HistoryReportView*>(screen->View());
    ASSERT_TRUE(view);
    TimeBox* picker = view->FromPicker();
    // The click first; the digits only once it has given the year the focus.
    ClickToCaret(*picker, 7);
    if (HasFatalFailure())
        return;
    TypeThroughX(xdotool, {"type", "--delay", "30", "25"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker->Typed() && picker->Typed()->date().year() == 2025; }, kTestWaitMs))
        << picker->text().toStdString();
    EXPECT_TRUE(XdotoolEnded(xdotool));
}

// Order Details' Fill Time takes a click into its hour and "1O" typed through the X
// server as typed: the letter stays in the box, Close/Add Trade is refused naming the
// box, and nothing is sent.
TEST_F(XvfbKeys, TheFillTimeKeepsALetterTypedIntoItsHour)
{
    LogOnAs("ann", "ann1");
    itemOrder o;
    o.orderid = 880001;
    o.trid = o.entrid = 101;
    o.accid = 1001;
    CopyText(o.route, "ARCA");
    CopyText(o.secsym, "IBM");
    o.status = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kBuy;
    o.qty = o.lvsqty = 400;
    o.price = 12.5;
    o.c_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, 9, 31, 5));
    UpdateOrder(o, 0xFFFFFFFF);
    dlgAdmOrderModify dialog(o.orderid, frame);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kTestWaitMs));
    auto* box = dialog.findChild<TimeBox*>(QStringLiteral("1675"));
    ASSERT_TRUE(box);
    ASSERT_EQ(box->text(), "06/02/26 09:31:05");
    // The click lands after the hour's second digit.
    ClickToCaret(*box, 11);
    if (HasFatalFailure())
        return;
    TypeThroughX(xdotool, {"type", "--delay", "30", "1O"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == QLatin1String("06/02/26 1O:31:05"); }, kTestWaitMs))
        << box->text().toStdString();
    EXPECT_TRUE(XdotoolEnded(xdotool));
    notify.Clear();
    dialog.OnCloseAddTrade();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Fill Time must be a date and time written MM/dd/yy HH:mm:ss."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(box->text(), "06/02/26 1O:31:05");
    dialog.close();
    DeleteAllOrders();
}

// Two trading windows side by side, IBM in front: one click into a box of NOVA's window
// brings it forward with the keys in that box, so digits typed next land there, and its
// symbol box goes on showing NOVA. A click into a greyed box leaves the keys where the
// window puts them, and what lands in the symbol box then sends nothing.
TEST_F(XvfbKeys, OneClickIntoABoxOfTheTradingWindowBehindGivesThatBoxTheKeys)
{
    LogOnAs("alice", "alice1");
    const auto open = [&](const QString& symbol) {
        const std::vector<ScreenFrame*> before = theApp.Screens()->Frames("frmTrade");
        theApp.OnCommand(32778);
        QApplication::processEvents();
        frmTrade* opened = nullptr;
        for (ScreenFrame* frame : theApp.Screens()->Frames("frmTrade"))
            if (std::find(before.begin(), before.end(), frame) == before.end())
                opened = dynamic_cast<frmTrade*>(frame);
        auto& form = dynamic_cast<TradeWnd&>(opened->GetTradeWnd());
        QComboBox* box = form.ControlAs<QComboBox>(tradewnd::kSymbolBox);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), symbol);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        return std::pair<frmTrade*, TradeWnd*>{opened, &form};
    };
    const auto [ibm, ibmForm] = open(QStringLiteral("IBM"));
    const auto [nova, novaForm] = open(QStringLiteral("NOVA"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ibmForm->QuoteSymbol() == "IBM" && novaForm->QuoteSymbol() == "NOVA"; }, kTestWaitMs));
    ibm->SubWindow()->move(0, 0);
    nova->SubWindow()->move(ibm->SubWindow()->frameGeometry().right() + 10, 0);
    auto* novaSymbol = novaForm->ControlAs<QComboBox>(tradewnd::kSymbolBox);

    // Puts IBM in front, clicks once into NOVA's `box` through the X server, waits until
    // the click is over and the window has placed the keys, then types `digits`.
    const auto clickAndType = [&](QLineEdit* box, const char* digits) {
        ibm->ActivateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ibm->isAncestorOf(QApplication::focusWidget()); }, kTestWaitMs));
        const QPoint at = box->mapToGlobal(box->rect().center());
        ASSERT_EQ(QApplication::widgetAt(at), box) << "the box is out of sight";
        TypeThroughX(xdotool, {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return xdotool.state() == QProcess::NotRunning && QApplication::mouseButtons() == Qt::NoButton &&
                       nova->isAncestorOf(QApplication::focusWidget());
            },
            kTestWaitMs));
        QApplication::processEvents(); // what the activation queued
        TypeThroughX(xdotool, {"type", "--delay", "30", digits});
        ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, kTestWaitMs));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return box->text().endsWith(digits) || novaSymbol->currentText().endsWith(digits); }, kTestWaitMs));
    };

    auto* share = novaForm->ControlAs<QLineEdit>(tradewnd::kShareBox);
    share->clear();
    clickAndType(share, "300");
    EXPECT_EQ(QApplication::focusWidget(), share);
    EXPECT_EQ(share->text(), "300");
    EXPECT_EQ(novaSymbol->currentText(), "NOVA");

    novaForm->SelectOrderType(QStringLiteral("STOP"));
    novaForm->OnOrderTypeChanged();
    auto* limit = novaForm->ControlAs<QLineEdit>(tradewnd::kLimitBox);
    ASSERT_FALSE(limit->isEnabled());
    clickAndType(limit, "12.5");
    EXPECT_TRUE(limit->text().isEmpty());
    EXPECT_TRUE(novaSymbol->currentText().endsWith("12.5")) << novaSymbol->currentText().toStdString();
    const size_t sentBefore = NewOrderPackets(order).size();
    novaForm->OnBuy();
    EXPECT_EQ(novaForm->StatusLine()->Text(), "Error:Security symbol is invalid!");
    QApplication::processEvents();
    EXPECT_EQ(NewOrderPackets(order).size(), sentBefore);
}

// Escape typed through the X server while the hot-key dialog's grid has the keys closes
// the dialog.
TEST_F(XvfbKeys, EscapeClosesTheHotKeyDialogWhileItsGridHasTheKeys)
{
    LogOnAs("alice", "alice1");
    dlgCfgHotKey dialog(frame);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kTestWaitMs));
    CGridCtrl& grid = dialog.Grid();
    grid.setFocus();
    grid.SetFocusCell(4, dlgCfgHotKey::kHotKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, kTestWaitMs));
    TypeThroughX(xdotool, {"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kTestWaitMs));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(XdotoolEnded(xdotool));
}

} // namespace
