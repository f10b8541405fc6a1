// The master-data readers on single messages: the store rules, the current user's
// copies, the notifiers and the texts.
#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBankAccount.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "records/itemScreenSaver.h"
#include "records/itemTrader.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/records/RecordingSessionScreens.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpeer::PacketWriter;

// The tests here build a packet with PacketWriter, hand it to Process and read the result back
// from the stores. The fixture installs the record layer for each test and keeps the globals of
// one test out of the next.
class MasterRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // These two are globals that outlive a test, so they are blanked here and again in
        // TearDown. A leftover id would make a later test's trader entry count as the user's own.
        CurrentTrader = itemTrader();
        CurrentTraderExt = itemTraderExt();
    }
    void TearDown() override
    {
        GetClientConfig().ResetSessionData();
        UninstallRecordLayer();
        CurrentTrader = itemTrader();
        CurrentTraderExt = itemTraderExt();
    }

    // Must stay declared before screens: members are constructed in this order, and screens is
    // given a reference to the vector. On destruction screens goes first, while the vector still
    // exists.
    std::vector<std::string> calls;
    RecordingSessionScreens screens{calls};
};

TEST_F(MasterRecords, ATraderEntryOfTheUserUpdatesTheMapAndTheCurrentTraderButNoOther)
{
    // Makes trader 7 the user before any entry arrives, so that the entry of 7 also fills
    // CurrentTrader and the later one of 8 does not.
    CurrentTrader.id = 7;
    std::vector<uint32_t> notified;
    const int id = TraderChanged().Add([&](const itemTrader& t) { notified.push_back(t.id); });
    // The mask announces the fields that follow: 0x0013 is 0x01 + 0x02 + 0x10, for the id, the
    // login and the flags word. The next message, with 0x0003, stops after the login.
    Process(PacketWriter::Order(1000).U16(0x0013).U32(7).Str("mia").U32(0x21).Done());
    Process(PacketWriter::Order(1000).U16(0x0003).U32(8).Str("other").Done());
    Process(PacketWriter::Order(1000).U16(0).Done());
    Process(PacketWriter::Order(1000).U16(0x0002).Str("noid").Done()); // no id: ignored
    // The listener captures a local vector by reference, so it is removed before that vector goes
    // out of scope. The other tests with listeners do the same.
    TraderChanged().Remove(id);
    // Four messages give two notifications: the one with a zero mask and the one without an id
    // tell nobody.
    EXPECT_EQ(notified, (std::vector<uint32_t>{7, 8}));
    ASSERT_NE(FindTrader(7), nullptr);
    EXPECT_EQ(FindTrader(7)->flags, 0x21u);
    EXPECT_EQ(FindTrader(7)->presenceMask, 0u) << "cleared by the notifier";
    // Still "mia", although the entry of trader 8 with the login "other" came later.
    EXPECT_EQ(std::string(CurrentTrader.login), "mia");
    EXPECT_TRUE(CurrentTrader.IsAdmin());
    EXPECT_EQ(FindTraderByLogin("other"), FindTrader(8));
    FindTrader(8)->SetStatusText("Deleted");
    EXPECT_EQ(FindTraderByLogin("other"), nullptr) << "deleted traders are skipped";
    EXPECT_EQ(FindTrader(0), nullptr);
    // Trader 7 is stored already, so creating it again gives null and not the existing record.
    EXPECT_EQ(CreateTrader(7), nullptr);
}

TEST_F(MasterRecords, TraderTexts)
{
    itemTrader t;
    // The two lowest bits of flags hold the status. "Deleted" turns 1 into 3 and returns 1 for a
    // change; the same text again returns 0, and so does "Closed" on the trader now deleted.
    t.flags = 1;
    EXPECT_EQ(t.SetStatusText("Deleted"), 1);
    EXPECT_EQ(t.flags & 3, 3u);
    EXPECT_STREQ(t.GetStatusText(), "Deleted");
    EXPECT_EQ(t.SetStatusText("Deleted"), 0);
    EXPECT_EQ(t.SetStatusText("Closed"), 0);
    EXPECT_EQ(t.SetRoleText("Manager"), 1);
    EXPECT_STREQ(t.GetRoleText(), "Manager");
    // Sets the bits 0x10 and 0x20 together. The pair reads as "Trader", neither as the manager nor
    // as the administrator.
    t.flags |= 0x30;
    EXPECT_STREQ(t.GetRoleText(), "Trader");
    EXPECT_EQ(t.SetKindText("DropCopy"), 1);
    EXPECT_STREQ(t.GetKindText(), "DropCopy");
    EXPECT_EQ(t.SetKindText("Robot"), 0);
    t.SetQuoteText("CBOE");
    EXPECT_TRUE(t.HasDelayedQuote());
    t.SetQuoteText("");
    EXPECT_FALSE(t.HasDelayedQuote());
}

TEST_F(MasterRecords, TheRightsSubsetRuleHoldsWhateverTheTradersStatus)
{
    itemTrader admin;
    admin.SetAdmin();
    // One word holds the status in its low bits and the rights above them, so a single change can
    // touch both. As kClosed is 0, `kClosed | kOptions` is the right's bit alone, 0x1000.
    constexpr uint32_t kOpen = 1, kClosed = 0, kOptions = 1u << 12, kSuper = 1u << 6;
    struct Case
    {
        // The granter's own flags word, then the other trader's word before and after the change.
        // The expected result is 1 for allowed and 0 for refused.
        uint32_t granter, oldWord, newWord;
        int allowed;
    };
    // Take the first row: 0x1 becomes 0x1001, bit 12 is newly on, and the administrator is
    // refused. In the row before the last the same granter also has kSuper, and 0x1 to 0x1041
    // passes. What counts is the bits that go from 0 to 1, so the rows that only clear a right
    // pass whether the trader is open or closed.
    const Case cases[] = {
        {admin.flags, kOpen, kOpen | kOptions, 0},           // turning a right on
        {admin.flags, kOpen | kOptions, kOpen, 1},           // turning it off
        {admin.flags, kClosed, kOpen | kOptions, 0},         // a closed trader is given no right
        {admin.flags, kClosed, kClosed | kOptions, 0},       // (it would keep it when reopened)
        {admin.flags, kOpen, kClosed | kSuper, 0},           // nor one being closed
        {admin.flags, kClosed | kOptions, kClosed, 1},       // a closed trader's right turned off
        {admin.flags, kClosed | kOptions, kOpen | kOptions, 1}, // reopening one that has it
        {admin.flags, kOpen, kClosed, 1},                    // the status alone
        {admin.flags | kSuper, kClosed, kOpen | kOptions | kSuper, 1},
        {0x10, kClosed, kClosed | kOptions, 0},              // but never by a manager
        {admin.flags, kOpen, kOpen | kSuper, 0},             // Super Control
        {admin.flags, kOpen, kOpen | 1u << 15, 1},           // a bit outside the rule
        {admin.flags | kSuper, kOpen, kOpen | kOptions | kSuper, 1},
        {0x10, kOpen, kOpen, 0},                             // a manager grants nothing
    };
    for (const Case& c : cases) {
        itemTrader granter;
        granter.flags = c.granter;
        // The words are printed in hex when a row fails, so that the row can be found by its bits.
        EXPECT_EQ(granter.CheckRightsSubset(c.oldWord, c.newWord), c.allowed) << std::hex << c.oldWord << " -> "
                                                                                << c.newWord;
    }
}

TEST_F(MasterRecords, BranchesPersonsAndAddresses)
{
    // Mask 0x000F brings id, short name, long name and flags. The second branch has 0x000B,
    // without the long name's 0x04, and its flags word 3 marks it deleted.
    Process(PacketWriter::Order(1004).U16(0x000F).U32(5).Str("NY").Str("New York").U32(1).Done());
    Process(PacketWriter::Order(1004).U16(0x000B).U32(6).Str("NY").U32(3).Done());
    // The lookup takes the text in the form the choice list shows, "NY:New York". "NYC" finds
    // nothing, so a branch name that is only the beginning of the text is no match.
    EXPECT_EQ(FindBranchByShortName("NY:New York"), FindBranch(5)) << "the deleted NY is skipped";
    EXPECT_EQ(FindBranchByShortName("NYC"), nullptr);
    EXPECT_EQ(FindBranchByShortName(nullptr), nullptr);
    EXPECT_EQ(GetBranchShortName(5), "NY");
    EXPECT_EQ(GetBranchShortName(0), " ");
    // A blank entry and "In House" stand before the branches, and the deleted branch 6 is left
    // out. The id 0 selects the blank entry at index 0.
    const BranchChoices none = GetBranchChoices(0);
    EXPECT_EQ(none.texts, (std::vector<std::string>{" ", "In House", "NY:New York"}));
    EXPECT_EQ(none.selected, 0);

    // The four bits of 0x00A5 stand for the four fields that follow: id, kind, first name and last
    // name.
    Process(PacketWriter::Order(1010).U16(0x00A5).U32(9).U8('C').Str("Ann").Str("Lee").Done());
    ASSERT_NE(FindPerson(9, 0), nullptr);
    EXPECT_EQ(FindPerson(9, 0)->GetName(), "C, Ann Lee");
    // Without a kind the name has no prefix. With an entity name and the kind 'L' the text is "L,
    // Acme", although the first and last names are still filled.
    itemPerson person;
    std::strcpy(person.firstName, "Ann");
    std::strcpy(person.lastName, "Lee");
    EXPECT_EQ(person.GetName(), "Ann Lee");
    std::strcpy(person.entityName, "Acme");
    person.kind = 'L';
    EXPECT_EQ(person.GetName(), "L, Acme");

    // Three addresses and a zero mask; a message with a zero mask at once stores none.
    PacketWriter three = PacketWriter::Order(1011);
    // Several addresses travel in one packet, each with a mask of its own, and the zero mask added
    // after the loop ends them.
    for (uint32_t id : {21u, 22u, 23u})
        three.U16(0x0011).U32(id).Str("Main St");
    Process(three.U16(0).Done());
    EXPECT_NE(FindAddress(21, 0), nullptr);
    EXPECT_NE(FindAddress(23, 0), nullptr);
    // The leading zero mask ends the reading, so the complete entry of address 24 behind it is not
    // looked at.
    Process(PacketWriter::Order(1011).U16(0).U16(0x0011).U32(24).Str("x").Done());
    EXPECT_EQ(FindAddress(24, 0), nullptr);
    // The three trailing spaces belong to the expected text, even with only the street filled.
    // Trimming in GetText would break this.
    EXPECT_EQ(FindAddress(21, 0)->GetText(), "Main St   ");
}

// The parts of an account come in separate blocks and messages, in no fixed order, and meet in one
// record by the account id. The first byte of message 1001 tells which blocks follow, and each
// block has its own mask and id.
TEST_F(MasterRecords, AccountBlocksCreateAndFillOneAccount)
{
    // Equity and codes only, for an unknown account: a cleared main part apart from its id.
    Process(PacketWriter::Order(1001).U8(0x30).U16(0x0003).U32(40).F64(900.0).U16(0).U16(0x5).U32(40).U8('P').Done());
    ASSERT_NE(FindAccount(40), nullptr);
    EXPECT_EQ(FindAccount(40)->main.id, 40u);
    EXPECT_EQ(FindAccount(40)->main.name[0], 0);
    // Both blocks of the one packet reached the same record: the buying power from the first, the
    // code from the second.
    EXPECT_EQ(FindAccount(40)->equity.openBuyingPower, 900.0);
    EXPECT_EQ(FindAccount(40)->equity.accountCode, 'P');

    // Risk settings first, then the main part: nothing is lost.
    Process(PacketWriter::Order(1005).U8(0).U32(0x9).U32(41).U32(300).Done());
    std::vector<uint32_t> masks;
    // Added after the risk message, so masks collects the two main parts that follow and nothing
    // earlier.
    const int id = AccountChanged().Add([&](const itemAccount&, uint32_t mask) { masks.push_back(mask); });
    Process(PacketWriter::Order(1001).U8(0x01).U16(0x000B).U32(41).Str("ACC41").U32(1).Done());
    // Mask 0x0009 carries only id and flags, so the name from the message before must stay
    // "ACC41". The flags word 0x11 is the one IsMargin answers from below.
    Process(PacketWriter::Order(1001).U8(0x01).U16(0x0009).U32(41).U32(0x11).Done());
    AccountChanged().Remove(id);
    EXPECT_EQ(masks, (std::vector<uint32_t>{0x0B, 0x09}));
    EXPECT_EQ(FindAccount(41)->risk.sharesPerOrder, 300u);
    EXPECT_EQ(std::string(FindAccount(41)->main.name), "ACC41");
    EXPECT_TRUE(FindAccount(41)->IsMargin());

    // No key: ignored.
    Process(PacketWriter::Order(1001).U8(0x20).Done());
    // Mask 0x8 lacks the id bit 0x1, so the 5 is a setting's value and not an account number.
    Process(PacketWriter::Order(1005).U8(0).U32(0x8).U32(5).Done());
    EXPECT_EQ(FindAccount(0), nullptr);

    // A deleted account of a name is skipped for an open one.
    Process(PacketWriter::Order(1001).U8(0x01).U16(0x000B).U32(42).Str("ACC41").U32(2).Done());
    // Account 42 carries the same name with the flags value 2. That is the deleted state of an
    // account, whereas the trader and the branch above are deleted with 3.
    EXPECT_EQ(FindAccountByName("ACC41"), FindAccount(41));
    std::string text;
    // For an unknown account the return value is 0, but the text is filled all the same, with the
    // id in digits.
    EXPECT_EQ(GetAccountNameText(99, text), 0);
    EXPECT_EQ(text, "99");

    itemAccount tagged;
    std::strcpy(tagged.main.name, "A1");
    std::strcpy(tagged.main.note, "(abcdefghijklmnopqrstuvwxyz) rest");
    // A note that starts with a parenthesis adds its tag to the name. The 26 letters are cut to
    // 20, a to t, the closing parenthesis is kept and "rest" is dropped. A note without a
    // parenthesis adds nothing.
    EXPECT_EQ(tagged.GetDisplayName(), "A1 (abcdefghijklmnopqrst)");
    std::strcpy(tagged.main.note, "plain");
    EXPECT_EQ(tagged.GetDisplayName(), "A1");

    // The loss-control text goes to the risk view.
    std::vector<std::string> texts;
    const int textId = RiskServerText().Add([&](const std::string& t) { texts.push_back(t); });
    Process(PacketWriter::Order(1006).U8(2).Str("limit hit").Done());
    RiskServerText().Remove(textId);
    EXPECT_EQ(texts, (std::vector<std::string>{"limit hit"}));
}

// The account of a name, as the accounts come, are renamed and deleted: the open one of
// the name (the lowest id when two share it), never one that was renamed away.
TEST_F(MasterRecords, AnAccountIsFoundByItsNameAsNamesComeAndChange)
{
    // A full main part: mask 0x000B for id, name and flags, where flags 1 is open and 2 is
    // deleted.
    const auto main = [](uint32_t id, const char* name, uint32_t flags) {
        Process(PacketWriter::Order(1001).U8(0x01).U16(0x000B).U32(id).Str(name).U32(flags).Done());
    };
    // Mask 0x0003 leaves the flags out, so a rename does not touch the account's status.
    const auto rename = [](uint32_t id, const char* name) {
        Process(PacketWriter::Order(1001).U8(0x01).U16(0x0003).U32(id).Str(name).Done());
    };
    // 0 stands for "not found" and cannot be mixed up with an account, as none is stored under id
    // 0.
    const auto idOf = [](const char* name) {
        const itemAccount* account = FindAccountByName(name);
        return account ? account->main.id : 0u;
    };
    main(61, "ALPHA", 1);
    main(62, "BETA", 1);
    EXPECT_EQ(idOf("ALPHA"), 61u);
    EXPECT_EQ(idOf("BETA"), 62u);
    EXPECT_EQ(idOf("ALPH"), 0u);

    rename(61, "GAMMA");
    EXPECT_EQ(idOf("ALPHA"), 0u);
    EXPECT_EQ(idOf("GAMMA"), 61u);
    // Account 62 takes the name that 61 gave up. Its own old name must stop leading to it in the
    // same step.
    rename(62, "ALPHA");
    EXPECT_EQ(idOf("ALPHA"), 62u);
    EXPECT_EQ(idOf("BETA"), 0u);

    // Deleted, the name is free; two open accounts of one name give the lower id.
    main(62, "ALPHA", 2);
    EXPECT_EQ(idOf("ALPHA"), 0u);
    // The higher id comes first on purpose: a lookup that kept the first comer would answer 70
    // here, not 63.
    main(70, "ALPHA", 1);
    main(63, "ALPHA", 1);
    EXPECT_EQ(idOf("ALPHA"), 63u);
    main(63, "ALPHA", 2);
    // Account 70 got no message of its own since; the deletion of 63 alone must hand the name over
    // to it.
    EXPECT_EQ(idOf("ALPHA"), 70u);

    // An account made by its equity part has no name until its main part comes.
    Process(PacketWriter::Order(1001).U8(0x30).U16(0x0003).U32(80).F64(1.0).U16(0).U16(0x1).U32(80).Done());
    EXPECT_EQ(idOf(""), 80u);
    // The first main part works like a rename: the record is found as DELTA and no longer as the
    // nameless one.
    main(80, "DELTA", 1);
    EXPECT_EQ(idOf("DELTA"), 80u);
    EXPECT_EQ(idOf(""), 0u);

    DeleteAllAccounts();
    EXPECT_EQ(idOf("GAMMA"), 0u);
    EXPECT_EQ(idOf("DELTA"), 0u);
    // Account 61 was GAMMA before the deletion. The new account 90 must be found under that name,
    // with nothing left of the old one.
    main(90, "GAMMA", 1);
    EXPECT_EQ(idOf("GAMMA"), 90u);
}

TEST_F(MasterRecords, LinksAddAndRemoveWithTheirNotifications)
{
    // An entry is an operation byte (2 adds, 3 removes), trader, account, flags and two more
    // words; operation 0 ends the list. This link is stored before the listener exists, so it is
    // missing from seen.
    Process(PacketWriter::Order(1003).U8(2).U32(1).U32(50).U32(0x0B).U32(0).U32(0).U8(0).Done());
    std::vector<std::pair<uint32_t, int>> seen;
    const int id = AcctLinkChanged().Add([&](const itemAcctLink& l, int op) { seen.emplace_back(l.traderId, op); });
    Process(PacketWriter::Order(1003)
                .U8(2).U32(2).U32(50).U32(0x2D).U32(0).U32(0)
                .U8(3).U32(1).U32(50).U32(0).U32(0).U32(0)
                .U8(3).U32(9).U32(9).U32(0).U32(0).U32(0)
                .U8(0)
                .Done());
    AcctLinkChanged().Remove(id);
    // The listener gets the operation with the link. Removing 9/9, which was not stored, is
    // reported as well.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, int>>{{2, 2}, {1, 3}, {9, 3}}));
    EXPECT_EQ(FindAcctLink(1, 50), nullptr);
    ASSERT_NE(FindAcctLink(2, 50), nullptr);
    // 0x2D is 0x20 + 0x08 + 0x04 + 0x01: four bits, four letters. The bit 0x2 missing there gives
    // the "L" checked next.
    EXPECT_EQ(FindAcctLink(2, 50)->GetFlagsText(), "EDTS");
    itemAcctLink lta;
    lta.flags = 0x2;
    EXPECT_EQ(lta.GetFlagsText(), "L");
    // Searches by the account alone. The link of trader 1 is gone, so the one of trader 2 is left.
    EXPECT_EQ(FindTradingLink(50), FindAcctLink(2, 50));

    // A link without an account could never be found again: repeats would pile up.
    for (int i = 0; i < 2; ++i)
        Process(PacketWriter::Order(1003).U8(2).U32(5).U32(0).U32(0x9).U32(0).U32(0).U8(0).Done());
    EXPECT_EQ(GetAllAcctLinks().size(), 1u);
}

TEST_F(MasterRecords, TraderExtensionsBankAccountsAndTheScreenList)
{
    CurrentTrader.id = 3;
    // Mask 0x23 carries the id, the agreement state (0x2) and the quote feed (0x20). Feed 3 is
    // stored for trader 4, while the user's copy, for trader 3, stays at 0.
    Process(PacketWriter::Order(2033).U32(0x23).U32(4).U32(1).U32(3).Done());
    EXPECT_EQ(CurrentTraderExt.quoteFeed, 0) << "another trader's extension";
    EXPECT_STREQ(FindTraderExt(4)->GetQuoteFeedText(), "20MinutesDelay");
    Process(PacketWriter::Order(2033).U32(0x3).U32(3).U32(1).Done());
    EXPECT_EQ(CurrentTraderExt.agreementState, 1);
    // 0xC1 is the id with 0x40 for the two-factor switch and 0x80 for its address. The agreement
    // state has bit 0x2, which is absent, so the value from the message before is kept.
    Process(PacketWriter::Order(2033).U32(0xC1).U32(3).U32(2).Str("ann@demo.test").Done());
    EXPECT_EQ(CurrentTraderExt.twoFactorSwitch, 2);
    EXPECT_STREQ(CurrentTraderExt.twoFactorAddress, "ann@demo.test");
    EXPECT_EQ(CurrentTraderExt.agreementState, 1) << "fields outside the mask stay";
    Process(PacketWriter::Order(2033).U32(0).Done());

    Process(PacketWriter::Order(2014).U32(0x5).U32(77).Str("Payroll").Done());
    ASSERT_NE(FindBankAccount(77, false), nullptr);
    EXPECT_EQ(std::string(FindBankAccount(77, false)->description), "Payroll");
    EXPECT_EQ(FindBankAccount(77, false)->number[0], 0);
    // The record remembers which fields have arrived: 0x5 is id and description. The number was
    // not sent and stays empty.
    EXPECT_EQ(FindBankAccount(77, false)->receivedMask, 0x5u);

    Process(PacketWriter::Order(2017).U8(3).U16(2).U16(1).Str("Day").U32(3).U16(9).Str("Nine").U32(0).Done());
    Process(PacketWriter::Order(2017).U8(3).U16(1).U16(1).Str("Renamed").U32(5).Done());
    ASSERT_NE(FindServerScreen(1), nullptr);
    // The first message lists the screens 1 and 9, the second sends 1 again as "Renamed".
    EXPECT_EQ(FindServerScreen(1)->Name(), "Day") << "a known number keeps its name";
}

} // namespace
