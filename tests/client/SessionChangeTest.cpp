// A second logon as another user, and a logout that deletes the buffered data: no open
// screen keeps a row of the user before.
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "net/order/CSocketOrderServer.h"
#include "platform/chart/ChartStandIn.h"
#include "tests/client/LogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>

#include <array>
#include <set>

namespace sessionchange_test {

// alice (branch 1) sees only ALX01 and its order, fill and position; mark (branch 2)
// only MRK01 and its own.
testserver::Seed TwoBranchSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\n"
                                      "branch 1 NY open 1000000 0 0 New York\n"
                                      "branch 2 LA open 1000000 0 0 Los Angeles\n"
                                      "user alice alice1 trader 101 1 Alice Archer\n"
                                      "user mark mark1 manager 201 2 Mark Mills\n"
                                      "account 1001 ALX01 1 open margin 0 0\n"
                                      "account 2001 MRK01 2 open margin 0 0\n"
                                      "link 101 1001 EOT 0\n"
                                      "link 201 2001 ELT 0\n"
                                      "position 1001 ALXSYM margin 100 10.00 0\n"
                                      "position 2001 MRKSYM margin 100 10.00 0\n"
                                      "order 11 101 1001 ARCA ALXSYM B 100 10.00 DAY\n"
                                      "order 12 201 2001 ARCA MRKSYM B 100 10.00 DAY\n"
                                      "fill 21 11 50 10.00\n"
                                      "fill 22 12 50 10.00\n",
                                      seed, error))
        << error;
    return seed;
}

// Every cell text of every grid in the open screens, with the screen's class.
std::vector<std::string> CellsNaming(const std::string& part)
{
    std::vector<std::string> found;
    for (ScreenFrame* frame : theApp.Screens()->Frames())
        for (const CGridCtrl* grid : frame->findChildren<CGridCtrl*>())
            for (int row = 0; row < grid->GetRowCount(); ++row)
                for (int col = 0; col < grid->GetColumnCount(); ++col)
                    if (grid->GetItemText(row, col).toStdString().find(part) != std::string::npos)
                        found.push_back(std::string(frame->Def().frameClass) + ": " + grid->GetItemText(row, col).toStdString());
    return found;
}

// The screens of a frame class naming `part` in a cell.
std::set<std::string> ScreensNaming(const std::string& part)
{
    std::set<std::string> screens;
    for (const std::string& cell : CellsNaming(part))
        screens.insert(cell.substr(0, cell.find(':')));
    return screens;
}

// The screens with the session's rows: trade manager, the four list managers.
constexpr std::array<int, 5> kListScreens{32802, 33192, 33193, 33194, 33195};

class SessionChange : public LogonFixture
{
protected:
    void SetUp() override
    {
        order = std::make_unique<testserver::OrderTestServer>(TwoBranchSeed());
        quote = std::make_unique<testserver::QuoteTestServer>(TwoBranchSeed());
        ASSERT_TRUE(order->Listen());
        ASSERT_TRUE(quote->Listen());
        order->SetQuoteServerPort(quote->Port());
        ClientStatus::GetInstance().SetOrderConnected(0);
        ClientStatus::GetInstance().SetQuoteConnected(0);
    }

    void OpenListScreens()
    {
        for (int command : kListScreens)
            theApp.OnCommand(command);
        QApplication::processEvents();
    }
};

TEST_F(SessionChange, AnotherUserSeesNoneOfThePreviousUsersRows)
{
    StartAndLogOn("alice", "alice1");
    OpenListScreens();
    ASSERT_TRUE(QTest::qWaitFor([] { return ScreensNaming("ALX").size() == kListScreens.size(); }, kTestWaitMs))
        << "alice's rows arrive in every screen";
    const size_t screens = theApp.Screens()->Frames().size();

    LogOut(false);
    theApp.GetReconnection().Stop();
    LogOnAgain("mark", "mark1");
    ASSERT_TRUE(QTest::qWaitFor([] { return ScreensNaming("MRK").size() == kListScreens.size(); }, kTestWaitMs))
        << "mark's rows arrive in every screen";
    EXPECT_EQ(CellsNaming("ALX"), std::vector<std::string>{});
    EXPECT_EQ(theApp.Screens()->Frames().size(), screens) << "the same screens stay open";
}

TEST_F(SessionChange, DeletingTheBufferedDataEmptiesTheScreensAtOnce)
{
    struct Case
    {
        bool deleteData;
        bool rowsKept;
    };
    StartAndLogOn("alice", "alice1");
    OpenListScreens();
    ASSERT_TRUE(QTest::qWaitFor([] { return !CellsNaming("ALX").empty(); }, kTestWaitMs));
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.deleteData);
        if (!g_OrderServer.IsOpen()) {
            LogOnAgain("alice", "alice1");
            ASSERT_TRUE(QTest::qWaitFor([] { return !CellsNaming("ALX").empty(); }, kTestWaitMs));
        }
        LogOut(c.deleteData);
        EXPECT_EQ(CellsNaming("ALX").empty(), !c.rowsKept);
    }
    // The next logon fills every screen again from its download.
    theApp.GetReconnection().Stop();
    LogOnAgain("alice", "alice1");
    EXPECT_TRUE(QTest::qWaitFor([] { return ScreensNaming("ALX").size() == kListScreens.size(); }, kTestWaitMs))
        << ScreensNaming("ALX").size() << " screens show alice's rows";
}

// The order ids the chart library holds, in the order it was given them.
std::vector<int32_t> ChartOrderIds()
{
    std::vector<int32_t> ids;
    for (const auto& order : ChartStandIn::GetInstance().Orders())
        ids.push_back(order.orderId);
    return ids;
}

// The chart library holds the orders of the session only: a logon of the same user
// gives it each order once, another user's logon none of the user's before, and a logout
// that deletes the buffered data none at all.
TEST_F(SessionChange, TheChartLibraryHoldsTheOrdersOfTheSessionOnly)
{
    StartAndLogOn("alice", "alice1");
    ASSERT_EQ(&ChartLibrary(), &ChartStandIn::GetInstance());
    // The stand-in lives as long as the program: an earlier test's orders go with this logon.
    EXPECT_TRUE(QTest::qWaitFor([] { return ChartOrderIds() == std::vector<int32_t>{11}; }, kTestWaitMs));

    LogOut(false);
    theApp.GetReconnection().Stop();
    LogOnAgain("alice", "alice1");
    EXPECT_TRUE(QTest::qWaitFor([] { return ChartOrderIds() == std::vector<int32_t>{11}; }, kTestWaitMs));

    LogOut(false);
    theApp.GetReconnection().Stop();
    LogOnAgain("mark", "mark1");
    EXPECT_TRUE(QTest::qWaitFor([] { return ChartOrderIds() == std::vector<int32_t>{12}; }, kTestWaitMs))
        << ChartOrderIds().size() << " orders";

    LogOut(true);
    EXPECT_EQ(ChartOrderIds(), std::vector<int32_t>{});
}

// Every text the prompt service showed, one a line.
std::string Texts(const RecordingUserNotify& notify)
{
    std::string texts;
    for (const auto& message : notify.Messages())
        texts += message.text + "\n";
    return texts;
}

// A manager with the back-office screens open logs out deleting the buffered data, then
// a trader logs on: the screens start again without any message, for neither of the
// two asked for a screen; those the trader may not open stay closed.
TEST_F(SessionChange, StartingTheScreensAgainShowsNoRightsMessage)
{
    // Order, trade, position and ticket managers, accounts, trader logons, account link
    // and the four history screens.
    constexpr std::array<int, 11> kManagerScreens{32800, 32801, 32799, 32807, 32790, 32789,
                                                  32796, 33296, 33297, 33298, 33299};
    StartAndLogOn("mark", "mark1");
    for (int command : kManagerScreens)
        theApp.OnCommand(command);
    QApplication::processEvents();
    // Among them screens the layout file does not carry, which open by their command.
    ASSERT_NE(theApp.Screens()->Single(*FindScreenByClass("frmAdmTickets")), nullptr);
    const size_t messages = notify.Messages().size();

    LogOut(true);
    QApplication::processEvents();
    EXPECT_EQ(notify.Messages().size(), messages) << Texts(notify);

    theApp.GetReconnection().Stop();
    LogOnAgain("alice", "alice1");
    QApplication::processEvents();
    EXPECT_EQ(notify.Messages().size(), messages) << Texts(notify);
    for (ScreenFrame* screen : theApp.Screens()->Frames())
        EXPECT_TRUE(theApp.MayOpen(screen->Def(), true)) << screen->Def().frameClass;
}

} // namespace
