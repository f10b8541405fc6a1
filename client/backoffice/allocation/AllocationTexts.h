#pragma once

#include "records/StatusText.h"
#include "ui/ColorRef.h"

#include <QString>

#include <cstdint>
#include <string>

struct itemTrade;

// The texts the allocation and combination screens show of trades and accounts.
namespace allocation {

// A fixed text field of a record.
template <size_t N>
QString FieldText(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// "BUY" -> "B", "SELL" -> "S", "SHORT" -> "SS"; any other text as it stands.
std::string SideCodeOfText(const QString& text);
// The account's name, or its id when the account is unknown.
QString AccountNameText(uint32_t accountId);
// The trader's login, or its id when the trader is unknown.
QString TraderLoginText(uint32_t traderId);
// The branch's short name, or its id when the branch is unknown.
QString BranchText(uint32_t branchId);
// "BC" (a buy with the short bit) or "B" for buys, "SS" or "S" for sells.
QString SideMarkText(const itemTrade& trade);
// The text colour of a trade's row: dark blue for buys, dark red for sells.
COLORREF SideColour(const itemTrade& trade);
// "Cash" with the cash bit, else "Marg".
QString TradeTypeText(const itemTrade& trade);
// The account-type letters joined by "|": "T" CFD, "D" flag bit 7, "F" flag bit 20,
// "M" margin, "P" proprietary.
QString AccountKindLetters(uint32_t flags);

} // namespace allocation
