#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "records/StatusText.h"

#include <QString>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const struct
{
    int16_t code;
    const char* word;
} kTimeInForce[] = {
    {0, "IOC"}, {-1, "DAY"}, {-2, "FOK"}, {-3, "GTC"}, {-4, "MOO"},
    {-5, "MOC"}, {-6, "LOO"}, {-7, "LOC"}, {-8, "ALL"},
};

std::string Format(const char* format, double a, double b = 0)
{
    char text[100];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The leading decimal number of a text; 0 when there is none.
long LeadingNumber(std::string_view text)
{
    const std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

double DecimalValue(std::string_view text)
{
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

} // namespace

std::string itemOrder::GetTypeCode(bool withValues) const
{
    if (!IsStop())
        return IsMarket() ? "M" : "L";
    if (status & kTrailing) {
        if (trailprice > 0.000001)
            return withValues ? Format("S$:%g", trailprice) : "S$";
        return withValues ? Format("S%%:%g", stopprice * 100) : "S%";
    }
    if (IsRange()) {
        if (!withValues)
            return "SR";
        return IsBuy() ? Format("SR:%g/%g", trailprice, stopprice) : Format("SR:%g/%g", stopprice, trailprice);
    }
    if (IsMarket())
        return withValues ? Format("SM:%g", stopprice) : "SM";
    return withValues ? Format("SL:%g", stopprice) : "SL";
}

int itemOrder::SetTypeCode(const char* code, bool withValues)
{
    status &= ~(kMarket | kStop | kTrailing | kStopRange);
    if (!code)
        return 0;
    if (code[0] == 'L')
        return 1;
    if (code[0] == 'M') {
        status |= kMarket;
        return 1;
    }
    if (code[0] != 'S')
        return 0;
    status |= kStop;
    const char kind = code[1];
    switch (kind) {
    case '$':
    case '%':
        status |= kTrailing | kMarket;
        break;
    case 'L':
        break;
    case 'M':
        status |= kMarket;
        break;
    case 'R':
        status |= kStopRange | kMarket;
        break;
    default:
        return 0;
    }
    if (!withValues)
        return 1;
    if (code[2] != ':')
        return 0;
    const std::string_view values(code + 3);
    switch (kind) {
    case '$':
        trailprice = DecimalValue(values);
        break;
    case '%':
        stopprice = DecimalValue(values) / 100;
        break;
    case 'R': {
        const size_t slash = values.find('/');
        const double first = DecimalValue(values.substr(0, slash));
        const double second = slash == std::string_view::npos ? 0 : DecimalValue(values.substr(slash + 1));
        (IsBuy() ? trailprice : stopprice) = first;
        (IsBuy() ? stopprice : trailprice) = second;
        break;
    }
    default:
        stopprice = DecimalValue(values);
        break;
    }
    return 1;
}

std::string itemOrder::GetTIFText() const
{
    for (const auto& entry : kTimeInForce) {
        if (entry.code == tmforce)
            return entry.word;
    }
    return std::to_string(tmforce) + " M";
}

int itemOrder::SetTIFText(std::string_view text)
{
    const std::string word = QString::fromUtf8(Trim(text).data(), static_cast<qsizetype>(Trim(text).size()))
                                 .toUpper()
                                 .toStdString();
    if (word.empty()) {
        tmforce = -1;
        return 1;
    }
    for (const auto& entry : kTimeInForce) {
        if (word == entry.word) {
            tmforce = entry.code;
            return 1;
        }
    }
    std::string_view number = word;
    bool seconds = false;
    if (number.size() > 3 && number.ends_with("MIN")) {
        number.remove_suffix(3);
    } else if (number.ends_with("SEC")) {
        number.remove_suffix(3);
        seconds = true;
    }
    long value = LeadingNumber(Trim(number));
    if (seconds)
        value /= 60;
    if (value < 0 || value > 32767)
        return 0;
    tmforce = static_cast<int16_t>(value);
    return 1;
}

void itemOrder::TIFText(char mode, char* buffer, size_t size)
{
    if (mode == 'i' || mode == 'I') {
        const std::string_view text(buffer, strnlen(buffer, size));
        if (text == "IOC")
            tmforce = 0;
        else if (text == "DAY")
            tmforce = -1;
        else if (text == "GTC")
            tmforce = -3;
        else
            tmforce = static_cast<int16_t>(LeadingNumber(text));
        return;
    }
    if (size)
        std::snprintf(buffer, size, "%s", GetTIFText().c_str());
}

const char* itemOrder::GetStatusText() const
{
    if (lvsqty != 0 && !IsActive())
        return "Closed";
    if (status & kCanceledBit)
        return (flags2 & kManualClosed) ? "Manual Closed" : "Canceled";
    if (status & kRejected)
        return "Rejected";
    if (status & kExecuted)
        return lvsqty > 0 ? "P/Executed" : "Executed";
    if (status & kTimedOut)
        return "Time out";
    if (status & kCancelPending)
        return "Cxl Pending";
    if (status & kFlatOut)
        return "Accepted-R";
    if (status & kAccepted)
        return "Accepted";
    if (!IsActive())
        return "Closed";
    if (IsConfirming())
        return "Confirming";
    if (IsPending())
        return "Pending";
    return "Sending";
}

const char* itemOrder::GetSideCode() const
{
    if (IsBuy())
        return "B";
    return IsShort() ? "SS" : "S";
}

int itemOrder::SetSideCode(std::string_view text)
{
    // The side parser resets what a side can mean: buy, short and the stop bit.
    status &= ~(kBuy | kShort | kStop);
    if (text == "SS")
        status |= kShort;
    else if (text == "B")
        status |= kBuy;
    else if (text != "S")
        return 0;
    return 1;
}

void itemOrder::SetTypeText(std::string_view word)
{
    if (word == "MARKET")
        status |= kMarket;
    else if (word == "STOP LIMIT" || word == "STOP" || word == "TRAILING(%)" || word == "TRAILING($)" ||
             word == "RANGE")
        status |= kStop;
}

void itemOrder::SetInstructionText(std::string_view word)
{
    status &= ~kAON;
    ClearPeg();
    if (word == "AON")
        status |= kAON;
    else if (word == "ALO")
        SetALO();
    else if (word == "MPP")
        SetMPP();
    else if (word == "MPEG")
        SetMidPeg();
    else if (word == "PPEG")
        SetPrimaryPeg();
    else if (word == "VWAP")
        SetVWAP();
    else if (word == "TWAP")
        SetTWAP();
    else if (word == "POV")
        SetPOV();
}

int itemOrder::SetRouteCode(const char* code)
{
    ClearTypeFlags();
    if (!code)
        return 0;
    const std::string_view text(code);
    if (text.size() < 3 || text.size() > 6)
        return 0;
    const std::string_view base = text.substr(0, text.size() - 1);
    switch (text.back()) {
    case 'L':
        SetRoute(base);
        break;
    case 'M':
        SetRoute(base);
        status |= kMarket;
        break;
    case 'S':
        SetRoute(base);
        status |= kStop;
        break;
    case 'N':
        if (text.size() >= 5) {
            SetRoute(base);
            status |= kRouteN;
        } else {
            SetRoute(text);
        }
        break;
    default:
        SetRoute(text);
        break;
    }
    return 1;
}

int itemOrder::SetAccountText(uint32_t defaultTrader, std::string_view text)
{
    const size_t colon = text.find(':');
    const std::string_view accountPart = colon == std::string_view::npos ? text : text.substr(colon + 1);
    const itemAccount* account = FindAccountByName(accountPart);
    if (!account || !account->IsOpen())
        return 0;
    accid = account->main.id;
    if (colon != std::string_view::npos) {
        if (const itemTrader* trader = FindTraderByLogin(text.substr(0, colon)))
            trid = trader->id;
    } else {
        trid = defaultTrader;
    }
    return FindAcctLink(trid, accid) ? 1 : 0;
}

std::string itemOrder::GetTypeSideText() const
{
    std::string text;
    if (status & kTrailing)
        text += 'T';
    if (IsStop())
        text += 'S';
    if (IsMarket())
        text += 'M';
    if (status & kCash)
        text += 'C';
    if (IsShort())
        text += text.empty() ? "Short" : " Short";
    if (!text.empty())
        text += ' ';
    text += IsBuy() ? "Buy" : "Sell";
    return text;
}

std::string GetBranchText(uint32_t branchId, bool shortName)
{
    if (branchId == 0)
        return "";
    const itemBranch* branch = FindBranch(branchId);
    if (!branch)
        return std::to_string(branchId);
    return shortName ? std::string(TextOf(branch->shortName)) : branch->GetText();
}
