/*
 * Answers a trading frame's calls on a book pane by noting them through Record or RecordSymbol,
 * and holds no quote data. Init sets the side that ResetHeader later reports. Settings and column
 * widths are kept for real, so a frame can copy, save and reload them as it would with another
 * pane.
 */
#include "client/trading/window/BookPaneStandIn.h"

#include "records/IssueInfo.h"
#include "records/OptInfo.h"

BookPaneStandIn::BookPaneStandIn(QWidget* parent) : StandInPane(QStringLiteral("Book"), parent)
{
    setMinimumSize(60, 40);
}

void BookPaneStandIn::Init(Side side, QWidget*)
{
    m_side = side;
    setObjectName(side == kBid ? QStringLiteral("bidBook") : QStringLiteral("askBook"));
    Record(QStringLiteral("Init %1").arg(int(side)));
}

void BookPaneStandIn::SetDetached(bool detached)
{
    Record(QStringLiteral("SetDetached %1").arg(int(detached)));
}

void BookPaneStandIn::SetOwnerFrame(QWidget*)
{
    Record("SetOwnerFrame");
}

void BookPaneStandIn::ShowBook(const IssueInfo& record)
{
    const QString symbol = QString::fromUtf8(record.symbol);
    RecordSymbol("ShowBook " + symbol, symbol);
}

void BookPaneStandIn::ShowOptionBook(const OptInfo& record)
{
    const QString symbol = QString::fromUtf8(record.symbol);
    RecordSymbol("ShowOptionBook " + symbol, symbol);
}

void BookPaneStandIn::ClearBook()
{
    RecordSymbol("ClearBook", QString());
}

void BookPaneStandIn::ResetHeader()
{
    Record(m_side == kBid ? QStringLiteral("ResetHeader BID") : QStringLiteral("ResetHeader ASK"));
}

void BookPaneStandIn::CopySettings(const IBookPane& other)
{
    // Copied by value through the interface: the source may be another kind of pane, and later
    // edits to one do not reach the other.
    m_settings = other.Settings();
    Record("CopySettings");
}

void BookPaneStandIn::ApplySettings()
{
    Record("ApplySettings");
}

void BookPaneStandIn::LoadColumnWidths(const std::vector<int32_t>& widths)
{
    // Copies up to the shorter of the two lists, so the column count stays fixed: {80, 90} over
    // the defaults gives 80, 90, 60, 60.
    for (size_t i = 0; i < widths.size() && i < m_widths.size(); ++i)
        m_widths[i] = widths[i];
    Record("LoadColumnWidths");
}
