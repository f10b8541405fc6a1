// The account form's actions: reading the form, Commit with its questions, the new
// account's default codes, Filter, Sort and the equity and risk dialogs.
#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/accounts/AccountFlagBoxes.h"
#include "client/backoffice/accounts/dlgEquity.h"
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/backoffice/accounts/viewAccLst.h"
#include "client/backoffice/cards/CardFields.h"
#include "client/backoffice/cards/LimitedTextEdit.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "client/managers/grids/BranchCombo.h"
#include "client/managers/risk/RiskCtrlSettings.h"
#include "client/managers/risk/dlgRiskCtrlConfig.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <limits>

namespace accinfoactions {
namespace {

// The bit in Compare's result that ConfirmCommit takes as a changed name.
constexpr uint32_t kNameBit = 0x2;
// In cents. It must stay below 256, since ReadForm stores the value in the low byte of flags2.
constexpr uint32_t kMaxSlippage = 250;

// The screen's Sort direction; the first press flips it to descending.
bool g_sortAscending = true;

template <size_t N>
void TakeText(char (&field)[N], const QString& text)
{
    CopyText(field, cardfields::Fit(text, N));
}

// True only for the answer passed as yes; whatever else the prompt returns counts as a refusal.
bool Ask(const char* text, PromptButtons buttons, PromptAnswer yes)
{
    return ShowMessage(text, buttons) == yes;
}

// The default account and member codes of section ACCTEQUITY ("I,N"); false when the
// setting is not exactly two codes and a comma ("I,NX" holds no member code).
bool DefaultCodes(uint8_t& account, uint8_t& member)
{
    const std::string text = TrimSpaces(DBHelper::GetInstance().GetValue("ACCTEQUITY", "Default"));
    if (text.size() != 3 || text[1] != ',' || text[0] == ' ' || text[2] == ' ')
        return false;
    account = static_cast<uint8_t>(text[0]);
    member = static_cast<uint8_t>(text[2]);
    return true;
}

} // namespace
} // namespace accinfoactions

// Builds the edited account on a copy of the shown one, so values without a control are carried
// over and Compare has the same base. The number boxes are checked before the first field is
// written, but a refused expire date returns with out partly filled, so the caller must drop it on
// false.
bool viewAccInfo::ReadForm(itemAccount& out) const
{
    using accinfoactions::TakeText;
    out.CopyMain(m_account);
    out.equity = m_account.equity;
    AccountMain& m = out.main;

    constexpr int64_t kMaxWhole = std::numeric_limits<int32_t>::max();
    // Above 250 cents the form's own refusal; what is no count of cents at all, the box's.
    const std::optional<int64_t> slippage =
        ReadWholeBox(m_slippage->text(), WholeBox{"Slippage", 0, std::numeric_limits<int64_t>::max(), 0, false,
                                                  "Slippage must be empty or a whole number from 0 to 250."});
    if (!slippage)
        return false;
    if (*slippage > accinfoactions::kMaxSlippage) {
        ShowMessage("Slippage no larger than 250 cents!");
        return false;
    }
    // The int32 maximum as upper limit keeps the later casts of link and minGap exact.
    const std::optional<int64_t> link = ReadWholeBox(m_link->currentText(), WholeBox{"Link", 0, kMaxWhole, 0});
    if (!link)
        return false;
    const std::optional<int64_t> minGap = ReadWholeBox(m_minGap->text(), WholeBox{"Min Limit Order Gap", 0, kMaxWhole, 0});
    if (!minGap)
        return false;

    TakeText(m.name, m_name->text());
    statustext::Set(m.flags, m_status->currentText().trimmed().toStdString());
    for (const AccountFlagBox& flag : kAccountFlagBoxes)
        flag.Set(m, m_checks.at(flag.id)->isChecked());
    out.SetFlagBit25(m_marginReq->currentIndex() == 1);
    // The picker keeps the last date it showed: only an account that uses its expire
    // date takes it, so no account is given another's date.
    if (m_checks.at(kUseExpireBox)->isChecked()) {
        const std::optional<std::time_t> expire = ReadPickerTime(*m_expire, "Expire Date");
        if (!expire)
            return false;
        m.expireDate = static_cast<uint32_t>(*expire);
    }
    // Index 3, "IRA", becomes type 2 and puts 0x200 into bits 8 to 10. The blank entry writes
    // nothing, so the account keeps its former type.
    if (m_type->currentIndex() > 0)
        m.flags = (m.flags & ~(7u << 8)) | static_cast<uint32_t>(m_type->currentIndex() - 1) << 8;
    m.branchId = ShownBranchId(*m_branch);
    TakeText(m.rrno, m_rrno->text());
    TakeText(m.bankAccount, m_bank->currentText().trimmed());
    m.link = static_cast<int32_t>(*link);
    TakeText(m.note, m_note->toPlainText());
    m.minLimitGap = static_cast<int32_t>(*minGap);
    // Only the low byte is replaced: 25 cents over 0x0100 gives 0x0119.
    m.flags2 = (m.flags2 & ~0xFFu) | (static_cast<uint32_t>(*slippage) & 0xFF);
    m.personId = m_person->GetPersonID();
    m.addressId = m_address->GetAddressID();
    return true;
}

// A new account passes two prompts and is done. A known one is first asked about a changed name,
// then one closing question, in which a CFD change takes precedence over a hedge change. The first
// refusal ends it.
bool viewAccInfo::ConfirmCommit(const itemAccount& edited, uint32_t changes) const
{
    using accinfoactions::Ask;
    const bool isNew = m_account.Id() == 0;
    const bool named = isNew || (changes & accinfoactions::kNameBit);
    if (named && FindOtherAccountWithName(TextOf(edited.main.name), m_account.Id())) {
        ShowMessage("This name already exist, Please use another!");
        return false;
    }
    if (isNew) {
        if (!Ask("This will add a new account?", PromptButtons::OkCancel, PromptAnswer::Ok))
            return false;
        return Ask("Please check your input before committing?", PromptButtons::YesNo, PromptAnswer::Yes);
    }
    if ((changes & accinfoactions::kNameBit) &&
        !Ask("This will change the Account Name!\n Are you sure!!!", PromptButtons::OkCancel, PromptAnswer::Ok))
        return false;
    const char* question = "Please confirm your change on this account?";
    if (edited.IsCFD() != m_account.IsCFD())
        question = "Modification on CFD type or others may cause severe problems. Are you still to change?";
    else if (edited.IsHedge() != m_account.IsHedge())
        question = "Please confirm your change on Hedge type or others?";
    return Ask(question, PromptButtons::YesNo, PromptAnswer::Yes);
}

// Reads, confirms and sends the edits but leaves m_account as it was. For a known account the form
// catches up when the server's record comes back through TakeMain.
void viewAccInfo::OnCommit()
{
    if (!MayCommit()) {
        ShowMessage("No Authority!");
        return;
    }
    itemAccount edited;
    if (!ReadForm(edited))
        return;
    const uint32_t changes = edited.Compare(m_account);
    if (!ConfirmCommit(edited, changes))
        return;

    uint8_t parts = 0;
    itemPerson person;
    m_person->GetPerson(person);
    itemAddress address;
    m_address->GetAddress(address);
    // Bit 0 alone does not count as an edit: a mask of 0x1 gives 0 here and the person is not
    // sent, while 0x9 gives 0x8 and is.
    if (person.presenceMask & ~1u) {
        parts |= 0x2;
        // An edited person always goes out with the account's branch as ownerId; bit 0x2 is added
        // only when that differs from the value it had.
        if (person.ownerId != edited.main.branchId)
            person.presenceMask |= 0x2;
        person.ownerId = edited.main.branchId;
    }
    if (address.presenceMask & ~1u) {
        parts |= 0x4;
        if (address.ownerId != edited.main.branchId)
            address.presenceMask |= 0x2;
        address.ownerId = edited.main.branchId;
    }
    // Tested before 0x1 is added for the account itself; with that bit already in, an unchanged
    // form would be sent too.
    if (parts == 0 && changes == 0)
        return;
    SendAccountUpdate(edited, changes, parts | 0x1, &person, &address);
}

// While the form shows "New" it has no id to compare, so the name in the box is what ties the
// arriving record to it.
void viewAccInfo::SendNewAccountCodes(const itemAccount& account)
{
    if (m_id->text() != QLatin1String("New") || m_name->text().toStdString() != TextOf(account.main.name))
        return;
    // The id is stored before the setting is read, so a missing setting is logged once per account
    // and not tried again by this form.
    if (!m_codesSent.insert(account.Id()).second)
        return;
    itemEquity codes;
    codes.accountId = account.Id();
    if (!accinfoactions::DefaultCodes(codes.accountCode, codes.memberCode)) {
        GetActionLog().Write(0, "New account %s: ACCTEQUITY/Default holds no account and member code, none sent",
                             std::string(TextOf(account.main.name)).c_str());
        return;
    }
    SendEquityUpdate(codes, 0x1);
}

void viewAccInfo::OnFilter()
{
    if (!m_list)
        return;
    AccountFilter filter;
    // A blank branch leaves the filter's branch at its default; likewise a blank status gives 0
    // below.
    if (!m_branch->currentText().trimmed().isEmpty())
        filter.branch = ShownBranchId(*m_branch);
    filter.prefix = m_name->text().left(19).toStdString();
    const QString status = m_status->currentText().trimmed();
    filter.status = status == QLatin1String("Open") ? 1 : status == QLatin1String("Close") ? 2
                  : status == QLatin1String("Deleted") ? 3 : 0;
    m_list->ApplyFilter(filter);
}

void viewAccInfo::OnSort()
{
    // The direction is file-wide, so it carries over when the screen is closed and opened again.
    accinfoactions::g_sortAscending = !accinfoactions::g_sortAscending;
    if (m_list)
        m_list->SortBy(m_list->Grid().GetFocusCell().col, accinfoactions::g_sortAscending);
}

// Both ids are tested because the main part and the equity block arrive separately, and the form
// can hold one without the other.
void viewAccInfo::OnEquity()
{
    if (m_account.equity.accountId == 0 || m_account.Id() == 0) {
        ShowMessage("You have to create this account before change equity!");
        return;
    }
    if (!FindAccount(m_account.equity.accountId))
        return;
    // No refill is asked for here; FillForm does that for a dialog already open, as records keep
    // arriving while exec runs.
    m_equity->SetEquity(m_account.equity, false);
    m_equity->exec();
}

void viewAccInfo::OnRisk()
{
    if (m_account.equity.accountId == 0 || m_account.Id() == 0) {
        ShowMessage("You have to create this account before change equity!");
        return;
    }
    itemAccount* account = FindAccount(m_account.equity.accountId);
    if (!account)
        return;
    dlgRiskCtrlConfig dialog(*account, this);
    RiskCtrlSettings settings = RiskCtrlSettings::Load();
    settings.ApplyPriceBasis();
    dialog.SetSettings(settings);
    // Any result but Accepted leaves before Save, while the price basis applied above stays in
    // force.
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.Settings().Save();
    dialog.Settings().ApplyPriceBasis();
}
