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
    accounts.Refill(); // no longer offered under that text: the records' choice
    EXPECT_EQ(ComboTexts(&box), (QStringList{"ALC01", "DSK01", "DSK02", "DSK03", "ALC01:alice", "ALC02:alice", "ALC03:alice"}));
    EXPECT_EQ(box.currentText(), "ALC01");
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

} // namespace
