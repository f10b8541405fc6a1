/*
 * Shows one symbol's record in a grid inside the MDI area and keeps it current. Listener notices
 * and a change of symbol go through UpdateQuote, a new build goes through Rebuild, and both end in
 * ShowRecord, where the grid is filled and yields the caption. The look lives in the grid and has
 * to be set before Build; it comes from section QInfo, the dialog or a saved layout. A detached
 * twin has its own grid and gets each notice first.
 */
#include "client/market/quoteinfo/frmQuoteInfo.h"

#include "client/market/quoteinfo/QuoteInfoGrid.h"
#include "client/market/quoteinfo/QuoteInfoLayout.h"
#include "client/market/quoteinfo/dlgcfgQuoteInfo.h"
#include "client/market/quoteinfo/frmQuoteInfoDtc.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/ScreenLayoutFile.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "ui/grid/GridDefs.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>

const IssueInfo* QuoteInfoRecord(const QString& symbol)
{
    return symbol.isEmpty() ? nullptr : GetIssueInfo(symbol.toStdString(), 0);
}

bool IsRecordOf(const IssueInfo& record, const QString& symbol)
{
    // The symbol may fill its array without a terminating zero, so the length is bounded by the
    // array size.
    return !symbol.isEmpty() && symbol.toStdString() == std::string(record.symbol, strnlen(record.symbol, sizeof record.symbol));
}

namespace {

// Runs while the base class is being constructed, before this window's members exist, so it is a
// free function that returns a grid with its look already set.
QuoteInfoGrid* MakeGrid()
{
    quoteinfo::LoadFieldPositions();
    auto* grid = new QuoteInfoGrid;
    grid->look = QuoteInfoLook::Read();
    return grid;
}

} // namespace

frmQuoteInfo::frmQuoteInfo(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, MakeGrid()), m_grid(static_cast<QuoteInfoGrid*>(View()))
{
    GetActionLog().Write(0, "Open quote info..");
    EnableSymbolTyping(true);
    Rebuild(true);
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == NM_RCLICK)
            Configure();
    });
    // Registered after the first Rebuild, so a notice finds a built grid.
    auto update = [this](const IssueInfo& record, int) { UpdateQuote(record, 0); };
    m_level1 = ListenerScope<const IssueInfo&, int>(GetMarketScreens().quoteInfoLevel1, update);
    m_issueRecord = ListenerScope<const IssueInfo&, int>(GetMarketScreens().quoteInfoIssueRecord, update);
}

frmQuoteInfo::~frmQuoteInfo()
{
    GetActionLog().Write(0, "Close %s quote info..", GetCurSymbol().toUtf8().constData());
    UnsubscribeAll();
}

QSize frmQuoteInfo::InitialSize() const
{
    return m_grid->look.Mode() == 1 ? m_grid->FrameSize() : QSize(335, 270);
}

frmQuoteInfoDtc* frmQuoteInfo::Twin() const
{
    return dynamic_cast<frmQuoteInfoDtc*>(GetDetachFrame());
}

void frmQuoteInfo::UpdateQuote(const IssueInfo& record, int mask)
{
    if (frmQuoteInfoDtc* twin = IsDetached() ? Twin() : nullptr)
        twin->UpdateQuote(record, mask);
    // The window's own grid is filled even while the twin is showing, so it is current when
    // attached back.
    if (IsRecordOf(record, GetCurSymbol()))
        ShowRecord(record);
}

void frmQuoteInfo::ShowRecord(const IssueInfo& record)
{
    const QString caption = QStringLiteral("Quote Info: ") + m_grid->Fill(record);
    if (caption == WindowText())
        return;
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
    // A window still at its default size grows to its new caption, as far as the area
    // shows; one a layout, Tile or the user sized keeps its size.
    QMdiSubWindow* sub = SubWindow();
    const QWidget* area = sub->parentWidget();
    // Borders plus caption width. A 345 wide window around a 335 wide view with a 380 wide caption
    // needs 390; in a 1000 wide area it then moves from x 700 to 610 so that its right edge stays
    // inside.
    const int needed = sub->width() - width() + CaptionWidth();
    if (!area || m_laidOut || sub->size() != DefaultSize() || sub->width() >= needed)
        return;
    const int grown = std::min(needed, area->width());
    sub->setGeometry(std::max(0, std::min(sub->x(), area->width() - grown)), sub->y(), grown, sub->height());
    // The grown size becomes the default, so a longer caption can grow the window again; otherwise
    // the size test above would take it for a user's choice.
    SetDefaultSize(sub->size());
}

void frmQuoteInfo::Rebuild(bool resize)
{
    if (const QSize size = m_grid->Build(resize); size.isValid())
        SubWindow()->resize(size);
    if (const IssueInfo* record = QuoteInfoRecord(GetCurSymbol()))
        ShowRecord(*record);
}

// The look read here replaces the window's own, including one restored from a layout.
void frmQuoteInfo::ReloadSettings()
{
    quoteinfo::LoadFieldPositions();
    m_grid->look = QuoteInfoLook::Read();
    Rebuild(true);
}

void frmQuoteInfo::Configure()
{
    if (RunQuoteInfoConfig(nullptr, m_grid->look))
        Rebuild(true);
}

int frmQuoteInfo::SetSymbol(const QString& typed, int initiated)
{
    // Cut before the comparison, so texts that differ only after 25 characters count as the same
    // symbol.
    const QString symbol = typed.left(kMaxSymbol);
    GetActionLog().Write(0, "Set symbol %s in quote info..", symbol.toUtf8().constData());
    if (symbol == GetCurSymbol())
        return 0;
    UnsubscribeAll();
    // Has to precede UpdateQuote, which compares the record with the current symbol and would drop
    // it.
    SetCurSymbol(symbol);
    if (!symbol.isEmpty())
        Subscribe(symbol, 0);
    if (const IssueInfo* record = QuoteInfoRecord(symbol))
        UpdateQuote(*record, 255);
    if (initiated)
        LinkSymbol(symbol);
    return 0;
}

void frmQuoteInfo::Detach()
{
    if (IsDetached())
        return;
    GetActionLog().Write(0, "Detach %s quote info..", GetCurSymbol().toUtf8().constData());
    frmQuoteInfoDtc* twin = CreateDetachFrame<frmQuoteInfoDtc>(FrameScreenRect());
    // The twin passes the symbol back to this window's SetSymbol, which returns at once because it
    // is unchanged. The twin is filled before it is shown.
    twin->SetSymbol(GetCurSymbol(), 0);
    ShowDetachFrame();
}

int frmQuoteInfo::SaveLayout(uint8_t* b, int)
{
    QuoteInfoLayout layout;
    layout.rect = FrameRect();
    layout.serial = GetWindowSerial();
    layout.linkGroup = GetLinkID();
    layout.symbol = GetCurSymbol().toStdString();
    const QuoteInfoLook& look = m_grid->look;
    layout.flag = look.flag;
    // LoadLayout reads the colours back by index, so this order is part of the file format.
    layout.colours = {static_cast<int32_t>(look.background), static_cast<int32_t>(look.item), static_cast<int32_t>(look.value),
                      static_cast<int32_t>(look.up),         static_cast<int32_t>(look.down), static_cast<int32_t>(look.text)};
    layout.font = look.font;
    // One pair saves 2 * 1 + 1 = 3 widths and two pairs save 5; a column the grid lacks is saved
    // as 0.
    for (int col = 0; col < 2 * layout.Mode() + 1; ++col)
        layout.widths.push_back(col < m_grid->GetColumnCount() ? m_grid->GetColumnWidth(col) : 0);
    return layout.Write(b, screenfile::kRecordBufferSize);
}

int frmQuoteInfo::LoadLayout(const uint8_t* b, int length)
{
    QuoteInfoLayout layout;
    const int used = layout.Read(b, length);
    if (used == 0) {
        GetActionLog().Write(0, "Screen layout: the quote info part has %d bytes and no whole font text; skipped", length);
        return 0;
    }
    if (IsPlausibleFrameRect(layout.rect)) {
        // Set before SetSymbol below, whose ShowRecord could otherwise widen the placed window to
        // fit its caption.
        m_laidOut = true;
        PlaceFromLayout(layout.rect);
    }
    SetWindowSerial(layout.serial);
    SetLinkID(layout.linkGroup);
    // The link group is restored first, so the symbol is published to that group.
    SetSymbol(QString::fromLatin1(layout.symbol), 1);
    QuoteInfoLook& look = m_grid->look;
    look.flag = layout.flag;
    look.background = static_cast<COLORREF>(layout.colours[0]);
    look.item = static_cast<COLORREF>(layout.colours[1]);
    look.value = static_cast<COLORREF>(layout.colours[2]);
    look.up = static_cast<COLORREF>(layout.colours[3]);
    look.down = static_cast<COLORREF>(layout.colours[4]);
    look.text = static_cast<COLORREF>(layout.colours[5]);
    look.font = layout.font;
    // SetSymbol filled the grid under the old look, so it is built again, without resizing to keep
    // the placed size. The saved widths follow, limited to the columns this build made.
    Rebuild(false);
    for (size_t col = 0; col < layout.widths.size(); ++col)
        if (static_cast<int>(col) < m_grid->GetColumnCount())
            m_grid->SetColumnWidth(static_cast<int>(col), layout.widths[col]);
    m_grid->Refresh();
    return used;
}
