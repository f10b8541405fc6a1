/*
 * Builds and sizes the two-level splitter of a trading window: the panel above, and a nested
 * splitter with the bid and ask books below. Sizes come either from LayOut, which derives them
 * from the panel's separator line, or from SetSplitters, which takes stored ones and remembers
 * them until a handle is dragged. Quotes, settings and clearing are passed on to both books, while
 * a picked book row flows the other way, into the panel through FillFromBook.
 */
#include "client/trading/window/TradeWindowPanes.h"

#include "client/trading/window/BookPaneStandIn.h"
#include "client/trading/window/TradePanelStandIn.h"
#include "core/DBHelper.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "ui/controls/CSplitterWndEx.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kEditionHeight = 450;
// A new window's books show their header and at least this many rows.
constexpr int kBookRows = 10;
constexpr int kLargestSize = 10000; // a size no screen has

} // namespace

TradeWindowPanes::TradeWindowPanes(QWidget* owner, bool) : QSplitter(Qt::Vertical)
{
    setObjectName(QStringLiteral("splitter"));
    // Keeps a drag from folding a pane to nothing, so the minimum sizes set later hold.
    setChildrenCollapsible(false);
    m_panel = TradePanels::Create(this);
    m_panel->Widget()->setObjectName(QStringLiteral("tradeWnd"));
    // Added first, so the panel is index 0, the position PanelHeight and setSizes count on. The
    // splitter becomes the widget's parent and deletes it.
    addWidget(m_panel->Widget());
    m_panel->SetOwnerFrame(owner);
    m_panel->HideDragHandle();
    m_books = new CSplitterWndEx(Qt::Horizontal, this);
    m_books->setObjectName(QStringLiteral("bookSplitter"));
    m_books->setChildrenCollapsible(false);
    addWidget(m_books);
    m_bid = BookPanes::Create(m_books);
    m_bid->Init(IBookPane::kBid, owner);
    m_bid->Widget()->setObjectName(QStringLiteral("bidBook"));
    m_books->addWidget(m_bid->Widget());
    m_ask = BookPanes::Create(m_books);
    m_ask->Init(IBookPane::kAsk, owner);
    m_ask->Widget()->setObjectName(QStringLiteral("askBook"));
    m_books->addWidget(m_ask->Widget());
    // Qt emits splitterMoved for a moved handle but not for setSizes, so the sizes SetSplitters
    // remembers survive its own calls and are dropped only when the user drags.
    connect(this, &QSplitter::splitterMoved, this, [this] { m_panelHeight = -1; });
    connect(m_books, &QSplitter::splitterMoved, this, [this] { m_bidWidth = -1; });
}

QSplitter* TradeWindowPanes::BookSplitter() const
{
    return m_books;
}

QSize TradeWindowPanes::IdealClientSize() const
{
    const QRect line = m_panel->SeparatorRect();
    const int edition = DBHelper::GetInstance().GetInt("VERSION", "ID");
    // A book row is a line of the book's font with the grid's cell margins.
    const int row = m_bid->Widget()->fontMetrics().height() + 6;
    // Eleven rows, the header plus kBookRows, together with the splitter handle and a frame at top
    // and bottom.
    const int books = handleWidth() + (kBookRows + 1) * row + 2 * QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // With a separator bottom of 151 and books of 227, the sum is 152 + 227 = 379: edition 1 gives
    // 379, a higher edition 450. Should the books need 320, the sum of 472 wins in both cases.
    return QSize(line.width() + 10, std::max(edition <= 1 ? line.bottom() + 1 : kEditionHeight, line.bottom() + 1 + books));
}

void TradeWindowPanes::LayOut(bool researchRow)
{
    // The widget may still be smaller than its ideal size when this runs, so the larger of the two
    // is shared out.
    const int total = std::max(height(), IdealClientSize().height());
    const int panel = m_panel->SeparatorRect().top();
    // With a total of 450 and a separator top of 150 the books get 300. The research row only
    // raises the lower limit of that share from 0 to 150.
    setSizes({panel, researchRow ? std::max(150, total - panel) : std::max(0, total - panel)});
    const int width = std::max(this->width(), IdealClientSize().width());
    // For a width of 490 and a splitter width of 5 this is (490 - 5 + 2) / 2 = 243. Equal values
    // are what matters, since the splitter scales them to the space it has.
    const int half = (width - QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth) + 2) / 2;
    m_books->setSizes({half, half});
}

int TradeWindowPanes::PanelHeight() const
{
    // Prefers the remembered height, so saving a layout again returns the number it was given, not
    // the splitter's rounded one. value(0) yields 0 if there are no sizes.
    return m_panelHeight >= 0 ? m_panelHeight : sizes().value(0);
}

int TradeWindowPanes::PanelMinimum() const
{
    return m_panel->Widget()->minimumHeight();
}

int TradeWindowPanes::BidWidth() const
{
    return m_bidWidth >= 0 ? m_bidWidth : m_books->sizes().value(0);
}

int TradeWindowPanes::BidMinimum() const
{
    return m_bid->Widget()->minimumWidth();
}

void TradeWindowPanes::SetSplitters(int panelHeight, int panelMinimum, int bidWidth, int bidMinimum)
{
    // Stored numbers are limited before they reach Qt: -5 becomes 0 and 50000 becomes 10000.
    auto fit = [](int value) { return std::clamp(value, 0, kLargestSize); };
    m_panel->Widget()->setMinimumHeight(fit(panelMinimum));
    m_bid->Widget()->setMinimumWidth(fit(bidMinimum));
    m_panelHeight = fit(panelHeight);
    m_bidWidth = fit(bidWidth);
    // The books get what the panel leaves: 400 high with a panel of 150 leaves 250, and a panel
    // taller than the widget leaves 0 rather than a negative size.
    const int rest = std::max(0, height() - fit(panelHeight));
    setSizes(QList<int>{fit(panelHeight), rest});
    const int askWidth = std::max(0, m_books->width() - fit(bidWidth));
    m_books->setSizes(QList<int>{fit(bidWidth), askWidth});
}

void TradeWindowPanes::ClearQuotes()
{
    m_bid->ClearBook();
    m_ask->ClearBook();
    m_panel->ClearLevel1();
}

void TradeWindowPanes::ShowBooks(const IssueInfo& record)
{
    m_bid->ShowBook(record);
    m_ask->ShowBook(record);
}

void TradeWindowPanes::ShowOptionBooks(const OptInfo& record)
{
    m_bid->ShowOptionBook(record);
    m_ask->ShowOptionBook(record);
}

void TradeWindowPanes::SetEcnFilter(bool on)
{
    for (IBookPane* book : {m_bid, m_ask}) {
        // A reference, so the settings change in place and the other bits stay: 6 becomes 7 when
        // on, and 7 becomes 6 when off. Nothing is redrawn here; frmTrade calls ShowBooks
        // afterwards.
        int32_t& word = book->Settings().optionWord;
        word = on ? (word | 1) : (word & ~1);
    }
}

void TradeWindowPanes::ApplyBookSettings()
{
    // The bid book is the source. The copy must come before the ask book applies its settings, or
    // it would apply its old ones.
    m_ask->CopySettings(*m_bid);
    m_bid->ApplySettings();
    m_ask->ApplySettings();
}

void TradeWindowPanes::FillFromBook(int flags, const QString& participant, double price, int shares)
{
    if (flags & 2) {
        // The first four characters are tried as a route, so "ARCAX" selects "ARCA" and clears the
        // sub-route. If the panel does not know them, the whole participant becomes the sub-route.
        const QString route = participant.left(4);
        if (m_panel->SelectRoute(route))
            m_panel->SelectSubRoute(QString());
        else
            m_panel->SelectSubRoute(participant);
        m_panel->SetLimitPrice(price);
    }
    // With flags 6 this follows the block above: the route stays chosen, the type becomes LIMIT
    // and the same price is set again.
    if (flags & 4) {
        m_panel->SelectLimitType();
        m_panel->SetLimitPrice(price);
    }
    if (flags & 8)
        m_panel->StepShares(0, shares);
}
