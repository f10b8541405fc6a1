#include "client/managers/trade/frmOrders.h"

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

namespace {

// The grids in the blob's order.
constexpr int kBlobGrids[] = {ViewOrders::kOrdersTab, ViewOrders::kTradesTab, ViewOrders::kLogTab,
                              ViewOrders::kSymbolsTab, ViewOrders::kTicketsTab};

} // namespace

QString frmOrders::TabLabels()
{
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
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_view = BuildSheet(*m_sheet, this);
}

frmOrders::~frmOrders() = default;

ViewOrders* frmOrders::CurrentView() const
{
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
    constexpr int kCapacity = static_cast<int>(screenfile::kRecordBufferSize);
    const ViewOrders* view = CurrentView();
    int needed = 16 + 4 + 4 + 20;
    for (int tab : kBlobGrids)
        needed += 4 + 4 * view->Grid(tab)->GetColumnCount();
    if (needed > kCapacity)
        return 0;
    int pos = 0;
    auto put = [&](int32_t value) {
        PutInt32LE(b + pos, value);
        pos += 4;
    };
    PutRectLE(b, FrameRect());
    pos = 16;
    for (int tab : kBlobGrids) {
        const CGridCtrlEx* grid = view->Grid(tab);
        put(grid->GetColumnCount());
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            put(grid->GetColumnWidth(col));
    }
    put(view->CurrentTab());
    put(GetLinkID());
    return pos + SaveDetachLayout(b + pos);
}

int frmOrders::LoadLayout(const uint8_t* b, int length)
{
    if (length < 16)
        return 0;
    const QRect rect = GetRectLE(b);
    if (IsPlausibleFrameRect(rect)) {
        SubWindow()->setGeometry(rect);
        SubWindow()->update();
    }
    int pos = 16;
    auto take = [&](int32_t& value) {
        if (length - pos < 4)
            return false;
        value = GetInt32LE(b + pos);
        pos += 4;
        return true;
    };
    int32_t value = 0;
    if (length - 20 > 16) {
        int32_t last = 0;
        // Widths of one grid: a negative width repeats the last one read before it;
        // widths past the grid's columns are skipped.
        auto widths = [&](CGridCtrlEx* grid, int limit) {
            int32_t count = 0;
            if (pos >= limit || !take(count))
                return;
            for (int32_t col = 0; col < count && pos < limit && take(value); ++col) {
                if (value >= 0)
                    last = value;
                if (col < grid->GetColumnCount())
                    grid->SetColumnWidth(col, last);
            }
        };
        for (int tab : kBlobGrids)
            widths(m_view->Grid(tab), tab == ViewOrders::kTicketsTab ? length - 10 : length);
        for (int tab = ViewOrders::kOrdersTab; tab < ViewOrders::kSymbolsTab; ++tab)
            m_view->SetSizeColumnsPending(tab, false);
        if (pos < length && take(value) && value >= 0 && value < ViewOrders::kTabCount)
            m_sheet->SelectTab(value);
    }
    if (ScreenFileVersion == 1 && take(value))
        SetLinkID(value);
    return pos + LoadDetachLayout(b + pos, pos, length);
}

void frmOrders::Detach()
{
    if (IsDetached())
        return;
    if (Def().detachText)
        GetActionLog().Write(0, "%s", Def().detachText);
    auto* twin = CreateDetachFrame<frmOrdersDtc>(FrameScreenRect(), Def());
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
        orders->SetRowCount(1);
        m_view->FillOrders();
    }
}
