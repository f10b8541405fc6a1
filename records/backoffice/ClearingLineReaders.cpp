/*
 * Turns one line of a clearing firm's position file into a ClearingPosition and says what kind of
 * line it was: position, title, skipped, refused or of the wrong file. ReadClearingLine picks the
 * reader of the layout. The reader cuts the line into fields, reads the numbers through
 * PositionIntOf and PositionNumberOf, which note problems in the record, and mostly lets
 * PositionLineFinished judge those notes. A last check on the number of fields can still refuse
 * the line. The notes are not reset here, so each line needs a fresh ClearingPosition.
 */
#include "records/backoffice/ClearingLineReaders.h"

#include "core/text/FileLineProblems.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// A fixed list instead of isspace, so the result depends on no locale and any char value may be
// passed.
bool IsPositionLineBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view PositionRightTrimmed(std::string_view text)
{
    while (!text.empty() && IsPositionLineBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void PositionRightTrim(std::string& text)
{
    text.resize(PositionRightTrimmed(text).size());
}

std::string_view PositionTrimmed(std::string_view text)
{
    text = PositionRightTrimmed(text);
    while (!text.empty() && IsPositionLineBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// Characters at `at`, length `count`, as far as the line holds them.
std::string_view PositionMid(std::string_view line, size_t at, size_t count)
{
    // substr throws when the start lies past the end, so a short line must be caught here; it then
    // reads as an empty field.
    if (at >= line.size())
        return {};
    return line.substr(at, count);
}

// The fields of a separated line, in order, as far as any reader looks (the bar
// layout's field 90 is the last one read).
class PositionLineFields
{
public:
    static constexpr size_t kFieldsRead = 91;

    // The fields are views into the line, which must outlive this object. A line without the
    // separator is one field, and a separator at the end adds an empty one. What follows field 90
    // is dropped, so Count cannot show that a line is too long.
    PositionLineFields(std::string_view line, char separator)
    {
        size_t start = 0;
        while (m_count < kFieldsRead) {
            const size_t end = line.find(separator, start);
            if (end == std::string_view::npos) {
                m_fields[m_count++] = line.substr(start);
                return;
            }
            m_fields[m_count++] = line.substr(start, end - start);
            start = end + 1;
        }
    }
    // A field the line does not have reads as empty, and the number readers turn that into 0. A
    // short line is therefore not refused for its length.
    std::string_view operator[](size_t index) const { return index < m_count ? m_fields[index] : std::string_view(); }
    // The fields read, at most kFieldsRead.
    size_t Count() const { return m_count; }

private:
    std::array<std::string_view, kFieldsRead> m_fields;
    size_t m_count = 0;
};

// The first field of a line that does not read or fit refuses it.
void PositionRefuse(ClearingPosition& out, const char* field, std::string why)
{
    // Only the first reason is kept, so the order in which a reader takes its fields decides which
    // one the user is told about.
    if (!out.refusedWhy.empty())
        return;
    out.refusedField = field;
    out.refusedWhy = std::move(why);
}

bool HasDigit(std::string_view text)
{
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// The first steps of a number field: an empty field reads as 0, a text without a digit
// reads as 0 and is kept as the line's word (a title line's); true when the field holds
// digits and is read as a number.
bool PositionNumberField(std::string_view text, const char* field, std::string why, ClearingPosition& out)
{
    if (PositionTrimmed(text).empty())
        return false;
    if (!HasDigit(text)) {
        // The first word is only remembered, not refused yet, because whether it is an error
        // depends on the fields still to come. PositionLineFinished decides.
        if (!out.wordField) {
            out.wordField = field;
            out.wordWhy = std::move(why);
        }
        return false;
    }
    // Counted even when the number is then refused: one field with digits is enough to make the
    // line no title line.
    ++out.numbersRead;
    if (!why.empty())
        PositionRefuse(out, field, std::move(why));
    return true;
}

// The whole number a field holds, within 32 bits (see PositionNumberField).
int32_t PositionIntOf(std::string_view text, const char* field, ClearingPosition& out)
{
    int64_t value = 0;
    std::string why = WholeFieldProblem(text, INT32_MIN, INT32_MAX, value);
    return PositionNumberField(text, field, std::move(why), out) ? static_cast<int32_t>(value) : 0;
}

double PositionNumberOf(std::string_view text, const char* field, ClearingPosition& out)
{
    double value = 0;
    std::string why =
        DecimalFieldProblem(text, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), value);
    return PositionNumberField(text, field, std::move(why), out) ? value : 0;
}

// A line whose number fields hold words and no number.
bool PositionTitleLine(const ClearingPosition& out)
{
    // "Account,Symbol,Side,Type,Quantity,Price" is a title line. A line whose number fields are
    // all empty is not one, since no word was noted, and goes on as a position with zeros.
    return out.refusedWhy.empty() && out.wordField && out.numbersRead == 0;
}

int32_t PositionNegated(int32_t value)
{
    // -INT32_MIN does not fit 32 bits and would overflow, so it becomes the largest value.
    return value == INT32_MIN ? INT32_MAX : -value;
}

std::string StrikeOneDecimal(double value)
{
    // The largest double has 309 digits before the point; with sign, point and one decimal that
    // still fits.
    char text[400];
    std::snprintf(text, sizeof text, "%0.1f", value);
    return text;
}

std::string PositionReplacedAll(const std::string& text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position without moving on, so the loop below would not
    // end.
    if (from.empty())
        return text;
    std::string replaced;
    size_t start = 0;
    // The search goes on behind each match in the source text, so inserted text is not searched
    // again.
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
        replaced.append(text, start, at - start).append(to);
    return replaced.append(text, start);
}

// The result of a line that is a position: refused when a field did not read or does not
// fit a record.
int PositionLineFinished(ClearingPosition& out)
{
    // The title test must come first, or the next step would refuse each title line for its words.
    // The length checks come last, so a number problem is reported before a long account or
    // symbol.
    if (PositionTitleLine(out))
        return kLineTitle;
    // A word beside numbers is no number of a title line.
    if (out.wordField)
        PositionRefuse(out, out.wordField, out.wordWhy);
    if (out.account.size() > ClearingPosition::kMaxAccount)
        PositionRefuse(out, "Account", "over " + std::to_string(ClearingPosition::kMaxAccount) + " characters");
    if (out.symbol.size() > ClearingPosition::kMaxSymbol)
        PositionRefuse(out, "Symbol", "over " + std::to_string(ClearingPosition::kMaxSymbol) + " characters");
    return out.refusedWhy.empty() ? kLinePosition : kLineRefused;
}

bool PositionAccountKnown(const ClearingReadContext& context, std::string_view account)
{
    // Without a callback no account is known, and the readers that ask then skip their positions.
    return context.accountKnown && context.accountKnown(account);
}

// Reads the two comma layouts that share account, type and symbol but not the rest: the wide one
// has quantity and price one field further on. Field 5 tells them apart. With "1234" there the
// line is of the wrong file for the wide layout and fine for the narrow one; with "AB" it is the
// other way round. An empty field 5 passes as wide and fails as narrow.
int ReadCommaWithFieldFiveTest(std::string_view line, ClearingPosition& out, bool wide)
{
    const PositionLineFields fields(line, ',');
    out.account = fields[1];
    out.symbol = PositionRightTrimmed(fields[4]);
    out.type = PositionIntOf(fields[2], "Type", out);
    out.quantity = PositionIntOf(fields[wide ? 7 : 6], "Quantity", out);
    out.price = PositionNumberOf(fields[wide ? 10 : 9], "Price", out);
    // A title line says nothing of the file's kind.
    if (PositionTitleLine(out))
        return kLineTitle;
    // This test runs before PositionLineFinished, so a line of the other file is reported as such
    // and not as a line with bad numbers.
    std::string_view test = fields[5];
    while (!test.empty() && test.front() == ' ')
        test.remove_prefix(1);
    if (wide) {
        // The casts matter because isdigit is undefined for negative char values. The size is
        // checked first, so that no character past the field is read.
        const bool fourDigits = test.size() >= 4 && std::isdigit(static_cast<unsigned char>(test[0])) &&
                                std::isdigit(static_cast<unsigned char>(test[1])) &&
                                std::isdigit(static_cast<unsigned char>(test[2])) &&
                                std::isdigit(static_cast<unsigned char>(test[3]));
        if (fourDigits)
            return kLineWrongFile;
    } else {
        const bool numeric = !test.empty() && (std::isdigit(static_cast<unsigned char>(test[0])) ||
                                               test[0] == '+' || test[0] == '-' || test[0] == '.');
        if (!numeric)
            return kLineWrongFile;
    }
    return PositionLineFinished(out);
}

int BarLayoutType(std::string_view suffix)
{
    if (suffix == "1109")
        return 1;
    if (suffix == "0409" || suffix == "1209")
        return 2;
    if (suffix == "1309")
        return 3;
    return 0;
}

} // namespace

std::string_view OptionMonthCodes::Letter(std::string_view month, std::string_view kind) const
{
    static constexpr const char* kMonths[12] = {"01", "02", "03", "04", "05", "06",
                                                "07", "08", "09", "10", "11", "12"};
    static constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const int kindIndex = EqualNoCase(kind, "C") ? 0 : EqualNoCase(kind, "P") ? 1 : -1;
    if (kindIndex < 0)
        return {};
    // The month must be two digits as in the table. Calls take A to L and puts M to X: month "03"
    // gives "C" for a call and, at index 12 + 2, "O" for a put. The view points into a constant,
    // so it stays valid after the call.
    for (int m = 0; m < 12; ++m)
        if (EqualNoCase(month, kMonths[m]))
            return std::string_view(kLetters + kindIndex * 12 + m, 1);
    return {};
}

int ReadCommaLine(std::string_view line, const ClearingReadContext&, ClearingPosition& out)
{
    // A line without a comma, a blank one for instance, is passed over and not read as a position
    // of zeros.
    if (line.find(',') == std::string_view::npos)
        return kLineSkipped;
    const PositionLineFields fields(line, ',');
    out.symbol = PositionRightTrimmed(fields[1]);
    out.account = fields[0];
    out.type = PositionIntOf(fields[3], "Type", out);
    out.quantity = PositionIntOf(fields[4], "Quantity", out);
    out.price = PositionNumberOf(fields[5], "Price", out);
    return PositionLineFinished(out);
}

int ReadCommaWideLine(std::string_view line, const ClearingReadContext&, ClearingPosition& out)
{
    return ReadCommaWithFieldFiveTest(line, out, true);
}

int ReadCommaNarrowLine(std::string_view line, const ClearingReadContext&, ClearingPosition& out)
{
    return ReadCommaWithFieldFiveTest(line, out, false);
}

int ReadBarLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out)
{
    const PositionLineFields fields(line, '|');
    if (fields[1] != "D")
        return kLineSkipped;
    const std::string_view holder = PositionTrimmed(fields[3]);
    // Account and type share one field: "00121109" gives account "0012" and, from the last four
    // characters "1109", type 1. A suffix that BarLayoutType does not list gives type 0.
    out.account = holder.substr(0, 4);
    out.type = BarLayoutType(holder.size() > 4 ? holder.substr(holder.size() - 4) : holder);
    out.symbol = PositionTrimmed(fields[16]);
    out.quantity = PositionIntOf(fields[73], "Quantity", out);
    out.price = PositionNumberOf(fields[90], "Price", out);

    std::string kind;
    for (char c : fields[62])
        if (c != ' ' && c != '\t')
            kind += c;
    // A kind in field 62 marks an option, and its symbol is built anew from the parts. Root "XYZ",
    // year "2026", month "03", kind "C", "20" in field 60 and strike 50 give "+XYZ\26C20\50.0".
    if (!kind.empty()) {
        const std::string_view yearField = fields[58];
        const std::string_view year = yearField.size() > 2 ? yearField.substr(yearField.size() - 2) : yearField;
        const std::string_view letter = context.months.Letter(fields[59], kind);
        out.symbol = "+" + out.symbol + "\\" + std::string(year) + std::string(letter) + std::string(fields[60]) +
                     "\\" + StrikeOneDecimal(PositionNumberOf(fields[61], "Strike", out));
    }
    PositionRightTrim(out.symbol);
    return PositionLineFinished(out);
}

int ReadFixedWidthLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out)
{
    // The length makes the direct read of column 57 below valid. The price may run one column past
    // a line of 202, which PositionMid cuts off.
    if (line.size() < 202)
        return kLineSkipped;
    out.account = PositionMid(line, 9, 8);
    out.type = PositionIntOf(PositionMid(line, 19, 1), "Type", out);
    out.symbol = PositionTrimmed(PositionMid(line, 165, 7));
    const char sign = line[57];
    out.quantity = PositionIntOf(PositionMid(line, 58, 13), "Quantity", out);
    // The sign stands in a column of its own, so the quantity was read without it. Type 5 with a
    // minus and quantity 100 becomes type 3 with -100, while types 1 and 2 keep their type and
    // only turn the quantity. For other types the sign changes nothing.
    if (out.type == 5 && sign == '-') {
        out.type = 3;
        out.quantity = PositionNegated(out.quantity);
    } else if ((out.type == 1 || out.type == 2) && sign == '-') {
        out.quantity = PositionNegated(out.quantity);
    }
    out.price = PositionNumberOf(PositionMid(line, 192, 11), "Price", out);

    const std::string_view kindText = PositionMid(line, 72, 5);
    // The blanks belong to the test, as the column is five wide. For an option the symbol taken
    // above is replaced.
    if (EqualNoCase(kindText, "CALL ") || EqualNoCase(kindText, "PUT  ")) {
        const std::string_view kind = kindText.substr(0, 1);
        const std::string plusRoot = "+" + std::string(PositionMid(line, 77, 6));
        const std::string root(PositionTrimmed(plusRoot));
        const std::string_view letter = context.months.Letter(PositionMid(line, 84, 2), kind);
        const double strike = PositionNumberOf(PositionMid(line, 93, 9), "Strike", out);
        // The date columns hold month, day and year, with one column between them, but the symbol
        // wants year, month letter and day. A put on "XYZ" with "03/20/26" and strike 50 gives
        // "+XYZ\26O20\50.0".
        out.symbol = root + "\\" + std::string(PositionMid(line, 90, 2)) + std::string(letter) +
                     std::string(PositionMid(line, 87, 2)) + "\\" + StrikeOneDecimal(strike);
    }
    PositionRightTrim(out.symbol);
    return PositionLineFinished(out);
}

int ReadSemicolonOsiLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out)
{
    const PositionLineFields fields(line, ';');
    if (fields[0] != "POSITION")
        return kLineWrongFile;
    out.account = fields[4];
    out.type = PositionIntOf(fields[5], "Type", out);
    if (!out.refusedWhy.empty())
        return kLineRefused;
    // Type 0, which an empty field gives too, is passed over. A word also reads as 0 but must go
    // on, so that PositionLineFinished can call the line a title or refuse it.
    if (out.type == 0 && !out.wordField)
        return kLineSkipped;
    std::string symbol = PositionReplacedAll(std::string(fields[7]), "p", "-");
    // "/WS" must be replaced before the single "/", or "XYZ/WS" would become "XYZ.WS" and not
    // "XYZ+". "XYZ/B" becomes "XYZ.B".
    symbol = PositionReplacedAll(std::move(symbol), "/WS", "+");
    symbol = PositionReplacedAll(std::move(symbol), "/", ".");
    out.quantity = PositionIntOf(fields[10], "Quantity", out);
    out.price = PositionNumberOf(fields[9], "Price", out);
    // From 24 characters on the symbol is taken for an option and gets the plus that leads it into
    // the block below.
    if (symbol.size() >= 24 && symbol.front() != '+')
        symbol.insert(0, "+");
    if (!symbol.empty() && symbol.front() == '+') {
        // Quantity and price were read before this, so a long symbol is skipped only if both of
        // them were sound; otherwise the line is still refused.
        if (symbol.size() > 26)
            return out.refusedWhy.empty() ? kLineSkipped : kLineRefused;
        std::string_view pieces[3];
        std::string_view rest = symbol;
        // Splits at runs of blanks into root, date with kind, and strike. Missing parts stay
        // empty.
        for (auto& piece : pieces) {
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            const size_t end = rest.find(' ');
            piece = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        }
        const std::string_view date = pieces[1];
        const std::string_view kind = date.empty() ? std::string_view() : date.substr(date.size() - 1);
        const std::string_view letter = context.months.Letter(PositionMid(date, 4, 2), kind);
        std::string strike = FormatFixed(PositionNumberOf(pieces[2], "Strike", out), 3);
        if (strike.find('.') == std::string::npos)
            strike += ".0";
        // The date part is year, month, day and a closing kind letter. "+XYZ 20260320C 52.125"
        // gives "+XYZ\26C20\52.125"; the plus comes along with the root.
        symbol = std::string(pieces[0]) + "\\" + std::string(PositionMid(date, 2, 2)) + std::string(letter) +
                 std::string(PositionMid(date, 6, 2)) + "\\" + strike;
    }
    PositionRightTrim(symbol);
    out.symbol = std::move(symbol);
    const int result = PositionLineFinished(out);
    if (result != kLinePosition)
        return result;
    // Asked last, so a line with a bad number is refused even when its account is unknown.
    return PositionAccountKnown(context, out.account) ? kLinePosition : kLineSkipped;
}

// Reads the same fields as ReadSemicolonOsiLine but keeps the symbol as written apart from blanks
// at its end, takes type 0 as well and does not ask whether the account is known.
int ReadSemicolonLine(std::string_view line, const ClearingReadContext&, ClearingPosition& out)
{
    const PositionLineFields fields(line, ';');
    if (fields[0] != "POSITION")
        return kLineWrongFile;
    out.account = fields[4];
    out.symbol = PositionRightTrimmed(fields[7]);
    out.type = PositionIntOf(fields[5], "Type", out);
    out.quantity = PositionIntOf(fields[10], "Quantity", out);
    out.price = PositionNumberOf(fields[9], "Price", out);
    return PositionLineFinished(out);
}

int ReadSavedLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out)
{
    const PositionLineFields fields(line, ',');
    // Each line has to start with a whole number of at least 1. Anything else, a line of column
    // names too, makes it the wrong file before a number field is read.
    if (PlainWhole(fields[0]).value_or(0) < 1)
        return kLineWrongFile;
    out.account = fields[2];
    // True only when the account starts with "TR". Such a line is skipped before its numbers are
    // read, so a bad number in it is not reported.
    if (out.account.rfind("TR", 0) == 0)
        return kLineSkipped;
    out.symbol = fields[3];
    out.type = PositionIntOf(fields[4], "Type", out);
    out.quantity = PositionIntOf(fields[7], "Quantity", out);
    out.price = PositionNumberOf(fields[8], "Price", out);
    const int result = PositionLineFinished(out);
    if (result != kLinePosition)
        return result;
    return PositionAccountKnown(context, out.account) ? kLinePosition : kLineSkipped;
}

namespace {

int ReadLayoutLine(ClearingLayout layout, std::string_view line, const ClearingReadContext& context,
                   ClearingPosition& out)
{
    switch (layout) {
    case ClearingLayout::Comma: return ReadCommaLine(line, context, out);
    case ClearingLayout::CommaWide: return ReadCommaWideLine(line, context, out);
    case ClearingLayout::CommaNarrow: return ReadCommaNarrowLine(line, context, out);
    case ClearingLayout::Bar: return ReadBarLine(line, context, out);
    case ClearingLayout::FixedWidth: return ReadFixedWidthLine(line, context, out);
    case ClearingLayout::SemicolonOsi: return ReadSemicolonOsiLine(line, context, out);
    case ClearingLayout::Semicolon: return ReadSemicolonLine(line, context, out);
    case ClearingLayout::Saved: return ReadSavedLine(line, context, out);
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new layout is not handled.
    return kLineSkipped;
}

// The name a message gives a layout's lines.
const char* LayoutLineName(ClearingLayout layout)
{
    switch (layout) {
    case ClearingLayout::Comma: return "North";
    case ClearingLayout::CommaWide: return "CCLS-MS";
    case ClearingLayout::CommaNarrow: return "CCLS-IQ";
    case ClearingLayout::Bar: return "Goldman";
    case ClearingLayout::FixedWidth: return "Jefferies";
    case ClearingLayout::SemicolonOsi: return "Penson OSI";
    case ClearingLayout::Semicolon: return "Penson";
    case ClearingLayout::Saved: return "saved";
    }
    return "";
}

} // namespace

int ReadClearingLine(ClearingLayout layout, std::string_view line, const ClearingReadContext& context,
                     ClearingPosition& out)
{
    const int result = ReadLayoutLine(layout, line, context, out);
    // A position line of more fields than its layout reads holds a number written with a
    // group separator ("1,000") or a field too many, and every field after it has moved:
    // whatever else the line says, that is why it is refused.
    const size_t width = ClearingLayoutWidth(layout);
    // Title, skipped and wrong-file lines keep their result whatever their length. Width 0 stands
    // for a layout without separators.
    if ((result == kLinePosition || result == kLineRefused) && width != 0) {
        // A quantity of "1,000" in a six-field line makes seven fields. The reason is set
        // directly, because PositionRefuse would keep one noted earlier.
        if (const size_t count = ClearingFieldCount(layout, line); count > width) {
            out.refusedField = "";
            out.refusedWhy = std::to_string(count) + " fields; a " + LayoutLineName(layout) + " line holds " +
                             std::to_string(width);
            return kLineRefused;
        }
    }
    return result;
}

const char* WrongFileText(ClearingLayout layout)
{
    switch (layout) {
    case ClearingLayout::CommaWide: return "WRONG FILE,Please use MSPositions File!";
    case ClearingLayout::CommaNarrow: return "WRONG FILE,Please use IQPositions File!";
    case ClearingLayout::SemicolonOsi:
    case ClearingLayout::Semicolon:
    case ClearingLayout::Saved: return "WRONG FILE!";
    // The readers of these three layouts do not return kLineWrongFile, so they have no text.
    case ClearingLayout::Comma:
    case ClearingLayout::Bar:
    case ClearingLayout::FixedWidth: break;
    }
    return "";
}

size_t ClearingFieldCount(ClearingLayout layout, std::string_view line)
{
    char separator = ',';
    switch (layout) {
    case ClearingLayout::FixedWidth: return 0;
    case ClearingLayout::Bar: separator = '|'; break;
    case ClearingLayout::SemicolonOsi:
    case ClearingLayout::Semicolon: separator = ';'; break;
    case ClearingLayout::Comma:
    case ClearingLayout::CommaWide:
    case ClearingLayout::CommaNarrow:
    case ClearingLayout::Saved: break;
    }
    return FieldsOfLine(line, separator);
}

size_t ClearingLayoutWidth(ClearingLayout layout)
{
    // Each width is the highest field index its reader uses plus one: the saved layout reads up to
    // field 8 and so has 9. A reader that takes a further field needs its width raised here, or
    // good lines are refused.
    switch (layout) {
    case ClearingLayout::Comma: return 6;
    case ClearingLayout::CommaWide: return 11;
    case ClearingLayout::CommaNarrow: return 10;
    case ClearingLayout::Bar: return PositionLineFields::kFieldsRead;
    case ClearingLayout::SemicolonOsi:
    case ClearingLayout::Semicolon: return 11;
    case ClearingLayout::Saved: return 9;
    case ClearingLayout::FixedWidth: break;
    }
    return 0;
}

ClearingLayout LayoutOfSource(char letter)
{
    switch (letter) {
    case 'G': return ClearingLayout::Bar;
    case 'J': return ClearingLayout::FixedWidth;
    case 'M': return ClearingLayout::CommaWide;
    case 'I': return ClearingLayout::CommaNarrow;
    case 'N': return ClearingLayout::Comma;
    case 'P': return ClearingLayout::SemicolonOsi;
    // Any other letter, a lower-case one too, gives the plain semicolon layout. The saved layout
    // has no letter and must be chosen directly.
    default: return ClearingLayout::Semicolon;
    }
}
