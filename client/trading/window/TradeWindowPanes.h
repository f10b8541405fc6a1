#pragma once

#include "client/shell/frame/TradePanelState.h"

#include <QSplitter>

#include <vector>

class CSplitterWndEx;
class IBookPane;
class ITradePanel;
class IssueInfo;
class OptInfo;

// The panes of a trading window, the same in the MDI frame and in its twin: the
// order-entry panel on top and, below it, the bid and ask books side by side.
class TradeWindowPanes : public QSplitter
{
public:
    // `owner`: the frame that takes the panes' requests. `twinSplitters`: the twin's
    // outer splitter hands the focus on as well.
    TradeWindowPanes(QWidget* owner, bool twinSplitters);

    ITradePanel& Panel() const { return *m_panel; }
    IBookPane& Book(int side) const { return side == 1 ? *m_bid : *m_ask; }
    IBookPane& BidBook() const { return *m_bid; }
    IBookPane& AskBook() const { return *m_ask; }
    QSplitter* BookSplitter() const;

    // The client size the window asks for: the panel's separator width + 10 wide; the
    // separator's bottom + 1 high for editions 1 and below, else 450.
    QSize IdealClientSize() const;
    // Row 0 as high as the separator's top, the two books equally wide.
    void LayOut(bool researchRow);

    // Panel row height and minimum; bid column width and minimum.
    int PanelHeight() const;
    int PanelMinimum() const;
    int BidWidth() const;
    int BidMinimum() const;
    void SetSplitters(int panelHeight, int panelMinimum, int bidWidth, int bidMinimum);

    void ClearQuotes();
    // Both books of a stock from its record; both option books from its record.
    void ShowBooks(const IssueInfo& record);
    void ShowOptionBooks(const OptInfo& record);
    // The book-settings option word's bit 0 (the ECN filter) on both books.
    void SetEcnFilter(bool on);
    // Both books take `settings`, then copy and apply them.
    void ApplyBookSettings();

    // A book row picked: flag 2 the participant as route (else as sub-route) and the
    // price as limit, 4 the LIMIT type and the price, 8 the shares; the flags combine.
    void FillFromBook(int flags, const QString& participant, double price, int shares);

private:
    ITradePanel* m_panel;
    // The sizes a layout gave, kept until the user moves a splitter: the splitters
    // round them to their own size once shown.
    int m_panelHeight = -1;
    int m_bidWidth = -1;
    IBookPane* m_bid;
    IBookPane* m_ask;
    CSplitterWndEx* m_books;
};
