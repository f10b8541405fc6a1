// The account picker over the records after a logon: what it offers the user in both
// display orders of other traders' links, and a re-fill that keeps the choice.
#include "client/trading/AccountCombo.h"
#include "tests/client/SeedLogonFixture.h"

#include <QComboBox>

namespace {

class AccountComboTest : public SeedLogonFixture
{
protected:
    void TearDown() override
    {
        g_AcctTraderOrder = 0;
        SeedLogonFixture::TearDown();
    }
};

TEST_F(AccountComboTest, AManagerIsOfferedHisOwnLinksThenTheBranchsLinksInTheDisplayOrder)
{
    LogOn("mark", "mark1");
    QComboBox box;
    AccountCombo accounts(&box);
    EXPECT_EQ(ComboTexts(&box), (QStringList{"ALC01", "DSK01", "DSK02", "DSK03", "alice:ALC01", "alice:ALC02", "alice:ALC03"}));
    EXPECT_EQ(box.currentText(), "ALC01");
    EXPECT_EQ(accounts.AccountId(), 1001u);
    EXPECT_EQ(accounts.TraderId(), 201u);

    ASSERT_TRUE(accounts.SelectText("alice:ALC02"));
    EXPECT_EQ(accounts.AccountId(), 1002u);
    EXPECT_EQ(accounts.TraderId(), 101u);
    accounts.Refill(); // still offered: still chosen
    EXPECT_EQ(box.currentText(), "alice:ALC02");

    g_AcctTraderOrder = 1;
    accounts.Refill(); // the same link, under its text in the other display order
    EXPECT_EQ(ComboTexts(&box), (QStringList{"ALC01", "DSK01", "DSK02", "DSK03", "ALC01:alice", "ALC02:alice", "ALC03:alice"}));
    EXPECT_EQ(box.currentText(), "ALC02:alice");
    EXPECT_EQ(accounts.TraderId(), 101u);
    ASSERT_TRUE(accounts.SelectText("ALC03:alice"));
    EXPECT_EQ(accounts.AccountId(), 1003u);
    EXPECT_EQ(accounts.TraderId(), 101u);

    EXPECT_FALSE(accounts.SelectText("ALC0"));
    EXPECT_EQ(box.currentText(), "ALC01");
}

TEST_F(AccountComboTest, TheOwnLinksSourceListsEveryLinkOfTheUserInBothOrders)
{
    LogOn("alice", "alice1");
    for (int order : {0, 1}) {
        SCOPED_TRACE(order);
        g_AcctTraderOrder = order;
        QComboBox box;
        AccountCombo accounts(&box, GetOwnLinkChoices);
        // The closed ALC03 too; the texts are the account names whatever the order.
        EXPECT_EQ(ComboTexts(&box), (QStringList{"ALC01", "ALC02", "ALC03"}));
        ASSERT_TRUE(accounts.SelectText("ALC03"));
        EXPECT_EQ(accounts.AccountId(), 1003u);
    }
    // An empty source leaves an empty box.
    QComboBox box;
    AccountCombo none(&box, [] { return AccountChoices{}; });
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(none.AccountId(), 0u);
    EXPECT_EQ(none.TraderId(), 0u);
}

// Across a new logon: the box empties with the links, takes the links again one by one
// as they arrive, and shows the link it showed only when that link is back, never a
// link that merely came first; once the download is complete it shows the source's
// list and choice when the link did not come back or the user chose another meanwhile.
TEST_F(AccountComboTest, ANewLogonShowsTheLinkShownBeforeOrTheDefault)
{
    const AccountChoice own{"ALC01", 1001, 201}, desk{"DSK01", 1004, 201}, other{"alice:ALC01", 1001, 101};
    const struct
    {
        const char* name;
        std::vector<AccountChoice> arrivals; // after the links went, in order
        int picked;                          // the entry of arrivals the user picks, -1 none
        std::vector<QString> shownAfterEach;
        QString settled;
    } cases[] = {
        {"back last", {other, desk, own}, -1, {"", "", "ALC01"}, "ALC01"},
        {"back first", {own, other}, -1, {"ALC01", "ALC01"}, "ALC01"},
        {"not back", {other, desk}, -1, {"", ""}, "DSK01"},
        {"another picked", {desk, other, own}, 1, {"", "alice:ALC01", "alice:ALC01"}, "alice:ALC01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AccountChoice> offered = {own, desk, other};
        QComboBox box;
        AccountCombo accounts(&box, [&offered] {
            AccountChoices choices;
            choices.entries = offered;
            for (size_t i = 0; i < offered.size(); ++i)
                if (offered[i].traderId == 201 && choices.selected < 0)
                    choices.selected = static_cast<int>(i);
            return choices;
        });
        ASSERT_EQ(box.currentText(), "ALC01");
        accounts.Clear();
        EXPECT_EQ(box.count(), 0);
        offered.clear();
        for (size_t i = 0; i < c.arrivals.size(); ++i) {
            offered.push_back(c.arrivals[i]);
            accounts.Add(c.arrivals[i], c.arrivals[i].traderId == 201);
            if (static_cast<int>(i) == c.picked)
                box.setCurrentIndex(box.findText(QString::fromStdString(c.arrivals[i].text)));
            EXPECT_EQ(box.currentText(), c.shownAfterEach[i]) << i;
        }
        accounts.Settle();
        EXPECT_EQ(box.currentText(), c.settled);
        EXPECT_EQ(box.count(), static_cast<int>(offered.size()));
    }
}

} // namespace
