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

// "%g" in the C locale: six significant digits. Writes at most 32 characters.
qsizetype WriteG(char* text, double value)
{
    const auto result = std::to_chars(text, text + 32, value, std::chars_format::general, 6);
    return static_cast<qsizetype>(result.ptr - text);
}

QString G(double value)
{
    char text[32];
    return QString::fromLatin1(text, WriteG(text, value));
}

void PutChars(FormattedText& out, std::string_view text)
{
    out.size = static_cast<qsizetype>(std::min(text.size(), sizeof out.chars));
    std::memcpy(out.chars, text.data(), static_cast<size_t>(out.size));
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
    out.size = WriteG(out.chars, value);
}

void PutText(FormattedText& out, QString text)
{
    out.size = -1;
    out.text = std::move(text);
}

void PutStatus(FormattedText& out, const itemOrder& order)
{
    const char* status = order.GetStatusText();
    if (IsEnglishUI())
        return PutChars(out, status);
    const std::string translated = TranslateStatusText(status);
    PutText(out, QString::fromStdString(translated.empty() ? std::string(status) : translated));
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
    const std::string_view name = TextOf(account->main.name);
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && name.size() <= sizeof out.chars)
        return PutChars(out, name);
    PutText(out, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void PutClock(FormattedText& out, const MarketTimer::ClockText& text)
{
    PutChars(out, text.View());
}

} // namespace

QString SideText(const itemOrder& order)
{
    const std::string lang = GetLangText(order.IsBuy() ? "buy" : "sell");
    if (!lang.empty())
        return QString::fromStdString(lang);
    if (order.IsBuy())
        return order.IsShort() ? QStringLiteral("BC") : QStringLiteral("B");
    return order.IsShort() ? QStringLiteral("SS") : QStringLiteral("S");
}

QString ShortMarker(const itemOrder& order)
{
    if (!order.IsShort())
        return {};
    return order.IsBuy() ? QStringLiteral("C") : QStringLiteral("Y");
}

QString TypeText(const itemOrder& order)
{
    if (!order.IsStop())
        return order.IsMarket() ? QStringLiteral("M") : QStringLiteral("L");
    if (!order.IsMarket())
        return QStringLiteral("SL:") + G(order.stopprice);
    char unit = '$';
    if (order.IsTrailing(&unit)) {
        if (unit == '%')
            return QStringLiteral("TM:") + G(order.stopprice * 100) + QLatin1Char('%');
        return QStringLiteral("TM:$") + G(order.trailprice);
    }
    if (order.IsRange()) {
        if (order.IsBuy())
            return QStringLiteral("RM:%1/%2").arg(G(order.trailprice), G(order.stopprice));
        return QStringLiteral("RM:%1/%2").arg(G(order.stopprice), G(order.trailprice));
    }
    return QStringLiteral("SM:") + G(order.stopprice);
}

QString RangeKindText(const itemOrder& order)
{
    if (static_cast<int32_t>(order.rangeKind) <= 0)
        return QStringLiteral("NonRangeOrder");
    if (order.rangeKind & itemOrder::kRangeCover)
        return (order.rangeKind & itemOrder::kRangeLossSide) ? QStringLiteral("CoverOrder|Loss")
                                                              : QStringLiteral("CoverOrder|Profit");
    return QStringLiteral("RangeOrder");
}

QString RangeStatusText(const itemOrder& order)
{
    if (static_cast<int32_t>(order.rangeKind) <= 0 || (order.rangeKind & itemOrder::kRangeCover))
        return {};
    switch (order.rangeStatus) {
    case 0:
        return QStringLiteral("NoneCovered");
    case 1:
        return QStringLiteral("PartialCovered");
    case 3:
        return QStringLiteral("TotalCovered");
    default:
        return {};
    }
}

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
        return PutText(out, SideText(order));
    case kQty:
        return PutNumber(out, order.qty);
    case kOpen:
        return PutNumber(out, order.lvsqty);
    case kPrice:
        return PutPrice(out, order.price);
    case kRoute:
        return PutField(out, order.route);
    case kType:
        return PutText(out, TypeText(order));
    case kTime:
        return PutClock(out, GetMarketTimer().FormatTimeText(static_cast<std::time_t>(order.m_date)));
    case kShort:
        return PutText(out, ShortMarker(order));
    case kTIF:
        return PutText(out, QString::fromStdString(order.GetTIFText()));
    case kBroker:
        return PutField(out, order.bkrsym);
    case kAccount:
        return PutAccount(out, order.accid);
    case kToken:
        return PutField(out, order.token);
    case kCreateTime:
        return PutClock(out, GetMarketTimer().FormatDateTimeText(static_cast<std::time_t>(order.c_date)));
    case kRangeOrder:
        return PutText(out, RangeKindText(order));
    case kRangeStatus:
        return PutText(out, RangeStatusText(order));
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
        return false;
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
