/*
 * Lists the trades of one order in a read-only grid that is filled once, by the constructor. The
 * titles go into row 0, then Fill walks the whole trade table and adds a row for each trade with
 * the order's id. An order without trades leaves the title row alone.
 */
#include "client/backoffice/allocation/dlgAllocTradeList.h"

#include "core/text/TypedNumber.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"

#include <QVBoxLayout>

#include <iterator>

namespace {

// The order must match the texts array in Fill; the number of titles sets the number of columns.
constexpr const char* kTradeListTitles[] = {"Account", "Time", "TradeID", "Symbol", "Side",
                                            "Share",   "Price", "Status", "Comm."};
constexpr int kTradeListColumns = static_cast<int>(std::size(kTradeListTitles));

} // namespace

dlgAllocTradeList::dlgAllocTradeList(uint32_t orderId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    m_grid = new CGridCtrl(1, kTradeListColumns, 1, 0, this);
    m_grid->setObjectName(QStringLiteral("1585"));
    m_grid->SetEditable(false);
    for (int col = 0; col < kTradeListColumns; ++col)
        m_grid->SetItemText(0, col, QLatin1String(kTradeListTitles[col]));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(640, 300);
    Fill(orderId);
}

void dlgAllocTradeList::Fill(uint32_t orderId)
{
    // The return inside only skips the trade at hand; the walk goes on.
    ForEachTrade([&](itemTrade& trade) {
        if (trade.orderid != orderId)
            return;
        std::string account;
        GetAccountNameText(trade.accid, account);
        // A string_view need not end in a null character, so its length is passed along below.
        const std::string_view symbol = TextOf(trade.secsym);
        const QString texts[] = {
            QString::fromStdString(account),
            QString::fromStdString(GetMarketTimer().Format(trade.m_date, "%H:%M:%S")),
            QString::number(trade.tradeid),
            QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size())),
            QLatin1String(trade.GetSideText()),
            QString::number(trade.qty),
            QString::fromStdString(DecimalText(trade.price, kBoxDigits)),
            trade.IsOpen() ? QStringLiteral("Open") : QStringLiteral("Canceled"),
            QString::asprintf("%g", trade.commision),
        };
        // InsertRow already sets column 0, so the loop starts at 1.
        const int row = m_grid->InsertRow(texts[0]);
        for (int col = 1; col < kTradeListColumns; ++col)
            m_grid->SetItemText(row, col, texts[col]);
    });
    m_grid->AutoSizeColumns();
}
