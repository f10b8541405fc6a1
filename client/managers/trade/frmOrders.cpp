/*
 * Runs one tabbed order sheet in an MDI frame and hands its live role to a second sheet when the
 * screen is detached. Both windows build their sheets through BuildSheet, so they are set up
 * alike. While detached, CurrentView sends printing and layout saving to the twin's view, whereas
 * LoadLayout fills the frame's own. Detach stops the frame's view receiving before the twin's
 * starts, and OnTwinAttaching turns it back on and refills its order rows.
 */
#include "client/managers/trade/frmOrders.h"

#include "client/managers/trade/TradeManagerLayout.h"
#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/frmOrdersDtc.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "client/shell/ScreenManager.h"
#include "core/ScreenLayoutFile.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetFrame.h"

#include <QMdiSubWindow>

#include <iterator>

namespace {

// The grids in the blob's order.
constexpr int kBlobGrids[] = {ViewOrders::kOrdersTab, ViewOrders::kTradesTab, ViewOrders::kLogTab,
                              ViewOrders::kSymbolsTab, ViewOrders::kTicketsTab};

} // namespace

QString frmOrders::TabLabels()
{
    // This is the order the labels are handed to the sheet, one per line. The layout blob lists
    // its grids in another order, so positions in the two lists must not be matched up.
    const struct
    {
        const char* text;
        const char* key;
    } tabs[] = {{"Orders", "order"}, {"Tickets", "ticket"}, {"Trades", "trade"}, {"Log   ", "log"}, {"  Symbol", "symbol"}};
    QStringList labels;
    for (const auto& tab : tabs) {
        std::string text = tab.text;
        CopyLangText(text, tab.key);
        labels << QString::fromStdString(text);
    }
    return labels.join(QLatin1Char('\n'));
}

ViewOrders* frmOrders::BuildSheet(CSheetFrame& sheet, QWidget* host)
{
    auto* view = new ViewOrders;
    sheet.SetScrollBarSkin(GetScrollBarSkin());
    sheet.SetCustomScrollBars(true);
    sheet.Create(host, view, TabLabels());
    view->OnInitialUpdate();
    return view;
}

frmOrders::frmOrders(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new CSheetFrame), m_sheet(static_cast<CSheetFrame*>(View()))
{
    // The cast in the initializer holds because the base is constructed first, with the
    // CSheetFrame made there as its View().
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_view = BuildSheet(*m_sheet, this);
}

frmOrders::~frmOrders() = default;

ViewOrders* frmOrders::CurrentView() const
{
    // A twin with no sheet yet does not count: the frame's own view is returned then, so callers
    // get a view to work on.
    if (IsDetached())
        if (auto* twin = dynamic_cast<frmOrdersDtc*>(GetDetachFrame()); twin && twin->Sheet())
            return twin->Sheet();
    return m_view;
}

CGridCtrl* frmOrders::PrintableGrid() const
{
    return CurrentView()->CurrentGrid();
}

int frmOrders::SaveLayout(uint8_t* b, int)
{
    // The size argument is unused, so the caller's buffer must hold kRecordBufferSize bytes.
    constexpr int kCapacity = static_cast<int>(screenfile::kRecordBufferSize);
    const ViewOrders* view = CurrentView();
    trademanagerlayout::Part part;
    for (std::size_t i = 0; i < std::size(kBlobGrids); ++i) {
        const CGridCtrlEx* grid = view->Grid(kBlobGrids[i]);
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            part.widths[i].push_back(grid->GetColumnWidth(col));
    }
    part.tab = view->CurrentTab();
    part.link = GetLinkID();
    PutRectLE(b, FrameRect());
    // Room is kept for the detach part's 20 bytes.
    const int written = trademanagerlayout::Write(part, b + 16, kCapacity - 16 - 20);
    // Nothing written means no layout at all, although the rectangle is already in the buffer.
    if (written == 0)
        return 0;
    const int pos = 16 + written;
    return pos + SaveDetachLayout(b + pos);
}

int frmOrders::LoadLayout(const uint8_t* b, int length)
{
    if (length < 16)
        return 0;
    PlaceFromLayout(GetRectLE(b));
    trademanagerlayout::Part part;
    // Read gets the whole blob, while Write was given the part after the rectangle, so pos already
    // counts from b and needs no 16 added.
    const int pos = trademanagerlayout::Read(b, length, ScreenFileVersion == 1, part);
    if (part.hasGrids) {
        // Widths past a grid's columns are left out.
        for (std::size_t i = 0; i < std::size(kBlobGrids); ++i) {
            CGridCtrlEx* grid = m_view->Grid(kBlobGrids[i]);
            const auto& widths = part.widths[i];
            for (size_t col = 0; col < widths.size() && static_cast<int>(col) < grid->GetColumnCount(); ++col)
                grid->SetColumnWidth(static_cast<int>(col), widths[col]);
        }
        // Restored widths stand in for the pending sizing of these tabs; the symbols tab is
        // outside the range.
        for (int tab = ViewOrders::kOrdersTab; tab < ViewOrders::kSymbolsTab; ++tab)
            m_view->SetSizeColumnsPending(tab, false);
        // A stored tab outside 0 to kTabCount - 1 is ignored and the current tab stays.
        if (part.hasTab && part.tab >= 0 && part.tab < ViewOrders::kTabCount)
            m_sheet->SelectTab(part.tab);
    }
    if (part.hasLink)
        SetLinkID(part.link);
    return pos + LoadDetachLayout(b + pos, pos, length);
}

void frmOrders::Detach()
{
    if (IsDetached())
        return;
    if (Def().detachText)
        GetActionLog().Write(0, "%s", Def().detachText);
    auto* twin = CreateDetachFrame<frmOrdersDtc>(FrameScreenRect(), Def());
    // The frame's view stops first, so the two views do not both receive.
    m_view->SetReceiving(false);
    if (twin->Sheet()) {
        twin->Sheet()->SetReceiving(true);
        twin->SheetFrame()->SelectTab(m_sheet->GetTabCtrl().GetCurSel());
    }
    ShowDetachFrame();
}

void frmOrders::OnTwinAttaching()
{
    // The frame's rows missed every change while the twin was out: they are rebuilt.
    m_view->SetReceiving(true);
    if (CGridCtrlEx* orders = m_view->OrdersGrid()) {
        // One row is left standing, so FillOrders starts from an emptied list instead of adding to
        // stale orders.
        orders->SetRowCount(1);
        m_view->FillOrders();
    }
}
