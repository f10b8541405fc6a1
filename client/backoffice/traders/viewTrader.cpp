/*
 * Builds the trader form and keeps it in step with the record it shows. The form works on its own
 * copies, m_trader and m_ext; ShowTrader, OnTraderChanged, OnExtChanged and OnClear replace these
 * copies and then call FillForm, which rewrites the controls from them. An id of 0 in m_trader
 * stands for a trader not yet added. Buttons reach their handlers through OnCommand, and edits
 * stay in the controls until a commit reads them back. Box and Button look widgets up by number,
 * so BuildControls must run before anything that enables or checks them.
 */
#include "client/backoffice/traders/viewTrader.h"

#include "client/backoffice/cards/LimitedTextEdit.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "client/backoffice/traders/TraderFilter.h"
#include "client/backoffice/traders/TraderFlagBoxes.h"
#include "client/backoffice/traders/TraderRowText.h"
#include "client/backoffice/traders/viewTraderLst.h"
#include "client/managers/grids/BranchCombo.h"
#include "core/ClientConfig.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace traderform {
namespace {

// Stores the number as the object name and returns the same pointer, so a widget can be created,
// named and assigned in one expression.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Taking the array by reference keeps its size N, which a plain char pointer would lose. The
// length is passed on explicitly, so the conversion needs no terminating zero.
template <size_t N>
QString FieldText(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// Rebuilds the list with a blank entry at index 0, so the given entries start at index 1. A null
// selected text picks the blank. A text that is not in the list makes findText return -1, which
// leaves the combo with no selection at all.
void Refill(QComboBox* combo, std::initializer_list<const char*> entries, const char* selected)
{
    combo->clear();
    combo->addItem(QString());
    for (const char* entry : entries)
        combo->addItem(QString::fromLatin1(entry));
    combo->setCurrentIndex(selected ? combo->findText(QString::fromLatin1(selected)) : 0);
}

// A time of 0 means the event never happened and gives an empty label instead of a formatted zero.
QString TimeOrEmpty(uint32_t time)
{
    return time ? traderrow::TimeText(time) : QString();
}

} // namespace
} // namespace traderform

// The widgets start without a parent; the grid layout built in BuildControls hands them to the
// form. The cards use 1081 and 1088, the numbers of the placeholder widgets made there. FillForm
// comes last because it needs the cards, the maps of boxes and buttons, and initialised records.
viewTrader::viewTrader(QWidget* parent)
    : QWidget(parent),
      m_id(traderform::Named(new QLabel, 1111)),
      m_login(traderform::Named(new QLineEdit, 1110)),
      m_password(traderform::Named(new QLineEdit, 1116)),
      m_branch(traderform::Named(new QComboBox, 1115)),
      m_status(traderform::Named(new QComboBox, 1112)),
      m_type(traderform::Named(new QComboBox, 1052)),
      m_quote(traderform::Named(new QComboBox, 2146)),
      m_kind(traderform::Named(new QComboBox, 1836)),
      m_route(traderform::Named(new QComboBox, 2111)),
      m_note(traderform::Named(new LimitedTextEdit(255), 1086)),
      m_create(traderform::Named(new QLabel, 1043)),
      m_modify(traderform::Named(new QLabel, 1044)),
      m_lastLogin(traderform::Named(new QLabel, 2051))
{
    setObjectName(QStringLiteral("viewTrader"));
    m_login->setMaxLength(9);
    m_password->setMaxLength(18);
    m_password->setEchoMode(QLineEdit::Password);
    BuildControls();
    m_person = wndPerson::Create(1081, this);
    m_address = wndAddress::Create(1088, this);
    m_trader.Init();
    m_ext.Init();
    FillForm();
    // Only an administrator imports notes.
    Button(Command::ImportNote)->setEnabled(CurrentTrader.IsAdmin());
}

void viewTrader::BuildControls()
{
    using traderform::Named;
    auto* grid = new QGridLayout(this);
    // Each field takes two neighbouring columns, the caption in c and the widget in c + 1. With c
    // being 0 or 2 the form is four columns wide, which is why the wider rows below span 4.
    const auto field = [grid](int r, int c, const char* caption, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), r, c);
        grid->addWidget(w, r, c + 1);
    };
    field(0, 0, "ID", m_id);
    field(0, 2, "Trader", m_login);
    field(1, 0, "PWD", m_password);
    field(1, 2, "Br#", m_branch);
    field(2, 0, "Status", m_status);
    field(2, 2, "Type", m_type);
    field(3, 0, "Quote", m_quote);
    field(3, 2, "Kind", m_kind);
    field(4, 0, "RouteID:", m_route);
    auto* personSlot = Named(new QWidget, 1081);
    personSlot->setMinimumSize(200, 40);
    auto* addressSlot = Named(new QWidget, 1088);
    addressSlot->setMinimumSize(200, 40);
    field(5, 0, "Owner", personSlot);
    field(5, 2, "Address", addressSlot);

    // The boxes fill rows of three from left to right. The counter runs on through both tables, so
    // the agreement boxes follow directly: n = 4 lands in row 1, column 1.
    auto* boxes = new QGridLayout;
    int n = 0;
    for (const TraderFlagBox& b : kTraderFlagBoxes) {
        auto* box = Named(new QCheckBox(QString::fromLatin1(b.caption)), b.id);
        m_boxes[b.id] = box;
        boxes->addWidget(box, n / 3, n % 3);
        ++n;
    }
    for (const TraderFlagBox& b : kAgreementBoxes) {
        auto* box = Named(new QCheckBox(QString::fromLatin1(b.caption)), b.id);
        // Agreement boxes start disabled; FillForm checks them from the extension's agreement
        // state, not from the trader's flags.
        box->setEnabled(false);
        m_boxes[b.id] = box;
        boxes->addWidget(box, n / 3, n % 3);
        ++n;
    }
    grid->addLayout(boxes, 6, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Note")), 7, 0);
    grid->addWidget(m_note, 8, 0, 1, 4);
    field(9, 0, "Create", m_create);
    field(9, 2, "Modify", m_modify);
    field(10, 0, "Last Login", m_lastLogin);

    static constexpr struct
    {
        Command id;
        const char* text;
    } kButtons[] = {{Command::Commit, "Commit"},          {Command::Filter, "Filter"},
                    {Command::Sort, "Sort"},              {Command::Clear, "Clear"},
                    {Command::Export, "Export"},          {Command::ImportNote, "Import Note"},
                    {Command::TwoFactor, "Set Two-factor Auth"}};
    auto* buttons = new QHBoxLayout;
    for (const auto& b : kButtons) {
        const int id = static_cast<int>(b.id);
        auto* button = Named(new QPushButton(QString::fromLatin1(b.text)), id);
        // Inside a dialog an auto-default button could be pressed by Enter in a text field, which
        // here might commit or clear by accident.
        button->setAutoDefault(false);
        m_buttons[id] = button;
        // The id is captured by value because the loop variable is gone by the time of the click.
        // The click then takes the same path as a direct OnCommand call.
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        buttons->addWidget(button);
    }
    // Nothing shows the two-factor button.
    Button(Command::TwoFactor)->setEnabled(false);
    Button(Command::TwoFactor)->setVisible(false);
    grid->addLayout(buttons, 11, 0, 1, 4);
    // The empty row 12 takes the spare height, so the rows above stay together at the top.
    grid->setRowStretch(12, 1);
}

// Returns whether the id belongs to this form, not whether the command succeeded. Sort and Export
// without a list still return true, and an id outside the enum falls through to false.
bool viewTrader::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Commit:
        OnCommit();
        return true;
    case Command::Filter:
        OnFilter();
        return true;
    case Command::Sort:
        if (m_list)
            m_list->OnSort();
        return true;
    case Command::Clear:
        OnClear();
        return true;
    case Command::Export:
        if (m_list)
            m_csv.ExportByDialog(this, m_list->Grid());
        return true;
    case Command::ImportNote:
        OnImportNote();
        return true;
    case Command::TwoFactor:
        OnTwoFactor();
        return true;
    }
    return false;
}

// Both records are replaced together, so a null extension cannot leave the previous trader's one
// in place. The password flag is dropped before the refill, and an opened password box closes
// again.
void viewTrader::ShowTrader(const itemTrader* trader, const itemTraderExt* ext)
{
    if (trader)
        m_trader.CopyAll(*trader);
    else
        m_trader.Init();
    if (ext)
        m_ext = *ext;
    else
        m_ext.Init();
    m_passwordEdited = false;
    FillForm();
}

// The id 0 test keeps a form holding a new trader from being overwritten. A match refills the
// whole form, so input that was not committed gives way to the notified record.
void viewTrader::OnTraderChanged(const itemTrader& trader)
{
    if (m_trader.id == 0 || trader.id != m_trader.id)
        return;
    m_trader.CopyAll(trader);
    m_passwordEdited = false;
    FillForm();
}

void viewTrader::OnExtChanged(const itemTraderExt& ext)
{
    // An empty extension falls back to the trader's id, so the first extension for a trader is
    // accepted: with trader 7 shown and m_ext.traderId 0, a notice for 7 matches.
    const uint32_t shown = m_ext.traderId ? m_ext.traderId : m_trader.id;
    if (shown == 0 || ext.traderId != shown)
        return;
    m_ext = ext;
    FillForm();
}

// Sets the enabled and visible states from the logged-in user's rights. It runs on each fill
// because the password rule also depends on the trader shown.
void viewTrader::ApplyRights()
{
    using namespace traderbox;
    const itemTrader& user = CurrentTrader;
    const bool admin = user.IsAdmin();
    Button(Command::Commit)->setEnabled(admin);
    // Only a user with branch 0 can pick a branch; for a branch user the combo just shows the
    // value.
    m_branch->setEnabled(user.branchId == 0);
    Box(kExchAgreements)->setEnabled(admin && user.branchId == 0);
    // A user below the shown trader does not see its password box.
    m_password->setVisible(TraderRank(&user) >= TraderRank(m_trader.id ? &m_trader : nullptr));
    static constexpr int kSuperBoxes[] = {kSuperControl, kRegional, kFutures, kOptions, kNews, kProfessional,
                                          kMgrViewOnly};
    const bool super = user.HasSuperControl();
    for (int id : kSuperBoxes)
        Box(id)->setEnabled(super);
    for (QWidget* w : {static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_quote)})
        w->setEnabled(super);
    if (super) {
        m_status->setEnabled(true);
        return;
    }
    // Without super control this overrides the setting made above, so the box needs super control,
    // admin rights and branch 0 together. Status and the regional box stay open to a plain
    // administrator.
    Box(kExchAgreements)->setEnabled(false);
    m_status->setEnabled(admin);
    Box(kRegional)->setEnabled(admin);
}

void viewTrader::FillCombos()
{
    using traderform::Refill;
    const bool known = m_ext.traderId != 0;
    // Without an extension the quote feed follows the trader's delayed-quote right.
    const char* feed = known ? m_ext.GetQuoteFeedText()
                             : (m_trader.HasDelayedQuote() ? "20MinutesDelay" : "RealTimeQuote");
    Refill(m_type, {"Trader", "Manager", "Admin"}, m_trader.GetRoleText());
    Refill(m_status, {"Close", "Open"}, m_trader.GetStatusText());
    Refill(m_quote, {"RealTimeQuote", "20MinutesDelay", "CBOE", "CBOEDelayQuote"}, feed);
    Refill(m_kind, {"Regular", "APITrader", "DropCopy"}, m_trader.GetKindText());

    // A new trader is offered the user's own branch, the one CheckCommit accepts from a branch
    // user.
    FillBranchCombo(*m_branch, m_trader.id ? m_trader.branchId : CurrentTrader.branchId, BranchOrder::AsListed);

    m_route->clear();
    for (const auto& [routeId, line] : GetClientConfig().routeIdLines)
        m_route->addItem(QString::fromStdString(line), routeId);
    // A route id that is not configured gives index -1 and no selection. ReadForm then finds no
    // valid data and keeps the stored route id.
    m_route->setCurrentIndex(m_route->findData(static_cast<int>(m_trader.routeId)));
}

// Loads the records by the ids in the trader. Clearing the presence masks matters because OnCommit
// reads mask bits above 0x1 as changes and would send the cards along.
void viewTrader::FillCards()
{
    // The cards start unchanged, whatever bits the stored records last arrived with.
    itemAddress address;
    address.LoadFromList(m_trader.addressId);
    address.presenceMask = 0;
    m_address->SetAddress(address);
    m_secondAddress.LoadFromList(m_trader.secondAddressId);
    m_secondAddress.presenceMask = 0;
    itemPerson person;
    person.LoadFromList(m_trader.personId);
    person.presenceMask = 0;
    m_person->SetPerson(person);
}

void viewTrader::FillForm()
{
    ApplyRights();
    m_id->setText(m_trader.id ? QString::number(m_trader.id) : QStringLiteral("New"));
    m_login->setText(traderform::FieldText(m_trader.login));
    FillCombos();
    m_note->setPlainText(traderform::FieldText(m_trader.note));
    m_password->setEnabled(false);
    // The asterisks are a fixed filler and say nothing about the stored password. Since setText
    // marks the box unmodified, PasswordTyped stays false and the filler is never sent.
    m_password->setText(QStringLiteral("********"));
    m_create->setText(traderform::TimeOrEmpty(m_trader.createTime));
    m_modify->setText(traderform::TimeOrEmpty(m_trader.modifyTime));
    const QString lastLogin = traderrow::LastLoginText(m_trader.lastLoginTime);
    m_lastLogin->setText(lastLogin == QLatin1String("Never Login") ? QStringLiteral("Never Login.") : lastLogin);
    FillCards();
    // The shift binds tighter than the &, so each test isolates one bit: for bit 16 the mask is
    // 0x10000, which is set in flags of 0x70000.
    for (const TraderFlagBox& b : kTraderFlagBoxes)
        Box(b.id)->setChecked((m_trader.flags & 1u << b.bit) != 0);
    for (const TraderFlagBox& b : kAgreementBoxes)
        Box(b.id)->setChecked((static_cast<uint32_t>(m_ext.agreementState) & 1u << b.bit) != 0);
}

void viewTrader::OnClear()
{
    m_trader.Init();
    m_trader.flags = 0x70000; // Check Shrt lst, Check Pos# and Check BuyPwr
    m_ext.Init();
    FillForm();
    // The blanks must be set after FillForm, which selects the texts of the initialised record, so
    // that the user has to choose type, status and quote. The password box is opened last because
    // FillForm disables it.
    m_type->setCurrentIndex(0);
    m_status->setCurrentIndex(0);
    m_quote->setCurrentIndex(0);
    OnPasswordDblClk();
}

void viewTrader::OnPasswordDblClk()
{
    m_password->setEnabled(true);
    // Emptied but unmodified: only typing in the box gives the trader a password.
    m_password->setText(QString());
    m_passwordEdited = true;
}

void viewTrader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The disabled password box passes its double click on to the form.
    const QRect box(m_password->mapTo(this, QPoint()), m_password->size());
    // The box is compared in form coordinates, hence the mapping above. A box hidden by
    // ApplyRights is skipped, so a double click on its place cannot open it.
    if (!m_password->isHidden() && box.contains(event->position().toPoint())) {
        OnPasswordDblClk();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
