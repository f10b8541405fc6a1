/*
 * Edits one commission deal through a working copy, m_deal. Load and OnDealChanged replace that
 * copy, RefreshForm puts it into the widgets, and ReadFields collects the boxes into a separate
 * deal for Commit, Delete and Calculate. A commit leaves the copy alone; it is the deal notifier
 * that brings a changed deal back. OnInitialUpdate has to run once after construction, since it
 * fills the format list, sets up the route grid and attaches the listener.
 */
#include "client/backoffice/deals/viewDeal.h"

#include "client/backoffice/deals/DealRouteColumns.h"

#include "client/managers/trade/OrderCommands.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/DealCommission.h"
#include "records/OrderFieldRules.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace dealform {
namespace {

// The first-form boxes after the limit order share, with their labels and the deal's
// field each one edits (a whole number or a decimal one).
struct FirstBox
{
    int id;
    const char* label;
    // Exactly one of the two member pointers is set in each entry. ReadFields uses this one when
    // it is set and otherwise follows the decimal one without a test, so an entry with neither
    // would crash there.
    int32_t itemDeal::*whole;
    double itemDeal::*decimal;
};
constexpr FirstBox kFirstBoxes[] = {
    {viewDeal::kLimitShare, "Limit order share", &itemDeal::limitShare, nullptr},
    {viewDeal::kRate, "Rate/Share", nullptr, &itemDeal::ratePerShare},
    {viewDeal::kLimitAdjust, "Limit Adjust$", nullptr, &itemDeal::limitAdjust},
    {viewDeal::kMarketAdjust, "Market Adjust$", nullptr, &itemDeal::marketAdjust},
    {viewDeal::kChargeFrom, "Charge Share From", &itemDeal::chargeFrom, nullptr},
    {viewDeal::kChargeTo, "To", &itemDeal::chargeTo, nullptr},
    {viewDeal::kBaseComm, "Base Comm$", nullptr, &itemDeal::baseComm},
    {viewDeal::kMaxComm, "Max Comm$", nullptr, &itemDeal::maxComm},
};

// The tiered schedule's boxes, in the order of its words.
struct TierBox
{
    int id;
    const char* label;
};
constexpr TierBox kTierBoxes[] = {
    {1049, "Equity BaseComm"},   {1048, "    1 Rate / Share"}, {1047, "    1 Share Range"},
    {1046, "    2 Rate / Share"}, {1045, "    2 Share Range"}, {1051, "    3 Rate / Share"},
    {1044, "    3 Share Range"}, {1050, "Option BaseComm"},    {1052, " 1 Rate / Contract"},
    {1043, " 1 Contract Range"}, {1055, " 2 Rate / Contract"}, {1053, " 2 Contract Range"},
};

QString Number(double value)
{
    // "%g" keeps six significant digits: 0.0012345678 is shown as 0.00123457. ReadNumber compares
    // against this same text, so the stored value comes back in full while the box is untouched.
    return QString::asprintf("%g", value);
}

// A fee box's value: the deal's own while the box still shows it as written (so that no
// digit the box does not show is lost), else the typed text; empty is -1 (inherited).
std::optional<double> ReadNumber(const QLineEdit& box, const char* label, double shown)
{
    const QString text = box.text().trimmed();
    if (text == Number(shown))
        return shown;
    return ReadDecimalBox(text, DecimalBox{label, RuleOf(OrderField::Fee).min, RuleOf(OrderField::Fee).max, -1.0});
}

// A whole-number box of the deal; empty is -1 (inherited).
std::optional<int64_t> ReadWhole(const QLineEdit& box, const char* label)
{
    // The upper limit is that of int32_t, so the cast in ReadFields loses nothing.
    return ReadWholeBox(box.text(), WholeBox{label, -1, std::numeric_limits<int32_t>::max(), -1});
}

// A share count of the test ticket; empty is 0.
std::optional<int64_t> ReadTestShares(const QLineEdit& box)
{
    // The object name given in BuildForm doubles as the label here, since the test boxes are named
    // by their visible captions.
    return ReadWholeBox(box.text(), WholeBox{box.objectName().toStdString(), 0, std::numeric_limits<int32_t>::max(), 0});
}

// The known deals by id, for the ID and Default combos.
std::vector<const itemDeal*> KnownDeals()
{
    // The pointers belong to the store, so the list is meant to be used at once and not kept
    // across a change of the deals.
    std::vector<const itemDeal*> deals;
    ForEachDeal([&](itemDeal& deal) { deals.push_back(&deal); });
    std::sort(deals.begin(), deals.end(), [](const itemDeal* a, const itemDeal* b) { return a->id < b->id; });
    return deals;
}

// Whether the chain of default deals above `deal` (the deal itself included) comes to
// `id`, within the steps the inheritance lookup takes.
bool ChainReaches(const itemDeal& deal, uint32_t id)
{
    const itemDeal* step = &deal;
    // The step limit also ends the walk when the stored deals already form a loop. With 5
    // defaulting to 3 and 3 to 1, a search from 5 for 1 looks at 5, 3 and 1 and succeeds on the
    // third step, provided kMaxChain is at least 2.
    for (int i = 0; step && i <= itemDeal::kMaxChain; ++i) {
        if (step->id == id)
            return true;
        step = step->defaultDeal ? FindDeal(step->defaultDeal) : nullptr;
    }
    return false;
}

QString DealText(const itemDeal& deal)
{
    // The id is printed as a signed number: deal 7 named "Base" reads "7:Base", and an id of
    // 4294967295 reads as -1.
    return QString::asprintf("%d:", static_cast<int32_t>(deal.id)) + QString::fromStdString(std::string(TextOf(deal.name)));
}

// The id typed into the ID combo: its whole text as a typed whole number, -1 when it is
// none (Commit then refuses it).
int32_t TypedId(const QString& text)
{
    const std::optional<int64_t> id = TypedWhole(text.toStdString());
    // The range is tested before the cast: 3000000000 fits the 64-bit value but not int32_t, and
    // becomes -1 instead of wrapping round to some other negative id.
    return id && *id >= std::numeric_limits<int32_t>::min() && *id <= std::numeric_limits<int32_t>::max()
               ? static_cast<int32_t>(*id)
               : -1;
}

} // namespace
} // namespace dealform

viewDeal::viewDeal(QWidget* parent)
    : QWidget(parent),
      m_grid(new CGridCtrl(1, dealroutes::kCount, 1, 0, this)),
      m_idCombo(new QComboBox),
      m_defaultCombo(new QComboBox),
      m_formatCombo(new QComboBox),
      m_pure(new QLabel),
      m_routeFee(new QLabel)
{
    setObjectName(QStringLiteral("viewDeal"));
    // The rectangle is only a starting size; the layout made in BuildForm takes over the grid's
    // geometry.
    m_grid->Create(QRect(0, 0, 400, 200), this, kGrid);
    BuildForm();
}

viewDeal::~viewDeal() = default;

QLineEdit* viewDeal::AddBox(int id, int maxLength)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::number(id));
    box->setMaxLength(maxLength);
    // Box ids have to be unique, because a second box with the same id would replace the first one
    // in this map. The new box has no parent until the caller puts it into a layout or sets one.
    m_boxes[id] = box;
    return box;
}

void viewDeal::BuildForm()
{
    using namespace dealform;
    m_idCombo->setObjectName(QString::number(kIdCombo));
    m_idCombo->setEditable(true);
    // Typed text must not become an entry of its own: the entries stand for known deals and carry
    // the deal id as item data, which a typed one would lack.
    m_idCombo->setInsertPolicy(QComboBox::NoInsert);
    m_defaultCombo->setObjectName(QString::number(kDefaultCombo));
    m_formatCombo->setObjectName(QString::number(kFormatCombo));
    // The deals come after the form is shown (and change with every commit): the boxes
    // widen to the longest "id:name" they list.
    for (QComboBox* deals : {m_idCombo, m_defaultCombo})
        deals->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("ID")), 0, 0);
    top->addWidget(m_idCombo, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Name")), 0, 2);
    top->addWidget(AddBox(kName, 9), 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Default")), 1, 0);
    top->addWidget(m_defaultCombo, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Deal Format")), 1, 2);
    top->addWidget(m_formatCombo, 1, 3);

    m_firstForm = new QWidget;
    auto* first = new QGridLayout(m_firstForm);
    first->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    for (const FirstBox& box : kFirstBoxes) {
        // Two boxes share a row, each with its label on the left. The fourth box (at = 3) gets row
        // 1, with its label in column 2 and the edit in column 3.
        first->addWidget(new QLabel(QString::fromLatin1(box.label)), at / 2, (at % 2) * 2);
        first->addWidget(AddBox(box.id), at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    // The limit capital travels with the deal but is never shown.
    AddBox(kLimitCapital)->setParent(m_firstForm);
    // Being a box like the others, it is filled by RefreshFields and read back by ReadFields,
    // which is how the value gets through an edit.
    m_boxes[kLimitCapital]->hide();

    m_secondForm = new QWidget;
    auto* second = new QGridLayout(m_secondForm);
    second->setContentsMargins(0, 0, 0, 0);
    at = 0;
    for (const TierBox& box : kTierBoxes) {
        QLineEdit* edit = AddBox(box.id);
        edit->setReadOnly(true);
        second->addWidget(new QLabel(QString::fromLatin1(box.label)), at / 2, (at % 2) * 2);
        second->addWidget(edit, at / 2, (at % 2) * 2 + 1);
        ++at;
    }

    m_noteRow = new QWidget;
    auto* note = new QHBoxLayout(m_noteRow);
    note->setContentsMargins(0, 0, 0, 0);
    note->addWidget(new QLabel(QStringLiteral("Note")));
    note->addWidget(AddBox(kNote, 255));

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(m_firstForm);
    left->addWidget(m_secondForm);
    left->addWidget(m_noteRow);
    left->addWidget(new QLabel(QStringLiteral("Path Fee")));
    left->addWidget(m_grid, 1);

    auto* test = new QGridLayout;
    test->addWidget(new QLabel(QStringLiteral("To Test This Deal")), 0, 0, 1, 2);
    int testRow = 1;
    for (const char* name : {kTestPath, kTestShares, kTestExchange, kTestPlus, kTestMinus}) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        // The names are compared by address, which works because the loop runs over these very
        // constants. The limit matches the nine characters OnCalculate takes.
        if (name == kTestPath)
            edit->setMaxLength(9);
        m_testBoxes[QString::fromLatin1(name)] = edit;
        test->addWidget(new QLabel(QString::fromLatin1(name)), testRow, 0);
        test->addWidget(edit, testRow++, 1);
    }
    m_pure->setObjectName(QString::number(kPureCommission));
    m_routeFee->setObjectName(QString::number(kRouteFee));
    test->addWidget(new QLabel(QStringLiteral("Pure Commission")), testRow, 0);
    test->addWidget(m_pure, testRow++, 1);
    test->addWidget(new QLabel(QStringLiteral("ECN / Liquidity")), testRow, 0);
    test->addWidget(m_routeFee, testRow++, 1);

    static constexpr struct
    {
        Command id;
        const char* text;
    } kButtons[] = {{Command::Calculate, "Calculate"}, {Command::Commit, "Commit"}, {Command::Delete, "Delete"}};
    auto* right = new QVBoxLayout;
    right->addLayout(test);
    for (const auto& b : kButtons) {
        const int id = static_cast<int>(b.id);
        auto* button = new QPushButton(QString::fromLatin1(b.text));
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        m_buttons[id] = button;
        // The click goes through OnCommand, so a button and a command with the same id take the
        // same path.
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        right->addWidget(button);
    }
    right->addStretch(1);

    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addLayout(right);

    // The activated signal comes from a choice by the user, not from setCurrentIndex. That is why
    // RefreshForm and ShowFormat can rebuild and set these combos without calling the handlers
    // below.
    connect(m_idCombo, &QComboBox::activated, this, &viewDeal::OnIdSelected);
    // This comes on Enter and when the field loses the focus, so a typed id is loaded without a
    // pick from the list.
    connect(m_idCombo->lineEdit(), &QLineEdit::editingFinished, this, &viewDeal::OnIdLeft);
    connect(m_defaultCombo, &QComboBox::activated, this, &viewDeal::OnDefaultSelected);
    connect(m_formatCombo, &QComboBox::activated, this, &viewDeal::OnFormatSelected);
}

void viewDeal::OnInitialUpdate()
{
    // A firm-level manager looks but does not change.
    const bool firmManager = CurrentTrader.IsManager() && !CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0;
    // The buttons only reflect this one case. MayChange still refuses every user who is not an
    // administrator when a button is pressed.
    Button(Command::Commit)->setEnabled(!firmManager);
    Button(Command::Delete)->setEnabled(!firmManager);
    // The format texts have to be in place before RefreshForm, because ShowFormat finds the entry
    // to select by its text.
    m_formatCombo->addItems({QString::fromLatin1(kSecondForm), QString::fromLatin1(kFirstForm)});
    RequestDeals(0);
    SetUpRouteGrid();
    m_deal.Init();
    RefreshForm(true);
    // Attached last, because OnDealChanged may refresh the whole form at once and needs the format
    // list and the route grid prepared above.
    m_listener = {DealChanged(), [this](const itemDeal* deal) { OnDealChanged(deal); }};
}

bool viewDeal::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Commit:
        OnCommit();
        return true;
    case Command::Delete:
        OnDelete();
        return true;
    case Command::Calculate:
        OnCalculate();
        return true;
    }
    return false;
}

bool viewDeal::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only watched. The event is not swallowed, so the viewport still handles it in
    // its usual way.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        FitRouteColumns();
    return QWidget::eventFilter(watched, event);
}

void viewDeal::OnDealChanged(const itemDeal* deal)
{
    // A change to the shown deal replaces the working copy and everything in the boxes. With
    // another deal, or a null pointer, only the two combos are rebuilt, so entries being typed
    // into the other boxes stay.
    if (deal && deal->id == m_deal.id) {
        m_deal = *deal;
        RefreshForm(true);
        return;
    }
    RefreshForm(false);
}

void viewDeal::RefreshForm(bool full)
{
    using namespace dealform;
    m_idCombo->clear();
    m_defaultCombo->clear();
    // The blank first line stands for "no default deal"; OnDefaultSelected relies on it having
    // index 0.
    m_defaultCombo->addItem(QStringLiteral(" "));
    for (const itemDeal* deal : KnownDeals()) {
        m_idCombo->addItem(DealText(*deal), static_cast<int>(deal->id));
        m_defaultCombo->addItem(DealText(*deal), static_cast<int>(deal->id));
    }
    // A deal the store does not hold yet is not in the list, so its id is put into the edit field
    // as a plain number. Id 0 leaves the field empty.
    const int shown = m_idCombo->findData(static_cast<int>(m_deal.id));
    m_idCombo->setCurrentIndex(shown);
    if (shown < 0)
        m_idCombo->setEditText(m_deal.id ? QString::number(static_cast<int32_t>(m_deal.id)) : QString());
    // When the default deal is not known, the blank line is selected, but m_deal keeps the id and
    // a commit still sends it.
    const int parent = m_deal.defaultDeal ? m_defaultCombo->findData(static_cast<int>(m_deal.defaultDeal)) : -1;
    m_defaultCombo->setCurrentIndex(parent < 0 ? 0 : parent);
    // A partial refresh ends here, with both combos rebuilt and the name, note, fee boxes and
    // route grid untouched.
    if (!full)
        return;
    Box(kName)->setText(QString::fromStdString(std::string(TextOf(m_deal.name))));
    Box(kNote)->setText(QString::fromStdString(std::string(TextOf(m_deal.note))));
    RefreshFields();
    FillRouteGrid();
}

void viewDeal::ShowFormat(bool second)
{
    m_firstForm->setVisible(!second);
    m_firstForm->setEnabled(!second);
    m_secondForm->setVisible(second);
    m_secondForm->setEnabled(second);
    m_noteRow->setVisible(!second);
    m_formatCombo->setCurrentIndex(m_formatCombo->findText(QString::fromLatin1(second ? kSecondForm : kFirstForm)));
}

void viewDeal::RefreshFields()
{
    using namespace dealform;
    const bool second = IsSecondForm(m_deal);
    ShowFormat(second);
    // Unset values read -1; the limit order share and the limit capital show the
    // deal's own values, so that Commit sends them back unchanged.
    Box(kLimitShare)->setText(QString::number(m_deal.limitShare));
    Box(kRate)->setText(Number(m_deal.ratePerShare));
    Box(kLimitAdjust)->setText(Number(m_deal.limitAdjust));
    Box(kMarketAdjust)->setText(Number(m_deal.marketAdjust));
    Box(kChargeFrom)->setText(QString::number(m_deal.chargeFrom));
    Box(kBaseComm)->setText(Number(m_deal.baseComm));
    Box(kChargeTo)->setText(QString::number(m_deal.chargeTo));
    Box(kMaxComm)->setText(Number(m_deal.maxComm));
    Box(kLimitCapital)->setText(Number(m_deal.limitCapital));
    // The tier boxes are filled whichever form is showing, so they are already right when the
    // second form appears.
    const DealTiers tiers = m_deal.GetTiers();
    const QString words[] = {
        QString::asprintf("%.2lf", tiers.equityBase), Number(tiers.shareRate[0]), QString::number(tiers.shareRange[0]),
        Number(tiers.shareRate[1]), QString::number(tiers.shareRange[1]), Number(tiers.shareRate[2]),
        QString::number(tiers.shareRange[2]), Number(tiers.optionBase), Number(tiers.contractRate[0]),
        QString::number(tiers.contractRange[0]), Number(tiers.contractRate[1]), QString::number(tiers.contractRange[1]),
    };
    // Boxes and words are paired by index alone. A box added to, removed from or moved within
    // kTierBoxes needs the same change in the array above.
    for (size_t i = 0; i < std::size(kTierBoxes); ++i)
        Box(kTierBoxes[i].id)->setText(words[i]);
}

void viewDeal::ClearFields()
{
    for (const auto& [id, box] : m_boxes)
        box->clear();
    // The one row left is the header, so this removes all route rows.
    m_grid->SetRowCount(1);
    m_grid->Refresh();
}

void viewDeal::Load(const itemDeal* deal, uint32_t id)
{
    m_loaded = true;
    if (deal) {
        m_deal = *deal;
    } else {
        // An id the store does not know starts a blank deal that carries this id and the user's
        // branch. A negative id from TypedId also ends up here, and ReadDealForm refuses it later.
        m_deal.Init();
        m_deal.id = id;
        m_deal.branchId = CurrentTrader.branchId;
    }
    // Branch 0 on either side passes the test: a user of branch 3 may open deals of branch 3 and
    // branch 0, but not one of branch 5. The working copy is already set at this point, so
    // MayChange meets the same deal and refuses it too.
    if (CurrentTrader.branchId != 0 && m_deal.branchId != 0 && m_deal.branchId != CurrentTrader.branchId) {
        ClearFields();
        ShowMessage("Not Authority!");
        return;
    }
    RefreshForm(true);
}

void viewDeal::OnIdSelected(int index)
{
    if (index < 0)
        return;
    const uint32_t id = static_cast<uint32_t>(m_idCombo->itemData(index).toInt());
    // Picking the deal that is already shown must not reload it, or the entries typed so far would
    // be lost. The m_loaded flag tells a deal that was really loaded from the blank one present at
    // the start and after a deletion.
    if (m_loaded && id == m_deal.id)
        return;
    Load(FindDeal(id), id);
}

void viewDeal::OnIdLeft()
{
    const int index = m_idCombo->currentIndex();
    // Typing into the combo need not move its current index, so the index counts only while the
    // field still shows that entry's text. With "7:Base" current and "12" typed, the texts differ
    // and the id is read from the field.
    if (index >= 0 && m_idCombo->itemText(index) == m_idCombo->currentText()) {
        OnIdSelected(index);
        return;
    }
    // Text that is no valid id gives -1, which becomes 4294967295 in the unsigned id. ReadDealForm
    // casts it back to a signed number and so recognises it.
    const uint32_t id = static_cast<uint32_t>(dealform::TypedId(m_idCombo->currentText()));
    if (m_loaded && id == m_deal.id)
        return;
    Load(FindDeal(id), id);
}

void viewDeal::OnDefaultSelected(int index)
{
    const itemDeal* parent = index > 0 ? FindDeal(static_cast<uint32_t>(m_defaultCombo->itemData(index).toInt())) : nullptr;
    // A default that leads back here would make a loop. If deal 3 defaults to deal 5, choosing 3
    // while editing 5 gives 5, 3, 5, and ChainReaches finds 5 on its second step. The deal itself
    // is left out of this test and handled below.
    if (parent && parent->id != m_deal.id && dealform::ChainReaches(*parent, m_deal.id)) {
        const int32_t id = static_cast<int32_t>(m_deal.id);
        ShowMessage(QString::asprintf("The default deals of deal %d lead back to deal %d: it cannot be the default of "
                                      "deal %d.",
                                      static_cast<int32_t>(parent->id), id, id)
                        .toStdString());
        // The combo already shows the refused choice, so it is put back to the default that m_deal
        // still has.
        const int shown = m_deal.defaultDeal ? m_defaultCombo->findData(static_cast<int>(m_deal.defaultDeal)) : -1;
        m_defaultCombo->setCurrentIndex(shown < 0 ? 0 : shown);
        return;
    }
    // The blank line, an unknown deal and the deal itself all mean no default. The route grid is
    // filled again because inherited cells depend on this choice.
    m_deal.defaultDeal = parent && parent->id != m_deal.id ? parent->id : 0;
    FillRouteGrid();
}

void viewDeal::OnFormatSelected(int index)
{
    if (index < 0)
        return;
    // The choice is written into the working copy first. The note box and the fields are then
    // filled from it, and RefreshFields works out from the deal which form to show.
    SetScheduleForm(m_deal, m_formatCombo->itemText(index).toStdString());
    Box(kNote)->setText(QString::fromStdString(std::string(TextOf(m_deal.note))));
    RefreshFields();
}

bool viewDeal::ReadFields(itemDeal& deal) const
{
    using dealform::ReadNumber;
    // All boxes are read into a local copy that is handed over only at the end, so a refused box
    // leaves the caller's deal as it was.
    itemDeal read = deal;
    CopyText(read.name, Box(kName)->text().left(9).toStdString());
    // The tiered schedule of the second form is kept as it came: its boxes are only
    // shown, and the first-form boxes under it are hidden.
    if (!IsSecondForm(m_deal)) {
        for (const dealform::FirstBox& box : dealform::kFirstBoxes) {
            if (box.whole) {
                const std::optional<int64_t> value = dealform::ReadWhole(*Box(box.id), box.label);
                if (!value)
                    return false;
                read.*box.whole = static_cast<int32_t>(*value);
            } else {
                // The value to compare with comes from m_deal, because that is what the boxes were
                // filled from. The caller's deal may be a different one, as in OnCalculate.
                const std::optional<double> value = ReadNumber(*Box(box.id), box.label, m_deal.*box.decimal);
                if (!value)
                    return false;
                read.*box.decimal = *value;
            }
        }
    }
    // This is read in both forms; its box is hidden but still holds the deal's value.
    const std::optional<double> limitCapital = ReadNumber(*Box(kLimitCapital), "Limit Capital", m_deal.limitCapital);
    if (!limitCapital)
        return false;
    read.limitCapital = *limitCapital;
    // The deal takes the branch of the current user, whatever branch it came with.
    read.branchId = CurrentTrader.branchId;
    // The note is read in both forms as well. While the second form hides the row, its box still
    // holds the text set by RefreshForm or OnFormatSelected.
    CopyText(read.note, Box(kNote)->text().left(255).toStdString());
    deal = read;
    return true;
}

bool viewDeal::ReadDealForm(itemDeal& deal) const
{
    // Ids are unsigned, so a negative one shows itself only after the cast.
    if (static_cast<int32_t>(m_deal.id) < 0) {
        ShowMessage("Deal id is invalid!");
        return false;
    }
    return ReadFields(deal);
}

bool viewDeal::MayChange() const
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return false;
    }
    // The same branch rule as in Load, checked again because a refused deal stays in m_deal after
    // its boxes are cleared.
    if (CurrentTrader.branchId != 0 && m_deal.branchId != 0 && m_deal.branchId != CurrentTrader.branchId) {
        ShowMessage("Not Authority!");
        return false;
    }
    return true;
}

void viewDeal::OnCommit()
{
    if (!MayChange())
        return;
    if (Box(kName)->text().trimmed().isEmpty()) {
        ShowMessage("The name is empty!");
        return;
    }
    // The boxes go into a copy, so a commit that is refused or never answered leaves the working
    // deal unchanged.
    itemDeal deal = m_deal;
    if (!ReadDealForm(deal))
        return;
    // The link is tested after the entries, so the user hears about a bad box first, and before
    // any package is built.
    if (!ordercommands::OrderLinkUp())
        return;
    // The record's writer refuses a deal that one package cannot carry, with its own
    // message; then nothing goes out.
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(1031);
    if (!deal.Write(builder))
        return;
    if (const uint8_t* packet = builder.Finish())
        g_OrderServer.SendPackage(packet);
}

void viewDeal::OnDelete()
{
    if (!MayChange())
        return;
    itemDeal deal = m_deal;
    if (!ReadDealForm(deal))
        return;
    // ReadDealForm has already turned away negative ids, so what this catches is id 0, a deal
    // without an id.
    if (static_cast<int32_t>(deal.id) <= 0) {
        ShowMessage("Can't delete this deal");
        return;
    }
    // Only a request that went out is reported as a deletion.
    if (!ordercommands::OrderLinkUp() || !SendDealDelete(deal.id))
        return;
    ShowMessage("this deal is deleted!");
    // The form goes back to a blank deal. Clearing m_loaded lets the next pick load even when its
    // id equals that of the blank deal.
    m_deal.Init();
    m_loaded = false;
    ClearFields();
}

void viewDeal::OnCalculate()
{
    if (m_idCombo->currentText().trimmed() == QStringLiteral("-1"))
        return;
    // A deal of the form alone: no id, no default deal, the shown deal's own entries.
    itemDeal test;
    test.CopyFields(m_deal);
    test.id = 0;
    test.defaultDeal = 0;
    // Entries not committed yet take part in the test, because the boxes are read here and not
    // just the working copy.
    if (!ReadFields(test))
        return;
    test.defaultDeal = 0;
    test.routes = m_deal.routes;
    // The name has to be one of the five registered in BuildForm, since at() throws on an unknown
    // key.
    const auto box = [this](const char* name) -> const QLineEdit& { return *m_testBoxes.at(QString::fromLatin1(name)); };
    // An empty count is 0, while a refused one ends the calculation. The labels are written only
    // at the end, so they then keep their last results.
    const auto shares = dealform::ReadTestShares(box(kTestShares));
    if (!shares)
        return;
    const auto plus = dealform::ReadTestShares(box(kTestPlus));
    if (!plus)
        return;
    const auto minus = dealform::ReadTestShares(box(kTestMinus));
    if (!minus)
        return;
    // ReadTestShares limits each count to the range of int32_t, so these casts keep the value. The
    // path is cut to nine characters, like the box that holds it.
    const CommissionTicket ticket = CommissionTicket::ForTest(
        box(kTestPath).text().left(9).toStdString(), static_cast<int>(*shares), static_cast<int>(*plus),
        static_cast<int>(*minus), box(kTestExchange).text().toStdString());
    // Both amounts come from the same test deal and ticket and are rounded to cents only for
    // display.
    m_pure->setText(QString::asprintf("%.2f", GetPureCommission(test, ticket)));
    m_routeFee->setText(QString::asprintf("%.2f", GetLiquidityFee(test, ticket, GetCommissionRule(ticket))));
}
