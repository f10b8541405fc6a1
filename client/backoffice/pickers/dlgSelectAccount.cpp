/*
 * Fills the shared pick-list with the stored accounts that pass a name and a branch filter, and
 * takes a row as the answer as soon as it gets the focus. The constructor lists the accounts with
 * no filter set; each press of the filter button then replaces the kept filter and rebuilds the
 * rows from the store. Both the focus path and the inherited OK button end in Choose, which closes
 * the dialog.
 */
#include "client/backoffice/pickers/dlgSelectAccount.h"

#include "client/managers/grids/ManagerFilterPanel.h"
#include "client/shell/LangUi.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridLangText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The text without its leading blanks.
QString LeadingBlanksRemoved(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    return text.mid(first);
}

} // namespace

dlgSelectAccount::dlgSelectAccount(QWidget* parent)
    : dlgSelectList("Account", "Account", {"1160", "1316", "2002", "1035"}, true, parent)
{
    setObjectName(QStringLiteral("dlgSelectAccount"));
    const char* const titleKeys[] = {"account", "branch", "status", "note", "time"};
    // The keys start at column 1, because column 0 only carries the id: kColName takes
    // titleKeys[0] and kColTime takes titleKeys[4].
    for (int col = kColName; col <= kColTime; ++col)
        SetGridLangText(Grid(), 0, col, titleKeys[col - kColName]);
    SetWndLangText(NameLabel(), "account");
    SetWndLangText(BranchLabel(), "branch");
    SetWndLangText(OkButton(), "ok");
    SetWndLangText(CancelButton(), "cancel");
    SetWndLangText(FilterButton(), "filter");
    connect(FilterButton(), &QPushButton::clicked, this, &dlgSelectAccount::OnFilter);
    connect(Grid(), &CGridCtrl::notification, this, &dlgSelectAccount::OnGridNotification);

    // The first fill does not read the combo: the branch filter is still unset, so the list can be
    // built before the branches are loaded.
    FillList();
    FillBranchCombo(*BranchCombo());
}

void dlgSelectAccount::OnFilter()
{
    m_filterText = NameEdit()->text().trimmed().toUpper();
    // A text of blanks only must clear the filter here, since otherwise it would be looked up as a
    // branch.
    if (LeadingBlanksRemoved(BranchCombo()->currentText()).isEmpty())
        m_branchFilter.reset();
    else
        m_branchFilter = ShownBranchId(*BranchCombo());
    FillList();
}

void dlgSelectAccount::FillList()
{
    ClearRows();
    ForEachAccount([this](const itemAccount& account) {
        // Status bit 1 marks a deleted account, whatever bit 0 says.
        if (account.main.flags & 2)
            return;
        if (m_branchFilter && account.main.branchId != *m_branchFilter)
            return;
        const QString name = RecordString(TextOf(account.main.name));
        // Both sides are upper case, so "smith" typed finds "J.Smith"; an empty filter is
        // contained in every name.
        if (!name.toUpper().contains(m_filterText))
            return;
        const int row =
            AddRow(account.Id(), {name, BranchText(account.main.branchId), QLatin1String(account.GetStatusText()),
                                  RecordString(TextOf(account.main.note)), TimeText(account.main.modifyTime)});
        Grid()->SetItemData(row, kColBranch, static_cast<int32_t>(account.main.branchId));
    });
    FitRows();
}

void dlgSelectAccount::OnGridNotification(int code, int, int)
{
    if (code != LVN_ITEMCHANGED)
        return;
    // The focus cell is read from the grid rather than from the arguments, and the header or a
    // cell outside the rows chooses nothing.
    const CCellID focus = Grid()->GetFocusCell();
    if (focus.row < Grid()->GetFixedRowCount() || focus.row >= Grid()->GetRowCount())
        return;
    Choose(static_cast<uint32_t>(Grid()->GetItemData(focus.row, kColId)));
}
