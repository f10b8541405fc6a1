#pragma once

#include <QWidget>

#include <functional>

class FormGridView;
class QLineEdit;
class QPushButton;
struct itemAccount;

// Buying-power allocation: the firm account's available buying power shared out as
// the open buying power of every other account (the sub-accounts). Request lists the
// accounts, the " Open BP " cells are edited within the available buying power, and
// Submit sends every changed account's equity and then the firm account's. Request
// and Submit need the Admin role; with no firm account set Submit sends nothing.
class viewAdmBPAllocate : public QWidget
{
public:
    enum ControlId
    {
        kFirmGrid = 1972,
        kSubGrid = 1973,
        kTotalBP = 1976,
        kAvailableBP = 1975,
        kSubTotal = 1974,
        kSubmit = 1,
        kCancel = 2,
        kRequest = 3,
        kLoadConfig = 4,
    };
    enum Column
    {
        kColId,
        kColAccount,
        kColBranch,
        kColStatus,
        kColType,
        kColOpenBP,
        kColumnCount
    };

    explicit viewAdmBPAllocate(QWidget* parent = nullptr);
    ~viewAdmBPAllocate() override;

    FormGridView* FirmGrid() const { return m_firm; }
    FormGridView* SubGrid() const { return m_subs; }
    QLineEdit* Field(ControlId id) const;
    QPushButton* Button(ControlId id) const;

    void OnRequest();
    // The end of an in-place edit of the sub-account grid (the cell holds the typed text).
    void OnEndEdit(int row, int col);
    void OnSubmit();

    // Closing the screen (Cancel).
    std::function<void()> onClose;

private:
    // The account's row of the sub-account grid, found by its id and written anew; a
    // deleted account loses its row.
    void ShowSubAccountRow(const itemAccount& account);
    void WriteAccountCells(FormGridView& grid, int row, const itemAccount& account);
    // The " Open BP " column summed as whole numbers into the total field and the
    // firm row.
    void UpdateSubTotal();

    FormGridView* m_firm = nullptr;
    FormGridView* m_subs = nullptr;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_available = nullptr;
    QLineEdit* m_subTotalField = nullptr;
    long long m_subTotal = 0;
};
