#pragma once

#include "records/itemBranch.h"

#include <QWidget>

#include <map>

class LimitedTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class viewBranchlst;
class wndAddress;
class wndPerson;

// The branch form: one branch's short name, name, status, note, contact person and
// address; New, Commit, Sort, Filter and Clear.
class viewBranch : public QWidget
{
public:
    enum class Command
    {
        New = 1045,
        Commit = 1046,
        Sort = 1311,
        Filter = 1156,
        Clear = 1312,
    };

    explicit viewBranch(QWidget* parent = nullptr);

    void SetList(viewBranchlst* list) { m_list = list; }
    bool OnCommand(int id);

    const itemBranch& Shown() const { return m_branch; }
    // The form takes the stored branch of `id` (emptied when none) and shows it.
    void Load(uint32_t id);
    // A notified branch: taken over when the form shows it, or shows a new branch of
    // the same short name.
    void OnBranchChanged(const itemBranch& branch);
    void Show();
    void OnNew();
    void OnClear();
    void OnCommit();
    void OnFilter();
    // Copies the controls that differ into the form's branch with their bits; true when
    // anything is to be sent (a changed field, or a card with changes).
    bool CollectChanges();

    wndPerson& PersonCard() const { return *m_person; }
    wndAddress& AddressCard() const { return *m_address; }
    QPushButton* Button(Command id) const { return m_buttons.at(static_cast<int>(id)); }

private:
    itemBranch m_branch;
    viewBranchlst* m_list = nullptr;
    wndPerson* m_person = nullptr;
    wndAddress* m_address = nullptr;
    QLabel* m_id;
    QLineEdit* m_short;
    QLineEdit* m_name;
    QComboBox* m_status;
    LimitedTextEdit* m_note;
    QLabel* m_times;
    std::map<int, QPushButton*> m_buttons;
};
