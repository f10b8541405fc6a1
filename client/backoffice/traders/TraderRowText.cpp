/*
 * Turns a trader record into the texts of the list's columns. CellText picks the field for a
 * column and leaves the lookups to small helpers, which find the branch, owner, address or
 * extension record by id. Where a branch, owner or address is not held, its number stands in the
 * cell.
 */
#include "client/backoffice/traders/TraderRowText.h"

#include "client/backoffice/traders/TraderListColumns.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "records/itemTrader.h"

namespace traderrow {
namespace {

// Unix time in seconds of 1 January 2000, 00:00 UTC.
constexpr uint32_t kYear2000 = 946684800;

template <size_t N>
QString FieldText(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QString BranchText(uint32_t id)
{
    const itemBranch* branch = FindBranch(id);
    return branch ? FieldText(branch->shortName) : QString::number(id);
}

// A person or an address the client does not hold is asked for; the list writes its
// name once it arrives.
QString OwnerText(uint32_t id)
{
    const itemPerson* person = FindPerson(id, 1);
    return person ? QString::fromStdString(person->GetName()) : QString::number(id);
}

QString AddressText(uint32_t id)
{
    const itemAddress* address = FindAddress(id, 1);
    return address ? QString::fromStdString(address->GetText()) : QString::number(id);
}

QString AgreementText(uint32_t traderId)
{
    const itemTraderExt* ext = FindTraderExt(traderId);
    // Without an extension record the cell is empty, which keeps it apart from a state of 0.
    return ext ? QString::number(ext->agreementState) : QString();
}

} // namespace

QString RestrictionLetters(uint32_t flags)
{
    // The shift binds tighter than the &, so each test looks at one bit. Both bits set give "B|A",
    // bit 28 alone gives "A" without a bar, and neither gives an empty text.
    QString text;
    if (flags & 1u << 27)
        text = QStringLiteral("B");
    if (flags & 1u << 28) {
        if (!text.isEmpty())
            text += u'|';
        text += u'A';
    }
    return text;
}

QString LastLoginText(uint32_t time)
{
    // A time of 0 falls under this limit too, so it is not shown as a date in 1970.
    return time < kYear2000 ? QStringLiteral("Never Login") : TimeText(time);
}

QString TimeText(uint32_t time)
{
    return QString::fromStdString(GetMarketTimer().Format(time, "%Y/%m/%d %H:%M:%S"));
}

// A column outside the enum's cells, such as kCount, gives an empty text.
QString CellText(const itemTrader& trader, int column)
{
    using namespace traderlist;
    switch (static_cast<Column>(column)) {
    case kId:
        return QString::number(trader.id);
    case kLogon:
        return FieldText(trader.login);
    case kBranch:
        return BranchText(trader.branchId);
    case kType:
        return QString::fromLatin1(trader.GetRoleText());
    case kStatus:
        return QString::fromLatin1(trader.GetStatusText());
    case kRestrict:
        return RestrictionLetters(trader.flags);
    case kOwner:
        return OwnerText(trader.personId);
    case kAddress1:
        return AddressText(trader.addressId);
    case kAddress2:
        return AddressText(trader.secondAddressId);
    case kNote:
        return FieldText(trader.note);
    case kCreate:
        return TimeText(trader.createTime);
    case kModify:
        return TimeText(trader.modifyTime);
    case kAgreement:
        return AgreementText(trader.id);
    case kLastLogin:
        return LastLoginText(trader.lastLoginTime);
    case kCount:
        break;
    }
    return {};
}

} // namespace traderrow
