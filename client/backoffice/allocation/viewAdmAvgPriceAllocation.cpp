/*
 * Spreads combined trades of a house account over its sub accounts, with nothing committed until
 * one submit covers them all. Choosing a house account fills the sub account list and drops the
 * combinations held so far; the combination dialog then supplies new ones, which m_combinations
 * owns. Selecting a combination row points m_current at its object, and the allocation grid shows
 * that object's allocations. m_current is a borrowed pointer, so it has to be reset before its
 * combination is erased.
 */
#include "client/backoffice/allocation/viewAdmAvgPriceAllocation.h"

#include "client/backoffice/allocation/AllocationForm.h"
#include "client/backoffice/allocation/AllocationRights.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/TradeCombinationObject.h"
#include "client/backoffice/allocation/dlgTradeCombination.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/itemAccount.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace allocation;

// Title colour of the two columns the user can type in, quantity and commission.
constexpr COLORREF kEditableTitle = RGB(98, 183, 255);

// Both grids share one column layout, which lets WriteTradeRow serve either. The titles have to
// stay in the order of the kCol constants, by which the texts are placed.
FormGridView::Options ListOptions(const char* qtyTitle, bool editable)
{
    FormGridView::Options o;
    o.titles = {"", "Account", "Trader", "B/S", "Sym", qtyTitle, "Avg Price", "Comm.", "Route", "Time", "Type"};
    o.editable = editable;
    o.listMode = true;
    o.singleRow = true;
    return o;
}

} // namespace

viewAdmAvgPriceAllocation::viewAdmAvgPriceAllocation(QWidget* parent)
    : QWidget(parent), m_houseBox(new QComboBox(this)),
      m_combinationList(new FormGridView(kCombinationList, ListOptions("Total QTY", false), this)),
      m_allocationGrid(new FormGridView(kAllocationGrid, ListOptions("QTY", true), this)),
      m_subAccounts(new QListWidget(this)), m_shareLeft(new QLineEdit(this))
{
    setObjectName(QStringLiteral("viewAdmAvgPriceAllocation"));
    // Controls carry their id as object name, the same scheme by which Button() looks them up.
    m_houseBox->setObjectName(QString::number(kHouseAccount));
    m_subAccounts->setObjectName(QString::number(kSubAccounts));
    m_shareLeft->setObjectName(QString::number(kShareLeft));
    m_shareLeft->setReadOnly(true);
    for (int col : {kColQty, kColComm})
        m_allocationGrid->Grid()->SetItemBkColour(0, col, kEditableTitle);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("House Accout :"), this));
    top->addWidget(m_houseBox, 1);
    top->addWidget(MakeButton(this, kAddCombinations, "Add Combination Trades"));
    top->addWidget(MakeButton(this, kDeleteCombination, "Delete Combination Trade"));
    auto* listGroup = new QGroupBox(QStringLiteral("Combination Trade List"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_combinationList);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Available Account List :"), this));
    side->addWidget(m_subAccounts, 1);
    for (auto [id, caption] : {std::pair{kAdd, ">>"}, {kAddAll, "All >>"}, {kRemove, "<<"}})
        side->addWidget(MakeButton(this, id, caption));
    side->addWidget(new QLabel(QStringLiteral("Share Left:"), this));
    side->addWidget(m_shareLeft);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_allocationGrid, 1);
    middle->addLayout(side);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(this, kSubmit, "Submit Allocation"));
    bottom->addWidget(MakeButton(this, kCancel, "Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listGroup, 1);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    using V = viewAdmAvgPriceAllocation;
    const struct
    {
        ControlId id;
        void (V::*run)();
    } commands[] = {
        {kAddCombinations, &V::OnAddCombinations}, {kDeleteCombination, &V::OnDeleteCombination},
        {kAdd, &V::OnAddAccount},                  {kAddAll, &V::OnAddAllAccounts},
        {kRemove, &V::OnRemoveAccount},            {kSubmit, &V::OnSubmitAllocation},
    };
    for (const auto& command : commands)
        connect(Button(command.id), &QPushButton::clicked, this, [this, run = command.run] { (this->*run)(); });
    connect(Button(kCancel), &QPushButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    m_combinationList->onNotification = [this](int code, int, int) {
        if (code == LVN_ITEMCHANGED)
            OnCombinationSelected();
    };
    m_allocationGrid->onNotification = [this](int code, int row, int col) {
        if (code == LVN_ENDLABELEDIT)
            OnEndEdit(row, col);
    };

    // The box is filled before its signal is connected, so the index changes during the fill do
    // not reach OnHouseAccountChanged.
    FillHouseAccounts();
    connect(m_houseBox, &QComboBox::currentIndexChanged, this, [this] { OnHouseAccountChanged(); });
}

viewAdmAvgPriceAllocation::~viewAdmAvgPriceAllocation() = default;

QPushButton* viewAdmAvgPriceAllocation::Button(ControlId id) const
{
    // findChild gives null for an id that no button carries, so an id used here needs its
    // MakeButton call first.
    return findChild<QPushButton*>(QString::number(id));
}

void viewAdmAvgPriceAllocation::FillHouseAccounts()
{
    QStringList names;
    ForEachAccount([&names](itemAccount& account) {
        if (account.GetFlagBit21())
            names << FieldText(account.main.name);
    });
    names.sort();
    m_houseBox->clear();
    // The blank entry stands for no house account; OnHouseAccountChanged trims it to an empty
    // name.
    m_houseBox->addItem(QStringLiteral(" "));
    m_houseBox->addItems(names);
    m_houseBox->setCurrentIndex(0);
}

// --- house account and combinations ---

void viewAdmAvgPriceAllocation::OnHouseAccountChanged()
{
    const QString chosen = m_houseBox->currentText();
    // Choosing the name already held leaves the combinations alone; a different choice ends in
    // ClearCombinations.
    if (chosen == m_houseAccount)
        return;
    // Only leading blanks are dropped, so a single space becomes the empty name that
    // OnAddCombinations refuses.
    int lead = 0;
    while (lead < chosen.size() && chosen[lead].isSpace())
        ++lead;
    m_houseAccount = chosen.mid(lead);
    m_subAccounts->clear();
    if (!m_houseAccount.isEmpty()) {
        const std::string name = m_houseAccount.toStdString();
        ForEachAccount([&](itemAccount& account) {
            // A sub account is one whose bankAccount field holds the house account's name; the
            // match is exact, including upper and lower case.
            if (TextOf(account.main.bankAccount) != name)
                return;
            auto* item = new QListWidgetItem(FieldText(account.main.name), m_subAccounts);
            item->setData(Qt::UserRole, account.Id());
        });
    }
    // The combinations were made for the house account chosen before, so they cannot stay under
    // the new one.
    ClearCombinations();
}

void viewAdmAvgPriceAllocation::ClearCombinations()
{
    m_current = nullptr;
    m_combinations.clear();
    m_combinationList->Clear();
    m_allocationGrid->Clear();
}

void viewAdmAvgPriceAllocation::OnAddCombinations()
{
    if (m_houseAccount.isEmpty()) {
        ShowMessage(" Please choose one House Account .");
        return;
    }
    dlgTradeCombination dialog(this);
    dialog.SetHouseAccount(m_houseAccount);
    // A cancelled dialog leaves the list and its combinations as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (std::unique_ptr<TradeCombinationObject>& object : dialog.TakeCombinations()) {
        object->MarkSources(true);
        // A row is tied to its combination by a fresh key and not by its index, because adding and
        // deleting rows shifts the indexes.
        m_combinations.push_back({m_nextKey++, std::move(object)});
        AddCombinationRow(m_combinations.back());
    }
    m_combinationList->Fit();
}

void viewAdmAvgPriceAllocation::WriteTradeRow(FormGridView& grid, int row, const itemTrade& trade)
{
    // The texts stand in column order from kColAccount on. The loop below runs to kColumnCount, so
    // a new column needs a text here, or the loop reads past the array.
    const QString texts[] = {
        AccountNameText(trade.accid),
        TraderLoginText(trade.trid),
        SideMarkText(trade),
        FieldText(trade.secsym),
        QString::number(trade.qty),
        QString::fromStdString(FormatNumber(trade.price)),
        QString::asprintf("%.2f", trade.commision),
        FieldText(trade.route),
        QString::fromStdString(GetMarketTimer().FormatTime(trade.e_date)),
        TradeTypeText(trade),
    };
    for (int col = kColAccount; col < kColumnCount; ++col)
        grid.Grid()->SetItemText(row, col, texts[col - kColAccount]);
    grid.SetRowTextColour(row, SideColour(trade));
}

void viewAdmAvgPriceAllocation::AddCombinationRow(const Combination& combination)
{
    const int row = m_combinationList->AddTopRow(QString());
    m_combinationList->Grid()->SetItemData(row, kColKey, combination.key);
    WriteTradeRow(*m_combinationList, row, combination.object->CombinationTrade());
}

void viewAdmAvgPriceAllocation::AddAllocationRow(const itemTrade& allocation)
{
    const int row = m_allocationGrid->AddTopRow(QString());
    // The account id is the row's key, by which AllocationOfRow finds the record again. This works
    // only while an account has at most one row, which OnAddAccount checks.
    m_allocationGrid->Grid()->SetItemData(row, kColKey, static_cast<int32_t>(allocation.accid));
    WriteTradeRow(*m_allocationGrid, row, allocation);
    m_allocationGrid->ReadOnlyExcept({kColQty, kColComm});
}

void viewAdmAvgPriceAllocation::OnCombinationSelected()
{
    const CCellID focus = m_combinationList->Grid()->GetFocusCell();
    // Resetting first means that a focus on the title row, or a key without a match, leaves no
    // combination selected and the allocation grid empty.
    m_current = nullptr;
    if (focus.row >= 1 && focus.row < m_combinationList->Grid()->GetRowCount()) {
        const int32_t key = m_combinationList->Grid()->GetItemData(focus.row, kColKey);
        for (const Combination& combination : m_combinations)
            if (combination.key == key)
                m_current = combination.object.get();
    }
    ShowAllocations();
}

void viewAdmAvgPriceAllocation::ShowAllocations()
{
    // The grid is built anew from the object each time, so callers change the object's allocations
    // and then call this instead of editing rows themselves.
    m_allocationGrid->Clear();
    if (!m_current)
        return;
    for (const auto& allocation : m_current->Allocations())
        AddAllocationRow(*allocation);
    m_allocationGrid->Fit();
    ShowSharesLeft();
}

void viewAdmAvgPriceAllocation::ShowSharesLeft()
{
    m_shareLeft->setText(m_current ? QString::number(m_current->GetSharesLeft()) : QString());
}

void viewAdmAvgPriceAllocation::OnDeleteCombination()
{
    const CCellID focus = m_combinationList->Grid()->GetFocusCell();
    if (focus.row < 1 || focus.row >= m_combinationList->Grid()->GetRowCount())
        return;
    const int32_t key = m_combinationList->Grid()->GetItemData(focus.row, kColKey);
    const auto it = std::find_if(m_combinations.begin(), m_combinations.end(),
                                 [key](const Combination& c) { return c.key == key; });
    if (it == m_combinations.end())
        return;
    // The comparison has to come before the erase, which destroys the object m_current may point
    // to.
    if (m_current == it->object.get())
        m_current = nullptr;
    m_allocationGrid->Clear();
    m_combinations.erase(it);
    // The focused row read above is still the right one, because the combination list has not
    // changed since.
    m_combinationList->Grid()->DeleteRow(focus.row);
    m_combinationList->Grid()->Refresh();
}

// --- the sub-accounts ---

bool viewAdmAvgPriceAllocation::MayAddAccounts() const
{
    if (!m_current) {
        ShowMessage("Please select one Combination Trade.");
        return false;
    }
    // A combination with all its shares given out takes no more accounts. For OnAddAllAccounts
    // this check also keeps a finished allocation from being wiped.
    if (m_current->IsFullyAllocated()) {
        ShowMessage("The Combination Trade you choose, is already been allocated.");
        return false;
    }
    return true;
}

void viewAdmAvgPriceAllocation::AddAllocation(uint32_t accountId)
{
    // The copy brings the combination's symbol, side and average price. Its id is cleared because
    // it is a trade of its own, and its quantity starts at 0 until the user enters one.
    auto allocation = std::make_unique<itemTrade>(m_current->CombinationTrade());
    allocation->tradeid = 0;
    allocation->accid = accountId;
    allocation->qty = 0;
    const itemAccount* account = FindAccount(accountId);
    // The cash flag copied from the combination need not fit the sub account, so it is set anew:
    // cleared for a margin account and set for others, including an account that is not found.
    if (account && account->IsMargin())
        allocation->status &= ~itemTrade::kCash;
    else
        allocation->status |= itemTrade::kCash;
    m_current->AddAllocation(std::move(allocation));
}

void viewAdmAvgPriceAllocation::OnAddAccount()
{
    if (!MayAddAccounts())
        return;
    const QListWidgetItem* item = m_subAccounts->currentItem();
    if (!item || !item->isSelected()) {
        ShowMessage("Please select one Account.");
        return;
    }
    const uint32_t accountId = item->data(Qt::UserRole).toUInt();
    if (m_allocationGrid->RowOfData(static_cast<int32_t>(accountId)) >= 0) {
        ShowMessage("This Account have existed on right side!");
        return;
    }
    AddAllocation(accountId);
    ShowAllocations();
}

void viewAdmAvgPriceAllocation::OnAddAllAccounts()
{
    if (!MayAddAccounts())
        return;
    // Starts over, so quantities entered earlier are lost: three sub accounts give three rows of 0
    // shares. As the list is empty at this point, no check for accounts already present is needed.
    m_current->ClearAllocations();
    for (int i = 0; i < m_subAccounts->count(); ++i)
        AddAllocation(m_subAccounts->item(i)->data(Qt::UserRole).toUInt());
    ShowAllocations();
}

void viewAdmAvgPriceAllocation::OnRemoveAccount()
{
    // AllocationOfRow gives null when no combination is selected, so m_current can be used below
    // without a check of its own.
    const itemTrade* allocation = AllocationOfRow(m_allocationGrid->Grid()->GetFocusCell().row);
    if (!allocation)
        return;
    m_current->RemoveAllocation(allocation);
    ShowAllocations();
}

itemTrade* viewAdmAvgPriceAllocation::AllocationOfRow(int row) const
{
    const CGridCtrl& grid = *m_allocationGrid->Grid();
    if (!m_current || row < 1 || row >= grid.GetRowCount())
        return nullptr;
    // The id was stored as a signed number and the cast turns it back: 3000000000 is held as
    // -1294967296 and comes out as 3000000000 again.
    const auto accountId = static_cast<uint32_t>(grid.GetItemData(row, kColKey));
    for (const auto& allocation : m_current->Allocations())
        if (allocation->accid == accountId)
            return allocation.get();
    return nullptr;
}

// --- Submit ---

void viewAdmAvgPriceAllocation::OnSubmitAllocation()
{
    if (m_combinations.empty()) {
        ShowMessage(" Nothing changed .");
        return;
    }
    std::vector<uint32_t> accounts;
    for (const Combination& combination : m_combinations) {
        // One combination with shares left stops the whole submit. Each one is checked before the
        // first Commit, so a refusal leaves none of them booked.
        if (!combination.object->IsFullyAllocated()) {
            ShowMessage(" There is one or more Combination Trade that has not been allocated , \n Please make sure "
                        "allocate all share and try again.");
            return;
        }
        // The account of the combined trade needs the right as well as the accounts that receive
        // shares. Allocations of 0 shares are not checked.
        accounts.push_back(combination.object->CombinationTrade().accid);
        for (const auto& allocation : combination.object->Allocations())
            if (allocation->qty != 0)
                accounts.push_back(allocation->accid);
    }
    if (!MayAllocateTo(accounts)) {
        ShowMessage(kAllocationRefusal);
        return;
    }
    // The question comes after the checks, so the user is asked only about an allocation that may
    // go ahead; an answer other than Ok changes nothing.
    if (ShowMessage("Are you sure you want to make this attribution ? \n (The allocation is irreverisble, Please "
                    "choose cafefully ! )",
                    PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    for (const Combination& combination : m_combinations)
        combination.object->Commit();
}
