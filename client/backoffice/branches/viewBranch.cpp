/*
 * Edits one branch together with its contact person and address cards. m_branch is the working
 * record: Load, OnNew and OnBranchChanged replace it and call Show, which writes it to the
 * controls; CollectChanges goes the other way and notes each changed field as a bit in
 * presenceMask. OnCommit checks rights and the short name, collects the changes and sends the
 * branch and its changed cards in one request. The same controls also serve as search criteria,
 * which OnFilter passes to the list pane given by SetList.
 */
#include "client/backoffice/branches/viewBranch.h"

#include "client/backoffice/branches/viewBranchlst.h"
#include "client/backoffice/cards/CardFields.h"
#include "client/backoffice/cards/LimitedTextEdit.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/OrderRequest.h"
#include "records/itemPerson.h"
#include "records/itemTrader.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace branchform {
namespace {

constexpr const char* kTimeFormat = "%m/%d/%y %H:%M:%S";

// A time of zero leaves its part out; with both zero the line is empty.
QString StatusLine(const itemBranch& b)
{
    const MarketTimer& clock = GetMarketTimer();
    std::string line;
    if (b.createTime)
        line = "CR:" + clock.Format(b.createTime, kTimeFormat) + " ";
    if (b.modifyTime)
        line += "MD:" + clock.Format(b.modifyTime, kTimeFormat) + " ";
    return QString::fromStdString(line);
}

QLineEdit* BranchEdit(const char* id, int limit)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(id));
    edit->setMaxLength(limit);
    return edit;
}

} // namespace
} // namespace branchform

viewBranch::viewBranch(QWidget* parent)
    : QWidget(parent),
      m_id(new QLabel),
      m_short(branchform::BranchEdit("1039", 4)),
      m_name(branchform::BranchEdit("1040", 49)),
      m_status(new QComboBox),
      m_note(new LimitedTextEdit(255)),
      m_times(new QLabel)
{
    setObjectName(QStringLiteral("viewBranch"));
    m_id->setObjectName("1106");
    m_status->setObjectName("1105");
    m_note->setObjectName("1042");
    m_times->setObjectName("1097");
    // Short names are upper case: a typed letter is taken and upper-cased, never dropped.
    connect(m_short, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires for typing but not for setText, so the correction does not call this
        // handler again.
        if (text != text.toUpper())
            m_short->setText(text.toUpper());
    });

    auto* grid = new QGridLayout(this);
    const auto row = [grid](int r, const char* caption, QWidget* field) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), r, 0);
        grid->addWidget(field, r, 1, 1, 3);
    };
    row(0, "ID", m_id);
    row(1, "Short", m_short);
    row(2, "Name", m_name);
    row(3, "Status", m_status);
    auto* contactSlot = new QWidget;
    contactSlot->setObjectName("1107");
    contactSlot->setMinimumSize(220, 44);
    auto* addressSlot = new QWidget;
    addressSlot->setObjectName("1090");
    addressSlot->setMinimumSize(220, 44);
    row(4, "Contact", contactSlot);
    row(5, "Address", addressSlot);
    grid->addWidget(m_note, 6, 0, 1, 4);
    grid->addWidget(m_times, 7, 0, 1, 4);

    static constexpr struct
    {
        Command id;
        const char* text;
    } kButtons[] = {{Command::New, "New"},       {Command::Commit, "Commit"}, {Command::Sort, "Sort"},
                    {Command::Filter, "Filter"}, {Command::Clear, "Clear"}};
    auto* buttons = new QHBoxLayout;
    for (const auto& b : kButtons) {
        const int id = static_cast<int>(b.id);
        auto* button = new QPushButton(QString::fromLatin1(b.text));
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        // Show looks the Commit button up with at(), which throws for a missing id, so the map
        // must be filled before the first Show.
        m_buttons[id] = button;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 8, 0, 1, 4);
    grid->setRowStretch(9, 1);

    // The cards are created with the numbers that name the two slot widgets above, and must exist
    // before Show, which hands them their records.
    m_person = wndPerson::Create(1107, this);
    m_address = wndAddress::Create(1090, this);
    Show();
}

bool viewBranch::OnCommand(int id)
{
    // Any int may be cast to Command, so an id that is not one of the form's reaches no case and
    // gives false.
    switch (static_cast<Command>(id)) {
    case Command::New:
        OnNew();
        return true;
    case Command::Commit:
        OnCommit();
        return true;
    case Command::Sort:
        if (m_list)
            m_list->OnSort();
        return true;
    case Command::Filter:
        OnFilter();
        return true;
    case Command::Clear:
        OnClear();
        return true;
    }
    return false;
}

void viewBranch::Load(uint32_t id)
{
    m_branch.LoadFromList(id);
    Show();
}

// A loaded branch matches by id. A new one has id 0 until its record comes back, so it matches by
// short name: after committing "NY", the notified NY with id 17 replaces the form's record and the
// form goes on as an edit of 17. Show then overwrites whatever was typed in the meantime.
void viewBranch::OnBranchChanged(const itemBranch& branch)
{
    const bool same = m_branch.id == branch.id && branch.id != 0;
    const bool created = m_branch.id == 0 && TextOf(m_branch.shortName) == TextOf(branch.shortName);
    if (!same && !created)
        return;
    m_branch.CopyAll(branch);
    Show();
}

void viewBranch::Show()
{
    using cardfields::Show;
    Button(Command::Commit)->setEnabled(CurrentTrader.IsAdmin());
    m_id->setText(m_branch.id ? QString::number(m_branch.id) : QStringLiteral("New"));
    // This is cardfields::Show; without the using declaration the member Show would hide it.
    m_short->setText(Show(m_branch.shortName));
    m_name->setText(Show(m_branch.name));
    m_status->clear();
    // A sorted list: the blank entry, "Close", "Deleted", "Open".
    m_status->addItems({QString(), QStringLiteral("Close"), QStringLiteral("Deleted"), QStringLiteral("Open")});
    // A text not in the list gives index -1, which leaves the box without a selection.
    m_status->setCurrentIndex(m_status->findText(QString::fromLatin1(m_branch.GetStatusText())));
    m_note->setPlainText(Show(m_branch.note));
    m_times->setText(branchform::StatusLine(m_branch));
    // The cards start unchanged, whatever bits the stored records last arrived with.
    itemAddress address;
    address.LoadFromList(m_branch.addressId);
    address.presenceMask = 0;
    m_address->SetAddress(address);
    itemPerson person;
    person.LoadFromList(m_branch.personId);
    person.presenceMask = 0;
    m_person->SetPerson(person);
}

void viewBranch::OnNew()
{
    m_branch.Init();
    Show();
}

// OnNew leaves "New" in the id label, which OnFilter would read as id 0, so the label is emptied
// as well and the next filter has no id to go by.
void viewBranch::OnClear()
{
    OnNew();
    m_id->clear();
    m_status->setCurrentIndex(0);
}

// Take and SetStatusText store the value and report whether it differed, so a field's bit is set
// only on a real change. The bits are added to those presenceMask already holds.
bool viewBranch::CollectChanges()
{
    using cardfields::Take;
    itemBranch& b = m_branch;
    uint32_t changed = 0;
    if (Take(b.shortName, m_short->text()))
        changed |= itemBranch::kBitShortName;
    if (Take(b.name, m_name->text()))
        changed |= itemBranch::kBitName;
    if (b.SetStatusText(m_status->currentText().toStdString()))
        changed |= itemBranch::kBitFlags;
    if (Take(b.note, m_note->toPlainText()))
        changed |= itemBranch::kBitNote;
    if (m_person->GetPersonID() != b.personId) {
        b.personId = m_person->GetPersonID();
        changed |= itemBranch::kBitPerson;
    }
    if (m_address->GetAddressID() != b.addressId) {
        b.addressId = m_address->GetAddressID();
        changed |= itemBranch::kBitAddress;
    }
    b.presenceMask |= changed;
    // Bit 0 of a card's mask does not count as a change: 0x1 alone sends nothing, 0x3 or 0x4 does.
    return changed != 0 || m_person->GetChangedFields() > 1 || m_address->GetChangedFields() > 1;
}

void viewBranch::OnCommit()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage(GetLangTextDef("no_authority", "No Authority!"));
        return;
    }
    // A short name is sent without the blanks around it, and checked for a duplicate as
    // it is sent: " NY" is NY.
    m_short->setText(m_short->text().trimmed());
    const std::string shortName = m_short->text().toStdString();
    // An unchanged short name is not checked, so a commit that alters just the note skips the
    // search for a duplicate.
    const bool named = m_branch.id == 0 || shortName != TextOf(m_branch.shortName);
    if (named && FindOtherBranchWithShortName(shortName, m_branch.id)) {
        ShowMessage("This name already exist, Please use another!");
        return;
    }
    // Comes after the checks because it writes into m_branch: a refused name must not get into the
    // form's record.
    if (!CollectChanges())
        return;
    uint32_t mask = m_branch.presenceMask | itemBranch::kBitId;
    itemPerson person;
    m_person->GetPerson(person);
    itemAddress address;
    m_address->GetAddress(address);
    if (person.presenceMask > 1) {
        mask |= itemBranch::kBitEmbeddedPerson;
        // A changed card must name this branch as its owner, and bit 0x2 sends that field along:
        // for branch 17, a person with owner 0 and mask 0x8 goes out with owner 17 and mask 0xA.
        if (person.ownerId != m_branch.id) {
            person.ownerId = m_branch.id;
            person.presenceMask |= 0x2;
        }
    }
    if (address.presenceMask > 1) {
        mask |= itemBranch::kBitEmbeddedAddress;
        if (address.ownerId != m_branch.id) {
            address.ownerId = m_branch.id;
            address.presenceMask |= 0x2;
        }
    }
    // The branch mask tells which cards follow, so the cards are written by testing that same
    // mask, person before address.
    SendOrderRequestAnyState(1104, [&](CPkgBuff& b) {
        b.PutByte(2);
        m_branch.Write(b, mask);
        if (mask & itemBranch::kBitEmbeddedPerson)
            person.Write(b, person.presenceMask);
        if (mask & itemBranch::kBitEmbeddedAddress)
            address.Write(b);
        b.PutByte(0);
    });
}

void viewBranch::OnFilter()
{
    if (!m_list)
        return;
    BranchFilter filter;
    // With branch 17 loaded the label reads "17" and the filter asks for that id; after OnClear it
    // is empty and filter.id keeps its default.
    const QString id = m_id->text().trimmed();
    if (!id.isEmpty())
        filter.id = id.toUInt(); // "New" reads 0, which no branch has
    filter.status = m_status->currentText().toStdString();
    filter.shortName = m_short->text().toStdString();
    filter.name = m_name->text().toStdString();
    filter.note = m_note->toPlainText().toStdString();
    m_list->Fill(filter);
}
