/*
 * Builds the modal frame that the pickers share and turns a chosen row into a record id. A derived
 * class fills the grid through AddRow, calling ClearRows first when it refills and FitRows once at
 * the end. The id travels as item data of column 0, so the visible texts play no part in the
 * choice. OK, or a direct call of Choose by the derived class, stores the id and accepts the
 * dialog; the caller reads it after exec returns.
 */
#include "client/backoffice/pickers/dlgSelectList.h"

#include "client/managers/grids/ManagerFilterPanel.h"
#include "client/managers/trade/DialogButton.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/itemBranch.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Typed text shows in upper case.
void PickerUpperCase(QLineEdit* edit)
{
    // textEdited fires for the user's edits but not for setText, so writing the upper-case text
    // back does not call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so its place is kept and restored; otherwise typing
        // in the middle of a word would jump after each lower-case letter.
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

QLabel* PickerLabel(const char* id, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (id)
        label->setObjectName(QString::fromLatin1(id));
    return label;
}

} // namespace

dlgSelectList::dlgSelectList(const char* caption, const char* nameTitle, const FieldIds& ids, bool editableBranch,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(caption));

    m_grid = new CGridCtrl(1, kColumnCount, 1, 0, this);
    m_grid->Create(QRect(0, 0, 540, 260), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetFrameFocusCell(false);
    // The titles follow the order of the Column enum; a new column needs its title at the same
    // place here.
    const char* const titles[kColumnCount] = {" ", nameTitle, "Branch", "status", "note", "m_date"};
    for (int col = 0; col < kColumnCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(titles[col]));
    m_grid->setMinimumSize(540, 260);

    m_nameLabel = PickerLabel(ids.nameLabel, caption, this);
    m_nameEdit = ManagerFilterPanel::MakeEdit(this, ids.nameEdit);
    PickerUpperCase(m_nameEdit);
    m_branchLabel = PickerLabel(ids.branchLabel, "Branch", this);
    m_branchCombo = ManagerFilterPanel::MakeCombo(this, ids.branchCombo, {}, editableBranch);
    // Typing into the combo picks a branch; it never adds one to the list.
    m_branchCombo->setInsertPolicy(QComboBox::NoInsert);
    m_filter = MakeDialogButton("1156", "Filter", {}, this);
    m_ok = MakeDialogButton("IDOK", "OK", {}, this);
    // Enter presses OK while no other button takes it.
    m_ok->setDefault(true);
    m_cancel = MakeDialogButton("IDCANCEL", "Cancel", {}, this);
    // OK goes through OnOK and not straight to accept, so the dialog can stay open when no row is
    // selected.
    connect(m_ok, &QPushButton::clicked, this, &dlgSelectList::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QHBoxLayout;
    fields->addWidget(m_nameLabel);
    fields->addWidget(m_nameEdit);
    fields->addWidget(m_branchLabel);
    fields->addWidget(m_branchCombo, 1);
    fields->addWidget(m_filter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

int dlgSelectList::AddRow(uint32_t id, const RowTexts& texts)
{
    const int row = m_grid->InsertRow(QString());
    // Item data is written as a signed 32-bit value and cast back when read, so large ids survive:
    // 4294967295 is stored as -1 and comes back as 4294967295.
    m_grid->SetItemData(row, kColId, static_cast<int32_t>(id));
    m_grid->SetItemText(row, kColName, texts.name);
    m_grid->SetItemText(row, kColBranch, texts.branch);
    m_grid->SetItemText(row, kColStatus, texts.status);
    m_grid->SetItemText(row, kColNote, texts.note);
    m_grid->SetItemText(row, kColTime, texts.time);
    return row;
}

void dlgSelectList::ClearRows()
{
    m_grid->DeleteNonFixedRows();
}

void dlgSelectList::FitRows()
{
    m_grid->AutoSize();
    m_grid->Refresh();
}

// The id is stored before accept, because the caller reads ChosenId once the dialog has closed.
// Cancel never comes here, so it leaves the id as it was.
void dlgSelectList::Choose(uint32_t id)
{
    m_chosen = id;
    accept();
}

void dlgSelectList::OnOK()
{
    // The first selected data row, whichever of its cells is selected.
    int first = INT_MAX;
    // The selection comes as cells in no assumed order, so the smallest data row wins: cells in
    // rows 4, 2 and 2 give row 2. Header cells are skipped, and INT_MAX left over means that no
    // data row was selected.
    for (const CCellID& cell : m_grid->GetSelectedCells()) {
        if (cell.row >= m_grid->GetFixedRowCount() && cell.row < m_grid->GetRowCount())
            first = std::min(first, cell.row);
    }
    if (first == INT_MAX) {
        ShowMessage("Please Select Traders");
        return;
    }
    Choose(static_cast<uint32_t>(m_grid->GetItemData(first, kColId)));
}

QString dlgSelectList::RecordString(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString dlgSelectList::BranchText(uint32_t branchId)
{
    if (const itemBranch* branch = FindBranch(branchId))
        return QString::fromStdString(branch->GetText());
    // An id without a stored branch is shown signed, so 4294967295 appears as -1.
    return QString::number(static_cast<int32_t>(branchId));
}

QString dlgSelectList::TimeText(uint32_t time)
{
    return QString::fromStdString(GetMarketTimer().FormatDateTime(static_cast<std::time_t>(time)));
}
