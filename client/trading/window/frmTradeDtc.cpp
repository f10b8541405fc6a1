/*
 * Runs the detached copy of a trading window, with its own panel and books and a slot in a table
 * of 30 whose key selects its default orders. Symbol and account changes are applied here and
 * passed to the MDI frame, which holds the subscriptions; quotes arrive the other way, through the
 * Show methods. OnCreateClient has to run before symbols, accounts or quotes reach the twin,
 * because it makes the panes they are shown in. Attaching back hands the account and the panel's
 * entries to the frame before the base class completes the step.
 */
#include "client/trading/window/frmTradeDtc.h"

#include "client/shell/ScreenLimits.h"
#include "client/trading/window/IBookPane.h"
#include "client/trading/window/ITradePanel.h"
#include "client/trading/window/TradeCaption.h"
#include "client/trading/window/TradeDefaults.h"
#include "client/trading/window/TradePanelTransfer.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTrade.h"
#include "core/ActionLog.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

std::array<frmTradeDtc*, 30> DetachedTradeWindowSlots{};

namespace {

// The first free twin slot below the live limit; past it (the limit was lowered while
// windows were open) the first free one at all.
int FreeTwinSlot()
{
    // Capped at the array's size, so a higher limit cannot index past the end. With a limit of 0
    // the first loop makes no pass and the second one picks the slot.
    const int limit = std::min<int>(TradingWindowLimit, static_cast<int>(DetachedTradeWindowSlots.size()));
    for (int i = 0; i < limit; ++i)
        if (!DetachedTradeWindowSlots[static_cast<size_t>(i)])
            return i;
    for (size_t i = 0; i < DetachedTradeWindowSlots.size(); ++i)
        if (!DetachedTradeWindowSlots[i]) {
            GetActionLog().Write(0, "Detached trading window: no slot below the limit of %d; slot %d used", limit, static_cast<int>(i));
            return static_cast<int>(i);
        }
    return -1;
}

} // namespace

frmTradeDtc::~frmTradeDtc()
{
    // The entry is cleared only while it still points to this twin; one that got no slot has index
    // -1 and leaves the table alone.
    if (m_slotIndex >= 0 && DetachedTradeWindowSlots[static_cast<size_t>(m_slotIndex)] == this)
        DetachedTradeWindowSlots[static_cast<size_t>(m_slotIndex)] = nullptr;
}

frmTrade* frmTradeDtc::Frame() const
{
    return dynamic_cast<frmTrade*>(GetMDIFrame());
}

ITradePanel& frmTradeDtc::GetTradeWnd() const
{
    return m_panes->Panel();
}

void frmTradeDtc::OnCreateClient()
{
    m_panes = new TradeWindowPanes(this, true);
    m_panes->BidBook().SetDetached(true);
    m_panes->AskBook().SetDetached(true);
    SetView(m_panes);
    m_panes->LayOut(false);
    // Thirty twins at most exist, one per trading window, so a slot is free.
    m_slotIndex = FreeTwinSlot();
    if (m_slotIndex >= 0)
        DetachedTradeWindowSlots[static_cast<size_t>(m_slotIndex)] = this;
    ITradePanel& panel = GetTradeWnd();
    const std::string key = TradeWindowKey(m_slotIndex);
    panel.SetWindowIndex(m_slotIndex);
    // The flags are read first because both tests below ask the panel about them. The window's own
    // orders take precedence, and the "Global" set is read only if the first test fails and the
    // global bit is set.
    LoadDefaultFlags(panel, key);
    if (panel.DefaultsNotStored())
        LoadDefaultOrders(panel, key);
    else if (panel.GetDefaultFlags() & kGlobalDefaultsBit)
        LoadDefaultOrders(panel, "Global");
}

int frmTradeDtc::SetSymbol(const QString& text, int initiated)
{
    // Cut to 25 characters before the comparison, so a longer text that shortens to the current
    // symbol counts as unchanged and keeps its quotes.
    const QString symbol = text.left(frmTrade::kSymbolMax);
    if (symbol == m_symbol)
        return 0;
    // The old quotes and captions go before the new symbol is stored, so that a symbol without a
    // record yet does not stand above the previous one's prices.
    m_panes->ClearQuotes();
    SetCaption(TradeCaption(nullptr));
    SetFrameTitle(TradeCaption(nullptr));
    m_symbol = symbol;
    frmTrade* frame = Frame();
    if (frame) {
        // The MDI frame holds the subscriptions: its symbol's level 1 and book (with
        // its own symbol change) plus prints and price levels while detached.
        frame->SetSymbol(symbol, initiated);
        if (!symbol.isEmpty()) {
            // A kind the frame has already requested for this symbol has a count above zero and is
            // skipped, so it is not requested a second time from here.
            for (int kind : {0, 1, 3, 6})
                if (frame->GetSubscriptionRequests(symbol, kind) == 0)
                    frame->Subscribe(symbol, kind);
        }
    }
    // A leading '+' marks an option, which has no IssueInfo to look up; its quotes come through
    // ShowOptionLevel1 and ShowOptionBook.
    if (symbol.isEmpty() || symbol.startsWith('+'))
        return 0;
    GetTradeWnd().AddSymbolToList(symbol);
    const QByteArray name = symbol.toUtf8();
    if (IssueInfo* record = GetIssueInfo(std::string_view(name.constData(), static_cast<size_t>(name.size())), 0)) {
        ShowLevel1(*record, ITradePanel::kAllLevel1Fields);
        m_panes->ShowBooks(*record);
    }
    return 0;
}

int frmTradeDtc::SetAccount(uint32_t accountId)
{
    GetTradeWnd().SelectAccountById(static_cast<int>(accountId));
    GetTradeWnd().ShowPositionShares(m_symbol);
    if (frmTrade* frame = Frame())
        frame->SetAccount(accountId);
    return 0;
}

void frmTradeDtc::SetTradeState(const TradePanelState& state)
{
    // The panes are null until OnCreateClient has run; a state that arrives earlier is dropped.
    if (m_panes)
        ApplyPanelState(GetTradeWnd(), state, false);
}

void frmTradeDtc::SetTradeStateEx(const TradePanelState& state)
{
    if (m_panes)
        ApplyPanelState(GetTradeWnd(), state, true);
}

void frmTradeDtc::ShowLevel1(const IssueInfo& record, int mask)
{
    const QString caption = TradeCaption(&record);
    SetCaption(caption);
    SetFrameTitle(caption);
    GetTradeWnd().ShowLevel1(record, mask);
}

void frmTradeDtc::ShowBook(const IssueInfo& record, int bookSide)
{
    (bookSide == 0 ? m_panes->BidBook() : m_panes->AskBook()).ShowBook(record);
}

void frmTradeDtc::ShowOptionBook(const OptInfo& record, int bookSide)
{
    (bookSide == 0 ? m_panes->BidBook() : m_panes->AskBook()).ShowOptionBook(record);
}

void frmTradeDtc::ShowOptionLevel1(const OptInfo& record, int mask)
{
    const QString caption = OptionTradeCaption(&record);
    SetCaption(caption);
    SetFrameTitle(caption);
    GetTradeWnd().ShowOptionLevel1(record, mask);
}

void frmTradeDtc::OnTradeMessage(int message, const QString& text, int value)
{
    switch (message) {
    case frmTrade::kRequestSymbol:
        SetSymbol(text, 1);
        return;
    case frmTrade::kEcnFilter: {
        m_panes->SetEcnFilter(value == 1);
        // The filter is set for an option or an empty symbol too, but only a stock's books can be
        // redrawn at once from its record.
        if (m_symbol.isEmpty() || m_symbol.startsWith('+'))
            return;
        const QByteArray name = m_symbol.toUtf8();
        if (IssueInfo* record = GetIssueInfo(std::string_view(name.constData(), static_cast<size_t>(name.size())), 0))
            m_panes->ShowBooks(*record);
        return;
    }
    default:
        return;
    }
}

void frmTradeDtc::AttachBack()
{
    frmTrade* frame = Frame();
    if (frame && !frame->Symbol().isEmpty())
        GetActionLog().Write(1, "Attach trading window %s.. ", frame->Symbol().toUtf8().constData());
    else
        GetActionLog().Write(1, "Attach trading window.. ");
    // Entries and account are read before the base class attaches, so the frame already has both
    // when it takes over.
    const TradePanelState state = ReadPanelState(GetTradeWnd());
    const int account = GetTradeWnd().GetAccountId();
    if (frame) {
        frame->SetAccount(static_cast<uint32_t>(account));
        frame->SetTradeStateEx(state);
    }
    CDetachFrame::AttachBack();
}
