#pragma once

#include "client/market/quoteinfo/QuoteInfoSettings.h"
#include "ui/grid/CGridCtrl.h"

#include <QSize>
#include <QString>

class IssueInfo;

// The grid of a quote information window and of its detached twin: the shown fields
// as name and value pairs in one or two column pairs, in the window's own look.
class QuoteInfoGrid : public CGridCtrl
{
public:
    static constexpr int kGridId = 0xE900;

    QuoteInfoGrid();

    QuoteInfoLook look;

    // Lays out the shown fields of the shared table. Returns the size the window takes
    // when `resize` is set (FrameSize), else an invalid size.
    QSize Build(bool resize);
    // The window's size for the look's layout: 170 x 500 for one column pair, 324 x 284
    // for two.
    QSize FrameSize() const;
    // Writes the values of `record`; returns the record's caption text, "%s - %s" of
    // the symbol and the company name.
    QString Fill(const IssueInfo& record);
    // The cell of a shown field's value; (-1, -1) when the field is not shown.
    std::pair<int, int> ValueCell(QuoteInfoField field) const;

private:
    quoteinfo::Positions m_positions{};
};
