// The option-strategy screen: one at a time, its underlying's subscriptions, and the
// quotes and the 500 ms step reaching its panes.
#include "client/market/strategy/StrategyStandIns.h"
#include "client/market/strategy/frmTradeOptionStrategy.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/OptInfo.h"
#include "records/OptionDecoders.h"
#include "tests/client/ShellFixture.h"

#include <QMdiSubWindow>
#include <QTimerEvent>

namespace {

class OptionStrategyTest : public ShellFixture
{
protected:
    template <class StandIn, class Pane>
    static const QStringList& Calls(Pane& pane)
    {
        return dynamic_cast<StandIn&>(pane).Calls();
    }
};

TEST_F(OptionStrategyTest, TheUnderlyingSubscribesOnceAndChangesDropTheOld)
{
    StartApp();
    const ScreenDef& def = *FindScreenByClass("frmTradeOptionStrategy");
    auto* strategy = dynamic_cast<frmTradeOptionStrategy*>(theApp.OpenScreen(def));
    ASSERT_TRUE(strategy);
    strategy->SetStrategySymbol("DEMO");
    EXPECT_EQ(strategy->StandIn(), nullptr);
    // Opening it again returns the same window and leaves its symbol and subscriptions as they
    // were.
    EXPECT_EQ(theApp.OpenScreen(def), strategy); // one at a time
    EXPECT_EQ(strategy->Symbol(), "DEMO");
    EXPECT_EQ(strategy->GetSubscriptionRequests("DEMO", 0), 1);
    EXPECT_EQ(strategy->GetSubscriptionRequests("DEMO", 5), 1);
    EXPECT_EQ(strategy->GetSubscriptionCount(), 2);

    strategy->SetStrategySymbol("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    // The symbol is cut to 25 characters, A to Y, and the subscriptions use the cut text.
    EXPECT_EQ(strategy->Symbol(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(strategy->GetSubscriptionRequests("DEMO", 5), 0);
    EXPECT_EQ(strategy->GetSubscriptionRequests("ABCDEFGHIJKLMNOPQRSTUVWXY", 5), 1);
    // Still two: the pair for DEMO was dropped before or as the new pair was added.
    EXPECT_EQ(strategy->GetSubscriptionCount(), 2);

    strategy->SetStrategySymbol("");
    EXPECT_EQ(strategy->Symbol(), "");
    EXPECT_EQ(strategy->GetSubscriptionCount(), 0);
}

TEST_F(OptionStrategyTest, QuotesAndTheStepReachThePanes)
{
    StartApp();
    // The record must exist before the symbol is set, since the picker is expected to show it with
    // no new quote.
    IssueInfo* record = GetIssueInfo("STRT", 1);
    ASSERT_TRUE(record);
    auto* strategy = dynamic_cast<frmTradeOptionStrategy*>(theApp.OpenScreen(*FindScreenByClass("frmTradeOptionStrategy")));
    ASSERT_TRUE(strategy);
    strategy->SetStrategySymbol("STRT");
    // The underlying's record was there: the picker shows it at once.
    EXPECT_TRUE(Calls<StrategyPickerStandIn>(strategy->Picker()).contains("ShowLevel1 STRT"));
    EXPECT_TRUE(Calls<StrategyDisplayStandIn>(strategy->Display()).contains("SetPartner"));

    IssueInfo* other = GetIssueInfo("ELSE", 1);
    GetMarketScreens().strategyLevel1(*other, 1);
    // A quote for another underlying is filtered out by the screen.
    EXPECT_FALSE(Calls<StrategyPickerStandIn>(strategy->Picker()).contains("ShowLevel1 ELSE"));

    OptInfo* option = GetOptInfoBySymbol("STRT\\26C40", "STRT");
    ASSERT_TRUE(option);
    GetOptionScreens().strategyQuote(*option, 3);
    const QString expected = QStringLiteral("ShowOptionData %1 3").arg(QString::fromUtf8(option->symbol));
    EXPECT_TRUE(Calls<StrategyDisplayStandIn>(strategy->Display()).contains(expected)) << expected.toStdString();

    // The step timer, driven by hand.
    const int steps = static_cast<int>(Calls<StrategyDisplayStandIn>(strategy->Display()).count("OnTimerStep"));
    QTimerEvent tick(strategy->StepTimer());
    QCoreApplication::sendEvent(strategy, &tick);
    QCoreApplication::sendEvent(strategy, &tick);
    EXPECT_EQ(Calls<StrategyDisplayStandIn>(strategy->Display()).count("OnTimerStep"), steps + 2);
    EXPECT_EQ(frmTradeOptionStrategy::kStepTimerMs, 500);

    strategy->SubWindow()->close();
    QApplication::processEvents();
    // Looked up afresh, because the closed window may be gone and the old pointer must not be
    // used.
    EXPECT_EQ(theApp.Screens()->Single(*FindScreenByClass("frmTradeOptionStrategy")), nullptr);
}

} // namespace
