/*
 * Shows one underlying's option chain with calls to the left and puts to the right of the strike
 * column. The grouping mode decides what a tab and a row stand for: Rebuild collects the tab keys,
 * ShowTab fills the grid for the selected tab, and AddOption merges a single record. All rows are
 * written by UpdateRow. Two pairs must stay in step: m_rows entry r - 1 belongs to grid row r, and
 * m_keys entry i belongs to tab i. Repaints wait in m_pending until FlushRedraws.
 */
#include "client/market/options/OptViewer.h"

#include "client/market/options/OptionDescription.h"
#include "core/Globalization.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridText.h"
#include "ui/grid/GridColumnWidths.h"

#include <QMenu>
#include <QCursor>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

struct Header
{
    int column;
    const char* text;
    const char* key;
};

// The column on the call side, the text used when no translation exists, and the language key.
constexpr Header kHeaders[] = {
    {1, "Last", "last"},   {2, "Chg ", "change"}, {3, "Bid ", "bid"},        {4, "Ask ", "ask"},
    {5, "Vol  ", "volume"}, {6, "OpenIn", "open_interest"}, {7, "SPX", "strike"},
};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Padded(const char* key, const char* english, int width)
{
    const std::string text = GetLangText(key);
    if (text.empty())
        return QString::fromLatin1(english);
    // Padding a 5-letter word to width 11 adds six spaces; a longer translation is kept whole. The
    // English fallback is returned as it stands.
    return Text(text).leftJustified(width, ' ');
}

std::time_t ChainNow()
{
    // The market day's start is preferred; the clock steps in while no day start is known.
    const std::time_t start = GetMarketTimer().GetDayStart();
    return start > 0 ? start : GetMarketTimer().Now();
}

} // namespace

OptViewer::OptViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OptViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_grid = new CGridCtrl(6, kColumns, 1, 0, this);
    m_grid->setObjectName(QStringLiteral("2"));
    m_grid->setFocusPolicy(Qt::StrongFocus);
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    m_grid->SetItemText(0, kCallSymbol, Padded("call", "Calls   ", 11));
    m_grid->SetItemText(0, kPutSymbol, Padded("put", "Puts     ", 14));
    for (const Header& header : kHeaders) {
        const std::string text = GetLangText(header.key);
        const QString shown = text.empty() ? QString::fromLatin1(header.text) : Text(text);
        m_grid->SetItemText(0, header.column, shown);
        // The put side repeats the call side's columns at an offset of kPutSymbol. The strike
        // column is shared, so its title is set once.
        if (header.column != kStrike)
            m_grid->SetItemText(0, header.column + kPutSymbol, shown);
    }
    layout->addWidget(m_grid, 1);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("1"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: #464547; color: #C0C0C0; padding: 2px 8px; }"
                                         "QTabBar::tab:selected { background: #282828; color: #00A2E8; }"
                                         "QTabBar::tab:hover { background: #2DAAF0; color: #FFFFFF; }"));
    layout->addWidget(m_tabs, 0, Qt::AlignLeft);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { ShowTab(); });
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == NM_CLICK)
            OnClick(row, col);
        else if (code == NM_RCLICK)
            OnRightClick();
    });
}

void OptViewer::CutToHeader()
{
    // Rows and their records are cut together, otherwise m_rows would no longer match the grid.
    m_grid->SetRowCount(1);
    m_rows.clear();
}

void OptViewer::Regroup()
{
    // The mode must be taken over before Rebuild, since the keys, the tab labels and the row order
    // all depend on it.
    m_mode = m_settings.GroupingMode();
    CutToHeader();
    Rebuild();
}

void OptViewer::SetSymbol(const std::string& underlying)
{
    m_symbol = underlying;
    // The waiting row numbers belong to the old chain.
    m_pending.clear();
    CutToHeader();
    Rebuild();
}

int64_t OptViewer::KeyOf(const OptInfo& option) const
{
    // Strikes are kept in thousandths, so 452500 stands for 452.5.
    return m_mode == 1 ? int64_t{option.expiry} : int64_t{option.strike};
}

QString OptViewer::TabLabel(int64_t key) const
{
    if (m_mode == 1)
        return Text(GetMarketTimer().Format(static_cast<std::time_t>(key), "%b %d,%Y"));
    return OptionNumberText(static_cast<double>(key) / 1000);
}

void OptViewer::Rebuild()
{
    {
        // Signals are held back because each removed or added tab could otherwise start ShowTab on
        // half-built keys. One ShowTab follows at the end.
        const QSignalBlocker quiet(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        m_keys.clear();
        if (m_mode == 1 || m_mode == 2) {
            // The set drops duplicates and sorts ascending, the order AddOption's binary search
            // needs.
            std::set<int64_t> keys;
            ForEachOptInfoOfUnderlying(m_symbol, [&](OptInfo& option) {
                if (PassesFilter(option))
                    keys.insert(KeyOf(option));
            });
            m_keys.assign(keys.begin(), keys.end());
            for (const int64_t key : m_keys)
                m_tabs->addTab(TabLabel(key));
        }
    }
    // Without grouping there are no keys, and the tab strip is hidden.
    m_tabs->setVisible(!m_keys.empty());
    ShowTab();
}

void OptViewer::ShowTab()
{
    CutToHeader();
    // An empty strip reports -1, which becomes 0. The key then falls back to 0 as well, and mode 0
    // ignores it.
    const int selected = std::max(0, m_tabs->currentIndex());
    const int64_t key = static_cast<size_t>(selected) < m_keys.size() ? m_keys[static_cast<size_t>(selected)] : 0;
    ForEachOptInfoOfUnderlying(m_symbol, [&](OptInfo& option) {
        if (PassesFilter(option) && (m_mode == 0 || KeyOf(option) == key))
            UpdateRow(option);
    });
    // Forgetting the last price makes the next line shade the new rows even when the price has not
    // moved.
    m_underlyingKey = kNoPrice;
    SetUnderlyingPrice(m_symbol.empty() ? nullptr : GetIssueInfo(m_symbol, 0));
}

bool OptViewer::PassesFilter(const OptInfo& option) const
{
    if (option.strike == 0)
        return false;
    const int flags = m_settings.flags;
    // The comparison is unsigned, so a negative volume counts as a very large one and passes.
    if ((flags & ChainSettings::kVolumeFilter) &&
        static_cast<uint32_t>(option.volume) < static_cast<uint32_t>(m_settings.volumeMinimum))
        return false;
    // With ask 100 and distance 5, strikes from 95 to 105 pass. Without a record for the
    // underlying, no option passes.
    if (flags & ChainSettings::kPriceFilter) {
        const IssueInfo* base = GetIssueInfo(m_symbol, 0);
        if (!base || std::abs(option.strike / 1000.0 - base->ask) > m_settings.priceDistance)
            return false;
    }
    if (flags & ChainSettings::kExpiryFilter) {
        const auto expiry = GetMarketTimer().LocalTime(static_cast<std::time_t>(option.expiry));
        const auto today = GetMarketTimer().LocalTime(ChainNow());
        if (expiry && today) {
            // Counts calendar months and ignores the day: from November to February of the next
            // year is 12 + (1 - 10) = 3. With a limit of 5, a distance of 4 passes and 5 does not.
            const int months = (expiry->tm_year - today->tm_year) * 12 + (expiry->tm_mon - today->tm_mon);
            if (months >= m_settings.expiryMonths)
                return false;
        }
    }
    // The expiry type counts only when the tabs are expiry dates.
    if (m_mode == 1 && m_settings.expiryType != 0 && option.GetExpiryType(GetMarketTimer().Now()) != m_settings.expiryType)
        return false;
    return true;
}

void OptViewer::AddOption(const OptInfo& option, int)
{
    if (m_symbol.empty() || option.underlying != m_symbol || !PassesFilter(option))
        return;
    if (m_mode != 1 && m_mode != 2) {
        UpdateRow(option);
        return;
    }
    const int64_t key = KeyOf(option);
    // Finds the key's tab, or the place where a new one keeps the keys ascending.
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    const int index = static_cast<int>(at - m_keys.begin());
    if (at == m_keys.end() || *at != key) {
        m_keys.insert(at, key);
        {
            // The tab strip keeps the same tab selected when one is put before it.
            const QSignalBlocker quiet(m_tabs);
            m_tabs->insertTab(index, TabLabel(key));
        }
        m_tabs->setVisible(true);
        // QTabBar selects the first tab put into an empty strip. With its signals blocked ShowTab
        // did not run, so the row is added here.
        if (m_tabs->currentIndex() == index)
            UpdateRow(option);
        return;
    }
    // An option of another tab needs no row now; ShowTab picks it up from the records when that
    // tab is selected.
    if (m_tabs->currentIndex() == index)
        UpdateRow(option);
}

int OptViewer::CompareRow(const OptInfo& option, const OptInfo& rowOption) const
{
    // Comparing instead of subtracting cannot overflow.
    auto compare = [](int32_t a, int32_t b) { return a > b ? 1 : a < b ? -1 : 0; };
    const auto expiry = [](const OptInfo& o) { return static_cast<int32_t>(o.expiry); };
    switch (m_mode) {
    case 1:
        return compare(option.strike, rowOption.strike);
    case 2:
        return compare(expiry(option), expiry(rowOption));
    default:
        // Ungrouped rows run by expiry, then by strike within an expiry.
        if (const int byExpiry = compare(expiry(option), expiry(rowOption)))
            return byExpiry;
        return compare(option.strike, rowOption.strike);
    }
}

QString OptViewer::RowKeyText(const OptInfo& option) const
{
    const std::string month = GetMarketTimer().Format(static_cast<std::time_t>(option.expiry), "%b%y");
    switch (m_mode) {
    case 1:
        return OptionNumberText(option.strike / 1000.0);
    case 2:
        return Text(month);
    default:
        return Text(month) + ' ' + OptionNumberText(option.strike / 1000.0);
    }
}

void OptViewer::UpdateRow(const OptInfo& option)
{
    const bool call = option.IsCall() != 0;
    int row = 0;
    bool added = false;
    // Walks the sorted rows until it finds either a row with the same key and a usable side, or
    // the first row that belongs after this option.
    for (int r = 1; r < m_grid->GetRowCount() && row == 0; ++r) {
        const Row& held = m_rows[static_cast<size_t>(r - 1)];
        const int order = held.key ? CompareRow(option, *held.key) : -1;
        if (order < 0) {
            row = m_grid->InsertRow(QString(), r);
            m_rows.insert(m_rows.begin() + (r - 1), Row{});
            added = true;
        } else if (order == 0) {
            // A call and a put with the same key share a row. If the side is already taken by a
            // different option, the search goes on and the option ends up in a row of its own.
            const OptInfo* side = call ? held.call : held.put;
            if (!side || side == &option)
                row = r;
        }
    }
    if (row == 0) {
        row = m_grid->InsertRow(QString(), -1);
        m_rows.push_back(Row{});
        added = true;
    }
    // Taken only after the insert, because growing m_rows may move its entries.
    Row& held = m_rows[static_cast<size_t>(row - 1)];
    if (added) {
        held.key = &option;
        // The key text must be in place before ShadeRow, since SideShade reads the strike back
        // from this cell.
        m_grid->SetItemText(row, kStrike, RowKeyText(option));
        m_grid->SetItemBkColour(row, kStrike, m_settings.strike);
        ShadeRow(row);
    }
    (call ? held.call : held.put) = &option;
    const int base = call ? 0 : kPutSymbol;
    auto cell = [&](int column) { return column == kCallSymbol ? base : base + column; };
    m_grid->SetItemText(row, cell(kCallSymbol), QString::fromLatin1(option.underlying));
    m_grid->SetItemText(row, cell(kLast), OptionNumberText(option.last));
    const ChangeText change = FormatChangeText(option.prevClose, option.last, 1);
    m_grid->SetItemText(row, cell(kChange), Text(change.text));
    const double difference = option.last - option.prevClose;
    // Both prices must be present. Otherwise a last of 2.50 with no previous close would show as a
    // gain.
    const bool priced = option.last > 1e-8 && option.prevClose > 1e-8;
    m_grid->SetItemBkColour(row, cell(kChange),
                            priced && difference < 0   ? kRed
                            : priced && difference > 0 ? kGreen
                                                       : SideShade(row, call));
    m_grid->SetItemText(row, cell(kBid), OptionNumberText(option.bid));
    m_grid->SetItemText(row, cell(kAsk), OptionNumberText(option.ask));
    // A contract size other than 100 is put in front: size 10 and volume 25 show as "10x25".
    m_grid->SetItemText(row, cell(kVolume), option.contractSize != 100
                                                ? QString::asprintf("%dx%d", option.contractSize, option.volume)
                                                : QString::number(option.volume));
    m_grid->SetItemText(row, cell(kOpenInterest), QString::number(option.openInterest));
    // A new row shifts the rows below it, so 0 asks for the whole grid; an update asks for its own
    // row only.
    m_pending.insert(added ? 0 : row);
}

COLORREF OptViewer::SideShade(int row, bool call) const
{
    // Outside mode 1 both colours are the background, so it does not matter there that the key
    // cell may hold a month instead of a strike.
    const COLORREF shade = m_mode == 1 ? m_settings.shade : m_settings.background;
    const int strikeKey = static_cast<int>(CellTextDouble(m_grid->GetItemText(row, kStrike)) * 10);
    // Strike and price are compared in tenths: strike 452.5 is 4525, and a price of 453.0 is 4530,
    // so the call side is shaded. Equal values count for the calls. Before a price is known, 0 is
    // used and positive strikes shade the put side.
    const bool callsIn = strikeKey <= (m_underlyingKey == kNoPrice ? 0 : m_underlyingKey);
    return call == callsIn ? shade : m_settings.background;
}

void OptViewer::ShadeRow(int row)
{
    for (int side = 0; side < 2; ++side) {
        const bool call = side == 0;
        const COLORREF colour = SideShade(row, call);
        const int base = call ? 0 : kPutSymbol;
        for (int column = 0; column <= kOpenInterest; ++column) {
            const int at = base + column;
            if (column == kChange) {
                const COLORREF now = m_grid->GetItemBkColour(row, at);
                // Red and green mark a price change and must survive a new shade.
                if (now == kRed || now == kGreen)
                    continue;
            }
            m_grid->SetItemBkColour(row, at, colour);
        }
    }
}

void OptViewer::SetUnderlyingPrice(const IssueInfo* record)
{
    if (!record)
        return;
    // A price of 452.37 becomes 4523, so moves within one tenth cause no new shading. The small
    // addend keeps a product that falls just under a whole number from being cut to the one below.
    const int key = static_cast<int>(record->last * 10 + 0.00001);
    if (key == m_underlyingKey)
        return;
    m_underlyingKey = key;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        ShadeRow(row);
    m_pending.insert(0);
}

void OptViewer::FlushRedraws()
{
    for (const int row : m_pending) {
        // Entry 0 stands for the whole grid, which makes the remaining entries needless.
        if (row == 0) {
            m_grid->Refresh();
            break;
        }
        // The grid may have been cut since the row was marked.
        if (row < m_grid->GetRowCount())
            m_grid->RedrawRow(row);
    }
    m_pending.clear();
}

const OptInfo* OptViewer::PickMostActive() const
{
    const OptInfo* best = nullptr;
    uint32_t most = 0;
    for (const Row& row : m_rows) {
        // Only calls are considered, by open interest first. The strict comparison lets the upper
        // row win a tie.
        if (row.call && static_cast<uint32_t>(row.call->openInterest) > most) {
            most = static_cast<uint32_t>(row.call->openInterest);
            best = row.call;
        }
    }
    if (best)
        return best;
    // Reached when no call shows open interest: the highest volume decides, and the result is null
    // if no call has traded either.
    int32_t volume = 0;
    for (const Row& row : m_rows) {
        if (row.call && row.call->volume > volume) {
            volume = row.call->volume;
            best = row.call;
        }
    }
    return best;
}

void OptViewer::AutoFit()
{
    m_grid->AutoSizeColumns();
    // Runs after the fit to contents, so the columns grow from their fitted widths.
    WidenColumnsToFill(*m_grid);
    m_grid->Refresh();
}

const OptInfo* OptViewer::CallAt(int row) const
{
    // Row r reads entry r - 1. The header, a row out of range and a row without a call give null.
    return row >= 1 && static_cast<size_t>(row) <= m_rows.size() ? m_rows[static_cast<size_t>(row - 1)].call : nullptr;
}

const OptInfo* OptViewer::PutAt(int row) const
{
    return row >= 1 && static_cast<size_t>(row) <= m_rows.size() ? m_rows[static_cast<size_t>(row - 1)].put : nullptr;
}

const OptInfo* OptViewer::RowOptionAt(int row) const
{
    return row >= 1 && static_cast<size_t>(row) <= m_rows.size() ? m_rows[static_cast<size_t>(row - 1)].key : nullptr;
}

void OptViewer::OnClick(int row, int col)
{
    // Only the two symbol cells react; clicks on the header, prices or strikes select nothing.
    if (row < 1 || (col != kCallSymbol && col != kPutSymbol))
        return;
    const OptInfo* option = col == kCallSymbol ? CallAt(row) : PutAt(row);
    if (option && onSelect)
        onSelect(option->symbol);
}

void OptViewer::OnRightClick()
{
    QMenu menu(this);
    const std::string config = GetLangText("config");
    const std::string fit = GetLangText("auto_fit_level1");
    menu.addAction(config.empty() ? QStringLiteral("Config") : Text(config), this, [this] {
        if (onConfig)
            onConfig();
    });
    menu.addAction(fit.empty() ? QStringLiteral("Auto Fit L1") : Text(fit), this, [this] { AutoFit(); });
    // Blocks until the menu closes, so the menu can live on the stack while its actions run.
    menu.exec(QCursor::pos());
}
