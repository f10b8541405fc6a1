// The seed firm downloaded from the test server by a plain trader, a manager and a
// firm-level administrator: the containers, the logged-in user, the account pickers
// and both route tables against the seed, and the update requests byte for byte.
#include "core/DBMailHelper.h"
#include "records/RecordLayer.h"
#include "records/RouteCfg.h"
#include "records/ServerSwitches.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemActionLog.h"
#include "records/itemBankAccount.h"
#include "records/itemBranch.h"
#include "records/itemMail.h"
#include "records/itemPerson.h"
#include "records/itemScreenSaver.h"
#include "records/itemTrader.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/records/RecordingSessionScreens.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::Hex;
using testpeer::PacketWriter;
using testpeer::PeerPacket;

// Keeps the picker's own order, so that comparing the result also checks how the entries are
// sorted.
std::vector<std::string> Texts(const AccountChoices& choices)
{
    std::vector<std::string> texts;
    for (const AccountChoice& entry : choices.entries)
        texts.push_back(entry.text);
    return texts;
}

// Runs each test against its own pair of servers filled with the shipped seed. A test logs on as
// one of the seed's users, and what that user may see decides which records are found and which
// lookups must give null.
class MasterDataDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        DBMailHelper::GetInstance().Open(env.dir.Path());
        // Both servers listen before their ports are used: the order server is told the quote
        // server's port, and the settings name the two of them.
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        order.SetServerTime(kServerTime);
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
    }

    void TearDown() override
    {
        // This display order is a global that the administrator's test changes, so it is put back
        // for the tests that follow.
        g_AcctTraderOrder = 0;
        GetClientConfig().FreeMails();
        GetClientConfig().ResetSessionData();
        UninstallRecordLayer();
        // Writes what is pending now, so that nothing is left for the journal's own
        // save at exit, which would run after the market clock is gone.
        DBMailHelper::GetInstance().Open(env.dir.Path());
    }

    // Returns once the shell has noted the end of the download, so a test can look records up
    // straight away. Mails come later and need a wait of their own.
    void LogOnAs(const std::string& user, const std::string& password)
    {
        env.StartLogon(user, password, order.Port());
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }))
            << "download incomplete; last messages: " << (env.shell.messages.empty() ? "" : env.shell.messages.back());
    }

    // Runs a builder and gives the one packet it sent.
    template <class Build>
    std::string Sent(Build&& build)
    {
        // Noted before the builder runs, since the packets of the logon are already in the list
        // and only a longer one proves that something new arrived.
        const size_t before = order.Peer().Packets().size();
        EXPECT_EQ(build(), 1);
        // Pushes the queued packet out; the builder's result of 1 alone does not mean that the
        // server has it.
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        if (!WaitUntil([&] { return order.Peer().Packets().size() > before; }))
            return "nothing sent";
        // Hex text makes a failed comparison readable, and "nothing sent" above can never equal
        // it.
        return Hex(order.Peer().Packets().back().bytes);
    }

    // Declared first and so destroyed last, after the screens and both servers.
    LogonEnvironment env;
    std::vector<std::string> calls;
    RecordingSessionScreens screens{calls};
    testserver::OrderTestServer order{ShippedSeed()};
    testserver::QuoteTestServer quote{ShippedSeed()};
};

TEST_F(MasterDataDownload, APlainTraderGetsItsOwnRecordsAndBothRouteTables)
{
    LogOnAs("alice", "alice1");

    // Only the trader's own record; never a password.
    ASSERT_NE(FindTrader(101), nullptr);
    EXPECT_EQ(std::string(FindTrader(101)->login), "alice");
    EXPECT_EQ(std::string(FindTrader(101)->password), "");
    // Trader 201 is in the seed, as the manager's test shows, so null here means that the record
    // was held back from alice.
    EXPECT_EQ(FindTrader(201), nullptr);
    EXPECT_EQ(CurrentTrader.id, 101u);
    EXPECT_EQ(CurrentTrader.personId, 13u);
    EXPECT_TRUE(CurrentTrader.IsTrader());
    EXPECT_EQ(CurrentTraderExt.agreementState, 1);
    // The extension record is stored under the trader's id as well as in CurrentTraderExt.
    ASSERT_NE(FindTraderExt(101), nullptr);
    EXPECT_STREQ(FindTraderExt(101)->GetQuoteFeedText(), "RealTimeQuote");

    // The own branch only; no persons or addresses for a plain trader.
    ASSERT_NE(FindBranch(1), nullptr);
    EXPECT_EQ(FindBranch(1)->GetText(), "NY:New York Office");
    EXPECT_EQ(FindBranch(1)->buyingPowerLimit, 2000000.0);
    EXPECT_EQ(FindBranch(2), nullptr);
    EXPECT_EQ(FindPerson(13, 0), nullptr);

    // The accounts the trader is linked to, with their blocks.
    ASSERT_NE(FindAccount(1001), nullptr);
    EXPECT_NE(FindAccount(1002), nullptr);
    EXPECT_NE(FindAccount(1003), nullptr);
    EXPECT_EQ(FindAccount(2001), nullptr);
    const itemAccount& alc01 = *FindAccount(1001);
    EXPECT_EQ(alc01.GetDisplayName(), "ALC01 (day)");
    EXPECT_TRUE(alc01.IsMargin());
    EXPECT_STREQ(alc01.GetStatusText(), "Open");
    EXPECT_EQ(alc01.equity.openBuyingPower, 50000.0);
    EXPECT_EQ(alc01.equity.currentBuyingPower, 48000.0);
    EXPECT_EQ(alc01.equity.accountCode, 'I');
    EXPECT_EQ(alc01.equity.memberCode, 0);
    // A seeded account with codes of its own.
    EXPECT_EQ(FindAccount(1002)->equity.accountCode, 'A');
    EXPECT_EQ(FindAccount(1002)->equity.memberCode, 'N');
    EXPECT_EQ(alc01.risk.sharesPerOrder, 5000u);
    EXPECT_EQ(alc01.risk.sharesPerDay, 50000u);
    EXPECT_EQ(alc01.loss.totalMaxLoss, 5000.0);
    // A closed account is still downloaded and can be looked up, but it is left out of the picker
    // below.
    EXPECT_STREQ(FindAccount(1003)->GetStatusText(), "Close");

    // Own links only.
    ASSERT_NE(FindAcctLink(101, 1001), nullptr);
    EXPECT_EQ(FindAcctLink(101, 1001)->GetFlagsText(), "EOTF");
    EXPECT_EQ(FindAcctLink(201, 1001), nullptr);

    // The picker offers the trader's open accounts and selects a tradable one.
    const AccountChoices choices = GetAccountChoices();
    std::vector<std::string> texts = Texts(choices);
    // Sorted here because the test does not hold the picker to an order among the trader's own
    // accounts.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"ALC01", "ALC02"}));
    // Checked before it is used as an index, since a negative value would become a huge one in the
    // cast.
    ASSERT_GE(choices.selected, 0);
    // The text of an entry must lead back to the account it was made from, whichever of the two is
    // selected.
    EXPECT_EQ(ParseAccountText(choices.entries[static_cast<size_t>(choices.selected)].text),
              choices.entries[static_cast<size_t>(choices.selected)].accountId);
    // Compares pointers: the text must find the very link held in the container and not a copy
    // with equal content.
    EXPECT_EQ(ParseAcctLinkText("ALC02"), FindAcctLink(101, 1002));

    // Both route tables, as the seed wrote them.
    RouteCfg& regular = GetClientConfig().GetRouteCfg(0);
    EXPECT_EQ(regular.IsLoaded(), 1);
    // Writing the loaded table gives back the seed's text, so no entry was lost, changed or moved
    // while it was read. In "E:INET,POST,LIMIT:DAY,NONE;" the parts in front are the class letter,
    // the route and the sub-route.
    EXPECT_EQ(regular.Write(), "E:ARCA,,LIMIT:DAY,NONE;E:ARCA,,LIMIT:IOC,NONE;E:ARCA,,MARKET:DAY,NONE;"
                               "E:ARCA,,RANGE:DAY,NONE;E:ARCA,,STOP:DAY,NONE;E:ARCA,,STOP LIMIT:DAY,NONE;"
                               "E:ARCA,,TRAILING($):DAY,NONE;E:ARCA,,TRAILING(%):DAY,NONE;"
                               "E:INET,POST,LIMIT:DAY,NONE;O:ARCA,,LIMIT:DAY,NONE;");
    EXPECT_EQ(GetClientConfig().GetRouteCfg(1).Write(), "E:CFD,,LIMIT:DAY,NONE;E:CFD,,MARKET:DAY,NONE;");
    const RouteCfg::Choices routes = regular.FillRouteCombos('E');
    // Each route is listed once although ARCA has eight lines under E. Its line under O belongs to
    // another letter and plays no part here.
    EXPECT_EQ(routes.routes, (std::vector<std::string>{"ARCA", "INET"}));
    // The entries without a sub-route share a single blank choice, next to the POST of INET.
    EXPECT_EQ(routes.subRoutes, (std::vector<std::string>{" ", "POST"}));
    EXPECT_EQ(GetClientConfig().routeIdLines.at(2), "2:INET");
    ASSERT_NE(FindRouteRule("INET"), nullptr);
    EXPECT_EQ(std::string(FindRouteRule("INET")->letters), "N");
    EXPECT_EQ(FindRouteRule("INET")->listedSwap, 1);

    // The screen list, the server text, and no bank accounts for a trader.
    const std::vector<const itemScreenSaver*> stored = GetServerScreens();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->Name(), "Morning");
    EXPECT_EQ(ServerText(), "Varenta test server of firm DEMO");
    EXPECT_EQ(FindBankAccount(1, false), nullptr);

    // The mail to ALL arrives after the download.
    ASSERT_TRUE(WaitUntil([] {
        IntlistNode* node = nullptr;
        GetClientConfig().mailList.GetHead(node);
        return node != nullptr;
    }));
}

TEST_F(MasterDataDownload, AStoredScreenIsFetchedAndHandedToTheScreens)
{
    LogOnAs("alice", "alice1");
    // The 1 says that the request was queued. It goes out with TriggerSend, and the layout comes
    // back through the screens' recording.
    ASSERT_EQ(RequestServerScreen(1), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    ASSERT_TRUE(WaitUntil([&] { return !screens.layouts.empty(); }));
    EXPECT_EQ(screens.layouts, (std::vector<std::string>{ShippedSeed().screens.front().data}));
    // An id that the downloaded list does not hold is refused at once, without asking the server.
    EXPECT_EQ(RequestServerScreen(7), 0) << "not in the list";
}

TEST_F(MasterDataDownload, AManagerGetsItsBranchWithContactsAndOtherTradersLinks)
{
    LogOnAs("mark", "mark1");
    EXPECT_TRUE(CurrentTrader.IsManager());
    ASSERT_NE(FindTrader(101), nullptr) << "the branch's traders";
    EXPECT_EQ(FindTrader(102), nullptr) << "another branch's";
    EXPECT_EQ(FindBranch(2), nullptr);
    ASSERT_NE(FindPerson(11, 0), nullptr);
    EXPECT_EQ(FindPerson(11, 0)->GetName(), "C, Nora North");
    EXPECT_EQ(FindPerson(12, 0), nullptr) << "another branch's";
    ASSERT_NE(FindAddress(21, 0), nullptr);
    EXPECT_EQ(FindAddress(21, 0)->GetText(), "1 Broad Street NewYork NY 10004");
    EXPECT_EQ(FindAccount(2001), nullptr);
    ASSERT_NE(FindAccount(1003), nullptr);
    // The switches are part of the download: the seed's stop-out is on and its flat-out is off,
    // with no packet sent by the test.
    EXPECT_EQ(g_StopOutSwitch, 1);
    EXPECT_EQ(g_FlatOutSwitch, 0);

    // Own link first, then the branch's other links in text order, closed accounts too.
    const AccountChoices choices = GetAccountChoices();
    EXPECT_EQ(Texts(choices),
              (std::vector<std::string>{"ALC01", "DSK01", "DSK02", "DSK03", "alice:ALC01", "alice:ALC02", "alice:ALC03"}));
    EXPECT_EQ(choices.selected, 0);
    // The entries count from 0, with mark's own four in front, so number 5 is "alice:ALC02" and
    // belongs to trader 101.
    EXPECT_EQ(choices.entries[5].traderId, 101u);
    EXPECT_EQ(ParseAccountText("alice:ALC03"), 1003u);
    std::string text;
    // The result tells whether the account can be traded, and the text is filled in either way, as
    // the next line checks.
    EXPECT_EQ(GetAcctLinkText(*FindAcctLink(101, 1003), text), 0) << "a closed account is not tradable";
    EXPECT_EQ(text, "alice:ALC03");
    EXPECT_EQ(GetAccountTradersText(1001), "mark,alice");

    // The branch limit update of the risk-control dialog, byte for byte.
    uint8_t buffer[CPkgBuff::kMaxPacket];
    // The caller names only the field to change. The builder adds bit 0 for the id that goes in
    // front, so 0x0800 is sent as 0x0801, followed by branch 1 and its limit. The other update
    // requests in these tests follow the same pattern.
    const uint8_t* packet = FindBranch(1)->BuildUpdate(buffer, 0x0800);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(Hex(Bytes(packet, packet + (packet[0] | packet[1] << 8))),
              Hex(PacketWriter::Order(1104).U8(2).U16(0x0801).U32(1).F64(2000000.0).Done()));
}

TEST_F(MasterDataDownload, AFirmLevelAdministratorSeesTheWholeFirmAndTheBankAccounts)
{
    LogOnAs("ann", "ann1");
    EXPECT_NE(FindBranch(1), nullptr);
    EXPECT_NE(FindBranch(2), nullptr);
    EXPECT_NE(FindBranch(3), nullptr);
    EXPECT_NE(FindTrader(102), nullptr);
    ASSERT_NE(FindBankAccount(1, false), nullptr);
    EXPECT_EQ(std::string(FindBankAccount(1, false)->description), "Operating account");

    // The argument is the id of the branch to select and not a row: branch 2 is found in row 3,
    // behind the two fixed rows and ZEB.
    const BranchChoices branches = GetBranchChoices(2);
    EXPECT_EQ(branches.texts, (std::vector<std::string>{" ", "In House", "ZEB:Zebulon Desk", "LA:Los Angeles Office",
                                                      "NY:New York Office"}));
    EXPECT_EQ(branches.texts[static_cast<size_t>(branches.selected)], "LA:Los Angeles Office");

    // Every other link of an open account, in text order, in either display order.
    EXPECT_EQ(Texts(GetAccountChoices()),
              (std::vector<std::string>{"BOB01", "alice:ALC01", "alice:ALC02", "bob:BOB01", "mark:ALC01", "mark:DSK01",
                                        "mark:DSK02", "mark:DSK03", "zed:ZEB01", "zed:ZEB02", "zed:ZEB03"}));
    // Turns the texts round to account before trader. They are sorted by the new text, so the two
    // links to ALC01 now stand together, while the user's own BOB01 stays in front.
    g_AcctTraderOrder = 1;
    EXPECT_EQ(Texts(GetAccountChoices()),
              (std::vector<std::string>{"BOB01", "ALC01:alice", "ALC01:mark", "ALC02:alice", "BOB01:bob", "DSK01:mark",
                                        "DSK02:mark", "DSK03:mark", "ZEB01:zed", "ZEB02:zed", "ZEB03:zed"}));
    // Reading a text back depends on the same setting, so these texts are parsed while it is still
    // 1.
    EXPECT_EQ(ParseAccountText("ALC02:alice"), 1002u);
    EXPECT_EQ(ParseAcctLinkText("ALC01:mark"), FindAcctLink(201, 1001));
}

TEST_F(MasterDataDownload, UpdateRequestsAreByteExact)
{
    LogOnAs("ann", "ann1");
    const itemAccount& bob01 = *FindAccount(2001);

    // Works on a copy, so the record in the container keeps its old note and only the request
    // carries the new one.
    itemTrader alice = *FindTrader(101);
    std::strcpy(alice.note, "hi");
    EXPECT_EQ(Sent([&] { return SendTraderUpdate(alice, itemTrader::kBitNote); }),
              Hex(PacketWriter::Order(1100).U8(2).U16(0x0401).U32(101).Str("hi").U8(0).Done()));
    // Takes a login instead of a record and finds the id itself: "bob" becomes 102 in the packet.
    EXPECT_EQ(Sent([&] { return SendTraderNote("note", "bob"); }),
              Hex(PacketWriter::Order(1100).U8(2).U16(0x0401).U32(102).Str("note").U8(0).Done()));
    // bob's link to BOB01 names the seed's deal 2.
    EXPECT_EQ(Sent([&] { return FindAcctLink(102, 2001)->Send(3); }),
              Hex(PacketWriter::Order(1003).U8(3).U32(102).U32(2001).U32(0x9).U32(2).U32(kServerTime).U8(0).Done()));
    // Field bit 0x2 goes out as 0x3, with the account id for bit 0 and the amount of 20000 for the
    // other.
    EXPECT_EQ(Sent([&] { return SendEquityUpdate(bob01.equity, 0x2); }),
              Hex(PacketWriter::Order(1101)
                      .U8(2)
                      .U8(0x10)
                      .U16(0x3)
                      .U32(2001)
                      .F64(20000.0)
                      .U16(0)
                      .U16(255)
                      .U32(2001)
                      .Str("")
                      .U8('I')
                      .U8(0)
                      .Done()));
    // BOB01's flag word: open, margin and the house account's bank-account flag (bit 21).
    EXPECT_EQ(Sent([&] { return SendAccountAlerts(bob01, 0x8); }),
              Hex(PacketWriter::Order(1101).U8(2).U8(1).U16(0x9).U32(2001).U32(0x200011).U16(0).Done()));
    EXPECT_EQ(Sent([&] { return SendRiskCtrlUpdate(bob01.risk, 0x8); }),
              Hex(PacketWriter::Order(1105).U8(2).U32(0x9).U32(2001).U32(1000).Done()));
    EXPECT_EQ(Sent([&] { return SendLossCtrlUpdate(bob01.loss, 0x10); }),
              Hex(PacketWriter::Order(1106).U8(2).U32(0x11).U32(2001).F64(500.0).Done()));
    // A copy again, so that the user's current settings stay as they were downloaded.
    itemTraderExt ext = CurrentTraderExt;
    ext.quoteFeed = itemTraderExt::kQuoteCboe;
    // The mask 0x20 becomes 0x21, followed by the trader id 301 and the new quote feed, sent as 2.
    EXPECT_EQ(Sent([&] { return SendTraderExtUpdate(ext, 0x20); }),
              Hex(PacketWriter::Order(2033).U8(2).U8(1).U32(0x21).U32(301).U32(2).U8(0).Done()));
    EXPECT_EQ(Sent([&] { return FindBankAccount(1, false)->SendUpdate(0x4); }),
              Hex(PacketWriter::Order(2014).U8(2).U32(0x5).U32(1).Str("Operating account").U8(0).Done()));
    // The server answers the change with the whole record (its modified time set); it
    // is in before the delete, so that the answer cannot bring the account back.
    ASSERT_TRUE(WaitUntil([] { return FindBankAccount(1, false) && FindBankAccount(1, false)->second != 0; }));
    EXPECT_EQ(Sent([&] { return FindBankAccount(1, false)->SendDelete(); }),
              Hex(PacketWriter::Order(2014).U8(3).U32(1).U8(0).Done()));
    // The account has to be gone once the request is out; the test does not wait for the server to
    // confirm the delete.
    EXPECT_EQ(FindBankAccount(1, false), nullptr);
    itemActionLog log;
    log.time = 1772700000;
    std::strcpy(log.user, "ann");
    std::strcpy(log.action, "Modify Position");
    std::strcpy(log.description, "New BOB01 IBM 2 100 10");
    // The two arguments open the packet, 1 as a single byte and 15 as two, followed by the time
    // and the three texts.
    EXPECT_EQ(Sent([&] { return log.Send(1, 15); }), Hex(PacketWriter::Order(2013)
                                                             .U8(1)
                                                             .U16(15)
                                                             .U32(1772700000)
                                                             .Str("ann")
                                                             .Str("Modify Position")
                                                             .Str("New BOB01 IBM 2 100 10")
                                                             .Done()));
}

} // namespace
