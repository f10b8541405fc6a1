#include "client/managers/trade/OrderRowTexts.h"

#include "client/managers/trade/OrderTabColumns.h"
#include "core/Globalization.h"
#include "core/time/TimeHelper.h"
#include "core/time/MarketTimer.h"
#include "records/itemAccount.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace ordertab {

namespace {

// "%g" in the C locale: six significant digits, at most 13 characters; nothing when
// they do not fit before `end`.
qsizetype WriteG(char* text, char* end, double value)
{
    const auto result = std::to_chars(text, end, value, std::chars_format::general, 6);
    return result.ec == std::errc() ? static_cast<qsizetype>(result.ptr - text) : 0;
}

void PutChars(FormattedText& out, std::string_view text)
{
    out.size = static_cast<qsizetype>(std::min(text.size(), sizeof out.chars));
    std::memcpy(out.chars, text.data(), static_cast<size_t>(out.size));
}

// Appends to the Latin-1 text in `out` (which has room: every text built so is short).
void AppendChars(FormattedText& out, std::string_view text)
{
    const size_t room = sizeof out.chars - static_cast<size_t>(out.size);
    const size_t size = std::min(text.size(), room);
    std::memcpy(out.chars + out.size, text.data(), size);
    out.size += static_cast<qsizetype>(size);
}

void AppendG(FormattedText& out, double value)
{
    out.size += WriteG(out.chars + out.size, out.chars + sizeof out.chars, value);
}

template <size_t N>
void PutField(FormattedText& out, const char (&field)[N])
{
    static_assert(N <= sizeof FormattedText::chars, "a record field fits a cell's buffer");
    PutChars(out, {field, strnlen(field, N)});
}

void PutNumber(FormattedText& out, int64_t value)
{
    out.size = static_cast<qsizetype>(std::to_chars(out.chars, out.chars + sizeof out.chars, value).ptr - out.chars);
}

void PutG(FormattedText& out, double value)
{
    out.size = 0;
    AppendG(out, value);
}

void PutText(FormattedText& out, QString text)
{
    out.size = -1;
    out.text = std::move(text);
}

// UTF-8 text: as Latin-1 characters when it is ASCII and fits.
void PutUtf8(FormattedText& out, std::string_view text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && text.size() <= sizeof out.chars)
        return PutChars(out, text);
    PutText(out, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PutStatus(FormattedText& out, const itemOrder& order)
{
    const char* status = order.GetStatusText();
    if (IsEnglishUI())
        return PutChars(out, status);
    const std::string translated = TranslateStatusText(status);
    PutUtf8(out, translated.empty() ? std::string_view(status) : std::string_view(translated));
}

void PutPrice(FormattedText& out, double price)
{
    if (price > -0.000001 && price < 0.000001)
        return PutChars(out, "0");
    PutG(out, price);
}

// The account's name, or its number when it is not known (as GetAccountNameText).
void PutAccount(FormattedText& out, uint32_t accid)
{
    const itemAccount* account = FindAccount(accid);
    if (!account)
        return PutNumber(out, static_cast<int32_t>(accid));
    PutUtf8(out, TextOf(account->main.name));
}

void PutClock(FormattedText& out, const MarketTimer::ClockText& text)
{
    PutChars(out, text.View());
}

// "B", "BC", "S", "SS", or the language texts of "buy" and "sell" when there are.
void PutSide(FormattedText& out, const itemOrder& order)
{
    const std::string lang = GetLangText(order.IsBuy() ? "buy" : "sell");
    if (!lang.empty())
        return PutUtf8(out, lang);
    if (order.IsBuy())
        return PutChars(out, order.IsShort() ? "BC" : "B");
    PutChars(out, order.IsShort() ? "SS" : "S");
}

void PutShortMarker(FormattedText& out, const itemOrder& order)
{
    if (!order.IsShort())
        return PutChars(out, "");
    PutChars(out, order.IsBuy() ? "C" : "Y");
}

void PutType(FormattedText& out, const itemOrder& order)
{
    if (!order.IsStop())
        return PutChars(out, order.IsMarket() ? "M" : "L");
    if (!order.IsMarket()) {
        PutChars(out, "SL:");
        return AppendG(out, order.stopprice);
    }
    char unit = '$';
    if (order.IsTrailing(&unit)) {
        if (unit == '%') {
            PutChars(out, "TM:");
            AppendG(out, order.stopprice * 100);
            return AppendChars(out, "%");
        }
        PutChars(out, "TM:$");
        return AppendG(out, order.trailprice);
    }
    if (order.IsRange()) {
        PutChars(out, "RM:");
        AppendG(out, order.IsBuy() ? order.trailprice : order.stopprice);
        AppendChars(out, "/");
        return AppendG(out, order.IsBuy() ? order.stopprice : order.trailprice);
    }
    PutChars(out, "SM:");
    AppendG(out, order.stopprice);
}

void PutRangeKind(FormattedText& out, const itemOrder& order)
{
    if (static_cast<int32_t>(order.rangeKind) <= 0)
        return PutChars(out, "NonRangeOrder");
    if (order.rangeKind & itemOrder::kRangeCover)
        return PutChars(out, (order.rangeKind & itemOrder::kRangeLossSide) ? "CoverOrder|Loss" : "CoverOrder|Profit");
    PutChars(out, "RangeOrder");
}

void PutRangeStatus(FormattedText& out, const itemOrder& order)
{
    if (static_cast<int32_t>(order.rangeKind) <= 0 || (order.rangeKind & itemOrder::kRangeCover))
        return PutChars(out, "");
    switch (order.rangeStatus) {
    case 0:
        return PutChars(out, "NoneCovered");
    case 1:
        return PutChars(out, "PartialCovered");
    case 3:
        return PutChars(out, "TotalCovered");
    default:
        return PutChars(out, "");
    }
}

} // namespace

void FormatCell(const itemOrder& order, int column, FormattedText& out)
{
    switch (static_cast<Column>(column)) {
    case kCancel:
        return PutChars(out, "X");
    case kStatus:
        return PutStatus(out, order);
    case kSymbol:
        return PutField(out, order.secsym);
    case kSide:
        return PutSide(out, order);
    case kQty:
        return PutNumber(out, order.qty);
    case kOpen:
        return PutNumber(out, order.lvsqty);
    case kPrice:
        return PutPrice(out, order.price);
    case kRoute:
        return PutField(out, order.route);
    case kType:
        return PutType(out, order);
    case kTime:
        return PutClock(out, GetMarketTimer().FormatTimeText(static_cast<std::time_t>(order.m_date)));
    case kShort:
        return PutShortMarker(out, order);
    case kTIF:
        return PutUtf8(out, order.GetTIFText());
    case kBroker:
        return PutField(out, order.bkrsym);
    case kAccount:
        return PutAccount(out, order.accid);
    case kToken:
        return PutField(out, order.token);
    case kCreateTime:
        return PutClock(out, GetMarketTimer().FormatDateTimeText(static_cast<std::time_t>(order.c_date)));
    case kRangeOrder:
        return PutRangeKind(out, order);
    case kRangeStatus:
        return PutRangeStatus(out, order);
    case kHiPrice:
        return PutG(out, order.highPrice);
    case kLowPrice:
        return PutG(out, order.lowPrice);
    case kCoverQty:
        return PutNumber(out, static_cast<int32_t>(order.coverQty));
    case kCoverId:
        return PutNumber(out, static_cast<int32_t>(order.coverOrderId));
    case kCount:
        break;
    }
    PutText(out, {});
}

QString CellText(const itemOrder& order, int column)
{
    FormattedText out;
    FormatCell(order, column, out);
    return out.IsLatin1() ? QString(out.Latin1()) : out.text;
}

QString ShortMarker(const itemOrder& order)
{
    return CellText(order, kShort);
}

QString TypeText(const itemOrder& order)
{
    return CellText(order, kType);
}

QString RangeKindText(const itemOrder& order)
{
    return CellText(order, kRangeOrder);
}

QString RangeStatusText(const itemOrder& order)
{
    return CellText(order, kRangeStatus);
}

bool SameText(const itemOrder& a, const itemOrder& b, int column)
{
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    switch (static_cast<Column>(column)) {
    case kCancel:
        return true;
    case kStatus:
        return a.status == b.status && a.lvsqty == b.lvsqty && a.flags2 == b.flags2;
    case kSymbol:
        return same(a.secsym, b.secsym);
    case kSide:
    case kShort:
        return ((a.status ^ b.status) & (itemOrder::kBuy | itemOrder::kShort)) == 0;
    case kQty:
        return a.qty == b.qty;
    case kOpen:
        return a.lvsqty == b.lvsqty;
    case kPrice:
        return same(a.price, b.price);
    case kRoute:
        return same(a.route, b.route);
    case kType:
        return a.status == b.status && same(a.stopprice, b.stopprice) && same(a.trailprice, b.trailprice);
    case kTime:
        return a.m_date == b.m_date;
    case kTIF:
        return a.tmforce == b.tmforce;
    case kBroker:
        return same(a.bkrsym, b.bkrsym);
    case kAccount:
        return a.accid == b.accid;
    case kToken:
        return same(a.token, b.token);
    case kCreateTime:
        return a.c_date == b.c_date;
    case kRangeOrder:
        return a.rangeKind == b.rangeKind;
    case kRangeStatus:
        return a.rangeKind == b.rangeKind && a.rangeStatus == b.rangeStatus;
    case kHiPrice:
        return same(a.highPrice, b.highPrice);
    case kLowPrice:
        return same(a.lowPrice, b.lowPrice);
    case kCoverQty:
        return a.coverQty == b.coverQty;
    case kCoverId:
        return a.coverOrderId == b.coverOrderId;
    case kCount:
        break;
    }
    return false;
}

} // namespace ordertab
