#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class CGridCtrl;
struct itemAddress;
struct itemBranch;
struct itemPerson;

// What the branch list's Filter keeps: each field exact and case-sensitive; an empty
// text or an id of -1 keeps every branch.
struct BranchFilter
{
    int64_t id = -1;
    std::string shortName, name, status, note;

    bool Matches(const itemBranch& branch) const;
};

// The branch list: one row per branch that is not deleted, found by the id kept as
// the data of column 0. Persons and addresses stored later replace the bare ids.
class viewBranchlst : public QWidget
{
public:
    static constexpr int kGridId = 100;

    explicit viewBranchlst(QWidget* parent = nullptr);

    CGridCtrl& Grid() const { return *m_grid; }
    int RowOf(uint32_t id) const;
    uint32_t IdAt(int row) const;

    // Lists every stored branch (in the list's order) that passes the filter.
    void Fill(const BranchFilter& filter = {});
    void UpdateRow(const itemBranch& branch);
    void OnPersonChanged(const itemPerson& person);
    void OnAddressChanged(const itemAddress& address);
    // Sorts by the focus cell's column as text, ascending and descending in turn (the
    // first press after the program starts ascending).
    void OnSort();

    // The focus row's branch id (0 for none) after a selection change.
    std::function<void(uint32_t id)> selectionChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CGridCtrl* m_grid;
};
