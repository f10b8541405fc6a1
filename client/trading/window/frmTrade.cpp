/*
 * Drives a trading window around its current symbol. SetSymbol is the centre: it drops the old
 * symbol's subscriptions and display, enters the new one in a register shared by all trading
 * windows, subscribes, and paints whatever record is already there. Later quotes come through the
 * Show methods, which ignore other symbols and pass matching ones to the detached twin before
 * painting here; a timer repeats the stock display. Requests from the panes are queued and handled
 * in OnTradeMessage. Detach copies the panel to a twin, and SaveLayout and LoadLayout turn the
 * window into bytes and back.
 */
#include "client/trading/window/frmTrade.h"

#include "client/shell/ScreenDef.h"
#include "client/trading/window/ITradePanel.h"
#include "client/trading/window/IBookPane.h"
#include "client/trading/window/ShownSymbols.h"
#include "client/trading/window/TradeCaption.h"
#include "client/trading/window/TradeDefaults.h"
#include "client/trading/window/TradeLayout.h"
#include "client/trading/window/TradePanelTransfer.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTradeDtc.h"
#include "client/shell/frame/FocusOnActivation.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SystemClock.h"
#include "core/text/TypedNumber.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>

// Raised in the constructor and lowered in the destructor, so it equals the number of living
// trading windows.
int TradeWindowCount = 0;

namespace {

QByteArray Latin(const QString& text)
{
    // Produces UTF-8, which matches the fromUtf8 used when record symbols are compared. A
    // character outside ASCII takes several bytes, so the result can be longer than the text.
    return text.toUtf8();
}

// The symbols of the trading windows. Set up before any code runs and gone only after
// everything built at run time, so a window closed at exit still finds it.
constinit ShownSymbols g_shownSymbols;

// The view only borrows the bytes, so the array must outlive it. A temporary is enough within one
// call expression; for longer use SetSymbol keeps the array in a local.
std::string_view SymbolView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

} // namespace

// The panes are built without an owner because the frame itself is not constructed yet; the body
// then sets this frame as owner of the panel and both books.
frmTrade::frmTrade(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new TradeWindowPanes(nullptr, false))
{
    ++TradeWindowCount;
    m_panes = static_cast<TradeWindowPanes*>(View());
    GetTradeWnd().SetOwnerFrame(this);
    m_panes->BidBook().SetOwnerFrame(this);
    m_panes->AskBook().SetOwnerFrame(this);
    const QSize client = m_panes->IdealClientSize();
    // Adds the subwindow's border and title to the client size: an outer size 10 wider and 30
    // higher than its contents adds 10 and 30.
    m_initialSize = client + (SubWindow()->size() - SubWindow()->contentsRect().size());
    // Must come before LayOut, which reads the current width and height.
    m_panes->resize(client);
    m_panes->LayOut(DBHelper::GetInstance().GetInt("TipRanks", "Display") != 0);
    // The id is kept so that timerEvent can tell this timer from those of the base class.
    m_timer = startTimer(kLevel1TimerMs);
    // A window opened or brought forward takes the keys in its symbol box.
    FocusOnActivation(SubWindow(), this, [this] { GetTradeWnd().FocusSymbol(); });
}

frmTrade::~frmTrade()
{
    GetActionLog().Write(0, "Close trading window %d %s..", slotIndex, Latin(m_symbol).constData());
    UnsubscribeAll();
    // Undoes the Add made in SetSymbol; an empty symbol was never added.
    if (!m_symbol.isEmpty())
        g_shownSymbols.Remove(SymbolView(Latin(m_symbol)));
    --TradeWindowCount;
}

ITradePanel& frmTrade::GetTradeWnd() const
{
    return m_panes->Panel();
}

frmTradeDtc* frmTrade::Twin() const
{
    // Null when not detached or when the detach frame is of another type, so callers test the
    // result before forwarding.
    return IsDetached() ? dynamic_cast<frmTradeDtc*>(GetDetachFrame()) : nullptr;
}

void frmTrade::AssignSlot(int slot)
{
    slotIndex = slot;
    ITradePanel& panel = GetTradeWnd();
    const std::string key = TradeWindowKey(slot);
    panel.SetWindowIndex(slot);
    LoadDefaultFlags(panel, key);
    // The mark is read after the flags are loaded and decides the source: the shared "Global"
    // orders or those under this window's own key.
    LoadDefaultOrders(panel, panel.DefaultsNotStored() ? "Global" : key);
    // A window the command opens follows the global default orders until its own are
    // stored.
    panel.SetDefaultsNotStored(defaultsNotStored || panel.DefaultsNotStored());
    panel.OnDefaultsLoaded();
    GetActionLog().Write(0, "Open trading window %d ..", slot);
}

int frmTrade::SetSymbol(const QString& text, int initiated)
{
    // Cut before the comparison, so an overlong text whose first kSymbolMax characters equal the
    // current symbol counts as no change.
    const QString symbol = text.left(kSymbolMax);
    if (symbol == m_symbol)
        return 0;
    // The old symbol is wound up completely, subscriptions, display and register entry, before
    // m_symbol changes, because the register entry is found by the old name.
    UnsubscribeAll();
    m_panes->ClearQuotes();
    // The caption's prices go with the quote panel's until the new symbol's quote comes.
    SetFrameText(TradeCaption(nullptr), true);
    SetFrameTitle(TradeCaption(nullptr), true);
    if (!m_symbol.isEmpty())
        g_shownSymbols.Remove(SymbolView(Latin(m_symbol)));
    m_symbol = symbol;
    // Lets the first quote of the new symbol through even if the old one was drawn a moment ago.
    m_lastLevel1Tick.reset();
    // An empty symbol leaves the window cleared, with no subscription and no register entry.
    if (symbol.isEmpty()) {
        SetCurSymbol(symbol);
        return 0;
    }
    GetActionLog().Write(0, "Set symbol %s in trading window %d ..", Latin(symbol).constData(), slotIndex);
    SetCurSymbol(symbol);
    const QByteArray name = Latin(symbol);
    g_shownSymbols.Add(SymbolView(name));
    Subscribe(symbol, 0);
    Subscribe(symbol, 1);
    GetTradeWnd().AddSymbolToList(symbol);
    if (IsOption()) {
        // The option record is looked up without the symbol's first character, as the option Show
        // methods compare it. The symbol is not empty here, so size - 1 cannot wrap around.
        if (OptInfo* option = GetOptInfo(std::string_view(name.constData() + 1, static_cast<size_t>(name.size() - 1)), 0)) {
            ShowOptionLevel1(*option, ITradePanel::kAllLevel1Fields);
            // The books are painted only when both sides have quotes; otherwise they stay cleared
            // until ShowOptionBook is called with data.
            if (!option->quotes[0].empty() && !option->quotes[1].empty()) {
                ShowOptionBook(*option, 0);
                ShowOptionBook(*option, 1);
            }
        }
    } else if (IssueInfo* record = GetIssueInfo(SymbolView(name), 0)) {
        ShowLevel1(*record, ITradePanel::kAllLevel1Fields);
        ShowBook(*record, 0);
        ShowBook(*record, 1);
    }
    // Only a change marked 1 is passed on to linked windows, so a caller can set the symbol here
    // alone by giving another value.
    if (initiated == 1)
        LinkSymbol(symbol);
    return 0;
}

int frmTrade::SetAccount(uint32_t accountId)
{
    GetTradeWnd().SelectAccountById(static_cast<int>(accountId));
    // Comes after the account is selected, so the shares are requested with the new account in
    // place.
    GetTradeWnd().ShowPositionShares(m_symbol);
    return 0;
}

bool frmTrade::AnyShows(std::string_view symbol)
{
    return g_shownSymbols.Contains(symbol);
}

void frmTrade::ShowLevel1(const IssueInfo& record, int mask)
{
    // Checked before the tick is touched, so a record of another symbol or a disallowed quote
    // cannot delay the next valid one.
    if (m_symbol != QString::fromUtf8(record.symbol) || !record.IsQuoteAllowed())
        return;
    const int64_t now = SystemTickMs();
    // Drops the whole update, the twin's and the panel's included, not just the caption. After a
    // draw at tick 1000, a call at 1000 + kCaptionThrottleMs - 1 is dropped and one at 1000 +
    // kCaptionThrottleMs is drawn.
    if (m_lastLevel1Tick && record.last > 0 && now - *m_lastLevel1Tick < kCaptionThrottleMs)
        return;
    // A record without a last price is shown at once and clears the tick, so the first record with
    // a price is not held back either.
    if (record.last > 0)
        m_lastLevel1Tick = now;
    else
        m_lastLevel1Tick.reset();
    if (frmTradeDtc* twin = Twin())
        twin->ShowLevel1(record, mask);
    const QString caption = TradeCaption(&record);
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
    GetTradeWnd().ShowLevel1(record, mask);
}

void frmTrade::ShowBook(const IssueInfo& record, int bookSide)
{
    if (m_symbol != QString::fromUtf8(record.symbol))
        return;
    // The twin is fed from here with the same record. Side 0 is the bid book; any other value goes
    // to the ask book.
    if (frmTradeDtc* twin = Twin())
        twin->ShowBook(record, bookSide);
    (bookSide == 0 ? m_panes->BidBook() : m_panes->AskBook()).ShowBook(record);
}

void frmTrade::ShowOptionBook(const OptInfo& record, int bookSide)
{
    // The window's symbol carries one leading character that the option record lacks, so it is
    // compared from the second character on.
    if (!IsOption() || m_symbol.mid(1) != QString::fromUtf8(record.symbol))
        return;
    if (frmTradeDtc* twin = Twin())
        twin->ShowOptionBook(record, bookSide);
    (bookSide == 0 ? m_panes->BidBook() : m_panes->AskBook()).ShowOptionBook(record);
}

void frmTrade::ShowOptionLevel1(const OptInfo& record, int mask)
{
    if (!IsOption() || m_symbol.mid(1) != QString::fromUtf8(record.symbol))
        return;
    if (frmTradeDtc* twin = Twin())
        twin->ShowOptionLevel1(record, mask);
    // Option quotes have no throttle: a matching record updates the panel and both captions at
    // once.
    GetTradeWnd().ShowOptionLevel1(record, mask);
    const QString caption = OptionTradeCaption(&record);
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
}

void frmTrade::FillFromBook(int flags, const QString& participant, double price, int shares)
{
    m_panes->FillFromBook(flags, participant, price, shares);
}

void frmTrade::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        ScreenFrame::timerEvent(event);
        return;
    }
    // Options have no stock record to show.
    if (m_symbol.isEmpty() || IsOption())
        return;
    const QByteArray name = Latin(m_symbol);
    // Goes through the same throttle as live quotes, so the timer adds nothing right after a quote
    // was drawn. Without a record the display stays as it is.
    if (IssueInfo* record = GetIssueInfo(SymbolView(name), 1))
        ShowLevel1(*record, ITradePanel::kAllLevel1Fields);
}

void frmTrade::PostTradeMessage(int message, const QString& text, int value)
{
    // Becomes null when the window is destroyed, so a message still queued at that time does
    // nothing.
    QPointer<frmTrade> self(this);
    // Queued so that the work starts from the event loop, after the calling pane has returned; a
    // symbol change would otherwise clear that pane in the middle of its own call. The text is
    // captured by value because the caller's string may be gone by then.
    QMetaObject::invokeMethod(
        this, [self, message, text, value] {
            if (self)
                self->OnTradeMessage(message, text, value);
        },
        Qt::QueuedConnection);
}

void frmTrade::OnTradeMessage(int message, const QString& text, int value)
{
    switch (message) {
    case kRequestSymbol:
        // Passes 1, so a symbol requested in a pane also reaches the linked windows.
        SetSymbol(text, 1);
        return;
    case kEcnFilter: {
        // Only the value 1 switches the filter on. The books then need repainting from the stock
        // record, since SetEcnFilter changes just the option word.
        m_panes->SetEcnFilter(value == 1);
        if (m_symbol.isEmpty() || IsOption())
            return;
        const QByteArray name = Latin(m_symbol);
        if (IssueInfo* record = GetIssueInfo(SymbolView(name), 0))
            m_panes->ShowBooks(*record);
        return;
    }
    case kNextWindow:
        ActivateNextWindow();
        return;
    }
}

std::vector<frmTrade*> frmTrade::OpenWindows()
{
    std::vector<frmTrade*> windows;
    for (frmTrade* frame = GetFirstFrame<frmTrade>(); frame; frame = GetNextFrame(frame))
        windows.push_back(frame);
    // Slots 3, 1, 2 become 1, 2, 3; windows with equal slots keep their order from the frame list.
    std::stable_sort(windows.begin(), windows.end(), [](const frmTrade* a, const frmTrade* b) { return a->slotIndex < b->slotIndex; });
    return windows;
}

void frmTrade::ActivateNextWindow()
{
    const std::vector<frmTrade*> windows = OpenWindows();
    if (windows.size() < 2)
        return;
    const auto self = std::find(windows.begin(), windows.end(), this);
    // Wraps around: with slots 1, 2 and 5, window 5 leads back to 1. The test for end comes first
    // because self + 1 must not be formed from end.
    const auto next = (self == windows.end() || self + 1 == windows.end()) ? windows.begin() : self + 1;
    (*next)->ActivateWindow();
}

void frmTrade::SetTradeState(const TradePanelState& state)
{
    ApplyPanelState(GetTradeWnd(), state, false);
}

void frmTrade::SetTradeStateEx(const TradePanelState& state)
{
    ApplyPanelState(GetTradeWnd(), state, true);
}

void frmTrade::Detach()
{
    if (IsDetached())
        return;
    ITradePanel& panel = GetTradeWnd();
    const std::string key = TradeWindowKey(slotIndex);
    // Read before both marks are cleared below, as it decides where the orders are loaded from.
    const bool notStored = defaultsNotStored || panel.DefaultsNotStored();
    LoadDefaultOrders(panel, notStored ? "Global" : key);
    // Writes the orders under the window's own key, and the cleared marks then make it use that
    // key from now on.
    StoreDefaultOrders(panel, key, notStored);
    defaultsNotStored = false;
    panel.SetDefaultsNotStored(false);
    GetActionLog().Write(0, "Detach trading window %d %s..", slotIndex, Latin(m_symbol).constData());

    frmTradeDtc* twin = CreateDetachFrame<frmTradeDtc>(FrameScreenRect());
    twin->Panes()->BidBook().ResetHeader();
    twin->Panes()->AskBook().ResetHeader();
    // Called directly instead of posted, so the twin receives its symbol before the account and
    // the entries that follow.
    twin->OnTradeMessage(kRequestSymbol, m_symbol, 0);
    const TradePanelState state = ReadPanelState(panel);
    twin->SetAccount(static_cast<uint32_t>(panel.GetAccountId()));
    twin->SetTradeStateEx(state);
    // Last, so the twin appears with its symbol, account and entries already handed over.
    ShowDetachFrame();
}

int frmTrade::SaveLayout(uint8_t* b, int reserved)
{
    ITradePanel& panel = GetTradeWnd();
    TradeLayout layout;
    layout.rect = FrameRect();
    layout.windowSerial = GetWindowSerial();
    layout.linkGroup = GetLinkID();
    layout.slotIndex = slotIndex;
    // Takes the remembered size when there is one, so repeated saving and loading does not shift
    // the splitters.
    layout.panelHeight = m_panes->PanelHeight();
    layout.panelMinimum = m_panes->PanelMinimum();
    layout.bidWidth = m_panes->BidWidth();
    layout.bidMinimum = m_panes->BidMinimum();
    layout.symbol = Latin(m_symbol).toStdString();
    layout.bidWidths = m_panes->BidBook().SaveColumnWidths();
    layout.askWidths = m_panes->AskBook().SaveColumnWidths();
    // Marks the record as complete, which is what lets LoadLayout go on to the detach part.
    layout.groups = TradeLayout::kGroups;
    // The bid book's settings stand for both, since loading assigns them to both books.
    layout.books = m_panes->BidBook().Settings();
    layout.priceStep1 = panel.GetStep(ITradePanel::kPriceStep1);
    layout.priceStep2 = panel.GetStep(ITradePanel::kPriceStep2);
    layout.lockAccount = panel.IsChecked(ITradePanel::kLockAccount) ? 1 : 0;
    layout.accountText = Latin(panel.GetAccountText()).toStdString();
    layout.priceStep3 = panel.GetStep(ITradePanel::kPriceStep3);
    layout.confirmSending = panel.IsChecked(ITradePanel::kConfirmSending) ? 1 : 0;
    layout.shortExempt = panel.IsChecked(ITradePanel::kShortExempt) ? 1 : 0;
    // Whole shares only: a step of 100.7 is saved as 100.
    layout.shareStep = static_cast<int32_t>(panel.GetStep(ITradePanel::kShareStep));
    constexpr int kDetachRoom = 20;
    // Holds back 20 bytes for the detach part: 1000 reserved leaves 980 for the layout, and 20 or
    // fewer leave 0.
    const int capacity = reserved > kDetachRoom ? reserved - kDetachRoom : 0;
    const int length = layout.Write(b, capacity);
    // A length of 0 means the layout did not fit, and then no detach part is written either.
    if (length == 0) {
        GetActionLog().Write(0, "Screen layout: trading window %d does not fit its record; not saved", slotIndex);
        return 0;
    }
    return length + SaveDetachLayout(b + length);
}

int frmTrade::LoadLayout(const uint8_t* b, int length)
{
    TradeLayout layout;
    // Starts from the current settings, so a field that Read does not fill keeps its present
    // value.
    layout.books = m_panes->BidBook().Settings();
    const int used = layout.Read(b, length, m_panes->BidBook().ColumnCount(), m_panes->AskBook().ColumnCount());
    // An unreadable record returns before anything in the window has been changed.
    if (used == 0)
        return 0;
    PlaceFromLayout(layout.rect);
    SetWindowSerial(layout.windowSerial);
    SetLinkID(layout.linkGroup);
    // Follows the placement because the splitter sizes are shared out from the window's current
    // height and width.
    m_panes->SetSplitters(layout.panelHeight, layout.panelMinimum, layout.bidWidth, layout.bidMinimum);
    // Runs after the link group is restored, as the 1 makes SetSymbol pass the symbol on to linked
    // windows.
    SetSymbol(QString::fromUtf8(layout.symbol.c_str()), 1);
    m_panes->BidBook().LoadColumnWidths(layout.bidWidths);
    m_panes->AskBook().LoadColumnWidths(layout.askWidths);

    ITradePanel& panel = GetTradeWnd();
    const int groups = layout.groups;
    // The group count is cumulative: a record with 4 groups restores the books, the first two
    // steps, the account and the third step, and leaves the later boxes as they are.
    if (groups >= 1) {
        m_panes->BidBook().Settings() = layout.books;
        m_panes->AskBook().Settings() = layout.books;
        m_panes->ApplyBookSettings();
    }
    if (groups >= 2) {
        // The panel takes steps as typed text, so the stored number is formatted with the digits
        // of a box first.
        panel.SetStepText(ITradePanel::kPriceStep1, QString::fromStdString(DecimalText(layout.priceStep1, kBoxDigits)));
        panel.SetStepText(ITradePanel::kPriceStep2, QString::fromStdString(DecimalText(layout.priceStep2, kBoxDigits)));
        panel.SetChecked(ITradePanel::kLockAccount, layout.lockAccount != 0);
        panel.SetAccountText(QString::fromUtf8(layout.accountText.c_str()));
    }
    if (groups >= 4)
        panel.SetStepText(ITradePanel::kPriceStep3, QString::fromStdString(DecimalText(layout.priceStep3, kBoxDigits)));
    if (groups >= 5)
        panel.SetChecked(ITradePanel::kConfirmSending, layout.confirmSending != 0);
    // A saved mark is dropped when the panel has the box disabled, leaving its present state.
    if (groups >= 6 && panel.IsEnabled(ITradePanel::kShortExempt))
        panel.SetChecked(ITradePanel::kShortExempt, layout.shortExempt != 0);
    if (groups >= 9)
        panel.SetStepText(ITradePanel::kShareStep, QString::number(layout.shareStep));
    if (groups < TradeLayout::kGroups)
        return used; // an older record: no detach part
    // The detach part starts right behind the bytes Read used; the sum tells the caller how far
    // the record reaches.
    return used + LoadDetachLayout(b + used, used, length);
}
