#pragma once

// The history reports against the test servers: alice (trader 101) logs on and asks
// for the history of her accounts ALC01 (1001) and ALC02 (1002).
#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/history/HistoryReportView.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "core/time/TimeHelper.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One history screen as the family's tests drive it.
struct HistoryScreen
{
    const char* name;
    int command; // Trade > Historical Data
    const char* frameClass;
    uint16_t code; // of the query and the answer
    uint8_t querySub;
    bool accountLangKey; // a missing account shows the "msg_acct" text
    int sortId;
    int symbolColumn;
    int accountColumn;
};

inline const HistoryScreen kHistoryScreens[] = {
    {"orders", 33297, "frmHisOrders", 1020, 15, true, 1927, 2, 13},
    {"trades", 33296, "frmHisTrades", 1021, 3, true, 1927, 2, 8},
    {"tickets", 33299, "frmHisTickets", 1022, 3, false, 1927, 6, 3},
    {"positions", 33298, "frmHisPosition", 1102, 3, true, 1928, 1, 2},
};

// The history the desk serves, days back from the server's today. ALC01 over three
// days: orders 3 (two with token T1), trades 3 (trade 8101 on two days), tickets 2,
// positions 3; ALC02 one of each. MSFT is two of ALC01's orders, trades and positions
// and one of its tickets.
inline const char* kTestHistory = R"(
history 1 10:00 order T1 6101 101 1001 ARCA MSFT B 100 10.00 DAY
history 1 10:05 order T1 6102 101 1001 ARCA MSFT S 100 11.00 DAY filled:100
history 2 11:00 order T2 6103 101 1001 INET AAPL B 200 20.00 DAY canceled
history 1 09:00 order T3 6104 101 1002 ARCA IBM B 50 30.00 DAY
history 1 10:00 trade T1 8101 6102 101 1001 ARCA MSFT S 100 11.00
history 2 10:00 trade T1 8101 6102 101 1001 ARCA MSFT S 100 11.00
history 3 12:00 trade T2 8102 6103 101 1001 INET AAPL B 300 20.00
history 1 09:30 trade T3 8103 6104 101 1002 ARCA IBM B 50 30.00 cash
history 1 10:00 ticket 9601 101 1001 ARCA MSFT S 100 11.00 5 1.5 liquidity:100
history 2 10:00 ticket 9602 101 1001 INET AAPL B 200 20.00 5 1.5 canceled net
history 1 10:00 ticket 9603 101 1002 ARCA IBM B 50 30.00 1 0.5
history 1 16:00 position 1001 MSFT margin 100 10.00 200 10.50
history 2 16:00 position 1001 MSFT short 100 11.00 100 11.00
history 3 16:00 position 1001 AAPL margin 300 20.00 300 20.00
history 1 16:00 position 1002 IBM cash 50 30.00 50 30.00
)";

// A moment of the market clock's wall time.
inline uint32_t At(int year, int month, int day, int hour, int minute)
{
    return static_cast<uint32_t>(GetMarketTimer().MakeTime(year, month, day, hour, minute, 0));
}

class HistoryReportFixture : public SeedLogonFixture
{
protected:
    static constexpr std::time_t kDay = 86400;

    void AdjustSeed(testserver::Seed& seed) override
    {
        std::ifstream in(VARENTA_DEMO_SEED);
        std::stringstream text;
        text << in.rdbuf() << kTestHistory;
        testserver::Seed parsed;
        std::string error;
        ASSERT_TRUE(testserver::ParseSeed(text.str(), parsed, error)) << error;
        // Only the test's own history: the demo week is left out.
        seed.history.assign(parsed.history.end() - 15, parsed.history.end());
    }

    // The screen's view, opened by its menu command.
    HistoryReportView* Open(const HistoryScreen& screen)
    {
        theApp.OnCommand(screen.command);
        ScreenFrame* frame = theApp.Screens()->Single(*FindScreenByClass(screen.frameClass));
        EXPECT_NE(frame, nullptr) << screen.frameClass;
        return frame ? dynamic_cast<HistoryReportView*>(frame->View()) : nullptr;
    }

    static void Press(HistoryReportView& view, int id)
    {
        QPushButton* button = view.Button(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // From `fromDays` days back to `toDays` days back, at this moment of the day.
    static void SetSpan(HistoryReportView& view, double fromDays, double toDays)
    {
        const std::time_t now = GetMarketTimer().Now();
        SetPickerTime(*view.FromPicker(), now - static_cast<std::time_t>(fromDays * kDay));
        SetPickerTime(*view.ToPicker(), now - static_cast<std::time_t>(toDays * kDay));
    }

    // Filter for the account over the last three days; waits for the answer.
    void FilterAccount(HistoryReportView& view, const char* account, double fromDays = 3, double toDays = 0)
    {
        view.AccountEdit()->setText(QLatin1String(account));
        SetSpan(view, fromDays, toDays);
        Press(view, HistoryReportView::kFilterId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsWaiting(); }, kTestWaitMs));
    }

    // The queries of a screen the server received.
    std::vector<testpeer::Bytes> Queries(const HistoryScreen& screen) const
    {
        std::vector<testpeer::Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(screen.code))
            if (packet.bytes.size() > 4 && packet.bytes[4] == screen.querySub)
                found.push_back(packet.bytes);
        return found;
    }

    // Column `col` of every data row, top down.
    static std::vector<QString> Column(const HistoryReportView& view, int col)
    {
        std::vector<QString> texts;
        for (int row = 1; row < view.Grid()->GetRowCount(); ++row)
            texts.push_back(view.Grid()->GetItemText(row, col));
        return texts;
    }

    // Every cell of a data row.
    static std::vector<QString> Row(const HistoryReportView& view, int row)
    {
        std::vector<QString> texts;
        for (int col = 0; col < view.Grid()->GetColumnCount(); ++col)
            texts.push_back(view.Grid()->GetItemText(row, col));
        return texts;
    }

    // Sends the view's query with the desk holding the answer, so that the test hands
    // the view its records itself (then End). Each call asks for another span.
    void AwaitRecords(HistoryReportView& view, const char* account = "ALC01")
    {
        order->History().Hold(true);
        const size_t held = order->History().HeldAnswers();
        view.AccountEdit()->setText(QLatin1String(account));
        SetSpan(view, 1 + double(++m_queries) / 24, 0);
        Press(view, HistoryReportView::kFilterId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return order->History().HeldAnswers() == held + 1; }, kTestWaitMs));
        ASSERT_TRUE(view.IsWaiting());
    }

    template <class W>
    static W* Control(const HistoryReportView& view, const char* id)
    {
        auto* widget = view.findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

private:
    int m_queries = 0;
};
