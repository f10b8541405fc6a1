/*
 * Builds the account form and fills it from m_account, the form's own copy of one account's main
 * part and equity block. ShowRecord, TakeMain and TakeEquity each replace all or part of that copy
 * and then call FillForm, which rewrites the controls from it, over uncommitted edits. The buttons
 * and two of the check boxes go through OnCommand by numeric control id, which is also the
 * widget's object name. The constructor makes the controls first, then the cards, and fills last,
 * because FillForm uses them all.
 */
#include "client/backoffice/accounts/viewAccInfo.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/accounts/AccountFlagBoxes.h"
#include "client/backoffice/accounts/dlgEquity.h"
#include "client/backoffice/cards/LimitedTextEdit.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "client/managers/grids/BranchCombo.h"
#include "core/ClientConfig.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "records/itemTrader.h"
#include "ui/controls/TimeBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace accinfo {
namespace {

constexpr const char* kTimeFormat = "%Y/%m/%d %H:%M:%S";
// Index 0 is the blank entry and index n + 1 names type value n. FillCombos and ReadForm rely on
// this order, so a new type goes at the end, and the limit of 5 in FillCombos has to follow.
constexpr const char* kTypes[] = {"", "Individual", "Joint", "IRA", "Corporate", "Custodial"};

// Sets the control id as the object name and hands the widget back, so it can be used inside an
// initializer. The id is copied into a QString, so a temporary's buffer will do.
template <class W>
W* Named(W* widget, const char* id)
{
    widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

QLineEdit* LimitedEdit(const char* id, int limit)
{
    auto* edit = Named(new QLineEdit, id);
    if (limit > 0)
        edit->setMaxLength(limit);
    return edit;
}

QLabel* Caption(const char* text)
{
    return new QLabel(QString::fromLatin1(text));
}

template <size_t N>
QString Field(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// Selects the entry of `text`; false (selection unchanged) when the box has none.
bool SelectText(QComboBox& box, const QString& text)
{
    const int at = box.findText(text);
    if (at < 0)
        return false;
    box.setCurrentIndex(at);
    return true;
}

QString TimeText(uint32_t t)
{
    return QString::fromStdString(GetMarketTimer().Format(t, kTimeFormat));
}

} // namespace
} // namespace accinfo

viewAccInfo::viewAccInfo(QWidget* parent)
    : QWidget(parent),
      m_equity(new dlgEquity(this)),
      m_id(accinfo::Named(new QLineEdit, "1124")),
      m_name(accinfo::LimitedEdit("1125", 12)),
      m_branch(accinfo::Named(new QComboBox, "1115")),
      m_status(accinfo::Named(new QComboBox, "1112")),
      m_marginReq(accinfo::Named(new QComboBox, "2041")),
      m_type(accinfo::Named(new QComboBox, "1321")),
      m_bank(accinfo::Named(new QComboBox, "2015")),
      m_slippage(accinfo::LimitedEdit("2141", 0)),
      m_rrno(accinfo::LimitedEdit("1128", 7)),
      m_link(accinfo::Named(new QComboBox, "1129")),
      m_expire(MakeMarketTimePicker(nullptr, "2050", "yyyy/MM/dd")),
      m_note(accinfo::Named(new LimitedTextEdit(255), "1086")),
      m_minGap(accinfo::LimitedEdit("1134", 0)),
      m_created(accinfo::Named(new QLabel, "1043")),
      m_modified(accinfo::Named(new QLabel, "1044")),
      m_bpEq(accinfo::LimitedEdit("1206", 0)),
      m_risk(accinfo::LimitedEdit("1207", 0)),
      m_restrictOption(accinfo::Named(new QCheckBox(QStringLiteral("Restrict Option")), "2143"))
{
    setObjectName(QStringLiteral("viewAccInfo"));
    m_id->setReadOnly(true);
    m_bpEq->setReadOnly(true);
    m_risk->setReadOnly(true);
    m_link->setEditable(true);
    m_marginReq->addItems({QStringLiteral("150%"), QStringLiteral("200%")});
    for (const char* type : accinfo::kTypes)
        m_type->addItem(QString::fromLatin1(type));
    // The blank entry is one space, not an empty string, so an empty bank name finds no match by
    // text; FillCombos selects index 0 for it instead.
    m_bank->addItem(QStringLiteral(" "));
    // The bank accounts present now; the list is not rebuilt later.
    ForEachAccount([this](itemAccount& account) {
        if (account.GetFlagBit21())
            m_bank->addItem(accinfo::Field(account.main.name));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildFields());
    layout->addWidget(BuildFlags());
    layout->addWidget(BuildButtons());
    layout->addStretch(1);

    // BuildFields must have run by now: it makes the slots 1081 and 1088 whose places the cards
    // take.
    m_person = wndPerson::Create(1081, this);
    m_address = wndAddress::Create(1088, this);
    m_restrictOption->hide();
    // The form opens blank, as Clear leaves it: its boxes filter on nothing.
    OnClear();
}

viewAccInfo::~viewAccInfo() = default;

QWidget* viewAccInfo::BuildFields()
{
    using accinfo::Caption;
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    // The caption goes in column c and the field beside it: row(0, 2, ...) fills columns 2 and 3.
    const auto row = [grid](int r, int c, const char* caption, QWidget* field, int span = 1) {
        grid->addWidget(Caption(caption), r, c);
        grid->addWidget(field, r, c + 1, 1, span);
    };
    row(0, 0, "ID", m_id);
    row(0, 2, "Account", m_name);
    row(1, 0, "Branch", m_branch);
    row(1, 2, "Status", m_status);
    row(2, 0, "Type", m_type);
    row(2, 2, "Margin Req", m_marginReq);
    row(3, 0, "rrno", m_rrno);
    row(3, 2, "Link", m_link);
    row(4, 0, "Bank Account", m_bank);
    row(4, 2, "Expire  Date", m_expire);
    auto* slippage = new QHBoxLayout;
    slippage->addWidget(m_slippage);
    slippage->addWidget(Caption("cents"));
    grid->addWidget(Caption("Slippage:"), 5, 0);
    grid->addLayout(slippage, 5, 1);
    auto* gap = new QHBoxLayout;
    gap->addWidget(m_minGap);
    gap->addWidget(Caption("cents"));
    grid->addWidget(Caption("Min Limit Order Gap:"), 5, 2);
    grid->addLayout(gap, 5, 3);

    // Puts the edit and its button on one line and files the button under its id, where Button()
    // finds it. The click handler captures the id by value because it outlives this call.
    const auto withButton = [this](QLineEdit* edit, int id) {
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        auto* button = accinfo::Named(new QPushButton(QStringLiteral("...")), QByteArray::number(id).constData());
        button->setAutoDefault(false);
        m_buttons[id] = button;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        line->addWidget(button);
        return line;
    };
    grid->addWidget(Caption("BP/EQ"), 6, 0);
    grid->addLayout(withButton(m_bpEq, static_cast<int>(Command::Equity)), 6, 1);
    grid->addWidget(Caption("RISK"), 6, 2);
    grid->addLayout(withButton(m_risk, static_cast<int>(Command::Risk)), 6, 3);

    // The cards take the places of these two.
    auto* ownerSlot = accinfo::Named(new QWidget, "1081");
    auto* addressSlot = accinfo::Named(new QWidget, "1088");
    ownerSlot->setMinimumSize(200, 44);
    addressSlot->setMinimumSize(200, 44);
    row(7, 0, "Owner", ownerSlot);
    row(7, 2, "Address", addressSlot);
    grid->addWidget(m_note, 8, 0, 1, 4);
    m_note->setMaximumHeight(60);
    grid->addWidget(m_created, 9, 0, 1, 2);
    grid->addWidget(m_modified, 9, 2, 1, 2);
    return box;
}

// Makes one check box per entry of kAccountFlagBoxes, four to a row: the sixth has at = 5 and
// lands in row 1, column 1. m_checks keeps them by id for FillChecks and ReadForm, whose at()
// lookups throw when an id is not in the table.
QWidget* viewAccInfo::BuildFlags()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    int at = 0;
    for (const AccountFlagBox& flag : kAccountFlagBoxes) {
        QString caption = QString::fromLatin1(flag.caption);
        if (flag.id == static_cast<int>(Command::CfdClicked) && !GetClientConfig().cfdLabel.empty())
            caption = QString::fromStdString(GetClientConfig().cfdLabel);
        auto* check = accinfo::Named(new QCheckBox(caption), QByteArray::number(flag.id).constData());
        m_checks[flag.id] = check;
        grid->addWidget(check, at / 4, at % 4);
        ++at;
    }
    grid->addWidget(m_restrictOption, at / 4, at % 4);
    // setChecked does not raise clicked, so FillChecks can set these boxes without OnCommand
    // clearing the hedge box. For the same reason FillChecks has to enable or disable the
    // dependent controls itself.
    connect(m_checks[static_cast<int>(Command::CfdClicked)], &QCheckBox::clicked, this,
            [this] { OnCommand(static_cast<int>(Command::CfdClicked)); });
    connect(m_checks[static_cast<int>(Command::ExpireClicked)], &QCheckBox::clicked, this,
            [this] { OnCommand(static_cast<int>(Command::ExpireClicked)); });
    return box;
}

QWidget* viewAccInfo::BuildButtons()
{
    static constexpr struct
    {
        Command id;
        const char* text;
    } kButtons[] = {{Command::Filter, "Filter"},   {Command::Clear, "Clear"},
                    {Command::Sort, "Sort"},       {Command::Commit, "Commit"},
                    {Command::ExportCsv, "Export To CSV File"}, {Command::BatchRename, "Change"}};
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    for (const auto& b : kButtons) {
        const int id = static_cast<int>(b.id);
        auto* button = accinfo::Named(new QPushButton(QString::fromLatin1(b.text)), QByteArray::number(id).constData());
        button->setAutoDefault(false);
        m_buttons[id] = button;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        line->addWidget(button);
    }
    // The batch rename is kept hidden and disabled.
    m_buttons[static_cast<int>(Command::BatchRename)]->hide();
    m_buttons[static_cast<int>(Command::BatchRename)]->setEnabled(false);
    return box;
}

// Null when no button has this id, as for the two check box commands.
QPushButton* viewAccInfo::Button(Command id) const
{
    const auto at = m_buttons.find(static_cast<int>(id));
    return at == m_buttons.end() ? nullptr : at->second;
}

// Takes the id from a button, a check box or a direct caller. An id that matches no enumerator
// falls through the switch and returns false, which tells the caller it was not handled.
bool viewAccInfo::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Filter:
        OnFilter();
        return true;
    case Command::Clear:
        OnClear();
        return true;
    case Command::Sort:
        OnSort();
        return true;
    case Command::Commit:
        OnCommit();
        return true;
    case Command::Equity:
        OnEquity();
        return true;
    case Command::Risk:
        OnRisk();
        return true;
    case Command::ExportCsv:
        OnExportCsv();
        return true;
    case Command::BatchRename:
        OnBatchRename();
        return true;
    case Command::CfdClicked: {
        // Hedge depends on CFD: it is enabled only while CFD is checked, and each click on CFD
        // clears it, so it has to be chosen anew.
        QCheckBox* hedge = m_checks.at(kHedgeBox);
        hedge->setEnabled(m_checks.at(id)->isChecked());
        hedge->setChecked(false);
        return true;
    }
    case Command::ExpireClicked:
        m_expire->setEnabled(m_checks.at(id)->isChecked());
        return true;
    }
    return false;
}

// CopyMain covers the main part alone, hence the separate equity assignment. Later changes to the
// record show only when a Take call or another ShowRecord brings them.
void viewAccInfo::ShowRecord(const itemAccount* account)
{
    if (account) {
        m_account.CopyMain(*account);
        m_account.equity = account->equity;
    } else {
        m_account.Init();
        m_account.equity.Init();
    }
    FillForm();
}

// The equity block is left alone; it has its own notification, which ends in TakeEquity.
void viewAccInfo::TakeMain(const itemAccount& account)
{
    m_account.CopyMain(account);
    FillForm();
}

void viewAccInfo::TakeEquity(const itemEquity& equity)
{
    m_account.equity = equity;
    FillForm();
}

// Gates both the Commit button in FillForm and OnCommit itself, since OnCommand can be called
// without the button.
bool viewAccInfo::MayCommit() const
{
    return CurrentTrader.IsAdmin();
}

void viewAccInfo::FillForm()
{
    const AccountMain& m = m_account.main;
    Button(Command::Commit)->setEnabled(MayCommit());
    // "New" marks an account without an id. SendNewAccountCodes compares against this exact word,
    // so both must change together.
    m_id->setText(m.id ? QString::number(m.id) : QStringLiteral("New"));
    m_name->setText(accinfo::Field(m.name));
    // Refilling puts the box back on its blank first entry, so a status text without an entry
    // shows as blank and not as the previous account's status.
    m_status->clear();
    m_status->addItems({QString(), QStringLiteral("Close"), QStringLiteral("Open"), QStringLiteral("Deleted")});
    accinfo::SelectText(*m_status, QString::fromLatin1(statustext::Get(m.flags)));
    FillChecks();
    FillCombos();
    m_rrno->setText(accinfo::Field(m.rrno));
    m_link->setEditText(QString::number(m.link));
    m_minGap->setText(QString::number(m.minLimitGap));
    // The slippage in cents is the low byte of flags2: 0x0119 gives 0x19, which is 25.
    m_slippage->setText(QString::number(m.flags2 & 0xFF));
    m_note->setPlainText(accinfo::Field(m.note));
    m_created->setText(accinfo::TimeText(m.createTime));
    m_modified->setText(accinfo::TimeText(m.modifyTime));

    // The figures are read from the listed account and not from m_account, because ShowRecord
    // copies no risk values into it. A zero or unknown id shows 0/0.
    const itemAccount* known = FindAccount(m_account.equity.accountId);
    if (known && m_account.equity.accountId) {
        m_bpEq->setText(QString::asprintf("%.10g/%.10g", known->equity.openBuyingPower, known->equity.openEquity));
        m_risk->setText(QString::asprintf("%d/%d", known->risk.sharesPerOrder, known->risk.dollarsPerOrder));
    } else {
        m_bpEq->setText(QStringLiteral("0/0"));
        m_risk->setText(QStringLiteral("0/0"));
    }
    FillCards();
    if (m_equity->IsOpen())
        m_equity->SetEquity(m_account.equity, true);
}

void viewAccInfo::FillChecks()
{
    for (const AccountFlagBox& flag : kAccountFlagBoxes)
        m_checks.at(flag.id)->setChecked(flag.IsSet(m_account.main));
    m_checks.at(kHedgeBox)->setEnabled(m_account.IsCFD());
    m_expire->setEnabled(m_account.GetFlagBit27());
    if (m_account.GetFlagBit27())
        SetPickerTime(*m_expire, m_account.main.expireDate);
}

void viewAccInfo::FillCombos()
{
    const AccountMain& m = m_account.main;
    // With flags of 0 the margin box keeps the choice it already had.
    if (m.flags != 0)
        m_marginReq->setCurrentIndex(m_account.IsMarginReq200() ? 1 : 0);
    m_type->setCurrentIndex(0);
    // Bits 8 to 10 hold the type: flags of 0x200 give 2, which is index 3, "IRA". Values 5 to 7
    // have no entry and stay on the blank one.
    const uint32_t type = (m.flags >> 8) & 7;
    if (type < 5)
        m_type->setCurrentIndex(static_cast<int>(type) + 1);

    const QString bank = accinfo::Field(m.bankAccount);
    if (!accinfo::SelectText(*m_bank, bank) && bank.isEmpty())
        m_bank->setCurrentIndex(0);
    // Accounts with bit 21 are the ones the bank list is made of; such an account gets no bank
    // choice of its own.
    m_bank->setEnabled(!m_account.GetFlagBit21());

    // An account without an id has no branch yet and starts on the current trader's.
    FillBranchCombo(*m_branch, m.id ? m.branchId : CurrentTrader.branchId, BranchOrder::AsListed);
}

void viewAccInfo::FillCards()
{
    // The cards start unchanged, whatever bits the stored records last arrived with.
    itemAddress address;
    address.LoadFromList(m_account.main.addressId);
    // OnCommit sends a card whose mask has a bit set above bit 0, so a leftover bit would send a
    // card nobody edited.
    address.presenceMask = 0;
    m_address->SetAddress(address);
    itemPerson person;
    person.LoadFromList(m_account.main.personId);
    person.presenceMask = 0;
    m_person->SetPerson(person);
}

// ShowRecord alone is not enough: type bits of 0 select "Individual", so the type box has to be
// put back on its blank entry after the fill.
void viewAccInfo::OnClear()
{
    ShowRecord(nullptr);
    m_status->setCurrentIndex(0);
    m_type->setCurrentIndex(0);
    m_bank->setCurrentIndex(0);
}
