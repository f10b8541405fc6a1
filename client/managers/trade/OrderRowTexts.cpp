/*
 * Formats the cells of an order's row and tells whether a cell would read the same for two
 * versions of an order. FormatCell picks a writer by column, and the writer fills a FormattedText,
 * either its fixed buffer or its QString, with size telling which one counts. The functions
 * returning a QString go through FormatCell. SameText lists the fields behind each column in a
 * switch of its own, which has to change together with FormatCell: a field formatted but not
 * compared would leave an old text in the row.
 */
#include "client/managers/trade/OrderRowTexts.h"

#include "client/managers/trade/OrderTabColumns.h"
#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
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

// A price as its box shows it (DecimalText with kBoxDigits), whole; nothing when it does
// not fit before `end`.
qsizetype WritePrice(char* text, char* end, double value)
{
    // A null result means the price did not fit; the length 0 then gives an empty cell rather than
    // a price with digits cut off.
    const char* written = WriteDecimalText(text, end, value, kBoxDigits);
    return written ? static_cast<qsizetype>(written - text) : 0;
}

} // namespace

void FormattedText::SetLatin1(std::string_view latin1)
{
    // No terminator is written, so the characters are valid only together with size.
    size = static_cast<qsizetype>(std::min(latin1.size(), sizeof chars));
    std::memcpy(chars, latin1.data(), static_cast<size_t>(size));
}

void FormattedText::SetNumber(int64_t value)
{
    // An int64_t takes at most 20 characters, so the conversion cannot run out of the 48.
    size = static_cast<qsizetype>(std::to_chars(chars, chars + sizeof chars, value).ptr - chars);
}

void FormattedText::SetPrice(double value)
{
    size = WritePrice(chars, chars + sizeof chars, value);
}

void FormattedText::SetText(QString other)
{
    // Marks the buffer as unused; its old characters stay but are not read.
    size = -1;
    text = std::move(other);
}

void FormattedText::SetUtf8(std::string_view utf8)
{
    // ASCII bytes are the same in UTF-8 and Latin-1, so they can be copied directly. The cast
    // matters where char is signed, as bytes from 0x80 up would otherwise be negative and pass the
    // test.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && utf8.size() <= sizeof chars)
        return SetLatin1(utf8);
    // A text of 49 bytes comes here even when it is ASCII, so it is kept whole instead of being
    // cut.
    SetText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString FormattedText::ToQString() const
{
    return IsLatin1() ? QString(Latin1()) : text;
}

namespace {

// Appends to the Latin-1 text in `out` (which has room: every text built so is short).
void AppendChars(FormattedText& out, std::string_view text)
{
    // Needs a Latin-1 text already set: with size at -1 the copy would start before the buffer.
    const size_t room = sizeof out.chars - static_cast<size_t>(out.size);
    const size_t size = std::min(text.size(), room);
    std::memcpy(out.chars + out.size, text.data(), size);
    out.size += static_cast<qsizetype>(size);
}

// Like AppendChars, needs a Latin-1 text in place. A price that does not fit adds nothing and
// leaves the text before it.
void AppendPrice(FormattedText& out, double value)
{
    out.size += WritePrice(out.chars + out.size, out.chars + sizeof out.chars, value);
}

template <size_t N>
void PutField(FormattedText& out, const char (&field)[N])
{
    static_assert(N <= sizeof FormattedText::chars, "a record field fits a cell's buffer");
    // strnlen stops at N, since a completely filled field may have no terminator.
    out.SetLatin1({field, strnlen(field, N)});
}

void PutStatus(FormattedText& out, const itemOrder& order)
{
    const char* status = order.GetStatusText();
    if (IsEnglishUI())
        return out.SetLatin1(status);
    const std::string translated = TranslateStatusText(status);
    // A status without a translation keeps its English text. Both views point to strings that live
    // until SetUtf8 has copied them.
    out.SetUtf8(translated.empty() ? std::string_view(status) : std::string_view(translated));
}

void PutPrice(FormattedText& out, double price)
{
    // Less than a millionth either side of zero counts as zero, so -0.0000004 reads "0". The high
    // and low price columns skip this step and call SetPrice directly.
    if (price > -0.000001 && price < 0.000001)
        return out.SetLatin1("0");
    out.SetPrice(price);
}

// The account's name, or its number when it is not known (as GetAccountNameText).
void PutAccount(FormattedText& out, uint32_t accid)
{
    const itemAccount* account = FindAccount(accid);
    // The number is shown signed, so the id 4294967295 reads "-1".
    if (!account)
        return out.SetNumber(static_cast<int32_t>(accid));
    out.SetUtf8(TextOf(account->main.name));
}

void PutClock(FormattedText& out, const MarketTimer::ClockText& text)
{
    out.SetLatin1(text.View());
}

// "B", "BC", "S", "SS", or the language texts of "buy" and "sell" when there are.
void PutSide(FormattedText& out, const itemOrder& order)
{
    // A language text replaces the short forms as well: a sale and a short sale then read alike
    // here, and the short marker column tells them apart.
    const std::string lang = GetLangText(order.IsBuy() ? "buy" : "sell");
    if (!lang.empty())
        return out.SetUtf8(lang);
    if (order.IsBuy())
        return out.SetLatin1(order.IsShort() ? "BC" : "B");
    out.SetLatin1(order.IsShort() ? "SS" : "S");
}

void PutShortMarker(FormattedText& out, const itemOrder& order)
{
    if (!order.IsShort())
        return out.SetLatin1("");
    out.SetLatin1(order.IsBuy() ? "C" : "Y");
}

void PutType(FormattedText& out, const itemOrder& order)
{
    if (!order.IsStop())
        return out.SetLatin1(order.IsMarket() ? "M" : "L");
    // Stops that are not market orders leave here, so the trailing and range forms below apply to
    // market stops only.
    if (!order.IsMarket()) {
        out.SetLatin1("SL:");
        return AppendPrice(out, order.stopprice);
    }
    // IsTrailing gets the address of unit; the amount form below is used for anything but '%'.
    char unit = '$';
    if (order.IsTrailing(&unit)) {
        if (unit == '%') {
            out.SetLatin1("TM:");
            // The percentage is held as a fraction in stopprice: 0.02 gives "TM:2%". The amount
            // form takes trailprice instead.
            AppendPrice(out, order.stopprice * 100);
            return AppendChars(out, "%");
        }
        out.SetLatin1("TM:$");
        return AppendPrice(out, order.trailprice);
    }
    if (order.IsRange()) {
        out.SetLatin1("RM:");
        // The two sides hold the prices in opposite fields. A buy with trailprice 10 and stopprice
        // 12 reads "RM:10/12"; a sell reads the same with stopprice 10 and trailprice 12.
        AppendPrice(out, order.IsBuy() ? order.trailprice : order.stopprice);
        AppendChars(out, "/");
        return AppendPrice(out, order.IsBuy() ? order.stopprice : order.trailprice);
    }
    out.SetLatin1("SM:");
    AppendPrice(out, order.stopprice);
}

void PutRangeKind(FormattedText& out, const itemOrder& order)
{
    // Compared as signed, so a value with the top bit set counts as no range order, just as 0
    // does.
    if (static_cast<int32_t>(order.rangeKind) <= 0)
        return out.SetLatin1("NonRangeOrder");
    if (order.rangeKind & itemOrder::kRangeCover)
        return out.SetLatin1((order.rangeKind & itemOrder::kRangeLossSide) ? "CoverOrder|Loss" : "CoverOrder|Profit");
    out.SetLatin1("RangeOrder");
}

void PutRangeStatus(FormattedText& out, const itemOrder& order)
{
    // Cover orders have a range kind but no covered state of their own, so their cell stays empty.
    if (static_cast<int32_t>(order.rangeKind) <= 0 || (order.rangeKind & itemOrder::kRangeCover))
        return out.SetLatin1("");
    switch (order.rangeStatus) {
    case 0:
        return out.SetLatin1("NoneCovered");
    case 1:
        return out.SetLatin1("PartialCovered");
    case 3:
        return out.SetLatin1("TotalCovered");
    // The value 2 has no text and ends here with the other unlisted ones.
    default:
        return out.SetLatin1("");
    }
}

} // namespace

// Each path sets size, so one FormattedText can be used again for cell after cell without being
// reset.
void FormatCell(const itemOrder& order, int column, FormattedText& out)
{
    switch (static_cast<Column>(column)) {
    case kCancel:
        return out.SetLatin1("X");
    case kStatus:
        return PutStatus(out, order);
    case kSymbol:
        return PutField(out, order.secsym);
    case kSide:
        return PutSide(out, order);
    case kQty:
        return out.SetNumber(order.qty);
    case kOpen:
        return out.SetNumber(order.lvsqty);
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
        return out.SetUtf8(order.GetTIFText());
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
        return out.SetPrice(order.highPrice);
    case kLowPrice:
        return out.SetPrice(order.lowPrice);
    case kCoverQty:
        // Shown signed, as is the cover id below: a stored 4294967295 reads "-1".
        return out.SetNumber(static_cast<int32_t>(order.coverQty));
    case kCoverId:
        return out.SetNumber(static_cast<int32_t>(order.coverOrderId));
    case kCount:
        break;
    }
    // Reached for kCount and for numbers outside the enum, which give an empty text.
    out.SetText({});
}

QString CellText(const itemOrder& order, int column)
{
    FormattedText out;
    FormatCell(order, column, out);
    return out.ToQString();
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
    // Compares bytes, not values: 0.0 and -0.0 differ, and so do equal names with different bytes
    // after the terminator. Such a difference only costs a needless formatting, while equal bytes
    // always give equal text.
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
        // The exclusive or leaves the bits that differ, and the mask keeps buy and short, so a
        // change in another status bit does not rewrite these two columns.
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
        // The kind is compared as well, because PutRangeStatus empties the cell for orders without
        // a range and for cover orders.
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
    // An unknown column counts as changed, which leads to formatting rather than to an old text
    // being kept.
    return false;
}

} // namespace ordertab
