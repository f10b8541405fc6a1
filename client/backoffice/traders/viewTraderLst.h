#pragma once

#include "client/backoffice/traders/TraderFilter.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class CGridCtrl;
struct itemTrader;
struct itemTraderExt;

// The trader list: one row per trader, found by its ID text in column 0. Deleted
// traders are listed only while the filter asks for them.
class viewTraderLst : public QWidget
{
public:
    static constexpr int kGridId = 100;

    explicit viewTraderLst(QWidget* parent = nullptr);

    CGridCtrl& Grid() const { return *m_grid; }
    int RowOf(uint32_t id) const;
    uint32_t IdAt(int row) const;

    // Cuts the list to its header and lists every stored trader that passes.
    void Fill(const TraderFilter& filter = {});
    // Lists exactly these traders (every bit), in the given order.
    void FillWith(const std::vector<itemTrader*>& traders);
    // Writes the cells of the refresh mask; a missing row is appended, a deleted
    // trader's row removed (unless the list shows deleted traders).
    void UpdateRow(const itemTrader& trader, uint32_t mask, bool redraw);
    // Rewrites the trader's AgrmtStatus cell.
    void UpdateAgreement(const itemTraderExt& ext);
    // Rewrites every row's branch, owner and address cells from the records as they are.
    void RefreshNames();
    // Sort: flips the direction shared by the trader screens (the first press sorts
    // descending) and sorts by the focus column's text; never by the ID column.
    void OnSort();

    // The focus row's trader id (0 for none) after a selection change.
    std::function<void(uint32_t id)> selectionChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Finish();

    CGridCtrl* m_grid;
    bool m_showsDeleted = false;
};
