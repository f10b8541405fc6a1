/*
 * Connects a time-and-sales window to its pane, to the market's print notifications and to its
 * detached twin. Incoming prints are checked against the current symbol and then passed to the
 * twin's pane, if there is one, and to the window's own. A symbol change goes through the window,
 * which can publish it to the link group; the twin forwards its changes there before updating its
 * own pane. Saving and loading run through the same sequence: frame head, symbol, pane part,
 * detached part.
 */
#include "client/market/timesales/frmTimeSell.h"

#include "client/market/FrameHead.h"
#include "client/market/MarketPanes.h"
#include "client/shell/ScreenDef.h"
#include "core/ActionLog.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"

#include <QCloseEvent>

#include <algorithm>
#include <cstring>

namespace {

QByteArray Text(const QString& symbol)
{
    return symbol.toUtf8();
}

} // namespace

void ReplayStoredPrints(ITimeSellPane& pane, const QString& symbol)
{
    // Has to be a named variable: the string_view below points into its bytes.
    const QByteArray name = Text(symbol);
    if (name.isEmpty())
        return;
    if (const IssueInfo* record = GetIssueInfo(std::string_view(name.constData(), static_cast<size_t>(name.size())), 0))
        pane.ReplacePrints(*record);
}

// The pane is created before the delegated constructor runs because the base class needs its
// widget at once. It has no parent at this point.
frmTimeSell::frmTimeSell(const ScreenDef& def, QMdiArea* mdi) : frmTimeSell(def, mdi, TimeSellPanes::Create(nullptr)) {}

frmTimeSell::frmTimeSell(const ScreenDef& def, QMdiArea* mdi, ITimeSellPane* pane)
    : ScreenFrame(def, mdi, pane->Widget()), m_pane(pane)
{
    EnableSymbolTyping(true);
    // The notification can concern any symbol, so both listeners filter by the one on show.
    m_prints = {GetMarketScreens().timeSales, [this](const IssueInfo& record, const TradePrint& print) {
                    if (Shows(record))
                        AddTimeSale(record, print);
                }};
    m_printLists = {GetMarketScreens().timeSalesList, [this](const IssueInfo& record) {
                        if (Shows(record))
                            ReplaceTimeSales(record);
                    }};
}

bool frmTimeSell::Shows(const IssueInfo& record) const
{
    // The emptiness test keeps a window without a symbol from matching a record whose symbol is
    // empty.
    return !GetCurSymbol().isEmpty() && Text(GetCurSymbol()) == record.symbol;
}

QSize frmTimeSell::InitialSize() const
{
    return {std::max(Def().width, m_pane->Widget()->sizeHint().width() + 2 * kBorder), Def().height};
}

frmTimeSellDtc* frmTimeSell::Twin() const
{
    return IsDetached() ? dynamic_cast<frmTimeSellDtc*>(GetDetachFrame()) : nullptr;
}

void frmTimeSell::AddTimeSale(const IssueInfo& record, const TradePrint& print)
{
    if (frmTimeSellDtc* twin = Twin())
        twin->Pane().AddPrint(record, print);
    m_pane->AddPrint(record, print);
}

void frmTimeSell::ReplaceTimeSales(const IssueInfo& record)
{
    if (frmTimeSellDtc* twin = Twin())
        twin->Pane().ReplacePrints(record);
    m_pane->ReplacePrints(record);
}

void frmTimeSell::ApplySettings()
{
    if (frmTimeSellDtc* twin = Twin())
        twin->Pane().ApplySettings();
    m_pane->ApplySettings();
}

int frmTimeSell::SetSymbol(const QString& symbol, int initiated)
{
    GetActionLog().Write(0, "Set symbol %s in time sell..", Text(symbol).constData());
    SetCurSymbol(symbol);
    m_pane->SetSymbol(symbol);
    // Only 1 publishes the symbol to the link group; other values change just this window.
    if (initiated == 1)
        LinkSymbol(symbol);
    return 0;
}

void frmTimeSell::Detach()
{
    if (IsDetached())
        return;
    GetActionLog().Write(0, "Detach time sale %s..", Text(GetCurSymbol()).constData());
    frmTimeSellDtc* twin = CreateDetachFrame<frmTimeSellDtc>(FrameScreenRect());
    // The twin forwards this to its frame, where the symbol is already current, and then sets its
    // own pane. With 0 the link group is not told again.
    twin->SetSymbol(GetCurSymbol(), 0);
    ShowDetachFrame();
}

int frmTimeSell::SaveLayout(uint8_t* b, int)
{
    SaveFrameHead(*this, b);
    // Clearing the whole field and copying at most 25 bytes ensures a terminating zero. With 24
    // bytes of head and 26 of symbol, the pane's part starts at byte 50.
    std::memset(b + 24, 0, kSymbolBytes);
    const QByteArray symbol = Text(GetCurSymbol()).left(kSymbolBytes - 1);
    std::memcpy(b + 24, symbol.constData(), static_cast<size_t>(symbol.size()));
    int position = 24 + kSymbolBytes;
    position += m_pane->SaveLayout(b + position);
    return position + SaveDetachLayout(b + position);
}

int frmTimeSell::LoadLayout(const uint8_t* b, int length)
{
    constexpr int kFixed = kFrameHeadBytes + kSymbolBytes;
    if (length < kFixed || !LoadFrameHead(*this, b, length))
        return 0;
    const char* stored = reinterpret_cast<const char*>(b + 24);
    // The length is capped at 25, so a stored field without a zero is not read past its end. The 1
    // publishes the restored symbol to the link group.
    SetSymbol(QString::fromUtf8(stored, static_cast<qsizetype>(strnlen(stored, kSymbolBytes - 1))), 1);
    int position = kFixed;
    const int used = m_pane->LoadLayout(b + position, length - position);
    // A count of 0 or one beyond the record is not trusted; the detached part is then read from
    // where the pane's part began.
    if (used > 0 && used <= length - position)
        position += used;
    return position + LoadDetachLayout(b + position, position, length);
}

void frmTimeSell::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    // The base class may refuse the close, and a further close event may follow an accepted one;
    // the log line is written once, for the first accepted close.
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    GetActionLog().Write(0, "Close time sale %s..", Text(GetCurSymbol()).constData());
}

// --- the twin ---

void frmTimeSellDtc::OnCreateClient()
{
    // m_pane is null until this has run, so Pane() and SetSymbol must not be used earlier.
    m_pane = TimeSellPanes::Create(this);
    EnableSymbolTyping(true);
    SetView(m_pane->Widget());
}

int frmTimeSellDtc::SetSymbol(const QString& symbol, int initiated)
{
    // The window goes first so that it and, when initiated is 1, its link group follow the twin.
    // It does not update the twin's pane, hence the separate call below.
    if (frmTemplet* frame = GetMDIFrame())
        frame->SetSymbol(symbol, initiated);
    m_pane->SetSymbol(symbol);
    return 0;
}

void frmTimeSellDtc::AttachBack()
{
    GetActionLog().Write(0, "Attach time sale %s..", GetMDIFrame() ? Text(GetMDIFrame()->GetCurSymbol()).constData() : "");
    CDetachFrame::AttachBack();
}
