// Screen commands that talk to the order server, against the test server after a
// logon through the login dialog: the server-wide switches, the route configuration
// request and the upload of the default layout, checked by the bytes the server got.
#include "client/shell/ScreenManager.h"
#include "core/ProgramDir.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ServerSwitches.h"
#include "records/itemScreenSaver.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

testserver::Seed Seed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\n"
                                      "user alice alice1 trader 101 1 Alice Archer\n"
                                      "user ann ann1 admin 301 0 Ann Adams\n"
                                      "user mark mark1 manager 201 1 Mark Mills\n"
                                      "screen 1 Bad [layout]windows=2\n",
                                      seed, error))
        << error;
    return seed;
}

class ScreenServer : public ShellFixture
{
protected:
    void LogOn(const std::string& user, const std::string& password)
    {
        ASSERT_TRUE(StartLoggedOn(order, quote, user, password));
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        CurrentTrader = itemTrader{};
    }

    // The packets of a code the server received, waiting until `count` are there.
    std::vector<testpeer::PeerPacket> Received(int code, size_t count)
    {
        if (!QTest::qWaitFor([&] { return order.Peer().PacketsWithCode(code).size() >= count; }, kTestWaitMs))
            ADD_FAILURE() << "fewer than " << count << " packets of " << code;
        return order.Peer().PacketsWithCode(code);
    }

    testserver::OrderTestServer order{Seed()};
    testserver::QuoteTestServer quote{Seed()};
};

TEST_F(ScreenServer, SwitchesAskAndSendTheOtherValue)
{
    LogOn("ann", "ann1");
    ASSERT_TRUE(CurrentTrader.IsAdmin());
    struct Case
    {
        int command;
        int* value;
        int current;
        PromptAnswer answer;
        const char* question;
        int kind;
        int sent; // -1: nothing sent
    } cases[] = {
        {33352, &g_FlatOutSwitch, 1, PromptAnswer::Cancel, "Do you want to disable FlatOut for all accounts on the server?", 6, -1},
        {33352, &g_FlatOutSwitch, 1, PromptAnswer::Ok, "Do you want to disable FlatOut for all accounts on the server?", 6, 0},
        {33353, &g_StopOutSwitch, 0, PromptAnswer::Ok, "Do you want to enable StopOut for all accounts on the server?", 8, 1},
        {33353, &g_StopOutSwitch, 0, PromptAnswer::Cancel, "Do you want to enable StopOut for all accounts on the server?", 8, -1},
    };
    for (const Case& c : cases) {
        // Kinds 7 and 9 are the menu's own queries at logon; only 6 and 8 count here.
        auto sent = [&] {
            size_t n = 0;
            for (const auto& packet : order.Peer().PacketsWithCode(21))
                n += packet.Body().U8() == c.kind;
            return n;
        };
        const size_t before = sent();
        *c.value = c.current;
        frame->Action(c.command)->setChecked(c.current == 1);
        notify.Script({c.answer});
        theApp.OnCommand(c.command);
        EXPECT_EQ(notify.Messages().back().text, c.question);
        if (c.sent < 0) {
            QApplication::processEvents();
            EXPECT_EQ(sent(), before) << c.command;
            EXPECT_EQ(frame->Action(c.command)->isChecked(), c.current == 1); // set again after the click toggled it
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent() == before + 1; }, kTestWaitMs)) << c.command;
        const testpeer::PeerPacket packet = order.Peer().PacketsWithCode(21).back();
        EXPECT_EQ(packet.bytes, (testpeer::Bytes{6, 0, 21, 0, static_cast<uint8_t>(c.kind), static_cast<uint8_t>(c.sent)}));
        // The server's report of the stored switch changes it, not the command.
        ASSERT_TRUE(QTest::qWaitFor([&] { return *c.value == c.sent; }, kTestWaitMs)) << c.command;
    }
}

// Chosen from the menu, a switch's item toggles its tick; the tick goes back to the
// server's value at once, and only the server's answer moves it.
TEST_F(ScreenServer, ASwitchsTickShowsTheServersValueWhateverTheMenuChoiceDid)
{
    // The packets of switch kind 6 or 8 the server got.
    const auto switchesSent = [&] {
        size_t n = 0;
        for (const auto& packet : order.Peer().PacketsWithCode(21)) {
            const uint8_t kind = packet.Body().U8();
            n += kind == 6 || kind == 8;
        }
        return n;
    };
    // The administrator as the server knows her, without the role in the client first.
    LogOn("ann", "ann1");
    CurrentTrader.flags &= ~itemTrader::kRoleAdmin;
    ASSERT_FALSE(CurrentTrader.IsAdmin());
    for (const int command : {33352, 33353}) {
        for (const int current : {0, 1}) {
            SCOPED_TRACE(std::to_string(command) + " at " + std::to_string(current));
            (command == 33352 ? g_FlatOutSwitch : g_StopOutSwitch) = current;
            QAction* item = frame->Action(command);
            item->setChecked(current == 1);
            notify.Clear();
            item->trigger();
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No authority!"});
            EXPECT_EQ(item->isChecked(), current == 1);
        }
    }
    QApplication::processEvents();
    EXPECT_EQ(switchesSent(), 0u);

    // An administrator's OK sends the other value; the tick waits for the server.
    CurrentTrader.SetAdmin();
    g_StopOutSwitch = 0;
    QAction* stopOut = frame->Action(33353);
    stopOut->setChecked(false);
    notify.Script({PromptAnswer::Ok});
    stopOut->trigger();
    EXPECT_FALSE(stopOut->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_StopOutSwitch == 1; }, kTestWaitMs));
    EXPECT_TRUE(stopOut->isChecked());
    EXPECT_EQ(switchesSent(), 1u);
}

TEST_F(ScreenServer, RouteConfigIsDoneOnlyAfterTheRequest)
{
    LogOn("alice", "alice1");
    const size_t before = order.Peer().PacketsWithCode(2018).size();
    theApp.OnCommand(33331);
    EXPECT_EQ(notify.Messages().back().text, "Route config is done!");
    EXPECT_GT(Received(2018, before + 1).size(), before);
}

TEST_F(ScreenServer, DefaultLayoutGoesUpInBlocksOf1024)
{
    LogOn("alice", "alice1");
    struct Case
    {
        size_t size;
        std::vector<uint16_t> blocks;
    } cases[] = {{0, {0}}, {1024, {1024}}, {1025, {1024, 1}}, {2500, {1024, 1024, 452}}};
    for (const Case& c : cases) {
        std::string bytes(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i)
            bytes[i] = static_cast<char>(i * 7);
        dir.WriteFile("Default.scr", bytes);
        // The server's own 2017 traffic is the screen list; count the uploads only.
        const size_t before = order.Peer().PacketsWithCode(2017).size();
        theApp.OnCommand(33314);
        const std::vector<testpeer::PeerPacket> all = Received(2017, before + c.blocks.size());
        ASSERT_EQ(all.size(), before + c.blocks.size()) << c.size;
        std::string joined;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            testpeer::PacketReader body = all[before + i].Body();
            EXPECT_EQ(body.U8(), i == 0 ? 2 : 1) << c.size;
            const uint16_t length = body.U16();
            EXPECT_EQ(length, c.blocks[i]) << c.size;
            const testpeer::Bytes block = body.Raw(length);
            joined.append(block.begin(), block.end());
        }
        EXPECT_EQ(joined, bytes) << c.size;
    }
    EXPECT_NE(ActionLogText().find("Send screen file to server.."), std::string::npos);
}

// A layout the server sends opens once the order connection's handler has returned:
// one that is no layout says so there, with the connection reading on, and the open
// screens stay.
TEST_F(ScreenServer, AServerLayoutOpensAfterTheConnectionsHandlerHasReturned)
{
    LogOn("alice", "alice1");
    theApp.OnCommand(32786); // time/sale
    ASSERT_EQ(theApp.Screens()->Frames().size(), 1u);
    QApplication::processEvents();
    notify.Clear();
    std::vector<bool> delivering;
    notify.onPrompt = [&] { delivering.push_back(g_OrderServer.IsDelivering()); };
    ASSERT_EQ(RequestServerScreen(1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notify.Messages().empty(); }, kTestWaitMs));
    notify.onPrompt = nullptr;
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"The file format is not correct!"}));
    EXPECT_EQ(delivering, (std::vector<bool>{false}));
    EXPECT_EQ(theApp.Screens()->Frames().size(), 1u);
    EXPECT_TRUE(g_OrderServer.IsLoggedOn());
    DeleteAllServerScreens();
}

} // namespace
