#pragma once

#include "client/managers/grids/GridRowIndex.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

struct itemAccount;

// The account list's filter: branch (-1 any, 0 a branch text naming no branch), status
// (0 any, 1 Open, 2 Close, 3 Deleted) and a name prefix (empty: any).
struct AccountFilter
{
    int64_t branch = -1;
    int status = 0;
    std::string prefix;

    bool Matches(const itemAccount& account) const;
};

// The account list of the account screen: one row per account, found by the id of
// column 0. Rows come by Filter, by ShowAccount and by the account notifier.
class viewAccLst : public QWidget
{
public:
    static constexpr int kGridId = 100;

    explicit viewAccLst(QWidget* parent = nullptr);

    CGridCtrl& Grid() const { return *m_grid; }
    // The row of the account id; -1 when it has none.
    int RowOf(uint32_t id) const;
    // The id of a data row's ID column.
    uint32_t IdAt(int row) const;

    // Empties the list and lists every account that passes `filter`.
    void ApplyFilter(const AccountFilter& filter);
    // Writes the cells of the refresh mask; appends a row for a listed change of the
    // name (0x2) and drops the row of an account that is no longer listed.
    void UpdateRow(const itemAccount& account, uint32_t mask);
    // Rewrites every row's branch, owner and address cells from the records as they are.
    void RefreshNames();
    // Sorts by `column` as text (never the ID column). False when nothing was sorted.
    bool SortBy(int column, bool ascending);

    // Tells the owner the focus row changed (its account id, 0 for none).
    std::function<void(uint32_t id)> selectionChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnItemChanged();
    bool Lists(const itemAccount& account) const;

    CGridCtrl* m_grid;
    AccountFilter m_filter;
    // The rows by the ID column: a filter lists every account, each finding its row.
    mutable GridRowIndex<uint32_t> m_rows;
};
