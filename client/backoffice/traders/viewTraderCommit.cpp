/*
 * Turns the form's contents into requests and list filters. OnCommit lets CheckCommit read and
 * check the form, compares the result with m_trader to get a change mask, and SendTrader writes
 * the marked parts as request 1100. A user with super control then also sends the extension as
 * request 2033. The shown records are not replaced by the edited ones here; that happens when
 * ShowTrader or a change notice brings new ones. OnFilter uses the same controls as search terms
 * for the list.
 */
#include "client/backoffice/traders/viewTrader.h"

#include "client/backoffice/cards/CardFields.h"
#include "client/backoffice/cards/LimitedTextEdit.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "client/backoffice/traders/TraderFilter.h"
#include "client/backoffice/traders/TraderFlagBoxes.h"
#include "client/backoffice/traders/viewTraderLst.h"
#include "client/managers/grids/BranchCombo.h"
#include "core/IUserNotify.h"
#include "net/codec/CEncrypt.h"
#include "records/OrderRequest.h"
#include "records/itemBranch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace tradercommit {
namespace {

// Mask bits that tell which card records follow the trader in the request.
constexpr uint32_t kPersonPart = 0x800, kAddressPart = 0x1000, kSecondAddressPart = 0x2000;
constexpr const char* kNoBranchPower = "You don't have power to change branch, Please call your super user!";
constexpr const char* kNameInUse = "This name already exist, Please use another!";

// Always returns false, so a failed check can show its message and leave in one statement.
bool Refuse(const char* text)
{
    ShowMessage(text);
    return false;
}

// The address record sent beside the trader, owned by the trader's branch.
itemAddress OwnedAddress(itemAddress address, uint32_t branchId)
{
    // The address is a copy, so the card's record keeps its owner. Bit 0x2 is added only when the
    // owner really changes, so that the new owner is written too.
    if (address.ownerId != branchId) {
        address.ownerId = branchId;
        address.presenceMask |= 0x2;
    }
    return address;
}

} // namespace
} // namespace tradercommit

bool viewTrader::PasswordTyped() const
{
    // Both halves are needed: the flag says the box was opened for a new password, and isModified
    // says the user typed in it. Text set by code counts as unmodified.
    return m_passwordEdited && m_password->isModified();
}

bool viewTrader::ReadForm(itemTrader& edited)
{
    using cardfields::Take;
    // Starting from a full copy keeps the fields that have no control on the form. On a false
    // return the copy is only partly filled and must not be used.
    edited.CopyAll(m_trader);
    Take(edited.login, m_login->text());
    edited.SetRoleText(m_type->currentText().toStdString());
    edited.SetStatusText(m_status->currentText().toStdString());
    edited.SetQuoteText(m_quote->currentText().toStdString());
    edited.branchId = ShownBranchId(*m_branch);
    if (PasswordTyped()) {
        const std::string typed = m_password->text().left(19).toStdString();
        // Reached when something was typed and deleted again: the box still counts as modified but
        // is empty.
        if (typed.empty())
            return tradercommit::Refuse("Please enter a password!");
        if (!CEncrypt::CanSendPassword(typed.c_str()))
            return tradercommit::Refuse(CEncrypt::kUnsendablePasswordText);
        // The buffer is zeroed and then copied whole, so no bytes of the old password remain
        // behind a shorter result.
        char scrambled[CEncrypt::kScrambledSize] = {};
        CEncrypt::ScramblePassword(typed.c_str(), scrambled);
        std::copy(std::begin(scrambled), std::end(scrambled), edited.password);
    }
    Take(edited.note, m_note->toPlainText());
    const QVariant route = m_route->currentData();
    // Only routes 0 to 100 are taken. No selection, or a value such as 101, leaves the route id
    // copied from the shown trader.
    if (route.isValid() && route.toInt() >= 0 && route.toInt() <= 100)
        edited.routeId = static_cast<uint32_t>(route.toInt());
    edited.personId = m_person->GetPersonID();
    edited.addressId = m_address->GetAddressID();
    // Sets or clears one bit per box and leaves bits without a box as they were. Unchecking bit 16
    // turns 0x70000 into 0x60000.
    for (const TraderFlagBox& b : kTraderFlagBoxes)
        edited.flags = Box(b.id)->isChecked() ? edited.flags | 1u << b.bit : edited.flags & ~(1u << b.bit);
    edited.SetKindText(m_kind->currentText().toStdString());
    return true;
}

// The checks stop at the first failure. The question about adding a trader comes after the other
// refusals on rights, branch and login, so the user is not asked in vain for those.
bool viewTrader::CheckCommit(itemTrader& edited)
{
    using namespace tradercommit;
    const itemTrader& user = CurrentTrader;
    // Checked again although the button is disabled for others, because OnCommand and OnCommit can
    // be called directly.
    if (!user.IsAdmin())
        return Refuse("No Authority!");
    if (!ReadForm(edited))
        return false;
    // A branch user changes no trader's branch and adds traders to the own branch only.
    const bool moved = m_trader.id ? edited.branchId != m_trader.branchId : edited.branchId != user.branchId;
    if (user.branchId != 0 && moved)
        return Refuse(kNoBranchPower);
    if (!user.CheckRightsSubset(m_trader.flags, edited.flags))
        return Refuse("No Authority to turn on Feed!");
    if (FindOtherTraderWithLogin(TextOf(edited.login), m_trader.id))
        return Refuse(kNameInUse);
    // Clearing the flags below comes after the rights check, which still needs the old value.
    // Otherwise the 0x70000 set by OnClear would be equal on both sides and not show up as a
    // change.
    if (m_trader.id == 0) {
        if (!user.HasSuperControl())
            return Refuse("No authority to add new trader!");
        if (ShowMessage("This will add a new trader?", PromptButtons::OkCancel) != PromptAnswer::Ok)
            return false;
        // Every set bit counts as a change.
        m_trader.flags = 0;
    }
    // Neither the trader as shown nor as edited may stand above the user.
    const int userRank = TraderRank(&user);
    if (TraderRank(&edited) > userRank || (m_trader.id && TraderRank(&m_trader) > userRank))
        return Refuse("You don't have power to continue this modification, Please call your super user!");
    return true;
}

void viewTrader::OnCommit()
{
    using namespace tradercommit;
    itemTrader edited;
    if (!CheckCommit(edited))
        return;
    uint32_t mask = edited.Compare(m_trader);
    if (PasswordTyped()) {
        // A typed password sends both the password and the flags, even when the comparison finds
        // neither changed.
        mask |= itemTrader::kBitPassword | itemTrader::kBitFlags;
        edited.SetPasswordChanged(false);
    }
    uint32_t written = mask | itemTrader::kBitId;
    // Bit 0x1 alone is no change, so a mask of 0x1 adds nothing while 0x3 adds the person. The
    // address cards follow the same rule.
    if (m_person->GetChangedFields() > 1)
        written |= kPersonPart;
    if (m_address->GetChangedFields() > 1)
        written |= kAddressPart;
    if (m_secondAddress.presenceMask > 1)
        written |= kSecondAddressPart;
    SendTrader(edited, written);
    if (CurrentTrader.HasSuperControl())
        SendExtension();
}

void viewTrader::SendTrader(const itemTrader& edited, uint32_t mask)
{
    using namespace tradercommit;
    itemPerson person;
    m_person->GetPerson(person);
    // The person belongs to the trader's branch as well, so a differing owner is corrected in this
    // copy and marked with 0x2.
    if (person.ownerId != edited.branchId) {
        person.ownerId = edited.branchId;
        person.presenceMask |= 0x2;
    }
    itemAddress first;
    m_address->GetAddress(first);
    // The order is fixed: trader, person, first address, second address, closing zero byte. The
    // mask written with the trader announces the later parts, so the tests here must use that same
    // mask.
    SendOrderRequest(1100, [&](CPkgBuff& b) {
        b.PutByte(2);
        edited.Write(b, mask);
        if (mask & kPersonPart)
            person.Write(b, person.presenceMask | 0x1);
        if (mask & kAddressPart)
            OwnedAddress(first, edited.branchId).Write(b);
        // The same bit marks a changed route id: the peers read the second address then too.
        if (mask & kSecondAddressPart)
            OwnedAddress(m_secondAddress, edited.branchId).Write(b);
        b.PutByte(0);
    });
}

void viewTrader::SendExtension()
{
    if (!CurrentTrader.HasSuperControl())
        return;
    // Serves as the baseline for the comparison; the edited copy differs from it only by the quote
    // feed. m_ext itself stays untouched.
    itemTraderExt shown = m_ext;
    // A trader without an extension gets one: its fields count as changed.
    if (shown.traderId == 0)
        shown.traderId = m_trader.id;
    itemTraderExt edited = shown;
    edited.SetQuoteFeedText(m_quote->currentText().toStdString());
    // Bits 0x80, 0x40 and 0x1 are always sent, so even an unchanged quote feed gives a mask of
    // 0xC1.
    const uint32_t mask = edited.Compare(shown) | 0xC1;
    SendOrderRequest(2033, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(0);
        edited.Write(b, mask);
        b.PutByte(0);
    });
}

void viewTrader::OnFilter()
{
    if (!m_list)
        return;
    TraderFilter filter;
    // A blank branch leaves the filter's branch at its default rather than searching for a branch
    // of its own.
    if (!m_branch->currentText().trimmed().isEmpty())
        filter.branch = ShownBranchId(*m_branch);
    filter.prefix = m_login->text().left(19).toStdString();
    filter.type = TraderFilter::TypeOf(m_type->currentText().toStdString());
    filter.status = TraderFilter::StatusOf(m_status->currentText().toStdString());
    m_list->Fill(filter);
}
