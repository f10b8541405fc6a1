// The flat-out screen and the server's switch: the screen's question for each state
// and the 21 sub-code 6 byte it sends, its box for non-administrators, and the menu's
// Enable Flatout answered by the server's switch desk, also after a new logon.
#include "client/backoffice/bank/frmFlatoutNew.h"
#include "client/backoffice/bank/viewFlatout.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ServerSwitches.h"
#include "records/itemBankAccount.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"

#include <QAction>
#include <QCheckBox>
#include <QTest>

#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace flatouttest {
namespace {

using testpeer::Bytes;

// Checks that the flat-out check box, the menu command 33352 and the client's g_FlatOutSwitch
// agree with the switch the order server keeps. The evidence is the packets of code 21 the server
// received: kind 7 goes out when the screen opens, and kind 6 carries the new state as 1 or 0. A
// test logs on first, and calls Open before it touches the screen or its view. The menu test needs
// no screen and follows the switch through a lost connection and a second logon.
class FlatOut : public SeedLogonFixture
{
protected:
    void Open()
    {
        screen = dynamic_cast<frmFlatoutNew*>(theApp.Screens()->Create(*FindScreenByClass("frmFlatoutNew")));
        ASSERT_NE(screen, nullptr);
        view = screen->Flatout();
    }

    // The 21 packets of `kind` the server received.
    std::vector<Bytes> Sent(uint8_t kind) const
    {
        std::vector<Bytes> sent;
        // A packet starts with two bytes of length and two of code, so the kind is byte 4: in {6,
        // 0, 21, 0, 7, 0} the length is 6, the code 21 and the kind 7.
        for (const auto& packet : order->Peer().PacketsWithCode(21))
            if (packet.bytes.size() > 4 && packet.bytes[4] == kind)
                sent.push_back(packet.bytes);
        return sent;
    }

    // Both stay null until Open has run.
    frmFlatoutNew* screen = nullptr;
    viewFlatout* view = nullptr;
};

TEST_F(FlatOut, EachQuestionAndTheByteItSends)
{
    LogOn("ann", "ann1");
    // Counted before the screen opens because a logon asks for the switch as well; the screen must
    // add exactly one request.
    const size_t asked = Sent(7).size();
    Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(7).size() == asked + 1; }, kTestWaitMs));
    EXPECT_EQ(Sent(7).back(), (Bytes{6, 0, 21, 0, 7, 0}));
    EXPECT_FALSE(view->CheckBox()->isChecked());
    EXPECT_TRUE(view->CheckBox()->isEnabled());

    struct Case
    {
        PromptAnswer answer;
        const char* question;
        int sent; // -1: nothing
        bool ticked;
    };
    // The rows are one sequence and cannot be reordered: each starts from the state the last one
    // left. Off stays off on Cancel, Ok turns it on, Cancel leaves it on, Ok turns it off.
    const Case cases[] = {
        {PromptAnswer::Cancel, "Do you want to enable FlatOut for all accounts on the server?", -1, false},
        {PromptAnswer::Ok, "Do you want to enable FlatOut for all accounts on the server?", 1, true},
        {PromptAnswer::Cancel, "Do you want to disable FlatOut for all accounts on the server?", -1, true},
        {PromptAnswer::Ok, "Do you want to disable FlatOut for all accounts on the server?", 0, false},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        // The question is asked inside click, so its answer has to be waiting.
        notify.Script({c.answer});
        view->CheckBox()->click();
        EXPECT_EQ(notify.Messages().back().text, c.question);
        // Qt toggles the box on the click itself, so after a Cancel the view has to put the tick
        // back.
        EXPECT_EQ(view->CheckBox()->isChecked(), c.ticked) << c.question;
        EXPECT_EQ(view->State(), c.ticked ? 1 : 0);
        if (c.sent < 0)
            continue;
        ++sent;
        // The packet crosses a socket, so it is waited for before its last byte is compared.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(6).size() == sent; }, kTestWaitMs));
        EXPECT_EQ(Sent(6).back(), (Bytes{6, 0, 21, 0, 6, static_cast<uint8_t>(c.sent)}));
    }
    EXPECT_EQ(Sent(6).size(), 2u) << "a Cancel sends nothing";
}

TEST_F(FlatOut, ANonAdministratorsBoxIsDisabledAndSendsNothing)
{
    LogOn("mark", "mark1");
    Open();
    EXPECT_FALSE(view->CheckBox()->isEnabled());
    view->CheckBox()->click();
    // Qt ignores click on a disabled box, so the handler is called directly to show that it
    // refuses by itself.
    view->OnCheckClicked();
    EXPECT_FALSE(view->CheckBox()->isChecked());
    EXPECT_TRUE(notify.Messages().empty() || notify.Messages().back().text.find("FlatOut") == std::string::npos);
    // A request sent afterwards arrives with nothing of kind 6 before it.
    RequestBankAccounts();
    // Without this wait the check below could pass merely because a packet was still on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !order->Peer().PacketsWithCode(2014).empty(); }, kTestWaitMs));
    EXPECT_TRUE(Sent(6).empty());
}

TEST_F(FlatOut, EnableFlatoutFlipsTheServersSwitchAndTheMenuFollowsAfterANewLogon)
{
    FakeClock clock{std::time(nullptr), 1000};
    StartAndLogOn("ann", "ann1", 1);
    // Starts from a known 0, so the 1 awaited later must come from the command.
    ASSERT_TRUE(QTest::qWaitFor([] { return g_FlatOutSwitch == 0 && g_StopOutSwitch == 1; }, kTestWaitMs));
    QAction* item = frame->Action(33352);
    notify.Script({PromptAnswer::Ok});
    theApp.OnCommand(33352);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_FlatOutSwitch == 1; }, kTestWaitMs));
    EXPECT_EQ(order->Switches().FlatOut(), 1);
    EXPECT_TRUE(item->isChecked());

    // A new logon asks again and the server answers what it stored.
    frame->StopTimer(CMainFrame::kSecondTimer);
    // Clears the client's copy and the menu tick, so both can return only through the server's
    // answer to the new logon.
    g_FlatOutSwitch = 0;
    item->setChecked(false);
    order->Peer().Cut();
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    for (int tick = 0; tick < 3; ++tick) {
        // The clock moves before each tick, so the three ticks see one, two and three seconds gone
        // by.
        clock.AdvanceMs(1000);
        frame->OnTimer(CMainFrame::kSecondTimer);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1 && g_FlatOutSwitch == 1; }, kTestWaitMs));
    EXPECT_TRUE(item->isChecked());
}

} // namespace
} // namespace flatouttest
