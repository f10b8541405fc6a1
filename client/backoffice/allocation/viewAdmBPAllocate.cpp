/*
 * Shares out buying power with the sub-account grid as the working copy: what the user types stays
 * in the " Open BP " cells until it is sent. OnRequest fills both grids from the account records,
 * OnEndEdit accepts or puts back a typed figure, and OnSubmit compares each cell with its
 * account's record and sends the differences. m_subTotal carries the sum between these steps, so
 * whatever changes a cell has to be followed by UpdateSubTotal. Amounts are summed and compared as
 * whole numbers. Rows are tied to accounts by the id kept as item data in the first column, not by
 * their position.
 */
#include "client/backoffice/allocation/viewAdmBPAllocate.h"

#include "client/backoffice/allocation/AllocationForm.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/allocation/FirmAccount.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "core/IUserNotify.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace allocation;

FormGridView::Options BPGridOptions(bool editable)
{
    FormGridView::Options o;
    // The titles stand in the order of the Column enum, because cells are addressed by those
    // indexes; a new column needs both changed together.
    o.titles = {" ID ", " Account ", " Branch ", " Status ", " AcctType ", " Open BP "};
    o.editable = editable;
    return o;
}

QString OpenBPText(const itemAccount& account)
{
    // The g format drops trailing zeros: 5000.0 shows as "5000" and 2500.5 as "2500.5".
    return QString::asprintf("%.10g", account.equity.openBuyingPower);
}

} // namespace

// The grids, fields and buttons are children of this widget, so Qt deletes them with it. Field and
// Button later find their widgets by the control id as object name, which is why no button
// pointers are kept.
viewAdmBPAllocate::viewAdmBPAllocate(QWidget* parent)
    : QWidget(parent), m_firm(new FormGridView(kFirmGrid, BPGridOptions(false), this)),
      m_subs(new FormGridView(kSubGrid, BPGridOptions(true), this)), m_total(MakeShownField(this, kTotalBP)),
      m_available(MakeShownField(this, kAvailableBP)), m_subTotalField(MakeShownField(this, kSubTotal))
{
    setObjectName(QStringLiteral("viewAdmBPAllocate"));
    m_total->setEnabled(false);
    m_available->setEnabled(false);

    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Total Buying Power:"), m_total);
    figures->addRow(QStringLiteral("Available Buying Power:"), m_available);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(this, kRequest, "Request"));
    buttons->addWidget(MakeButton(this, kLoadConfig, "Load Config File"));
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(this, kSubmit, "Submit"));
    buttons->addWidget(MakeButton(this, kCancel, "Cancel"));
    auto* subTotal = new QFormLayout;
    subTotal->addRow(QStringLiteral("Total BP of All Sub Accounts :"), m_subTotalField);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addWidget(new QLabel(QStringLiteral("Firm Accounts :"), this));
    layout->addWidget(m_firm);
    layout->addWidget(new QLabel(QStringLiteral("Sub Accounts :"), this));
    layout->addWidget(m_subs, 3);
    layout->addLayout(subTotal);
    layout->addLayout(buttons);
    // The firm grid holds its title row and the firm's row.
    m_firm->setFixedHeight(m_firm->Grid()->GetRowHeight(0) * 2 + 6);

    Button(kLoadConfig)->setEnabled(false);
    connect(Button(kRequest), &QPushButton::clicked, this, [this] { OnRequest(); });
    connect(Button(kSubmit), &QPushButton::clicked, this, [this] { OnSubmit(); });
    connect(Button(kCancel), &QPushButton::clicked, this, [this] {
        // Tested at the click, so the owner may set onClose after construction; calling an empty
        // std::function would throw.
        if (onClose)
            onClose();
    });
    m_subs->onNotification = [this](int code, int row, int col) {
        // Acts at the end of an in-place edit, when the cell already holds the typed text; other
        // notifications of the grid are ignored.
        if (code == LVN_ENDLABELEDIT)
            OnEndEdit(row, col);
    };
}

viewAdmBPAllocate::~viewAdmBPAllocate() = default;

QLineEdit* viewAdmBPAllocate::Field(ControlId id) const
{
    // The search goes by type and name together, so an id that belongs to no line edit, such as
    // kFirmGrid, gives null.
    return findChild<QLineEdit*>(QString::number(id));
}

QPushButton* viewAdmBPAllocate::Button(ControlId id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void viewAdmBPAllocate::WriteAccountCells(FormGridView& grid, int row, const itemAccount& account)
{
    CGridCtrl& cells = *grid.Grid();
    // The id goes in as a signed 32-bit value and is cast back to unsigned when read. The round
    // trip keeps large ids: 4000000000 is stored as -294967296 and comes back as 4000000000.
    cells.SetItemData(row, kColId, static_cast<int32_t>(account.Id()));
    cells.SetItemText(row, kColId, QString::number(account.Id()));
    cells.SetItemText(row, kColAccount, QString::fromStdString(account.GetDisplayName()));
    cells.SetItemText(row, kColBranch, BranchText(account.main.branchId));
    cells.SetItemText(row, kColStatus, QLatin1String(account.GetStatusText()));
    cells.SetItemText(row, kColType, AccountKindLetters(account.main.flags));
}

void viewAdmBPAllocate::ShowSubAccountRow(const itemAccount& account)
{
    int row = m_subs->RowOfData(static_cast<int32_t>(account.Id()));
    if (account.IsDeleted()) {
        if (row >= 0)
            m_subs->Grid()->DeleteRow(row);
        return;
    }
    if (row < 0)
        row = m_subs->AppendRowOfData(static_cast<int32_t>(account.Id()));
    WriteAccountCells(*m_subs, row, account);
    m_subs->Grid()->SetItemText(row, kColOpenBP, OpenBPText(account));
}

void viewAdmBPAllocate::OnRequest()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return;
    }
    // The firm's figures are shown as whole numbers, the same form in which the limit is checked
    // later.
    const FirmAccountValues& firmValues = FirmAccount();
    m_total->setText(QString::number(WholeNumber(firmValues.totalBuyingPower)));
    m_available->setText(QString::number(WholeNumber(firmValues.availableBuyingPower)));
    m_firm->Clear();
    m_subs->Clear();
    m_subTotal = 0;
    ForEachAccount([this, &firmValues](itemAccount& account) {
        // The firm account is the source of the buying power, so it gets no sub-account row and
        // does not count in the sum.
        if (account.Id() == firmValues.accountId)
            return;
        ShowSubAccountRow(account);
        // A deleted account has no row, so counting it would make the total differ from the column
        // the user sees.
        if (!account.IsDeleted())
            m_subTotal += WholeNumber(account.equity.openBuyingPower);
    });
    m_subs->ReadOnlyExcept({kColOpenBP});
    m_subTotalField->setText(QString::number(m_subTotal));
    if (const itemAccount* firm = FindFirmAccount()) {
        const int row = m_firm->Grid()->InsertRow(QString());
        WriteAccountCells(*m_firm, row, *firm);
        // The firm row's " Open BP " is the sum of the sub-accounts, not the firm record's own
        // open buying power.
        m_firm->Grid()->SetItemText(row, kColOpenBP, QString::number(m_subTotal));
    }
    m_firm->Fit();
    m_subs->Fit();
}

void viewAdmBPAllocate::UpdateSubTotal()
{
    CGridCtrl& cells = *m_subs->Grid();
    m_subTotal = 0;
    // Row 0 is the title row, so accounts start at row 1.
    for (int row = 1; row < cells.GetRowCount(); ++row)
        m_subTotal += WholeNumberOf(cells.GetItemText(row, kColOpenBP));
    m_subTotalField->setText(QString::number(m_subTotal));
    // Without a firm account OnRequest adds no firm row, and there is nothing to update.
    if (m_firm->Grid()->GetRowCount() > 1) {
        m_firm->Grid()->SetItemText(1, kColOpenBP, QString::number(m_subTotal));
        m_firm->Grid()->RedrawCell(1, kColOpenBP);
    }
}

void viewAdmBPAllocate::OnEndEdit(int row, int col)
{
    CGridCtrl& cells = *m_subs->Grid();
    if (col != kColOpenBP || row < 1 || row >= cells.GetRowCount())
        return;
    const QString text = cells.GetItemText(row, col).trimmed();
    const char* refusal = nullptr;
    if (!TypedCount(text)) {
        refusal = "Number only and positive !";
    } else {
        long long sum = 0;
        // The typed figure is already in its cell and so part of this sum. With 10000 available
        // and rows of 6000 and 3000, typing 5000 over the 3000 gives 11000 and is refused.
        for (int r = 1; r < cells.GetRowCount(); ++r)
            sum += WholeNumberOf(cells.GetItemText(r, kColOpenBP));
        if (sum < 0 || sum > WholeNumber(FirmAccount().availableBuyingPower))
            refusal = "The buying power of total sub account is large than available bp, please change the number!";
    }
    if (refusal) {
        const itemAccount* account = FindAccount(static_cast<uint32_t>(cells.GetItemData(row, kColId)));
        // The figure put back comes from the account's record, not from what the cell held before
        // the edit; it is 0 when the account is no longer found.
        cells.SetItemText(row, col, QString::number(account ? WholeNumber(account->equity.openBuyingPower) : 0));
        cells.RedrawCell(row, col);
        ShowMessage(refusal);
    }
    // Needed after a refusal too, since the total must follow the figure just put back.
    UpdateSubTotal();
}

void viewAdmBPAllocate::OnSubmit()
{
    if (!MayShareOut())
        return;
    // Checked again although each edit was checked: OnRequest lists the stored figures without
    // testing their sum, and the available amount is read afresh here.
    if (m_subTotal < 0 || m_subTotal > WholeNumber(FirmAccount().availableBuyingPower)) {
        ShowMessage("Total BP of all Sub Accounts should be less than Total Available BP.\nPlease Change the Sub "
                    "Accounts BP and try it again.");
        return;
    }
    const auto send = [](const itemAccount& account, long long openBP) {
        // Starts from a copy of the account's equity, so the other figures go out as they are and
        // the local record is not altered here.
        itemEquity equity = account.equity;
        equity.accountId = account.Id();
        equity.openBuyingPower = static_cast<double>(openBP);
        SendEquityUpdate(equity, 0x2);
    };
    const CGridCtrl& cells = *m_subs->Grid();
    int sent = 0;
    for (int row = 1; row < cells.GetRowCount(); ++row) {
        const itemAccount* account = FindAccount(static_cast<uint32_t>(cells.GetItemData(row, kColId)));
        const long long openBP = WholeNumberOf(cells.GetItemText(row, kColOpenBP));
        // Rows whose whole-number figure equals the record are skipped; a stored 3000 with "3000"
        // in the cell sends nothing.
        if (!account || openBP == WholeNumber(account->equity.openBuyingPower))
            continue;
        send(*account, openBP);
        ++sent;
    }
    if (sent == 0) {
        ShowMessage("Nothing has changed!");
        return;
    }
    // The firm row shows the sub-accounts' total.
    send(*FindFirmAccount(), m_subTotal);
    ShowMessage("It's done!");
}
