#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string_view>

class CGridCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal pick-list the trader and account pickers share: a read-only grid of one
// row per record (the record's id as item data of column 0) over a name edit, a branch
// combo and a "Filter" button, then OK and Cancel. OK takes the first selected row's
// id; without one it says "Please Select Traders" and stays open.
class dlgSelectList : public QDialog
{
public:
    // The grid's control id.
    static constexpr int kGridId = 1137;
    // Column 0 holds the id, columns 1 to 5 the record's texts.
    enum Column { kColId, kColName, kColBranch, kColStatus, kColNote, kColTime, kColumnCount };

    CGridCtrl* Grid() const { return m_grid; }
    // The chosen record's id; 0 until a row was chosen.
    uint32_t ChosenId() const { return m_chosen; }

    // OK.
    void OnOK();

protected:
    // The names (control ids) of the widgets below the grid; a null label id leaves
    // that label unnamed.
    struct FieldIds
    {
        const char* nameLabel;
        const char* nameEdit;
        const char* branchLabel;
        const char* branchCombo;
    };

    // The caption also labels the name edit; `nameTitle` heads column 1.
    dlgSelectList(const char* caption, const char* nameTitle, const FieldIds& ids, bool editableBranch, QWidget* parent);

    struct RowTexts
    {
        QString name;
        QString branch;
        QString status;
        QString note;
        QString time;
    };
    // Appends a row; gives its index.
    int AddRow(uint32_t id, const RowTexts& texts);
    // Every data row gone.
    void ClearRows();
    // Sizes cells and rows to their contents and repaints.
    void FitRows();
    // Takes the id and closes the dialog with OK.
    void Choose(uint32_t id);

    // A record's text field.
    static QString RecordString(std::string_view text);
    // The branch's "short:name", or its id when the branch is not stored.
    static QString BranchText(uint32_t branchId);
    // "%m/%d/%y %H:%M:%S" on the market clock; empty for 0.
    static QString TimeText(uint32_t time);

    QLabel* NameLabel() const { return m_nameLabel; }
    QLabel* BranchLabel() const { return m_branchLabel; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QComboBox* BranchCombo() const { return m_branchCombo; }
    QPushButton* FilterButton() const { return m_filter; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    CGridCtrl* m_grid;
    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QLabel* m_branchLabel;
    QComboBox* m_branchCombo;
    QPushButton* m_filter;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    uint32_t m_chosen = 0;
};
