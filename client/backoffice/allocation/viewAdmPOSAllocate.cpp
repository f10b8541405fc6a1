/*
 * Shares out the available positions of one symbol and type over the sub-accounts. OnSearch fixes
 * m_symbol and m_type, sets m_loaded and has BuildRows fill both grids from the stored positions;
 * edits then live in the cells until OnSubmit passes each row to SendRow. m_initShown remembers
 * the last accepted "InitShare" text per account, which lets OnEndEdit detect an untouched cell
 * and undo a refused one. WriteShares keeps cell and memory in step, so share figures should be
 * written through it. Position changes arriving from the records go the same way into the matching
 * row.
 */
#include "client/backoffice/allocation/viewAdmPOSAllocate.h"

#include "client/backoffice/allocation/AllocationForm.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/allocation/FirmAccount.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "client/managers/grids/ManagerFilterPanel.h"
#include "core/IUserNotify.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

using namespace allocation;

constexpr int kSymbolLength = 9;
// Shared by the check after an edit and the one before sending, which apply the same limit.
constexpr const char* kOverAvailable =
    "The total position of all sub accounts should be less than Available positions. Please change and try it again!";

FormGridView::Options PositionGridOptions(bool editable)
{
    FormGridView::Options o;
    // The titles follow the order of the Column enum, whose values are used as cell indexes.
    o.titles = {"", "Account", "Symbol", "Type", "InitShare", "Shares", "Branch", "InitPrice", "AvgCost", "Realized",
                "UnRealized"};
    o.editable = editable;
    return o;
}

// Margin positions show in dark blue, short ones in dark red and other types in black.
COLORREF TypeColour(uint8_t type)
{
    switch (type) {
    case itemPosition::kMargin:
        return RGB(0, 0, 128);
    case itemPosition::kShortType:
        return RGB(128, 0, 0);
    default:
        return RGB(0, 0, 0);
    }
}

QString TypeText(uint8_t type)
{
    // A temporary record is filled just to reuse its own type naming; the returned QString holds
    // its own copy of the text.
    itemPosition position;
    position.type = type;
    return QLatin1String(position.GetTypeText());
}

QString PriceText(double price)
{
    return QString::asprintf("%.2f", price);
}

} // namespace

// m_positionListener is the last member, so it is built after the grids its callback uses and
// destroyed before m_initShown and the other members. A change that arrives before the first
// search is dropped by the m_loaded test in OnPositionChanged.
viewAdmPOSAllocate::viewAdmPOSAllocate(QWidget* parent)
    : QWidget(parent), m_firm(new FormGridView(kFirmGrid, PositionGridOptions(false), this)),
      m_subs(new FormGridView(kSubGrid, PositionGridOptions(true), this)),
      m_symbolInput(MakeUpperCaseLineEdit(this, kSymbolInput, kSymbolLength)),
      m_typeInput(ManagerFilterPanel::MakeCombo(this, "1035", {"1", "2", "3"})),
      m_positionListener(PositionChanged(), [this](const itemPosition& position, uint32_t) {
          OnPositionChanged(position);
      })
{
    setObjectName(QStringLiteral("viewAdmPOSAllocate"));
    // The items are plain numbers, which OnSearch converts straight into the position type.
    m_typeInput->setCurrentText(QStringLiteral("2"));

    auto* inputs = new QHBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("Symbol :"), this));
    inputs->addWidget(m_symbolInput);
    inputs->addWidget(new QLabel(QStringLiteral("Position Type :"), this));
    inputs->addWidget(m_typeInput);
    inputs->addWidget(MakeButton(this, kSearch, "Search"));
    inputs->addStretch(1);

    auto* results = new QFormLayout;
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // others convert to it. The ids become the names under which Field finds these boxes.
    for (auto [id, label] : {std::pair{kSymbolShown, "Symbol :"}, {kTotal, "Total Positions :"},
                             {kAvailable, "Available Positions :"}, {kInitPriceShown, "Init Price :"},
                             {kSubTotal, "Total Positions of All Sub Accounts :"}}) {
        QLineEdit* field = MakeShownField(this, id);
        // Disabled for the user; setText from the code still works.
        field->setEnabled(false);
        results->addRow(QLatin1String(label), field);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(this, kLoadConfig, "Load Config File"));
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(this, kSubmit, "Submit"));
    buttons->addWidget(MakeButton(this, kCancel, "Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(results);
    layout->addWidget(new QLabel(QStringLiteral("Firm Account Positions :"), this));
    layout->addWidget(m_firm);
    layout->addWidget(new QLabel(QStringLiteral("Sub Accounts Positions :"), this));
    layout->addWidget(m_subs, 3);
    layout->addWidget(new QLabel(QStringLiteral("( The Short Position would be shown on  Red. )"), this));
    layout->addLayout(buttons);
    // The firm grid holds its title row and the firm's row.
    m_firm->setFixedHeight(m_firm->Grid()->GetRowHeight(0) * 2 + 6);

    Button(kLoadConfig)->setEnabled(false);
    connect(Button(kSearch), &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(Button(kSubmit), &QPushButton::clicked, this, [this] { OnSubmit(); });
    connect(Button(kCancel), &QPushButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    m_subs->onNotification = [this](int code, int row, int col) {
        // By this time the cell holds the typed text, which OnEndEdit reads from the grid.
        if (code == LVN_ENDLABELEDIT)
            OnEndEdit(row, col);
    };
}

viewAdmPOSAllocate::~viewAdmPOSAllocate() = default;

QLineEdit* viewAdmPOSAllocate::Field(ControlId id) const
{
    return findChild<QLineEdit*>(QString::number(id));
}

QPushButton* viewAdmPOSAllocate::Button(ControlId id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// --- Search ---

void viewAdmPOSAllocate::OnSearch()
{
    // Both inputs are checked before any member changes, so a refused search leaves the earlier
    // result and its edits as they were.
    const QString symbol = m_symbolInput->text().trimmed();
    if (symbol.isEmpty()) {
        ShowMessage("Please Input the Equity Symbol.");
        return;
    }
    // toInt gives 0 for empty or non-numeric text, so 0 stands for no choice.
    const int type = m_typeInput->currentText().toInt();
    if (type == 0) {
        ShowMessage("Please choose the position type");
        return;
    }
    // Edits and Submit use these copies rather than the input boxes, so typing another symbol
    // without searching does not redirect what is sent.
    m_symbol = symbol;
    m_type = static_cast<uint8_t>(type);
    Field(kSymbolShown)->setText(m_symbol);
    // QString::number writes a double with six significant digits: 10000 shows as "10000", but a
    // figure of one million would show as "1e+06".
    Field(kTotal)->setText(QString::number(kTotalPositions));
    Field(kAvailable)->setText(QString::number(kAvailablePositions));
    Field(kInitPriceShown)->setText(PriceText(kInitPrice));
    m_loaded = true;
    BuildRows();
}

void viewAdmPOSAllocate::WriteAccountCells(FormGridView& grid, int row, const itemAccount& account)
{
    CGridCtrl& cells = *grid.Grid();
    // The item data has to be set before ShownInitShare or WriteShares is used on the row, as both
    // find the account through it.
    cells.SetItemData(row, kColId, static_cast<int32_t>(account.Id()));
    cells.SetItemText(row, kColId, QString::number(account.Id()));
    cells.SetItemText(row, kColAccount, QString::fromStdString(account.GetDisplayName()));
    cells.SetItemText(row, kColSymbol, m_symbol);
    cells.SetItemText(row, kColType, TypeText(m_type));
}

void viewAdmPOSAllocate::WriteShares(int row, int32_t initShares, int32_t shares)
{
    CGridCtrl& cells = *m_subs->Grid();
    cells.SetItemText(row, kColInitShare, QString::number(initShares));
    cells.SetItemText(row, kColShares, QString::number(shares));
    for (int col : {kColInitShare, kColShares})
        cells.SetItemFgColour(row, col, TypeColour(m_type));
    // Read back from the cell, so the later comparison is between identical texts. This must stay
    // after the cell is written.
    ShownInitShare(row) = cells.GetItemText(row, kColInitShare);
}

QString& viewAdmPOSAllocate::ShownInitShare(int row)
{
    // Keyed by account id, so the memory does not depend on row order; an account met for the
    // first time gets an empty entry.
    return m_initShown[static_cast<uint32_t>(m_subs->Grid()->GetItemData(row, kColId))];
}

void viewAdmPOSAllocate::BuildRows()
{
    m_firm->Clear();
    m_subs->Clear();
    // Cleared with the grids, so no text of the previous symbol or type can be put back into a new
    // row.
    m_initShown.clear();
    const std::string symbol = m_symbol.toStdString();
    const uint32_t firmId = FirmAccount().accountId;
    long long initSum = 0, shareSum = 0;
    double costSum = 0;
    CGridCtrl& cells = *m_subs->Grid();
    ForEachAccount([&](itemAccount& account) {
        if (account.Id() == firmId)
            return;
        const int row = cells.InsertRow(QString());
        WriteAccountCells(*m_subs, row, account);
        ShownInitShare(row).clear();
        const itemPosition* stored = FindPosition(account.Id(), symbol, m_type);
        // An account without this position keeps its row with empty figures, so that shares can
        // still be given to it; it adds nothing to the sums.
        if (!stored)
            return;
        // The calculation runs on a copy, which keeps the stored record out of its reach.
        itemPosition position = *stored;
        WriteShares(row, position.initShares, position.shares);
        double unrealized = 0, basis = 0;
        position.CalcEquityPnL(nullptr, 0, unrealized, basis);
        cells.SetItemText(row, kColBranch, BranchText(position.brid));
        cells.SetItemText(row, kColInitPrice, PriceText(position.initPrice));
        cells.SetItemText(row, kColAvgCost, PriceText(position.avgCost));
        cells.SetItemText(row, kColRealized, QString::asprintf("%g", position.realized));
        cells.SetItemText(row, kColUnrealized, QString::asprintf("%.3f", unrealized));
        initSum += position.initShares;
        shareSum += position.shares;
        // Cost is weighted by initial shares: 100 at 10.00 and 300 at 20.00 give 7000 over 400
        // shares, so the firm row shows 17.50.
        costSum += position.initShares * position.initPrice;
    });
    m_subs->ReadOnlyExcept({kColInitShare});
    if (const itemAccount* firm = FindFirmAccount()) {
        const int row = m_firm->Grid()->InsertRow(QString());
        WriteAccountCells(*m_firm, row, *firm);
        m_firm->Grid()->SetItemText(row, kColInitShare, QString::number(initSum));
        m_firm->Grid()->SetItemText(row, kColShares, QString::number(shareSum));
        m_firm->Grid()->SetItemText(row, kColBranch, BranchText(firm->main.branchId));
        // With no initial shares there is no average, and 0 is shown instead of dividing by zero.
        m_firm->Grid()->SetItemText(row, kColInitPrice, PriceText(initSum ? costSum / initSum : 0));
    }
    Field(kSubTotal)->setText(QString::number(initSum));
    m_firm->Fit();
    m_subs->Fit();
}

// --- the edits ---

void viewAdmPOSAllocate::OnEndEdit(int row, int col)
{
    CGridCtrl& cells = *m_subs->Grid();
    if (col != kColInitShare || row < 1 || row >= cells.GetRowCount())
        return;
    const QString text = cells.GetItemText(row, col).trimmed();
    // Leaving a cell as it was is no edit. This also lets the empty cell of an account without a
    // position be opened and left without a refusal.
    if (text == ShownInitShare(row))
        return;
    const char* refusal = nullptr;
    long long sum = 0;
    // The typed figure is already in its cell, so the sum is the total as it would stand after
    // this edit.
    for (int r = 1; r < cells.GetRowCount(); ++r)
        sum += WholeNumberOf(cells.GetItemText(r, kColInitShare));
    const std::optional<int64_t> typed = TypedCount(text);
    // The upper bound protects the cast to int32_t below. A bad number is reported before the
    // limit is considered, since the sum means little then.
    if (!typed || *typed > std::numeric_limits<int32_t>::max())
        refusal = "Number only!";
    else if (sum > WholeNumber(kAvailablePositions))
        refusal = kOverAvailable;
    if (refusal) {
        // Puts back the last accepted text, which may itself be an edit not yet sent.
        cells.SetItemText(row, col, ShownInitShare(row));
        cells.RedrawCell(row, col);
        ShowMessage(refusal);
        cells.SetFocusCell(row, col);
    } else {
        const auto n = static_cast<int32_t>(*typed);
        const itemPosition* position =
            FindPosition(static_cast<uint32_t>(cells.GetItemData(row, kColId)), m_symbol.toStdString(), m_type);
        // The new figures start from the stored position, not from the cells, so editing the same
        // row several times does not build one change on another. An account without a position
        // starts from zeros.
        const int32_t i = position ? position->initShares : 0, s = position ? position->shares : 0;
        const double p = position ? position->initPrice : 0;
        // Keeps the difference between shares and initial shares: stored 100 initial and 130
        // shares, edited to 150 initial, give 180 shares.
        WriteShares(row, n, s - i + n);
        // Added shares come in at kInitPrice, averaged with the stored ones: 100 at 900 raised to
        // 150 gives (90000 + 50 * 1000) / 150 = 933.33. A reduction keeps the stored price, and
        // zero shares show price 0.
        const double price = n > i ? (i * p + (n - i) * kInitPrice) / n : (n == 0 ? 0 : p);
        cells.SetItemText(row, kColInitPrice, PriceText(price));
        cells.RedrawRow(row);
    }
    // Runs after a refusal as well, because the firm row has to match the restored cell.
    UpdateTotals();
}

// Sums the cells rather than the records, so unsent edits count. Prices are therefore taken as
// shown, with two decimals: 150 shares at 933.33 weigh in as 139999.50.
viewAdmPOSAllocate::Totals viewAdmPOSAllocate::SubTotals() const
{
    const CGridCtrl& cells = *m_subs->Grid();
    Totals totals;
    double cost = 0;
    for (int row = 1; row < cells.GetRowCount(); ++row) {
        const long long init = WholeNumberOf(cells.GetItemText(row, kColInitShare));
        totals.initShares += init;
        totals.shares += WholeNumberOf(cells.GetItemText(row, kColShares));
        cost += static_cast<double>(init) * cells.GetItemText(row, kColInitPrice).toDouble();
    }
    totals.initPrice = totals.initShares ? cost / static_cast<double>(totals.initShares) : 0;
    return totals;
}

void viewAdmPOSAllocate::UpdateTotals()
{
    CGridCtrl& firm = *m_firm->Grid();
    // The firm grid has just its title row when no firm account was found.
    if (firm.GetRowCount() < 2)
        return;
    const Totals totals = SubTotals();
    firm.SetItemText(1, kColInitShare, QString::number(totals.initShares));
    firm.SetItemText(1, kColShares, QString::number(totals.shares));
    firm.SetItemText(1, kColInitPrice, PriceText(totals.initPrice));
    firm.RedrawRow(1);
}

void viewAdmPOSAllocate::OnPositionChanged(const itemPosition& position)
{
    // A change matters here when it concerns the searched symbol and type.
    if (!m_loaded || TextOf(position.secsym) != m_symbol.toStdString() || position.type != m_type)
        return;
    const int row = m_subs->RowOfData(static_cast<int32_t>(position.accid));
    // The firm account has no row in this grid, so a change of its own position ends here.
    if (row < 0)
        return;
    // The incoming figures replace the shown and the remembered text alike, so an unsent edit of
    // this row's shares gives way to them.
    WriteShares(row, position.initShares, position.shares);
    m_subs->Grid()->RedrawRow(row);
    UpdateTotals();
}

// --- Submit ---

bool viewAdmPOSAllocate::SendRow(int row)
{
    const CGridCtrl& cells = *m_subs->Grid();
    const QString initText = cells.GetItemText(row, kColInitShare).trimmed();
    const auto accountId = static_cast<uint32_t>(cells.GetItemData(row, kColId));
    const itemAccount* account = FindAccount(accountId);
    const itemPosition* stored = FindPosition(accountId, m_symbol.toStdString(), m_type);
    const int32_t initShares = initText.toInt();
    // Rows without a change are skipped. With 100 stored, a cell of 100 sends nothing; with no
    // position stored, an empty cell reads as 0 through toInt and sends nothing either.
    if (!account || (stored ? initShares == stored->initShares : initShares == 0))
        return false;
    if (initShares < 0) {
        ShowMessage("Share should be postive or 0");
        return false;
    }
    itemPosition position;
    // Starting from the stored record keeps the fields that the grid does not edit, so Compare
    // finds just what is overwritten below.
    if (stored)
        position = *stored;
    position.accid = accountId;
    CopyText(position.secsym, m_symbol.toStdString());
    position.type = m_type;
    position.brid = account->main.branchId;
    position.initShares = initShares;
    position.shares = cells.GetItemText(row, kColShares).toInt();
    position.initPrice = cells.GetItemText(row, kColInitPrice).toDouble();
    // A new position has no stored record to compare with, so it does not go through Compare.
    if (!stored) {
        position.avgCost = 0;
        position.SendUpdate(0xFF);
        return true;
    }
    constexpr uint32_t kFigures = itemPosition::kBitInitShares | itemPosition::kBitInitPrice |
                                  itemPosition::kBitShares | itemPosition::kBitAvgCost;
    const uint32_t changed = position.Compare(*stored);
    // A different branch alone is no reason to send. Once one of these figures differs, the mask
    // carries every difference that Compare reported.
    if (!(changed & kFigures))
        return false;
    position.SendUpdate(changed);
    return true;
}

void viewAdmPOSAllocate::OnSubmit()
{
    // Before the first search there is no symbol or type to send for. MayShareOut comes first and
    // is also the gate before the firm account is dereferenced below.
    if (!MayShareOut() || !m_loaded)
        return;
    // Taken before anything is sent, so the total that is checked is the same one that goes into
    // the firm's position.
    const Totals totals = SubTotals();
    if (totals.initShares > WholeNumber(kAvailablePositions)) {
        ShowMessage(kOverAvailable);
        return;
    }
    int sent = 0;
    for (int row = 1; row < m_subs->Grid()->GetRowCount(); ++row)
        sent += SendRow(row) ? 1 : 0;
    const itemAccount& firm = *FindFirmAccount();
    if (totals.initShares < 0) {
        ShowMessage("Share should be postive or 0");
    } else {
        itemPosition position;
        position.accid = firm.Id();
        CopyText(position.secsym, m_symbol.toStdString());
        position.type = m_type;
        position.brid = firm.main.branchId;
        // The cast cannot overflow: the total is at least 0 in this branch and was held to
        // kAvailablePositions, 2000, above.
        position.initShares = static_cast<int32_t>(totals.initShares);
        position.shares = static_cast<int32_t>(totals.shares);
        position.initPrice = totals.initPrice;
        position.SendUpdate(0xFF);
    }
    if (sent == 0) {
        ShowMessage("Nothing changed.");
        return;
    }
    ShowMessage("It's done!");
    // Fills the grids from the stored positions again, which also resets the remembered texts and
    // the totals.
    BuildRows();
}
