/*
 * Shows a snapshot of one order above the executions that carry its id. The constructor lays out
 * two read-only grids with titles alone; exec calls InitDialog, which looks the order up in the
 * store, writes its single row and then scans the trades for matches. The order id must be set
 * before that, and the grids do not follow later changes of the order by themselves.
 */
#include "client/managers/trade/DlgSubtrades.h"

#include "client/shell/LangUi.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A grid column's English title and the key of its translated text.
struct Column
{
    const char* title;
    const char* langKey;
};

// An entry's place in the table is its column number. InitDialog writes cells by literal number,
// so moving an entry here means changing the numbers there too.
constexpr Column kOrderColumns[] = {
    {"B/S", "buy_sell"}, {"Share", "share"}, {"Symbol", "symbol"},   {"Price", "price"},       {"Status", "status"},
    {"Open", "open"},    {"Route", "route"}, {"Create Time", "time"}, {"TIF", "time_force"}, {"Account", "account"},
};

constexpr Column kExecutionColumns[] = {
    {"B/S", "buy_sell"}, {"ExeShare", "exe_share"}, {"Symbol", "symbol"},
    {"ExePrice", "exe_price"}, {"ExeTime", "time"}, {"Token", "token"},
};

// The column count comes from the array's length, so a table can grow without a separate constant.
// Row 0 holds the titles, and data starts at row 1.
template <size_t N>
CGridCtrl* MakeGrid(const char* id, int rows, const Column (&columns)[N], QWidget* parent)
{
    auto* grid = new CGridCtrl(rows, int(N), 1, 0, parent);
    grid->setObjectName(QString::fromLatin1(id));
    grid->SetEditable(false);
    for (size_t c = 0; c < N; ++c) {
        grid->SetItemText(0, int(c), QString::fromLatin1(columns[c].title));
        SetGridLangText(grid, 0, int(c), columns[c].langKey);
    }
    SetGridHeaderFont(*grid, 0, int(N) - 1, true);
    return grid;
}

// Passes the length along because a string_view need not end in a null character.
QString Text(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

DlgSubtrades::DlgSubtrades(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSubtrades"));
    setWindowTitle(QStringLiteral("Trades"));
    auto* orderLabel = new QLabel(QStringLiteral("Order"), this);
    orderLabel->setObjectName(QStringLiteral("1689"));
    SetWndLangText(orderLabel, "order");
    m_idLabel = new QLabel(QStringLiteral("ID:"), this);
    m_idLabel->setObjectName(QStringLiteral("1601"));
    auto* fillLabel = new QLabel(QStringLiteral("Partial Fill"), this);
    fillLabel->setObjectName(QStringLiteral("1157"));
    SetWndLangText(fillLabel, "partial_fill");
    // Two rows here, the titles and the one order; the executions grid starts with its titles only
    // and grows by a row per trade.
    m_orderGrid = MakeGrid("1602", 2, kOrderColumns, this);
    m_orderGrid->setFixedHeight(60);
    m_executionsGrid = MakeGrid("1603", 1, kExecutionColumns, this);

    auto* top = new QHBoxLayout;
    top->addWidget(orderLabel);
    top->addWidget(m_idLabel);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_orderGrid);
    layout->addWidget(fillLabel);
    layout->addWidget(m_executionsGrid, 1);
    resize(720, 380);
    SetWndLangText(this, "trade");
}

// Id 0 fails without a message, while an id that is not in the store is reported. Both checks come
// before any cell is written, so a failed call leaves the grids as they were.
bool DlgSubtrades::InitDialog()
{
    if (m_orderid == 0)
        return false;
    const itemOrder* order = FindOrder(m_orderid);
    if (!order) {
        ShowMessage("Invalid OrderID");
        return false;
    }
    m_idLabel->setText(QStringLiteral("ID:%1").arg(m_orderid));

    const MarketTimer& timer = GetMarketTimer();
    std::string account;
    // An account that cannot be found leaves its cell empty and the rest of the row is still
    // shown.
    if (FindAccount(order->accid))
        GetAccountNameText(order->accid, account);
    // Whatever is not a buy shows as S; a short sale gets no letter of its own.
    m_orderGrid->SetItemText(1, 0, QString(QChar::fromLatin1(order->IsBuy() ? 'B' : 'S')));
    m_orderGrid->SetItemText(1, 1, QString::number(order->qty));
    m_orderGrid->SetItemText(1, 2, Text(TextOf(order->secsym)));
    m_orderGrid->SetItemText(1, 3, QString::fromStdString(DecimalText(order->price, kBoxDigits)));
    m_orderGrid->SetItemText(1, 4, QString::fromLatin1(order->GetStatusText()));
    m_orderGrid->SetItemText(1, 5, QString::number(order->lvsqty));
    // The order type is one letter added to the route: a route "ABC" reads "ABCM" for a market
    // order and "ABCL" for any other.
    m_orderGrid->SetItemText(1, 6, Text(TextOf(order->route)) + QChar::fromLatin1(order->IsMarket() ? 'M' : 'L'));
    m_orderGrid->SetItemText(1, 7, QString::fromStdString(timer.FormatDateTime(order->c_date)));
    m_orderGrid->SetItemText(1, 8, QString::fromStdString(order->GetTIFText()));
    m_orderGrid->SetItemText(1, 9, QString::fromStdString(account));
    m_orderGrid->AutoSizeColumns();

    // Drops the rows of an earlier call but keeps the titles; without this a second InitDialog
    // would list the executions twice.
    m_executionsGrid->SetRowCount(1);
    // Visits the trades of the whole store, so the id test picks out this order's. Rows appear in
    // the order of the visit, and an order without executions leaves just the titles.
    ForEachTrade([&](const itemTrade& trade) {
        if (trade.orderid != m_orderid)
            return;
        const int row = m_executionsGrid->InsertRow(QString());
        m_executionsGrid->SetItemText(row, 0, QString(QChar::fromLatin1(trade.IsBuy() ? 'B' : 'S')));
        m_executionsGrid->SetItemText(row, 1, QString::number(trade.qty));
        m_executionsGrid->SetItemText(row, 2, Text(TextOf(trade.secsym)));
        m_executionsGrid->SetItemText(row, 3, QString::fromStdString(DecimalText(trade.price, kBoxDigits)));
        m_executionsGrid->SetItemText(row, 4, QString::fromStdString(timer.FormatTime(trade.e_date)));
        m_executionsGrid->SetItemText(row, 5, Text(TextOf(trade.token)));
    });
    m_executionsGrid->AutoSizeColumns();
    return true;
}

int DlgSubtrades::exec()
{
    // The window never opens when there is nothing to show; the caller sees the same result as for
    // a cancelled dialog.
    if (!InitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}
