/*
 * Turns one account record into the texts of its list row. Cell picks the field by column and
 * hands ids, flags and times to small helpers, which look up the branch, owner or address or
 * format the value. A lookup that finds nothing still gives a text, so a row can be filled before
 * its related records are there.
 */
#include "client/backoffice/accounts/AccountRowText.h"

#include "client/backoffice/accounts/AccListColumns.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"

#include <cstdint>

namespace accountrow {
namespace {

constexpr const char* kDateFormat = "%Y/%m/%d %H:%M:%S";

template <size_t N>
QString Field(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QString BranchText(uint32_t branchId)
{
    const itemBranch* branch = FindBranch(branchId);
    // An unknown branch shows its id, as an unknown address does, while an unknown owner shows
    // "0".
    return branch ? Field(branch->shortName) : QString::number(branchId);
}

QString OwnerText(uint32_t personId)
{
    const itemPerson* person = FindPerson(personId, 1);
    return person ? QString::fromStdString(person->GetName()) : QStringLiteral("0");
}

QString AddressText(uint32_t addressId)
{
    const itemAddress* address = FindAddress(addressId, 1);
    return address ? QString::fromStdString(address->GetText()) : QString::number(addressId);
}

QString TimeText(uint32_t time)
{
    return QString::fromStdString(GetMarketTimer().Format(time, kDateFormat));
}

} // namespace

// The table's order, not the bit order, decides the order of the letters: flags 0x90 have bits 4
// and 7 set and give "D|M". No listed flag gives an empty text.
QString TypeLetters(uint32_t flags)
{
    static constexpr struct
    {
        int bit;
        char letter;
    } kLetters[] = {{5, 'T'}, {7, 'D'}, {20, 'E'}, {4, 'M'}, {6, 'P'}, {5, 'C'}, {30, 'F'}, {31, 'S'}};
    QString text;
    for (const auto& l : kLetters) {
        if (!(flags & 1u << l.bit))
            continue;
        // The separator goes before every letter but the first, so none is left at the end.
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += QLatin1Char(l.letter);
    }
    return text;
}

QString Cell(const itemAccount& account, int column)
{
    const AccountMain& m = account.main;
    switch (static_cast<acclist::Column>(column)) {
    case acclist::kId:
        return QString::number(m.id);
    case acclist::kAccount:
        return QString::fromStdString(account.GetDisplayName());
    case acclist::kBranch:
        return BranchText(m.branchId);
    case acclist::kStatus:
        return QString::fromLatin1(statustext::Get(m.flags));
    case acclist::kAcctType:
        return TypeLetters(m.flags);
    case acclist::kRrno:
        return Field(m.rrno);
    // The ClearID column shows the account's bankAccount field.
    case acclist::kClearId:
        return Field(m.bankAccount);
    case acclist::kLinkBP:
        return QString::number(m.link);
    case acclist::kOwner:
        return OwnerText(m.personId);
    case acclist::kAddress:
        return AddressText(m.addressId);
    case acclist::kNote:
        return Field(m.note);
    case acclist::kCreateDate:
        return TimeText(m.createTime);
    case acclist::kModifyDate:
        return TimeText(m.modifyTime);
    // Not a column; it ends, like any number outside the enum, in the empty text below.
    case acclist::kCount:
        break;
    }
    return {};
}

} // namespace accountrow
