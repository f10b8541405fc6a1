// Submit of the trade combination screen: each combination's first trade rewritten to
// the combination row's values, the other picked trades cancelled.
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/viewAdmTradeCombination.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QPushButton>

namespace {

// The hours, minutes and seconds of a "Time" text ("HH:MM:SS", or "hh:MM:SS AM"/"PM").
void ReadTimeOfDay(const QString& text, int& hour, int& minute, int& second)
{
    // Cut by fixed positions, so each field needs two digits; toInt gives 0 for a part that is no
    // number. "01:05:09 PM" becomes 13, 5, 9 and "12:30:00 AM" becomes 0, 30, 0, while 12 PM stays
    // 12.
    hour = text.mid(0, 2).toInt();
    minute = text.mid(3, 2).toInt();
    second = text.mid(6, 2).toInt();
    if (text.endsWith(QLatin1String("PM")) && hour < 12)
        hour += 12;
    else if (text.endsWith(QLatin1String("AM")) && hour == 12)
        hour = 0;
}

} // namespace

// Overwrites only side, quantity, price and times. The caller passes in a copy of the stored
// trade, so the other fields keep their stored values.
void viewAdmTradeCombination::ReadCombinationRow(int row, itemTrade& trade) const
{
    const CGridCtrl& cells = *m_combinations->Grid();
    const QString side = cells.GetItemText(row, kColSide);
    if (side == QLatin1String("B")) {
        trade.status |= itemTrade::kBuy;
    } else if (side == QLatin1String("S")) {
        trade.status &= ~itemTrade::kBuy;
    } else if (side == QLatin1String("SS")) {
        trade.status &= ~itemTrade::kBuy;
        trade.SetShort(true);
    } else {
        ShowMessage("Type error");
    }
    trade.qty = cells.GetItemText(row, kColQty).toInt();
    trade.price = cells.GetItemText(row, kColPrice).toDouble();
    int hour = 0, minute = 0, second = 0;
    ReadTimeOfDay(cells.GetItemText(row, kColTime), hour, minute, second);
    // The grid shows no date, so the day comes from the trade's own e_date and only the time of
    // day from the row. Without a local time both stamps stay as stored. std::tm counts years from
    // 1900 and months from 0, hence the two additions.
    if (const std::optional<std::tm> day = GetMarketTimer().LocalTime(trade.e_date)) {
        const std::time_t when =
            GetMarketTimer().MakeTime(day->tm_year + 1900, day->tm_mon + 1, day->tm_mday, hour, minute, second);
        trade.e_date = trade.c_date = static_cast<uint32_t>(when);
    }
}

void viewAdmTradeCombination::OnSubmit()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return;
    }
    // Sent once: the button waits for the next combination.
    if (!Button(kSubmit)->isEnabled()) {
        ShowMessage("Do nothing!");
        return;
    }
    int handled = 0;
    // Row 0 holds the titles.
    for (int row = 1; row < m_combinations->Grid()->GetRowCount(); ++row) {
        const auto firstId = static_cast<uint32_t>(m_combinations->Grid()->GetItemData(row, kColTradeId));
        if (const itemTrade* stored = FindTrade(firstId)) {
            itemTrade combined = *stored;
            ReadCombinationRow(row, combined);
            // Compare is taken against the untouched stored trade; the trade id bit is added
            // whatever it returns.
            combined.SendUpdate(itemTrade::kBitTradeId | combined.Compare(*stored));
        }
        const std::vector<uint32_t>* picked = Combination(firstId);
        if (!picked)
            break;
        // Starts at 1 because entry 0 is the trade rewritten above: of 11, 12 and 13, trade 11 is
        // rewritten and 12 and 13 are closed.
        for (size_t i = 1; i < picked->size(); ++i) {
            const itemTrade* stored = FindTrade((*picked)[i]);
            if (!stored)
                continue;
            itemTrade cancel = *stored;
            cancel.SetOpen(false);
            cancel.SendUpdate(itemTrade::kBitTradeId | cancel.Compare(*stored));
        }
        ++handled;
    }
    ShowMessage(handled ? "It's done!" : "Do nothing!");
    if (handled)
        Button(kSubmit)->setEnabled(false);
}
