/*
 * Keeps a grid of news headlines in step with the filter. A new request empties the grid down to
 * its header, takes a fresh id from the process-wide counter and asks for headlines. They come
 * back in bulk through AddHeadlines or one by one through AddHeadline, and both paint their rows
 * with FillRow. Row 0 is the header, and the item data of the Id column ties a row to its story,
 * which the lookups, repaints and clicks rely on. Filter and category must be set before
 * RequestNews, because the request carries them.
 */
#include "client/market/news/viewNewsView.h"

#include "client/market/news/NewsConfigure.h"
#include "client/market/news/NewsLayout.h"
#include "client/market/news/NewsSection.h"
#include "client/market/news/viewNewsDetail.h"
#include "client/shell/frame/FrameMessages.h"
#include "core/DBHelper.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/NewsObj.h"
#include "ui/GdiQt.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnWidths.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <unordered_map>

std::atomic<int> NewsRequestCounter{0};

// The function-local static is built at the first call, and the reference lets a list both read
// and replace the one group that the lists share.
QString& NewsDefaultGroup()
{
    static QString group;
    return group;
}

namespace {

constexpr COLORREF kFixedBack = RGB(34, 34, 34);
constexpr COLORREF kFixedText = RGB(200, 200, 200);
constexpr COLORREF kGridLines = RGB(24, 24, 24);
// The oldest story id shown when no row shows one: all bits set.
constexpr uint32_t kNoOldest = 0xFFFFFFFFu;
// A stored column wider than this is no width a screen could show: the column keeps its own.
constexpr int32_t kMaxLayoutWidth = 10000;

QString Field(const char* text, size_t size)
{
    // strnlen stops at the array's size, so a field filled to its last byte without a terminator
    // is still read within its bounds.
    QString value = QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, size)));
    // Only trailing spaces go, so padding such as "AAPL   " becomes "AAPL" while leading spaces
    // stay.
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    return value;
}

QString Symbols(const NewsObj& story)
{
    return Field(story.symbols, sizeof story.symbols);
}

QString Headline(const NewsObj& story)
{
    return Field(story.headline, sizeof story.headline);
}

int Col(NewsColumn column)
{
    return static_cast<int>(column);
}

} // namespace

viewNewsView::viewNewsView(QWidget* parent) : QWidget(parent), m_grid(new CGridCtrlEx(this))
{
    setObjectName(QStringLiteral("viewNewsView"));
    m_look = NewsLook::ReadForList();
    // Must come before LoadFilterGroup, which reads this shared group.
    NewsDefaultGroup() = QString::fromStdString(DBHelper::GetInstance().GetValue(kNewsSection, "DEFAULT"));
    m_captionTimer.setSingleShot(true);
    m_captionTimer.setInterval(kCaptionTimerMs);
    connect(&m_captionTimer, &QTimer::timeout, this, &viewNewsView::OnCaptionTimer);
    LoadFilterGroup();
    m_keywords.Load();

    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->SetCustomScrollBars(true, GetScrollBarSkin());
    m_grid->Create(QRect(), this, kControlId);
    SetupColumns();
    m_grid->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == NM_DBLCLK)
            OnGridDblClick(row, col);
        else if (code == NM_RCLICK)
            OnGridRClick(row, col);
    });

    // Only the header row exists at this point, so this sets the font and the empty grid's
    // colours. The look must have been read by then.
    ApplyFontsAndColours();
    RequestNews();
}

viewNewsView::~viewNewsView()
{
    // A list with a detached value other than 0 leaves the stored widths alone; the next list
    // starts from the ones last saved here.
    if (m_detached == 0)
        DBHelper::GetInstance().SetValue(kNewsSection, "COL", NewsWidthsText(ColumnWidths()).toStdString());
}

void viewNewsView::SetupColumns()
{
    m_grid->SetColumnCount(kNewsColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    for (int col = 0; col < kNewsColumns; ++col) {
        const NewsColumnDef& def = kNewsColumnDefs[size_t(col)];
        m_grid->SetItemTextSafe(0, col, QString::fromLatin1(def.title));
        // A column without a language key keeps its plain title.
        if (def.langKey)
            SetGridLangText(m_grid, 0, col, def.langKey);
    }
    SetGridHeaderFont(*m_grid, 0, kNewsColumns - 1, false);
    // The columns must exist before they can take the stored widths.
    SetColumnWidths(NewsWidthsFromText(QString::fromStdString(DBHelper::GetInstance().GetValue(kNewsSection, "COL"))));
    m_grid->SetHeaderSort(true);
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    m_grid->SetFixedBkColor(kFixedBack);
    m_grid->SetFixedTextColor(kFixedText);
    m_grid->SetGridLineColor(kGridLines);
}

void viewNewsView::SetColumnWidths(const NewsWidths& widths)
{
    for (int col = 0; col < kNewsColumns; ++col)
        m_grid->SetColumnWidth(col, widths[size_t(col)]);
    m_grid->Refresh();
}

NewsWidths viewNewsView::ColumnWidths() const
{
    NewsWidths widths{};
    for (int col = 0; col < kNewsColumns; ++col)
        widths[size_t(col)] = m_grid->GetColumnWidth(col);
    return widths;
}

void viewNewsView::LoadFilterGroup()
{
    // Starting a running timer restarts it, so several changes within 200 ms give one caption,
    // sent after the last of them.
    if (m_filter.LoadGroup(NewsDefaultGroup()))
        m_captionTimer.start();
}

void viewNewsView::SetSymbol(const QString& symbol)
{
    // When the filter reports no change, the rows, the category and the current request stay as
    // they are.
    if (!m_filter.SetText(symbol))
        return;
    // Cleared before the request so that the new symbol is asked for without the old category.
    m_category = 0;
    RequestNews();
    m_captionTimer.start();
}

void viewNewsView::RequestNews()
{
    m_grid->SetRowCount(1);
    m_grid->Refresh();
    const uint32_t previous = m_requestId;
    // Counting up before use makes the first id 1, which leaves 0 free to mean that this list has
    // not asked yet.
    m_requestId = static_cast<uint32_t>(++NewsRequestCounter);
    // The screen waits for the list that shows: when it waited for this one, it now
    // waits for the new request.
    NewsScreen& screen = GetNewsScreen();
    // With previous 4 and a screen waiting for 4, a new id 7 makes it wait for 7. A screen waiting
    // for some other id is left alone.
    if (previous != 0 && screen.waitingRequest == previous)
        screen.waitingRequest = m_requestId;
    RequestNewsHeadlines(m_requestId, m_filter.Text().toStdString(), m_category, kNoOldest);
}

void viewNewsView::OnCaptionTimer()
{
    // The timer is single-shot and has stopped by itself when it fires. The stop matters when this
    // is called directly while a caption is still due.
    m_captionTimer.stop();
    SendFrameMessage(this, FrameMessage::Caption, m_filter.Caption());
}

int viewNewsView::FindRowById(uint32_t storyId) const
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (StoryIdAt(row) == storyId)
            return row;
    return -1;
}

uint32_t viewNewsView::StoryIdAt(int row) const
{
    // Item data is a signed number; the cast back restores ids above 0x7FFFFFFF, which are stored
    // as negative values.
    return static_cast<uint32_t>(m_grid->GetItemData(row, Col(NewsColumn::Id)));
}

void viewNewsView::AddHeadline(const NewsObj& story)
{
    if (!m_filter.Passes(Symbols(story)))
        return;
    // A story already listed is repainted in place, for instance after its text or its read state
    // changed, so it does not show twice.
    const int found = FindRowById(story.id);
    if (found > 0) {
        FillRow(found, story);
        m_grid->RedrawRow(found);
        return;
    }
    int row = -1;
    // Only the top row is compared. With 50 on top, story 55 goes to row 1, while story 45 goes to
    // the very bottom and is not sorted in between.
    if (m_grid->GetRowCount() <= 1 || story.id < StoryIdAt(1))
        row = m_grid->InsertRow(QString());
    else
        row = m_grid->InsertRow(QString(), 1);
    if (row < 0)
        return;
    // The id goes in first, since from then on FindRowById and the click handlers can recognise
    // the row.
    m_grid->SetItemData(row, Col(NewsColumn::Id), static_cast<int32_t>(story.id));
    FillRow(row, story);
    FitSymbolsOnce();
    m_grid->Refresh();
}

void viewNewsView::AddHeadlines(const std::vector<uint32_t>& ids)
{
    // A story the list holds already (a live headline that came before the reply, an id
    // listed twice) keeps its row; the others go to the bottom.
    std::unordered_map<uint32_t, int> rows;
    // The map spares a scan of the whole grid for each id in the reply.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        rows.emplace(StoryIdAt(row), row);
    for (uint32_t id : ids) {
        const NewsObj* story = GetNewsObj(id, 0);
        // An id without a record, or one whose symbols fail the filter, is passed over and the
        // rest of the reply still counts.
        if (!story || !m_filter.Passes(Symbols(*story)))
            continue;
        if (const auto held = rows.find(id); held != rows.end()) {
            FillRow(held->second, *story);
            continue;
        }
        const int row = m_grid->InsertRow(QString());
        if (row < 0)
            continue;
        rows.emplace(id, row);
        m_grid->SetItemData(row, Col(NewsColumn::Id), static_cast<int32_t>(id));
        FillRow(row, *story);
    }
    FitSymbolsOnce();
    m_grid->Refresh();
}

void viewNewsView::FitSymbolsOnce()
{
    // Without a headline there is nothing to measure, so the flag stays set and the first
    // headlines do the fitting.
    if (!m_fitSymbols || m_grid->GetRowCount() <= 1)
        return;
    m_fitSymbols = false;
    const int col = Col(NewsColumn::Symbol);
    const int width = m_grid->GetColumnWidth(col);
    m_grid->AutoSizeColumn(col);
    // AutoSizeColumn may shrink the column, so the larger width wins: 80 before and 60 after gives
    // 80, while 80 and 95 gives 95.
    m_grid->SetColumnWidth(col, std::max(width, m_grid->GetColumnWidth(col)));
    // Room for the three symbols a day's stories often name, whatever the first ones name.
    WidenColumnToText(*m_grid, col, QStringLiteral("GOOGL,MSFT,NVDA"));
}

void viewNewsView::FillRow(int row, const NewsObj& story)
{
    const QString symbols = Symbols(story);
    const QString headline = Headline(story);
    m_grid->SetItemTextSafe(row, Col(NewsColumn::Id), NewsIdText(story.id));
    const std::string date = GetMarketTimer().Format(static_cast<std::time_t>(story.time), "%m/%d/%y %I:%M %p");
    m_grid->SetItemTextSafe(row, Col(NewsColumn::Date), QString::fromStdString(date));
    m_grid->SetItemFormat(row, Col(NewsColumn::Date), DT_RIGHT | DT_VCENTER);
    m_grid->SetItemTextSafe(row, Col(NewsColumn::Symbol), symbols);
    m_grid->SetItemTextSafe(row, Col(NewsColumn::Headline), headline);
    // Read state comes first: a read story that also holds a keyword shows in the read colour.
    const COLORREF text = story.IsRead()                            ? m_look.readText
                          : m_keywords.Marks(symbols, headline) ? m_look.keywordText
                                                                : m_look.newText;
    for (int col = 0; col < kNewsColumns; ++col) {
        m_grid->SetItemBkColourSafe(row, col, m_look.listBack);
        m_grid->SetItemFgColourSafe(row, col, text);
    }
    // The count includes the header. At 103 rows the last 10 go, leaving 93, so trimming runs
    // again only at the tenth insert after that and not at each one.
    if (m_grid->GetRowCount() >= kMaxRows)
        for (int i = 0; i < kRowsDropped; ++i)
            m_grid->DeleteRow(m_grid->GetRowCount() - 1);
    m_grid->SetGridBkColor(m_look.listBack);
}

void viewNewsView::ApplyFontsAndColours()
{
    LogFont font;
    // Font text that does not parse leaves the grid's present font and row heights in place.
    if (ParseFontText(font, m_look.gridFont)) {
        m_grid->setFont(ToQFont(font));
        m_grid->AutoSizeRows();
    }
    // Filling the rows again recolours them. A row whose story has no record any more keeps its
    // old colours.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (const NewsObj* story = GetNewsObj(StoryIdAt(row), 0))
            FillRow(row, *story);
    m_grid->SetGridBkColor(m_look.listBack);
    viewNewsDetail::ApplyLookToAll(m_look.storyBack, m_look.storyText, m_look.storyFont);
    m_grid->Refresh();
}

void viewNewsView::OnGridDblClick(int row, int col)
{
    // A double click on the last column's header puts all columns back to the reset widths.
    if (row == 0 && col == kNewsColumns - 1) {
        SetColumnWidths(NewsResetWidths());
        return;
    }
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    // The callback is optional; until SetOpenStory supplies one, a double click on a story does
    // nothing.
    if (m_open)
        m_open(StoryIdAt(row));
}

void viewNewsView::OnGridRClick(int row, int col)
{
    // The header's symbol cell is row 0, so a right click there opens the settings like the rest
    // of the grid.
    if (row >= 1 && row < m_grid->GetRowCount() && col == Col(NewsColumn::Symbol)) {
        QString symbol = m_grid->GetItemTextSafe(row, col).trimmed();
        // Only the first symbol is linked: "MSFT,NVDA" gives "MSFT".
        const qsizetype comma = symbol.indexOf(QLatin1Char(','));
        if (comma > 0)
            symbol.truncate(comma);
        // A headline without symbols has nothing to link.
        if (!symbol.isEmpty())
            SendFrameMessage(this, FrameMessage::LinkSymbol, symbol);
        return;
    }
    Configure();
}

void viewNewsView::Configure()
{
    // The dialog works on copies, so leaving it without accepting changes neither the look nor the
    // shared group.
    NewsLook look = m_look;
    QString group = NewsDefaultGroup();
    if (!RunNewsConfigure(nullptr, look, group))
        return;
    m_look = look;
    NewsDefaultGroup() = group;
    LoadFilterGroup();
    ApplyFontsAndColours();
    // The keywords are loaded before the new request, so the rows that come back are coloured by
    // the new list.
    m_keywords.Load();
    m_look.Write();
    RequestNews();
}

void viewNewsView::SaveLayout(int& position, uint8_t* buffer)
{
    NewsLayout layout;
    layout.filterText = m_filter.Text().toStdString();
    layout.category = m_category;
    const NewsWidths widths = ColumnWidths();
    layout.widths.assign(widths.begin(), widths.end());
    layout.listBack = m_look.listBack;
    layout.readText = m_look.readText;
    layout.newText = m_look.newText;
    layout.storyText = m_look.storyText;
    layout.storyBack = m_look.storyBack;
    layout.gridFont = m_look.gridFont;
    layout.storyFont = m_look.storyFont;
    // The position is a running offset into a buffer shared with other writers. No length is
    // passed in, so the caller must provide enough room.
    position += layout.Write(buffer + position);
}

void viewNewsView::LoadLayout(int& position, const uint8_t* buffer, int length)
{
    // Checked before the offset is added to the pointer. A position equal to the length is allowed
    // and leaves zero bytes to read.
    if (position < 0 || position > length)
        return;
    NewsLayout layout;
    const int used = layout.Read(buffer + position, length - position);
    // Zero bytes used means no layout was read: nothing is applied and the position does not move.
    if (used == 0)
        return;
    position += used;
    const QString filter = QString::fromStdString(layout.filterText);
    // An empty text or "ALL" keeps the filter the list already has, such as the default group.
    if (!filter.isEmpty() && filter != QLatin1String("ALL"))
        SetSymbol(filter);
    // Set after SetSymbol, which zeroes the category and would otherwise wipe the stored one.
    m_category = layout.category;
    const std::vector<int32_t> widths = layout.ColumnWidths(kNewsColumns);
    // A width of 0 is accepted; -1 or 10001 leaves that column as it is.
    for (size_t col = 0; col < widths.size(); ++col)
        if (widths[col] >= 0 && widths[col] <= kMaxLayoutWidth)
            m_grid->SetColumnWidth(static_cast<int>(col), widths[col]);
    // A stored symbols column narrower than a day's stories widens to them as a new list's does.
    m_fitSymbols = true;
    // If no headline shows yet, the flag stays set and the fit happens when the first ones arrive.
    FitSymbolsOnce();
    // A layout without a look leaves the colours and fonts from the settings. A look taken from a
    // layout is not written to the settings here.
    if (layout.hasLook) {
        m_look.listBack = layout.listBack;
        m_look.readText = layout.readText;
        m_look.newText = layout.newText;
        m_look.storyText = layout.storyText;
        m_look.storyBack = layout.storyBack;
        m_look.gridFont = layout.gridFont;
        m_look.storyFont = layout.storyFont;
        ApplyFontsAndColours();
    }
    m_grid->Refresh();
}
