/*
 * Shows the six top lists of one price band and turns mouse and key notifications into owner
 * callbacks. The constructor builds the headers, reads the settings and then calls ApplySettings,
 * which styles the cells and calls FillLists; later the owner calls FillLists when a band's lists
 * change. FillLists copies symbols from the shared market model and ignores any band other than
 * the level in `settings`, so the level must be set before the lists are filled.
 */
#include "client/market/toplist/TopListGrid.h"

#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "records/IssueLists.h"
#include "ui/GdiQt.h"
#include "ui/UIResources.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"

#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>

namespace {

// A header's fixed text and its translation: where the text for langKey is not empty, it replaces
// `header` with `affix` added, so a text of "Gain" would show as "Gain NASD". A null key keeps
// `header`.
struct Column
{
    const char* header;
    const char* langKey;
    const char* affix;
};

constexpr Column kColumns[TopListGrid::kColumns] = {
    {"", nullptr, nullptr},
    {"ActiveNasd", "active", " NASD"},
    {"GainNasd", "gain", " NASD"},
    {"LossNasd", "lost", " NASD"},
    {"ActiveNYSE", "active", " NYSE"},
    {"GainNYSE", "gain", " NYSE"},
    {"LossNYSE", "lost", " NYSE"},
};

constexpr COLORREF kFixedBack = RGB(34, 34, 34);
constexpr COLORREF kFixedText = RGB(200, 200, 200);
constexpr COLORREF kGridLines = RGB(24, 24, 24);
constexpr COLORREF kTwinBack = RGB(45, 45, 48);

} // namespace

TopListGrid::TopListGrid(QWidget* parent, bool twin) : CGridCtrlEx(parent)
{
    setObjectName(QStringLiteral("grid"));
    SetCustomScrollBars(true, GetScrollBarSkin());
    SetRowCount(kRows);
    SetColumnCount(kColumns);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    Create(QRect(), parent, kControlId);
    setFocusPolicy(Qt::StrongFocus);
    for (int col = 0; col < kColumns; ++col) {
        // The qualifier picks the table above; plain kColumns here is the class's column count.
        const Column& c = ::kColumns[col];
        QString header = QString::fromLatin1(c.header);
        if (c.langKey) {
            const std::string text = GetLangText(c.langKey);
            if (!text.empty())
                header = QString::fromStdString(text) + QString::fromLatin1(c.affix);
        }
        SetItemTextSafe(0, col, header);
    }
    SetGridHeaderFont(*this, 0, kColumns - 1, false);
    SetFixedBkColor(kFixedBack);
    SetFixedTextColor(kFixedText);
    SetGridLineColor(kGridLines);
    EnableTitleTips(false);
    EnableSelection(true);
    if (twin) {
        SetGridBkColor(kTwinBack);
        SetFrameFocusCell(false);
        SetTrackFocusCell(true);
    }
    LoadSettings();
    for (int row = 1; row < kRows; ++row)
        SetItemTextFmtSafe(row, 0, "%d", row);
    SetDefCellMargin(1);
    ApplySettings();
    AutoSize(GVS_DEFAULT);
    SetEditable(false);
    // Connected last, so no notification sent during set-up reaches the handler.
    connect(this, &CGridCtrl::notification, this, &TopListGrid::OnNotification);
}

bool TopListGrid::ApplySettings()
{
    LogFont font;
    // An empty or unreadable font text keeps the current font and cell sizes.
    if (!settings.fontText.empty() && ParseFontText(font, settings.fontText)) {
        setFont(ToQFont(font));
        // Rows and columns fitted to the font: a bigger one cuts nothing.
        AutoSize(GVS_DEFAULT);
    }
    SetGridLines(settings.gridFlags & 3);
    for (int row = 1; row < kRows; ++row) {
        for (int col = 1; col < kColumns; ++col) {
            SetItemBkColourSafe(row, col, settings.backColour);
            SetItemFgColourSafe(row, col, settings.textColour);
        }
    }
    SetGridBkColor(settings.backColour);
    return FillLists(settings.level);
}

bool TopListGrid::FillLists(int band)
{
    if (band != settings.level)
        return false;
    IssueLists& lists = GetIssueLists();
    // The list type is also the grid column, and slot 0 goes to row 1, below the header.
    for (int type = 1; type <= IssueLists::kTypes; ++type) {
        const IssueLists::TopList* list = lists.GetTopList(band, type);
        if (!list)
            continue;
        for (int slot = 0; slot < IssueLists::kEntries; ++slot) {
            const char* entry = (*list)[slot];
            // The length stops at kSymbolSize, so an entry that fills its slot without a NUL is
            // not read past its end.
            SetItemTextSafe(slot + 1, type, QString::fromUtf8(entry, static_cast<int>(strnlen(entry, IssueLists::kSymbolSize))));
        }
    }
    Refresh();
    return true;
}

void TopListGrid::FitInScreen()
{
    // Climbs to the MDI subwindow, or to the top-level window when there is none, since that is
    // what has to grow.
    QWidget* window = this;
    while (!window->isWindow() && !qobject_cast<QMdiSubWindow*>(window))
        window = window->parentWidget();
    QSize room = screen()->availableGeometry().size();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub && sub->mdiArea())
        room = sub->mdiArea()->viewport()->size();
    // A second pass takes the room the scroll bars leave when they go.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize missing(std::max(0, GetVirtualWidth() - viewport()->width()),
                            std::max(0, GetVirtualHeight() - viewport()->height()));
        if (missing.isNull())
            break;
        // Grows by the shortfall but not beyond the room, and never shrinks: a window 600 wide
        // that misses 150 in a room of 700 becomes 700, while one already 800 wide stays 800.
        window->resize((window->size() + missing).boundedTo(room.expandedTo(window->size())));
    }
    ExpandColumnsToFit();
}

QString TopListGrid::Caption(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("Top 20  [$1 to $10]");
    case 2:
        return QStringLiteral("Top 20  [$10 to ~ ]");
    default:
        return QStringLiteral("Top 20             ");
    }
}

QString TopListGrid::SymbolAt(int row, int col) const
{
    if (row < 1 || col < 1)
        return {};
    return GetItemTextSafe(row, col).trimmed();
}

void TopListGrid::OnNotification(int code, int row, int col)
{
    const bool symbolCell = row >= 1 && col >= 1 && row < kRows && col < kColumns;
    const int mode = GetClientConfig().mouseClickMode;
    if (code == NM_RCLICK && !symbolCell) {
        if (onMenu)
            onMenu(QCursor::pos());
        return;
    }
    // Mode 0 picks with the right button and mode 1 with the left; under mode 1 a right click on a
    // symbol cell does nothing.
    if ((code == NM_RCLICK && mode == 0) || (code == NM_CLICK && mode == 1)) {
        const QString symbol = SymbolAt(row, col);
        if (symbolCell && !symbol.isEmpty() && onSymbolClicked)
            onSymbolClicked(symbol);
        return;
    }
    if (code == NM_KEYDOWN) {
        const QString symbol = SymbolAt(row, col);
        if (!symbol.isEmpty() && onSymbolKey)
            onSymbolKey(symbol);
    }
}
