/*
 * Lists account links in a grid and edits one link beside it. The centre of it is m_link: picking,
 * typing, clicking a row or clearing changes it, and RefreshEditor then paints the controls from
 * it. On commit, ReadEditor carries the controls back into m_link before it is sent. Grid rows are
 * written by UpdateRow alone, whether the link comes from a notice, the filter or a request for
 * one account. Each row carries its trader and account ids as cell data, and these lead back to
 * the stored link.
 */
#include "client/backoffice/links/viewAcct_Access.h"

#include "client/backoffice/links/AcctLinkColumns.h"
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/pickers/dlgSelectTrader.h"
#include "client/managers/trade/OrderCommands.h"
#include "client/shell/CClientApp.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemDeal.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridColumnWidths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace acctlinkview {
namespace {

constexpr int kDealEditCommand = 32797;

// The Sort direction, shared by the link screens; the first press sorts descending.
bool g_sortAscending = true;

// The flag boxes of the editor with their bits.
struct FlagBox
{
    int id;
    uint32_t bit;
    const char* text;
};
// BuildEditor, RefreshEditor and ReadEditor all loop over this table, so a flag added here is
// created, shown and saved without further code. The id is also the key in m_flags and must be
// unique.
constexpr FlagBox kFlagBoxes[] = {
    {viewAcct_Access::kEnable, itemAcctLink::kEnable, "E:enable"},
    {viewAcct_Access::kTrade, itemAcctLink::kTrade, "T:Trade"},
    {viewAcct_Access::kFeedBill, itemAcctLink::kFeedBill, "F:Feed Bill"},
    {viewAcct_Access::kSolicit, itemAcctLink::kSolicit, "S:Solicit"},
    {viewAcct_Access::kConfirm, itemAcctLink::kConfirm, "C:Confirm Order for special trader"},
};

// The kind combo's entries, by their bits.
constexpr uint32_t kKindBits[] = {0, itemAcctLink::kTypeLta, itemAcctLink::kTypeDiscretion};

QString TraderText(uint32_t id)
{
    // An id of 0 or an unknown trader falls back to the number itself, so trader 57 without a
    // record shows as "57".
    const itemTrader* trader = id ? FindTrader(id) : nullptr;
    return trader ? QString::fromStdString(std::string(TextOf(trader->login))) : QString::number(id);
}

QString AccountText(uint32_t id)
{
    const itemAccount* account = id ? FindAccount(id) : nullptr;
    return account ? QString::fromStdString(std::string(TextOf(account->main.name))) : QString::number(id);
}

QString TimeText(uint32_t t)
{
    // A time of 0 means there is none and gives an empty text instead of a formatted date.
    return t ? QString::fromStdString(GetMarketTimer().FormatDateTime(t)) : QString();
}

} // namespace
} // namespace acctlinkview

viewAcct_Access::viewAcct_Access(QWidget* parent)
    : QWidget(parent),
      m_grid(new CGridCtrl(1, acctlinks::kCount, 1, 0, this)),
      m_trader(new QLineEdit),
      m_account(new QLineEdit),
      m_kind(new QComboBox),
      m_deal(new QComboBox),
      m_modified(new QLabel)
{
    setObjectName(QStringLiteral("viewAcct_Access"));
    m_grid->Create(QRect(0, 0, 500, 300), this, kGrid);
    BuildEditor();
}

viewAcct_Access::~viewAcct_Access()
{
    // ShowAccountLinks may have left the timer pending, and it must not fire on a view that is
    // gone.
    ControlTimers().KillTimer(*this, kRefreshTimer);
}

void viewAcct_Access::BuildEditor()
{
    using namespace acctlinkview;
    m_trader->setObjectName(QString::number(kTraderEdit));
    m_account->setObjectName(QString::number(kAccountEdit));
    m_kind->setObjectName(QString::number(kKind));
    m_kind->addItems({QStringLiteral("Owner"), QStringLiteral("LTA"), QStringLiteral("Discretion")});
    m_deal->setObjectName(QString::number(kDeal));
    m_modified->setObjectName(QString::number(kModified));

    // Files each button in m_buttons under its command id and routes the click to OnCommand.
    // Button() uses at(), which throws for an id that was never built here, so every command
    // RefreshEditor enables needs its button made first.
    const auto button = [this](Command id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::number(static_cast<int>(id)));
        b->setAutoDefault(false);
        m_buttons[static_cast<int>(id)] = b;
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(static_cast<int>(id)); });
        return b;
    };

    auto* editor = new QGridLayout;
    int row = 0;
    editor->addWidget(new QLabel(QStringLiteral("Trader")), row, 0);
    editor->addWidget(m_trader, row, 1);
    editor->addWidget(button(Command::PickTrader, "..."), row++, 2);
    editor->addWidget(new QLabel(QStringLiteral("Account")), row, 0);
    editor->addWidget(m_account, row, 1);
    editor->addWidget(button(Command::PickAccount, "..."), row++, 2);
    editor->addWidget(new QLabel(QStringLiteral("Type")), row, 0);
    editor->addWidget(m_kind, row++, 1);
    for (const FlagBox& flag : kFlagBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(flag.text));
        box->setObjectName(QString::number(flag.id));
        m_flags[flag.id] = box;
        editor->addWidget(box, row++, 0, 1, 3);
    }
    editor->addWidget(new QLabel(QStringLiteral("Deal")), row, 0);
    editor->addWidget(m_deal, row, 1);
    editor->addWidget(button(Command::OpenDeal, "..."), row++, 2);
    editor->addWidget(m_modified, row++, 0, 1, 3);
    auto* buttons = new QGridLayout;
    buttons->addWidget(button(Command::Filter, "Filter"), 0, 0);
    buttons->addWidget(button(Command::Clear, "Clear"), 0, 1);
    buttons->addWidget(button(Command::Sort, "Sort"), 0, 2);
    buttons->addWidget(button(Command::Delete, "Delete"), 1, 0);
    buttons->addWidget(button(Command::Commit, "Commit"), 1, 1);
    editor->addLayout(buttons, row++, 0, 1, 3);
    // By now row is one past the last used row. Giving this empty row the stretch collects the
    // spare height at the bottom and keeps the controls together at the top.
    editor->setRowStretch(row, 1);

    auto* whole = new QHBoxLayout(this);
    whole->addWidget(m_grid, 1);
    whole->addLayout(editor);

    // textChanged fires for setText as well as for typing, so code that writes these boxes must
    // raise m_busy first, as RefreshEditor does.
    connect(m_trader, &QLineEdit::textChanged, this, &viewAcct_Access::OnTraderTyped);
    connect(m_account, &QLineEdit::textChanged, this, &viewAcct_Access::OnAccountTyped);
}

void viewAcct_Access::OnInitialUpdate()
{
    RequestDeals(0);
    m_grid->setObjectName(QString::number(kGrid));
    // Nothing reads an edited cell back, so the cells are not editable.
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    for (int col = 0; col < acctlinks::kCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(acctlinks::kHeaders[col]));
    m_grid->AutoSizeColumns();
    // The row and column sent with the notice are ignored; OnRowSelected asks the grid for its
    // focus cell instead.
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == LVN_ITEMCHANGED)
            OnRowSelected();
    });
    RefreshEditor(false);
}

bool viewAcct_Access::OnCommand(int id)
{
    // An id that matches no case falls through to false, which tells the caller that the command
    // was not handled here.
    switch (static_cast<Command>(id)) {
    case Command::PickTrader:
        OnPickTrader();
        return true;
    case Command::PickAccount:
        OnPickAccount();
        return true;
    case Command::OpenDeal:
        theApp.OnCommand(acctlinkview::kDealEditCommand);
        return true;
    case Command::Filter:
        OnFilter();
        return true;
    case Command::Clear:
        OnClear();
        return true;
    case Command::Sort:
        OnSort();
        return true;
    case Command::Delete:
        OnDelete();
        return true;
    case Command::Commit:
        OnCommit();
        return true;
    }
    return false;
}

void viewAcct_Access::OnTimer(int id)
{
    if (id != kRefreshTimer)
        return;
    // The timer is stopped on its first tick, so each request from ShowAccountLinks leads to one
    // late refresh and not a repeating one.
    ControlTimers().KillTimer(*this, kRefreshTimer);
    RefreshEditor(false);
}

int viewAcct_Access::RowOf(uint32_t traderId, uint32_t accountId) const
{
    // Row 0 is the header, so the search starts at 1. Ids are stored as signed 32-bit data and
    // cast back before comparing: 4294967295 is stored as -1 and still matches after the cast.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (static_cast<uint32_t>(m_grid->GetItemData(row, acctlinks::kTrader)) == traderId &&
            static_cast<uint32_t>(m_grid->GetItemData(row, acctlinks::kAccount)) == accountId)
            return row;
    return -1;
}

void viewAcct_Access::UpdateRow(const itemAcctLink& link, int op)
{
    using namespace acctlinkview;
    int row = RowOf(link.traderId, link.accountId);
    // A removal for a pair that is not in the grid, for example one the filter left out, changes
    // nothing.
    if (op == 3) {
        if (row > 0) {
            m_grid->DeleteRow(row);
            m_grid->Refresh();
        }
        return;
    }
    if (row < 0) {
        // A new row gets both ids as cell data, because the visible texts may be a login and an
        // account name. RowOf, OnRowSelected and ShowAccountLinks find the pair through this data,
        // so a row without it could not be updated, removed or opened.
        row = m_grid->InsertRow(QString());
        m_grid->SetItemData(row, acctlinks::kTrader, static_cast<int32_t>(link.traderId));
        m_grid->SetItemData(row, acctlinks::kAccount, static_cast<int32_t>(link.accountId));
    }
    m_grid->SetItemText(row, acctlinks::kTrader, TraderText(link.traderId));
    m_grid->SetItemText(row, acctlinks::kAccount, AccountText(link.accountId));
    m_grid->SetItemText(row, acctlinks::kStatus, QString::fromStdString(link.GetFlagsText()));
    m_grid->SetItemText(row, acctlinks::kDeal, QString::number(link.dealId));
    m_grid->SetItemText(row, acctlinks::kDate, TimeText(link.modifyTime));
    m_grid->RedrawRow(row);
}

void viewAcct_Access::ApplyFilter()
{
    // Cuts the grid back to its header and rebuilds it from the stored links. They pass through
    // UpdateRow with op 2, which is not a removal, so listed and notified links are written the
    // same way.
    m_grid->SetRowCount(1);
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        // A filter of -1 means no restriction. The filters are 64 bits wide so that -1 cannot
        // equal any 32-bit id, not even 4294967295.
        if ((m_filterTrader < 0 || link->traderId == m_filterTrader) &&
            (m_filterAccount < 0 || link->accountId == m_filterAccount))
            UpdateRow(*link, 2);
    }
    m_grid->AutoSizeColumns();
    WidenColumnsToFill(*m_grid);
    m_grid->Refresh();
}

void viewAcct_Access::ShowAccountLinks(uint32_t accountId)
{
    // Replaces the rows but leaves m_filterTrader and m_filterAccount alone, so the next
    // ApplyFilter brings the filtered list back.
    m_grid->SetRowCount(1);
    for (const itemAcctLink* link : GetAccountLinks(accountId))
        UpdateRow(*link, 2);
    m_grid->Refresh();
    m_link.Init();
    if (m_grid->GetRowCount() > 1) {
        // The ids on row 1 lead back to the stored link, which is copied into the editor. With no
        // rows, or when the link is not found, the editor keeps the record that Init left.
        const itemAcctLink* first =
            FindAcctLink(static_cast<uint32_t>(m_grid->GetItemData(1, acctlinks::kTrader)),
                         static_cast<uint32_t>(m_grid->GetItemData(1, acctlinks::kAccount)));
        if (first)
            m_link = *first;
    }
    // The pair's texts at once; the flags once more when the screen has settled.
    RefreshEditor(true);
    ControlTimers().SetTimer(*this, kRefreshTimer, kRefreshDelayMs);
}

void viewAcct_Access::FillDealCombo()
{
    std::vector<const itemDeal*> deals;
    ForEachDeal([&](itemDeal& deal) { deals.push_back(&deal); });
    // Entries run by ascending id, whatever order ForEachDeal visits the deals in.
    std::sort(deals.begin(), deals.end(), [](const itemDeal* a, const itemDeal* b) { return a->id < b->id; });
    m_deal->clear();
    // Deal 12 named Gold is shown as "12:Gold". Its id also goes in as item data, and that is what
    // findData and ReadEditor use, so the text can change freely.
    for (const itemDeal* deal : deals)
        m_deal->addItem(QString::asprintf("%d:", static_cast<int32_t>(deal->id)) +
                            QString::fromStdString(std::string(TextOf(deal->name))),
                        static_cast<int>(deal->id));
}

void viewAcct_Access::OnDealsChanged()
{
    // Refilling shifts the positions, so the choice is remembered by deal id and not by index. If
    // that deal has gone, findData returns -1 and the combo shows no choice.
    const int chosen = m_deal->currentIndex();
    const QVariant dealId = chosen >= 0 ? m_deal->itemData(chosen) : QVariant();
    FillDealCombo();
    m_deal->setCurrentIndex(dealId.isValid() ? m_deal->findData(dealId) : -1);
}

void viewAcct_Access::RefreshEditor(bool rereadTexts)
{
    using namespace acctlinkview;
    const bool admin = CurrentTrader.IsAdmin();
    // The buttons follow the current right at each refresh; OnCommit and OnDelete test it again
    // before sending.
    Button(Command::Delete)->setEnabled(admin);
    Button(Command::Commit)->setEnabled(admin);
    // The pair counts as having no link when either id or the modify time is 0. SetPair sets the
    // time to 0 for a pair it cannot find, and the flags, kind and deal are then shown blank.
    const bool absent = m_link.traderId == 0 || m_link.accountId == 0 || m_link.modifyTime == 0;
    if (rereadTexts) {
        // setText runs the typed-text handlers at once. Without the flag, writing the first box
        // could look up a new pair and change m_link before the second box is written.
        m_busy = true;
        const itemTrader* trader = m_link.traderId ? FindTrader(m_link.traderId) : nullptr;
        const itemAccount* account = m_link.accountId ? FindAccount(m_link.accountId) : nullptr;
        m_trader->setText(trader ? QString::fromStdString(std::string(TextOf(trader->login))) : QString());
        m_account->setText(account ? QString::fromStdString(std::string(TextOf(account->main.name))) : QString());
        m_busy = false;
    }
    const uint32_t flags = absent ? 0 : m_link.flags;
    for (const FlagBox& flag : kFlagBoxes)
        m_flags.at(flag.id)->setChecked((flags & flag.bit) != 0);
    // The type bits are looked up in kKindBits, whose order must match the combo entries: kTypeLta
    // is at position 1 and selects "LTA". Bits that match no entry leave the combo at -1, which
    // ReadEditor refuses.
    m_kind->setCurrentIndex(-1);
    if (!absent) {
        const auto kind = std::find(std::begin(kKindBits), std::end(kKindBits), flags & itemAcctLink::kTypeMask);
        if (kind != std::end(kKindBits))
            m_kind->setCurrentIndex(static_cast<int>(kind - std::begin(kKindBits)));
    }
    m_modified->setText(TimeText(m_link.modifyTime));
    FillDealCombo();
    m_deal->setCurrentIndex(absent ? -1 : m_deal->findData(static_cast<int>(m_link.dealId)));
}

void viewAcct_Access::SetPair(uint32_t traderId, uint32_t accountId, bool rereadTexts)
{
    // A stored link is copied whole, so edits stay in the editor until they are sent. For a pair
    // without a link only the ids are kept; the flags, deal and time are zeroed so that nothing of
    // the previous link is committed with the new pair.
    if (const itemAcctLink* stored = FindAcctLink(traderId, accountId)) {
        m_link = *stored;
    } else {
        m_link.traderId = traderId;
        m_link.accountId = accountId;
        m_link.flags = m_link.dealId = m_link.modifyTime = 0;
    }
    RefreshEditor(rereadTexts);
}

void viewAcct_Access::OnPickTrader()
{
    dlgSelectTrader dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the trader half changes; the account already in the editor is kept. The texts are
    // rewritten because the choice came from the dialog and not from the box.
    SetPair(dialog.TraderId(), m_link.accountId, true);
}

void viewAcct_Access::OnPickAccount()
{
    dlgSelectAccount dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetPair(m_link.traderId, dialog.AccountId(), true);
}

void viewAcct_Access::OnTraderTyped(const QString& text)
{
    if (m_busy)
        return;
    // Text that matches no login gives id 0. While it stays unmatched nothing is refreshed; once
    // it names trader 7, the id moves from 0 to 7 and SetPair loads that pair. The texts are not
    // reread, which would overwrite the box under the user's cursor.
    const itemTrader* trader = FindTraderByLogin(text.trimmed().toStdString());
    const uint32_t id = trader ? trader->id : 0;
    if (id != m_link.traderId)
        SetPair(id, m_link.accountId, false);
}

void viewAcct_Access::OnAccountTyped(const QString& text)
{
    if (m_busy)
        return;
    // Works like the trader box: an unknown name becomes 0, and only a changed id reloads the
    // pair.
    const itemAccount* account = FindAccountByName(text.trimmed().toStdString());
    const uint32_t id = account ? account->main.id : 0;
    if (id != m_link.accountId)
        SetPair(m_link.traderId, id, false);
}

void viewAcct_Access::OnRowSelected()
{
    const int row = m_grid->GetFocusCell().row;
    // The focus can be on the header or outside the present rows; the editor then keeps the link
    // it has.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    const auto traderId = static_cast<uint32_t>(m_grid->GetItemData(row, acctlinks::kTrader));
    const auto accountId = static_cast<uint32_t>(m_grid->GetItemData(row, acctlinks::kAccount));
    if (const itemAcctLink* stored = FindAcctLink(traderId, accountId))
        m_link = *stored;
    else
        m_link.Init();
    RefreshEditor(true);
}

void viewAcct_Access::OnClear()
{
    // Only the editor is emptied. The grid and its filter stay as they are until Filter is
    // pressed.
    m_link.Init();
    RefreshEditor(true);
}

void viewAcct_Access::OnFilter()
{
    // The pair in the editor serves as the filter, and an id of 0 becomes -1. Trader 12 with no
    // account gives 12 and -1, which lists the links of trader 12 on every account.
    m_filterTrader = m_link.traderId > 0 ? static_cast<int64_t>(m_link.traderId) : -1;
    m_filterAccount = m_link.accountId > 0 ? static_cast<int64_t>(m_link.accountId) : -1;
    ApplyFilter();
}

void viewAcct_Access::OnSort()
{
    // The direction flips before the column is checked, so a press without a valid focus column
    // still counts towards the next one.
    acctlinkview::g_sortAscending = !acctlinkview::g_sortAscending;
    const int col = m_grid->GetFocusCell().col;
    if (col < 0 || col >= acctlinks::kCount)
        return;
    m_grid->SortTextItems(col, acctlinkview::g_sortAscending);
    m_grid->Refresh();
}

bool viewAcct_Access::ReadEditor()
{
    // The checks run in the order trader, account, type, deal and stop at the first that fails, so
    // the user sees one message at a time. The flags are gathered in a local and reach m_link only
    // after the last check.
    if (m_link.traderId == 0) {
        ShowMessage("Invalid Trader!");
        return false;
    }
    if (m_link.accountId == 0) {
        ShowMessage("Invalid Account!");
        return false;
    }
    const int kind = m_kind->currentIndex();
    if (kind < 0) {
        ShowMessage("Invalid Type!");
        return false;
    }
    // The combo index picks the type bits and each ticked box adds its own: LTA with enable and
    // trade ticked gives kTypeLta | kEnable | kTrade.
    uint32_t flags = acctlinkview::kKindBits[kind];
    for (const acctlinkview::FlagBox& flag : acctlinkview::kFlagBoxes)
        if (m_flags.at(flag.id)->isChecked())
            flags |= flag.bit;
    const int deal = m_deal->currentIndex();
    if (deal < 0) {
        m_link.dealId = 0;
        ShowMessage("Invalid Deal id!");
        return false;
    }
    m_link.flags = flags;
    m_link.dealId = static_cast<uint32_t>(m_deal->itemData(deal).toInt());
    return true;
}

void viewAcct_Access::OnCommit()
{
    // Tested from left to right: a user who is not an administrator gets no message about the
    // form, and the order link is asked about only when the form is valid.
    if (!CurrentTrader.IsAdmin() || !ReadEditor() || !ordercommands::OrderLinkUp())
        return;
    // The grid is not touched here; its row changes when a link notice reaches UpdateRow.
    m_link.Send(2);
}

void viewAcct_Access::OnDelete()
{
    // A modify time of 0 marks a pair without a stored link, so there is nothing to delete.
    if (!CurrentTrader.IsAdmin() || m_link.modifyTime == 0 || !ordercommands::OrderLinkUp())
        return;
    m_link.Send(3);
}
