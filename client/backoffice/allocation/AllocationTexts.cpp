/*
 * Turns trades, ids and flags into the short texts and colours shown in grid cells. The id lookups
 * fall back on the number itself, so a row whose trader or branch is not found still shows
 * something to identify it by. Nothing here changes a record.
 */
#include "client/backoffice/allocation/AllocationTexts.h"

#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"

namespace allocation {

std::string SideCodeOfText(const QString& text)
{
    if (text == QLatin1String("BUY"))
        return "B";
    if (text == QLatin1String("SELL"))
        return "S";
    if (text == QLatin1String("SHORT"))
        return "SS";
    // Text outside the three words passes through, so a code such as "SS" comes back unchanged.
    return text.toStdString();
}

QString AccountNameText(uint32_t accountId)
{
    std::string name;
    GetAccountNameText(accountId, name);
    return QString::fromStdString(name);
}

QString TraderLoginText(uint32_t traderId)
{
    const itemTrader* trader = FindTrader(traderId);
    return trader ? FieldText(trader->login) : QString::number(traderId);
}

QString BranchText(uint32_t branchId)
{
    const itemBranch* branch = FindBranch(branchId);
    return branch ? FieldText(branch->shortName) : QString::number(branchId);
}

// The buy bit picks the pair and the short bit picks within it, so a short flag on a buy gives
// "BC", not "SS".
QString SideMarkText(const itemTrade& trade)
{
    if (trade.IsBuy())
        return trade.IsShort() ? QStringLiteral("BC") : QStringLiteral("B");
    return trade.IsShort() ? QStringLiteral("SS") : QStringLiteral("S");
}

COLORREF SideColour(const itemTrade& trade)
{
    return trade.IsBuy() ? RGB(0, 0, 128) : RGB(128, 0, 0);
}

QString TradeTypeText(const itemTrade& trade)
{
    return trade.IsCash() ? QStringLiteral("Cash") : QStringLiteral("Marg");
}

QString AccountKindLetters(uint32_t flags)
{
    // The letters follow the order of this table, not of the bits: flags with bits 4 and 5 set
    // give "T|M".
    static constexpr struct
    {
        int bit;
        char letter;
    } kLetters[] = {{5, 'T'}, {7, 'D'}, {20, 'F'}, {4, 'M'}, {6, 'P'}};
    QString text;
    for (const auto& l : kLetters) {
        if (!(flags & 1u << l.bit))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += QLatin1Char(l.letter);
    }
    return text;
}

} // namespace allocation
