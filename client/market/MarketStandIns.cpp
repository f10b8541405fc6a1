/*
 * Plain list and text widgets that fill the market pane interfaces and note calls made on them
 * through Record. New lines enter at the top of a list and the ones at the bottom drop off past a
 * limit. A news line carries its story id, which lets a click reach the open-story callback and
 * lets a repeated story update its row.
 */
#include "client/market/MarketStandIns.h"

#include "client/market/timesales/frmTimeSell.h"

#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "records/NewsObj.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <atomic>
#include <cstring>

namespace {

// The request ids of the news views: one counter for all of them.
std::atomic<uint32_t> g_newsRequestSerial{0};

QString Headline(const NewsObj& story)
{
    // The length is capped at the array's size, so a headline that fills it without a terminator
    // is still read within bounds.
    const QString text = QString::fromUtf8(story.headline, static_cast<qsizetype>(strnlen(story.headline, sizeof story.headline)));
    // Both prefixes are two characters long; an unread " Rates up " becomes "* Rates up".
    return (story.IsRead() ? QStringLiteral("  ") : QStringLiteral("* ")) + text.trimmed();
}

constexpr int kStoryRole = Qt::UserRole;

} // namespace

ListStandIn::ListStandIn(const QString& paneName, QWidget* parent) : StandInPane(paneName, parent), m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("lines"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 28, 1, 1); // the pane's name shows above the lines
    layout->addWidget(m_list);
}

void ListStandIn::AddLine(const QString& text, int limit)
{
    m_list->insertItem(0, text);
    // With a limit of 200 and 200 lines present, the insert makes 201 and the line at index 200
    // goes. takeItem gives up ownership, so the item must be deleted here.
    while (m_list->count() > limit)
        delete m_list->takeItem(m_list->count() - 1);
}

// --- news ---

NewsViewStandIn::NewsViewStandIn(QWidget* parent) : ListStandIn(QStringLiteral("News headlines"), parent)
{
    // The increment comes first, so the first view gets 1.
    m_serial = ++g_newsRequestSerial;
    // Activation covers the keyboard and clicking the mouse. One gesture can raise both signals,
    // so the callback may get the same id twice.
    connect(List(), &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        Pick(item->data(kStoryRole).toUInt());
    });
    connect(List(), &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Pick(item->data(kStoryRole).toUInt()); });
}

void NewsViewStandIn::Pick(uint32_t storyId)
{
    Record(QStringLiteral("Pick %1").arg(storyId));
    // Until SetOpenStory has supplied a callback, a pick is only recorded.
    if (m_open)
        m_open(storyId);
}

void NewsViewStandIn::SetDetached(int detached)
{
    Record(QStringLiteral("SetDetached %1").arg(detached));
}

void NewsViewStandIn::SetSymbol(const QString& symbol)
{
    RecordSymbol(QStringLiteral("SetSymbol %1").arg(symbol), symbol);
}

void NewsViewStandIn::ShowStory(const NewsObj& story)
{
    Record(QStringLiteral("ShowStory %1").arg(story.id));
}

void NewsViewStandIn::AddHeadlines(const std::vector<uint32_t>& ids)
{
    Record(QStringLiteral("AddHeadlines %1").arg(ids.size()));
    // Ids with no stored story are skipped, though the recorded count includes them. Later ids end
    // up higher in the list.
    for (uint32_t id : ids)
        if (const NewsObj* story = GetNewsObj(id, 0))
            AddHeadline(*story);
}

void NewsViewStandIn::AddHeadline(const NewsObj& story)
{
    Record(QStringLiteral("AddHeadline %1").arg(story.id));
    const QString text = Headline(story);
    // A story already listed keeps its row and only its text changes, for example losing the star
    // once read.
    for (int row = 0; row < List()->count(); ++row) {
        QListWidgetItem* item = List()->item(row);
        if (item->data(kStoryRole).toUInt() == story.id) {
            item->setText(text);
            return;
        }
    }
    AddLine(text);
    // AddLine inserts at row 0, so the new item is found there; its id must be set for later picks
    // and the search above.
    List()->item(0)->setData(kStoryRole, story.id);
}

NewsDetailStandIn::NewsDetailStandIn(QWidget* parent) : StandInPane(QStringLiteral("News story"), parent), m_text(new QPlainTextEdit(this))
{
    m_text->setObjectName(QStringLiteral("story"));
    m_text->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_text);
}

void NewsDetailStandIn::SetText(const QString& text)
{
    Record(QStringLiteral("SetText"));
    m_text->setPlainText(text);
}

QString NewsDetailStandIn::Text() const
{
    return m_text->toPlainText();
}

// --- time and sales ---

TimeSellStandIn::TimeSellStandIn(QWidget* parent) : ListStandIn(QStringLiteral("Time and sales"), parent) {}

void TimeSellStandIn::SetSymbol(const QString& symbol)
{
    RecordSymbol(QStringLiteral("SetSymbol %1").arg(symbol), symbol);
    // The former symbol's rows go before the stored prints are replayed, or the two would mix.
    List()->clear();
    ReplayStoredPrints(*this, symbol);
}

void TimeSellStandIn::AddPrint(const IssueInfo& record, const TradePrint& print)
{
    Record(QStringLiteral("AddPrint %1 %2 %3").arg(QString::fromUtf8(record.symbol)).arg(print.price).arg(print.size));
    const QString time = QString::fromStdString(GetMarketTimer().FormatTime(static_cast<std::time_t>(print.time)));
    // The price shows two decimals, so 12.5 reads 12.50, and the 200 latest lines are kept.
    AddLine(QStringLiteral("%1  %2  %3").arg(time).arg(print.price, 0, 'f', 2).arg(print.size), 200);
}

// --- market watch ---

MarketMinderStandIn::MarketMinderStandIn(QWidget* parent) : ListStandIn(QStringLiteral("Market watch"), parent) {}

void MarketMinderStandIn::Init(int section)
{
    m_section = section;
    // Sections count from 0 but are shown from 1: Init 0 displays "Section 1".
    RecordSymbol(QStringLiteral("Init %1").arg(section), QStringLiteral("Section %1").arg(section + 1));
}

void MarketMinderStandIn::SetDetached(bool detached)
{
    Record(QStringLiteral("SetDetached %1").arg(detached ? 1 : 0));
}

void MarketMinderStandIn::AddChartSymbols(const std::vector<std::string>& symbols)
{
    Record(QStringLiteral("AddChartSymbols %1").arg(symbols.size()));
    // Each symbol goes in at the top, so a batch of A then B shows B above A; repeats are not
    // filtered.
    for (const std::string& symbol : symbols)
        AddLine(QString::fromStdString(symbol));
}
