#include "client/trading/basket/BasketFile.h"

#include "client/trading/OrderPrice.h"
#include "core/Globalization.h"
#include "core/text/FileLineProblems.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The smallest limit price a line shows; below it the price cell is one blank.
constexpr double kSmallestPrice = 0.00001;

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

constexpr size_t kMaxNumber = 64, kMaxTypeCode = 40;

// The whole field as a decimal number; nothing for any other text. Files written before
// the writer wrote plain decimals hold exponents where C's "%g" put them ("5E-05",
// "1E+06"): such a text reads too, but only as "%g" writes its number (a typed "1e3" is
// no price) and when its number written again fits a field.
bool ReadNumber(std::string_view field, double& value)
{
    if (field.empty() || field.size() > kMaxNumber)
        return false;
    std::optional<double> number = PlainDecimal(field);
    if (!number) {
        double older = 0;
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, older, std::chars_format::scientific);
        if (error != std::errc() || stop != end || !std::isfinite(older))
            return false;
        char written[32];
        const int length = std::snprintf(written, sizeof written, "%g", older);
        // Written again it must fit a field, or the saved line would not read back.
        if (!EqualNoCase(std::string_view(written, static_cast<size_t>(length)), field) ||
            DecimalText(older).size() > kMaxNumber)
            return false;
        number = older;
    }
    value = *number;
    return true;
}

bool ReadQuantity(std::string_view field, int32_t& value)
{
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    const std::optional<int64_t> number = PlainWhole(field);
    if (field.empty() || field.front() < '0' || field.front() > '9' || !number ||
        !InRange(OrderField::BasketShares, static_cast<double>(*number)))
        return false;
    value = static_cast<int32_t>(*number);
    return true;
}

// A time in force as the writer writes it (a word of the time-in-force list, or minutes
// as "N M") or as a user types it ("N", "NMIN", "NSEC"). False for any other text,
// which would otherwise be taken for IOC.
bool ReadTimeInForce(std::string_view field, itemOrder& order)
{
    const size_t digits = static_cast<size_t>(
        std::find_if(field.begin(), field.end(), [](char c) { return c < '0' || c > '9'; }) - field.begin());
    if (digits == 0)
        return order.SetTIFText(field) && order.GetTIFText() == field;
    std::string_view unit = field.substr(digits);
    if (!unit.empty() && unit.front() == ' ')
        unit.remove_prefix(1);
    if (digits > 9 || !(unit.empty() || unit == "M" || unit == "MIN" || unit == "SEC"))
        return false;
    return order.SetTIFText(std::string(field.substr(0, digits)) + (unit == "SEC" ? "SEC" : "")) != 0;
}

// A clock as the basket's Time cell shows one ("09:30:00", "09:30:00 AM"); a file cut
// into columns keeps only its "09:30:00".
bool IsClockText(std::string_view field)
{
    const auto digit = [&field](size_t at) { return field[at] >= '0' && field[at] <= '9'; };
    if (field.size() != 8 && !(field.size() == 11 && field[8] == ' ' && (field[9] == 'A' || field[9] == 'P') &&
                               field[10] == 'M'))
        return false;
    return digit(0) && digit(1) && field[2] == ':' && digit(3) && digit(4) && field[5] == ':' && digit(6) && digit(7);
}

// The side of a B/S cell: the codes, and the words the grid may have shown for them.
std::string SideCodeOf(std::string_view field)
{
    if (field == "B" || field == "S" || field == "SS")
        return std::string(field);
    const struct
    {
        const char* key;
        const char* word;
        const char* code;
    } sides[] = {{"buy", "BUY", "B"}, {"sell", "SELL", "S"}, {"short", "SHORT", "SS"}};
    for (const auto& side : sides) {
        const std::string text = UpperAscii(Trim(GetLangText(side.key)));
        if (field == side.word || (!text.empty() && field == text))
            return side.code;
    }
    return std::string(field);
}

// The account field: the name alone (the user's own link) or the login and the name
// joined by a colon, either way round; only links the user may trade through count.
bool SetAccountField(itemOrder& order, std::string_view field)
{
    if (field.empty())
        return false;
    for (const AccountChoice& choice : GetAccountChoices().entries) {
        const itemAccount* account = FindAccount(choice.accountId);
        const itemAcctLink* link = FindAcctLink(choice.traderId, choice.accountId);
        if (!account || !account->IsOpen() || !link || !link->CanTrade())
            continue;
        const std::string name(TextOf(account->main.name));
        bool match = choice.traderId == CurrentTrader.id && EqualNoCase(field, name);
        if (!match) {
            std::string login;
            if (GetTraderLoginText(choice.traderId, login))
                match = EqualNoCase(field, login + ":" + name) || EqualNoCase(field, name + ":" + login);
        }
        if (match) {
            order.accid = choice.accountId;
            order.trid = choice.traderId;
            return true;
        }
    }
    return false;
}

// A fixed-column line as its fields joined by commas: each column cut whole, after
// the line is padded to its full width.
std::string FixedToSeparated(std::string_view line)
{
    std::string padded(line.substr(0, BasketFile::kLineWidth));
    padded.resize(BasketFile::kLineWidth, ' ');
    std::string out;
    size_t start = 1;
    for (const BasketFile::Column& column : BasketFile::Columns()) {
        if (start > 1)
            out += ',';
        out += padded.substr(start, column.width);
        start += column.width;
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(separator, start);
        fields.push_back(Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

int Refuse(std::string& errors, const char* prefix, const std::string& line)
{
    errors += prefix;
    errors += line;
    errors += '\n';
    return 0;
}

// A NUL byte would end the field early once it is copied into the order.
bool HasNul(std::string_view field)
{
    return field.find('\0') != std::string_view::npos;
}

} // namespace

const std::array<BasketFile::Column, BasketFile::kColumns>& BasketFile::Columns()
{
    static const std::array<Column, kColumns> columns{{{"Ord Stat", 10},
                                                       {"Edit", 5},
                                                       {"Symbol", 10},
                                                       {"B/S", 4},
                                                       {"Qty", 8},
                                                       {"Open", 8},
                                                       {"Price", 10},
                                                       {"Route", 6},
                                                       {"L/M", 13},
                                                       {"TIF", 6},
                                                       {"Broker", 7},
                                                       {"Account", 20},
                                                       {"Time", 9},
                                                       {"Token", 16},
                                                       {"HiRange", 10},
                                                       {"LoRange", 10}}};
    return columns;
}

std::string BasketFile::Header()
{
    std::string header = "#";
    for (const Column& column : Columns()) {
        std::string title = column.title;
        title.resize(column.width, ' ');
        header += title;
    }
    return header;
}

std::string BasketFile::DataLine(const Cells& cells)
{
    // The order status, which a reader ignores, and the time, whose clock is read without
    // the "AM" or "PM" it may be cut to, may be cut; any other cell too wide for its column
    // makes the line a separated one.
    constexpr bool kRead[kColumns] = {false, true, true, true, true, true,  true, true,
                                      true,  true, true, true, false, true, true, true};
    bool fits = true;
    for (int col = 0; col < kColumns; ++col) {
        const std::string& cell = cells[col];
        if ((kRead[col] && static_cast<int>(cell.size()) > Columns()[col].width) ||
            cell.find_first_of(kSeparators) != std::string::npos)
            fits = false;
    }
    std::string line = " ";
    for (int col = 0; col < kColumns; ++col) {
        std::string cell = cells[col];
        if (fits) {
            cell.resize(static_cast<size_t>(Columns()[col].width), ' ');
        } else {
            std::replace_if(cell.begin(), cell.end(), [](char c) { return kSeparators.find(c) != std::string_view::npos; }, ' ');
            if (col > 0)
                line += ',';
        }
        line += cell;
    }
    return line;
}

BasketFile::ReadResult BasketFile::Read(std::string_view content, std::string_view fileName)
{
    ReadResult result;
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < content.size() && lines.size() <= kMaxLines) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) {
        result.isBasket = true;
        return result;
    }
    if (lines.front().empty() || lines.front().front() != '#' || lines.front() != Header())
        return result;
    result.isBasket = true;
    std::string errors = "Error Line:\n";
    const size_t initial = errors.size();
    for (size_t i = 1; i < lines.size(); ++i) {
        itemOrder order;
        const size_t entry = errors.size();
        if (ParseLine(order, lines[i], errors)) {
            result.orders.push_back(order);
            continue;
        }
        errors.insert(entry, std::string(fileName) + ", line " + std::to_string(i + 1) + ": ");
    }
    if (errors.size() > initial)
        result.errors = std::move(errors);
    return result;
}

int BasketFile::ParseLine(itemOrder& order, std::string_view line, std::string& errors)
{
    order.Init();
    order.status |= itemOrder::kOpen;
    order.tmforce = -1;

    std::string text;
    if (line.find_first_of(kSeparators) == std::string_view::npos)
        text = FixedToSeparated(line);
    else
        text = std::string(line.substr(0, kMaxParsedLine + 1));
    text = UpperAscii(text);
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    // The separators may be mixed; but a line that uses ';', '|' or TAB keeps a comma
    // between two digits inside its field: a decimal comma or a grouped number ("9,5",
    // "13,400") refuses its own field, never moves the fields after it into the places of
    // others (a line that also leaves a field out would otherwise read them all).
    const char separator = text.find_first_of(";|\t") == std::string::npos ? ',' : ';';
    std::string fieldsText = text;
    if (separator == ';') {
        const auto digit = [&fieldsText](size_t at) {
            return at < fieldsText.size() && fieldsText[at] >= '0' && fieldsText[at] <= '9';
        };
        for (size_t at = 0; at < fieldsText.size(); ++at) {
            const char c = fieldsText[at];
            if (c == '|' || c == '\t' || (c == ',' && !(at > 0 && digit(at - 1) && digit(at + 1))))
                fieldsText[at] = ';';
        }
    }
    // An error entry shows the line with its separators as commas.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == ';' || c == '|' || c == '\t'; }, ',');
    if (text.size() > kMaxParsedLine)
        return Refuse(errors, "Too long:", text);

    std::vector<std::string_view> f = SplitFields(fieldsText, separator);
    // A field more is a number written with a group separator ("1,000") or a field too many.
    constexpr size_t kFields = kColumns;
    if (const size_t count = FieldsOfLine(fieldsText, separator); count > kFields)
        return Refuse(errors,
                      ("Fields wrong! " + std::to_string(count) + " fields; a line holds " + std::to_string(kFields) + ":")
                          .c_str(),
                      text);
    f.resize(std::max(f.size(), kFields));
    if (f[1] != "EDIT")
        return Refuse(errors, "No New Order:", text);
    if (f[2].empty() || f[2].size() > 9 || HasNul(f[2]))
        return Refuse(errors, "Symbol wrong!:", text);
    CopyText(order.secsym, f[2]);
    if (!order.SetSideCode(SideCodeOf(f[3])))
        return Refuse(errors, "B/S wrong!:", text);
    if (!ReadQuantity(f[4], order.qty))
        return Refuse(errors, "Qty wrong!:", text);
    // The writer writes a line not yet sent with no open shares: a line that left this
    // column out, or whose quantity was grouped ("1,000"), has another field here.
    if (!f[5].empty() && f[5] != "0")
        return Refuse(errors, "Open wrong!:", text);
    double price = 0;
    if (!f[6].empty() && (!ReadNumber(f[6], price) || price < 0))
        return Refuse(errors, "Price wrong!:", text);
    // A price given must be a price; an empty or zero one is a market line's. Below the
    // smallest price the basket writes (LineTexts) it would come back as a market line's.
    if (price != 0 && (price < kSmallestPrice || !InRange(OrderField::Price, price)))
        return Refuse(errors, "Price wrong!:", text);
    order.price = price;
    if (f[7].size() < 2 || f[7].size() > 4 || HasNul(f[7]))
        return Refuse(errors, "Route wrong!:", text);
    CopyText(order.route, f[7]);
    // The code as the basket writes it again must fit the field too.
    if (f[8].empty() || f[8].size() > kMaxTypeCode || HasNul(f[8]) ||
        !order.SetTypeCode(std::string(f[8]).c_str(), true) || order.GetTypeCode(true).size() > kMaxTypeCode)
        return Refuse(errors, "Type wrong!:", text);
    // A limit or stop-limit line needs its limit price, as in the entry dialog.
    if (const std::string refusal = OrderPrice::Refusal(order); !refusal.empty())
        return Refuse(errors, ("Price wrong! " + refusal + ":").c_str(), text);
    if (!f[9].empty() && !ReadTimeInForce(f[9], order))
        return Refuse(errors, "TIF wrong!:", text);
    if (f[10].size() == 1 || f[10].size() > 4 || HasNul(f[10]))
        return Refuse(errors, "Broker wrong!:", text);
    CopyText(order.bkrsym, f[10]);
    if (!SetAccountField(order, f[11]))
        return Refuse(errors, "Trader:Account wrong!:", text);
    // A line not yet sent shows the time it was made and no token.
    if (!f[12].empty() && !IsClockText(f[12]))
        return Refuse(errors, "Time wrong!:", text);
    if (!f[13].empty())
        return Refuse(errors, "Token wrong!:", text);

    order.c_date = order.m_date = static_cast<uint32_t>(GetMarketTimer().Now());
    double high = 0, low = 0;
    if ((!f[14].empty() && !ReadNumber(f[14], high)) || (!f[15].empty() && !ReadNumber(f[15], low)))
        return Refuse(errors, "Price wrong!:", text);
    // A range given is checked as the trading window checks one.
    if (high != 0 || low != 0) {
        if (const std::string refusal = OrderPrice::RangeRefusal(high, low); !refusal.empty())
            return Refuse(errors, ("Range wrong! " + refusal + ":").c_str(), text);
        order.SetImplementRange(true);
    }
    order.highPrice = high;
    order.lowPrice = low;
    return 1;
}

std::string BasketFile::SideText(std::string_view code)
{
    if (code.empty())
        return {};
    const char* key = code == "B" ? "buy" : code == "S" ? "sell" : "short";
    const std::string text = GetLangText(key);
    return text.empty() ? std::string(code) : text;
}

BasketFile::Cells BasketFile::LineTexts(const itemOrder& order, std::string_view state)
{
    Cells cells;
    if (state != "EDIT") {
        const std::string status = order.GetStatusText();
        const std::string translated = TranslateStatusText(status);
        cells[0] = translated.empty() ? status : translated;
    }
    cells[1] = std::string(state);
    cells[2] = std::string(TextOf(order.secsym));
    cells[3] = SideText(order.GetSideCode());
    cells[4] = std::to_string(order.qty);
    cells[5] = std::to_string(order.lvsqty);
    cells[6] = order.price < kSmallestPrice ? std::string(" ") : DecimalText(order.price);
    cells[7] = std::string(TextOf(order.route));
    cells[8] = order.GetTypeCode(true);
    cells[9] = order.GetTIFText();
    cells[10] = std::string(TextOf(order.bkrsym));
    if (const itemAcctLink* link = FindAcctLink(order.trid, order.accid))
        GetAcctLinkText(*link, cells[11]);
    cells[12] = GetMarketTimer().FormatTime(static_cast<std::time_t>(order.c_date));
    cells[13] = std::string(TextOf(order.token));
    cells[14] = DecimalText(order.highPrice);
    cells[15] = DecimalText(order.lowPrice);
    return cells;
}
