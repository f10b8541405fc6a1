#include "client/managers/trade/OrderRowTexts.h"

#include "client/managers/trade/OrderTabColumns.h"
#include "core/Globalization.h"
#include "core/time/TimeHelper.h"
#include "core/time/MarketTimer.h"
#include "records/itemAccount.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"

#include <charconv>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace ordertab {

namespace {

// "%g" in the C locale: six significant digits.
QString G(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return QString::fromLatin1(text, static_cast<qsizetype>(result.ptr - text));
}

QString Latin(const MarketTimer::ClockText& text)
{
    return QString::fromLatin1(text.chars, text.size);
}

QString Latin(const char* text, size_t size)
{
    return QString::fromLatin1(text, static_cast<int>(strnlen(text, size)));
}

template <size_t N>
QString Latin(const char (&text)[N])
{
    return Latin(text, N);
}

QString StatusText(const itemOrder& order)
{
    const char* status = order.GetStatusText();
    const std::string translated = TranslateStatusText(status);
    return QString::fromStdString(translated.empty() ? std::string(status) : translated);
}

QString PriceText(double price)
{
    if (price > -0.000001 && price < 0.000001)
        return QStringLiteral("0");
    return G(price);
}

// The account's name, or its number when it is not known: as GetAccountNameText, but
// straight into the QString (every update writes this column).
QString AccountText(uint32_t accid)
{
    if (const itemAccount* account = FindAccount(accid)) {
        const std::string_view name = TextOf(account->main.name);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    return QString::number(static_cast<int32_t>(accid));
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

QString CellText(const itemOrder& order, int column)
{
    switch (static_cast<Column>(column)) {
    case kCancel:
        return QStringLiteral("X");
    case kStatus:
        return StatusText(order);
    case kSymbol:
        return Latin(order.secsym);
    case kSide:
        return SideText(order);
    case kQty:
        return QString::number(order.qty);
    case kOpen:
        return QString::number(order.lvsqty);
    case kPrice:
        return PriceText(order.price);
    case kRoute:
        return Latin(order.route);
    case kType:
        return TypeText(order);
    case kTime:
        return Latin(GetMarketTimer().FormatTimeText(static_cast<std::time_t>(order.m_date)));
    case kShort:
        return ShortMarker(order);
    case kTIF:
        return QString::fromStdString(order.GetTIFText());
    case kBroker:
        return Latin(order.bkrsym);
    case kAccount:
        return AccountText(order.accid);
    case kToken:
        return Latin(order.token);
    case kCreateTime:
        return Latin(GetMarketTimer().FormatDateTimeText(static_cast<std::time_t>(order.c_date)));
    case kRangeOrder:
        return RangeKindText(order);
    case kRangeStatus:
        return RangeStatusText(order);
    case kHiPrice:
        return G(order.highPrice);
    case kLowPrice:
        return G(order.lowPrice);
    case kCoverQty:
        return QString::number(static_cast<int32_t>(order.coverQty));
    case kCoverId:
        return QString::number(static_cast<int32_t>(order.coverOrderId));
    case kCount:
        break;
    }
    return {};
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
