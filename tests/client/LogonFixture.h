#pragma once

#include "client/shell/ClientStatus.h"
#include "client/shell/DlgLogout.h"
#include "net/order/CSocketOrderServer.h"
#include "net/codec/CEncrypt.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "ui/controls/MultiLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

inline testserver::Seed DemoSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\n"
                                      "user alice alice1 trader 101 1 Alice Archer\n"
                                      "user mark mark1 manager 201 1 Mark Mills\n",
                                      seed, error))
        << error;
    return seed;
}

// The program against the loopback order and quote test servers.
class LogonFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        StartServers();
        ClientStatus& status = ClientStatus::GetInstance();
        status.SetOrderConnected(0);
        status.SetQuoteConnected(0);
    }

    // Starts both servers, on the given ports or on ports the system picks.
    void StartServers(uint16_t orderPort = 0, uint16_t quotePort = 0)
    {
        order = std::make_unique<testserver::OrderTestServer>(DemoSeed());
        quote = std::make_unique<testserver::QuoteTestServer>(DemoSeed());
        ASSERT_TRUE(order->Listen(orderPort));
        ASSERT_TRUE(quote->Listen(quotePort));
        order->SetQuoteServerPort(quote->Port());
    }

    // Both servers go away, as when the server program is killed.
    void KillServers()
    {
        order.reset();
        quote.reset();
    }

    std::string ServersLine() const
    {
        return "127.0.0.1|" + std::to_string(order->Port()) + "|0|127.0.0.1|" + std::to_string(quote->Port());
    }

    // The fixture settings with SERVERS, LOGON/Reconnect and a title, plus `more`.
    std::map<std::string, std::string> Settings(int reconnect, std::map<std::string, std::string> more = {}) const
    {
        more["<SERVERS>\n        <content></content>"] = "<SERVERS>\n        <content>" + ServersLine() + "</content>";
        more["<Reconnect>0</Reconnect>"] = "<Reconnect>" + std::to_string(reconnect) + "</Reconnect>";
        more["<Title></Title>"] = "<Title>Varenta Test</Title>";
        return more;
    }

    // The remembered form of a password under the shipped scrambler rule.
    std::string StoredForm(const char* password)
    {
        dir.WriteFile("QelConfig.xml", FixtureSettings({}));
        EXPECT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        EXPECT_TRUE(CEncrypt::LoadRule());
        char stored[CEncrypt::kRememberedSize] = {};
        CEncrypt::ScramblePasswordWide(password, stored);
        return stored;
    }

    // Starts the program; its login dialog logs on as the user.
    void StartAndLogOn(const std::string& user, const std::string& password, int reconnect = 0,
                       std::map<std::string, std::string> more = {})
    {
        loginRunner = [this, user, password](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText(QString::fromStdString(user));
            dialog.passwordEdit->setText(QString::fromStdString(password));
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            WaitForLogon(dialog);
        };
        StartApp(Settings(reconnect, std::move(more)));
        ASSERT_TRUE(loggedOn) << notices;
    }

    void WaitForLogon(DlgLogin& dialog)
    {
        loggedOn = QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs);
        notices = dialog.notices->toPlainText().toStdString();
        dialogResult = dialog.result();
    }

    // Logs on again from the running program, as Logon > Logon does after a logout.
    void LogOnAgain(const char* user, const char* password)
    {
        theApp.loginRunner = [this, user, password](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText(user);
            dialog.passwordEdit->setText(password);
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            WaitForLogon(dialog);
        };
        theApp.OnLogon();
        ASSERT_TRUE(loggedOn) << notices;
    }

    // Logon > Logout, deleting the buffered data or not, until the order link is closed.
    void LogOut(bool deleteData)
    {
        DlgLogout logout(frame);
        logout.deleteDataBox->setChecked(deleteData);
        logout.OnOK();
        ASSERT_TRUE(order->Peer().WaitForClientGone());
        ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsOpen(); }, kTestWaitMs));
        QApplication::processEvents();
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        CurrentTrader = itemTrader{};
        CurrentTraderExt = itemTraderExt{};
    }

    std::unique_ptr<testserver::OrderTestServer> order;
    std::unique_ptr<testserver::QuoteTestServer> quote;
    bool loggedOn = false;
    int dialogResult = -1;
    std::string notices;
};
