/*
 * Lists the bank accounts in a read-only grid and starts adding, editing and removing them. Fill
 * rebuilds the rows from the stored accounts, while the notifier updates single rows through
 * OnBankAccountChanged, which Fill uses as well. Add and Edit leave the grid alone: their dialog
 * sends the change, and the row follows when the notifier reports it. OnInitialUpdate has to run
 * after construction, since it sets up the grid and does the first fill.
 */
#include "client/backoffice/bank/viewBankAcctConfig.h"

#include "client/backoffice/bank/dlgBankAcctConfig.h"
#include "client/managers/trade/DialogButton.h"
#include "core/IUserNotify.h"
#include "records/itemBankAccount.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridColumnWidths.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <iterator>

namespace viewbankacct {
namespace {

constexpr const char* kHeaders[] = {" ID ", " Bank Account ", " Description "};
static_assert(std::size(kHeaders) == viewBankAcctConfig::kColumns);

// Bank-account changes are the administrators'.
bool MayChange()
{
    // Tested on each click, because the buttons stay enabled for every trader; a refusal is shown
    // here, so callers just return.
    if (CurrentTrader.IsAdmin())
        return true;
    ShowMessage("No authority!");
    return false;
}

} // namespace
} // namespace viewbankacct


viewBankAcctConfig::viewBankAcctConfig(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrl(1, kColumns, 1, 0, this)),
      m_add(MakeDialogButton("Add", "Add", {}, this)), m_edit(MakeDialogButton("Edit", "Edit", {}, this)),
      m_remove(MakeDialogButton("Remove", "Remove", {}, this))
{
    setObjectName(QStringLiteral("viewBankAcctConfig"));
    connect(m_add, &QPushButton::clicked, this, &viewBankAcctConfig::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &viewBankAcctConfig::OnEdit);
    connect(m_remove, &QPushButton::clicked, this, &viewBankAcctConfig::OnRemove);
    m_listener = {BankAccountChanged(), [this](const itemBankAccount& account) { OnBankAccountChanged(account); }};

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void viewBankAcctConfig::OnInitialUpdate()
{
    m_grid->Create(QRect(0, 0, 520, 240), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(viewbankacct::kHeaders[col]));
    Fill();
}

void viewBankAcctConfig::Fill()
{
    m_grid->DeleteNonFixedRows();
    ForEachBankAccount([this](const itemBankAccount& account) { OnBankAccountChanged(account); });
    // Widths are measured once all rows are in; a row added later by the notifier does not resize
    // the columns.
    m_grid->AutoSize();
    WidenColumnsToFill(*m_grid);
    m_grid->Refresh();
}

// Finds the row by the id kept as item data in the ID column, not by its text. When the search
// runs off the end, the account is new to the grid and gets a row of its own: with ids 4 and 7 in
// rows 1 and 2, id 9 stops at row 3, the row count, and is inserted.
void viewBankAcctConfig::OnBankAccountChanged(const itemBankAccount& account)
{
    int row = 1;
    while (row < m_grid->GetRowCount() && static_cast<uint32_t>(m_grid->GetItemData(row, kId)) != account.id)
        ++row;
    if (row == m_grid->GetRowCount()) {
        row = m_grid->InsertRow(QString());
        m_grid->SetItemData(row, kId, static_cast<int32_t>(account.id));
        m_grid->SetItemTextFmt(row, kId, "%d", static_cast<int>(account.id));
    }
    m_grid->SetItemText(row, kNumber, QString::fromLatin1(account.number, strnlen(account.number, sizeof account.number)));
    m_grid->SetItemText(row, kDescription, QString::fromLatin1(account.description,
                                                                strnlen(account.description, sizeof account.description)));
    m_grid->RedrawRow(row);
}

itemBankAccount* viewBankAcctConfig::FocusAccount() const
{
    const int row = m_grid->GetFocusCell().row;
    // A focus on the heading row or beyond the last row selects no account.
    if (row < 1 || row >= m_grid->GetRowCount())
        return nullptr;
    return FindBankAccount(static_cast<uint32_t>(m_grid->GetItemData(row, kId)), false);
}

// The dialog lives on the caller's stack, so a function set in runDialog must finish with it
// before returning.
void viewBankAcctConfig::Run(dlgBankAcctConfig& dialog)
{
    if (runDialog)
        runDialog(dialog);
    else
        dialog.exec();
}

void viewBankAcctConfig::OnAdd()
{
    if (!viewbankacct::MayChange())
        return;
    dlgBankAcctConfig dialog(this);
    Run(dialog);
}

void viewBankAcctConfig::OnEdit()
{
    if (!viewbankacct::MayChange())
        return;
    const itemBankAccount* account = FocusAccount();
    if (!account)
        return;
    dlgBankAcctConfig dialog(this);
    dialog.SetEdit(*account);
    Run(dialog);
}

void viewBankAcctConfig::OnRemove()
{
    if (!viewbankacct::MayChange())
        return;
    itemBankAccount* account = FocusAccount();
    if (!account)
        return;
    if (ShowMessage("Are you sure you want to delete this bank account?", PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    account->SendDelete();
    // OnBankAccountChanged adds or updates rows but never deletes one, so a removal needs the full
    // rebuild.
    Fill();
}
