#include "client/trading/hotkeys/HotkeyInterpreter.h"

#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "core/HotkeyTranslation.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

using Box = IHotkeyForm::Box;
using Check = IHotkeyForm::Check;

constexpr double kNoQuote = 0.00001;

// The order buttons the order verbs press.
constexpr int kBuyButton = 1170;
constexpr int kSellButton = 1165;
constexpr int kShortButton = 1164;
constexpr int kShortExButton = 1825;

bool StartsWith(const std::string& text, const char* word)
{
    return text.compare(0, std::strlen(word), word) == 0;
}

bool StartsWithNoCase(const std::string& text, const std::string& word)
{
    return text.size() >= word.size() && UpperAscii(text.substr(0, word.size())) == UpperAscii(word);
}

// The numbers of a command line, read from their whole text: digits with at most one
// '.' (one of the line's own words, "BID+0.05", "SHARE+100", "250"), never a number in
// another form ("1,000", "0,500", "1e3", "nan", "12abc"), which stops the line.
bool IsPlainNumber(std::string_view text, bool point)
{
    const size_t digits = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    }));
    const size_t points = static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
    return digits > 0 && digits + points == text.size() && points <= (point ? 1u : 0u);
}

// A step after a word ("+0.05" of BID+0.05, "-100" of SHARE-100): a sign and a number;
// nothing, or a sign alone, is 0.
template <class T>
std::optional<T> Step(std::string_view text, std::optional<T> (*read)(std::string_view), bool point)
{
    if (text.empty() || text == "+" || text == "-")
        return T{0};
    if ((text.front() != '+' && text.front() != '-') || !IsPlainNumber(text.substr(1), point))
        return std::nullopt;
    return read(text);
}

std::optional<double> Offset(std::string_view text)
{
    return Step<double>(text, TypedDecimal, true);
}

std::optional<int64_t> ShareStep(std::string_view text)
{
    return Step<int64_t>(text, TypedWhole, false);
}

// A price written as a number ("10.05"); an empty value is 0.
std::optional<double> Price(std::string_view text)
{
    if (text.empty())
        return 0.0;
    return IsPlainNumber(text, true) ? TypedDecimal(text) : std::nullopt;
}

constexpr const char* kNoPrice = "Price format is wrong!";
constexpr const char* kNoShares = "Error:Invalid Shares!";

struct BoxName
{
    const char* name;
    Box box;
};

// The box a price parameter writes.
constexpr BoxName kPriceBoxes[] = {
    {"PRICE", Box::Limit},      {"LIMITPRICE", Box::Limit}, {"HIGHPRICE", Box::Limit},       {"TRIGGERPRICE", Box::Stop},
    {"LOWPRICE", Box::Stop},    {"HR", Box::RangeHigh},     {"LR", Box::RangeLow},           {"TRAILING(%)", Box::Trailing},
    {"TRAILING($)", Box::Trailing},
};

const Box* PriceBox(const std::string& name)
{
    for (const BoxName& entry : kPriceBoxes) {
        if (name == entry.name)
            return &entry.box;
    }
    return nullptr;
}

// The names whose boxes the stepping rule looks at.
bool Steps(const std::string& name)
{
    return name != "PRICE" && PriceBox(name) != nullptr;
}

} // namespace

std::map<std::string, HotkeyInterpreter::Verb>& HotkeyInterpreter::Verbs()
{
    static std::map<std::string, Verb> verbs;
    return verbs;
}

void HotkeyInterpreter::SetVerb(const std::string& name, Verb verb)
{
    if (verb)
        Verbs()[name] = std::move(verb);
    else
        Verbs().erase(name);
}

void HotkeyInterpreter::RememberOrderType(const IHotkeyForm& form)
{
    m_rememberedType = form.Selection(Box::OrderType);
}

int HotkeyInterpreter::ExecuteCommand(IHotkeyForm& form, const std::string& line)
{
    return Run(form, line, 1);
}

int HotkeyInterpreter::ExecuteLine(IHotkeyForm& form, const std::string& line)
{
    return Run(form, line, 0);
}

int HotkeyInterpreter::Run(IHotkeyForm& form, const std::string& line, int emptyResult)
{
    m_form = &form;
    m_buttons.clear();
    const std::vector<HotkeyToken> tokens = SplitHotkeyLine(line);
    if (tokens.empty())
        return emptyResult;
    for (const HotkeyToken& token : tokens) {
        std::string name;
        for (char c : token.name) {
            if (c != ' ')
                name += c;
        }
        m_token = token.name + (token.pieces > 1 ? "=" + token.value : std::string());
        if (ExecuteToken(UpperAscii(name), UpperAscii(token.value)) == 0) {
            m_buttons.clear();
            return 0;
        }
    }
    // The order verbs press their buttons only now, so a failing token anywhere in the
    // line sends no order.
    const std::vector<int> buttons = std::move(m_buttons);
    m_buttons.clear();
    for (int id : buttons)
        form.PostButton(id);
    return 1;
}

bool HotkeyInterpreter::Fail(const std::string& token, const char* why)
{
    std::string text = "Hot key stopped at " + token;
    if (why)
        text += std::string(": ") + why;
    m_form->Status(text);
    return false;
}

int HotkeyInterpreter::ExecuteToken(const std::string& name, const std::string& value)
{
    if (!m_form)
        return 0;
    IHotkeyForm& form = *m_form;
    bool ok = true;
    if (name == "SHARE") {
        ok = ShareToken(value);
    } else if (name == "SHOWSHARE") {
        const bool off = value == "OFF";
        // A value without a digit shows 0, as the language has it; one with digits is a count.
        const bool noDigit = value.find_first_of("0123456789") == std::string::npos;
        const std::optional<int64_t> shown =
            off || noDigit ? std::optional<int64_t>(0) : IsPlainNumber(value, false) ? TypedWhole(value) : std::nullopt;
        if (!shown)
            return Fail(m_token, kNoShares);
        form.SetChecked(Check::Display, !off);
        form.SetText(Box::Reserve, off ? std::string() : std::to_string(*shown));
    } else if (name == "TRAILING(%)" || name == "TRAILING($)") {
        ok = TrailingToken(name, value);
    } else if (PriceBox(name)) {
        ok = PriceToken(name, value);
    } else if (name == "ROUTE") {
        ok = RouteToken(value);
    } else if (name == "SUB") {
        const std::vector<std::string> entries = form.Entries(Box::SubRoute);
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&](const std::string& e) { return UpperAscii(e) == value; });
        if (!known) {
            form.Message("Invalid SubRoute");
            return Fail(m_token);
        }
        SelectEntry(Box::SubRoute, value, false);
        form.SubRouteChanged();
    } else if (name == "ORDERTYPE") {
        if (!SelectEntry(Box::OrderType, value, true)) {
            form.Message("Order Type can't be found!");
            return Fail(m_token);
        }
        form.OrderTypeChanged();
    } else if (name == "TIMEFORCE") {
        if (!SelectEntry(Box::TimeForce, value, false)) {
            form.Message("Time Force is invalid!");
            return Fail(m_token);
        }
    } else if (name == "STRATEGY") {
        if (!SelectEntry(Box::Strategy, value, false)) {
            form.Message("Strategy is invalid");
            return Fail(m_token);
        }
    } else if (name == "BUY") {
        m_buttons.push_back(kBuyButton);
    } else if (name == "SELL") {
        m_buttons.push_back(kSellButton);
    } else if (name == "SHORT") {
        m_buttons.push_back(kShortButton);
    } else if (name == "EXSHORT") {
        m_buttons.push_back(kShortExButton);
    } else if (name == "SWITCHTWND") {
        form.SwitchWindow();
    } else if (name == "SWITCHPREFROUTE") {
        form.NextPreferredRoute();
    } else if (name == "DEFAULT") {
        form.ApplyDefaultOrder();
    } else if (name == "AUTODEF") {
        if (StartsWith(value, "BUY"))
            AutoShares(true);
        else if (StartsWith(value, "SELL"))
            AutoShares(false);
    } else if (name == "IMPRAN") {
        form.SetChecked(Check::ImplementRange, true);
        form.ImplementRangeChanged();
    } else if (name == "IMPLEMENTRANGE") {
        form.SetChecked(Check::ImplementRange, !form.IsChecked(Check::ImplementRange));
        form.ImplementRangeChanged();
    } else if (const auto verb = Verbs().find(name); verb != Verbs().end()) {
        ok = verb->second(form, value);
    }
    // Any other name (the stop-order words among them) does nothing.
    return ok ? 1 : 0;
}

void HotkeyInterpreter::WriteSigned(int shares)
{
    if (shares > 0)
        m_form->SetText(Box::Shares, std::to_string(shares));
    else if (shares < 0)
        m_form->SetText(Box::Shares, std::to_string(-static_cast<long long>(shares)) + "-");
    else
        m_form->SetText(Box::Shares, std::string());
}

bool HotkeyInterpreter::ShareToken(const std::string& value)
{
    IHotkeyForm& form = *m_form;
    // A count the order could not carry stops the line before its order verb.
    const auto writeCount = [&](int64_t shares) {
        if (shares > OrderShares::kFieldLimit)
            return Fail(m_token, OrderShares::Refusal(shares, 0, {}).c_str());
        form.SetText(Box::Shares, std::to_string(shares));
        return true;
    };
    if (HotkeyTranslation::IsDigits(value))
        return writeCount(OrderShares::Read(value));
    if (StartsWith(value, "SHARE")) {
        // A step from what the box holds: a box that holds no count stops the line.
        const std::string boxText = form.Text(Box::Shares);
        const int64_t typed = OrderShares::Read(boxText);
        const std::optional<int64_t> step = ShareStep(std::string_view(value).substr(5));
        if ((typed == 0 && boxText.find_first_not_of(" \t") != std::string::npos && !TypedWhole(boxText)) || !step)
            return Fail(m_token, kNoShares);
        if (typed > OrderShares::kFieldLimit)
            return writeCount(typed);
        // Held within one past the field either way, the sum cannot overflow, and a step
        // past the field still gives a count past it, which writeCount refuses.
        const int64_t bound = OrderShares::kFieldLimit + 1;
        return writeCount(std::max<int64_t>(typed + std::clamp(*step, -bound, bound), 0));
    }
    if (value.size() == 6 && value.compare(3, 3, "POS") == 0) {
        const std::string fraction = value.substr(0, 3);
        const size_t slash = fraction.find('/');
        const std::string n = slash == std::string::npos ? fraction : fraction.substr(0, slash);
        const std::string d = slash == std::string::npos ? std::string() : fraction.substr(slash + 1);
        const bool valid = !n.empty() && !d.empty() && HotkeyTranslation::IsDigits(n) &&
                           HotkeyTranslation::IsDigits(d) && TypedWhole(d) != 0 && TypedWhole(n) < TypedWhole(d);
        if (!valid) {
            form.Message("Invalid Fraction!");
            return Fail(m_token);
        }
        WriteSigned(static_cast<int>(static_cast<long long>(form.NetPosition()) * *TypedWhole(n) / *TypedWhole(d)));
        return true;
    }
    if (value == "POS") {
        WriteSigned(form.NetPosition());
        return true;
    }
    // A count in another form ("1,000", "0,500", "1e3", "12abc") sends nothing.
    return Fail(m_token, kNoShares);
}

bool HotkeyInterpreter::WritePrice(Box box, double result)
{
    if (!(result > 0))
        result = 0;
    // Only a result of 0 is written as an empty box; every other price as its number,
    // as the order reads a price. A price longer than an order takes stops the line.
    const std::string text = result == 0 ? std::string() : DecimalText(result, kBoxDigits);
    if (text.size() > OrderPrice::kMaxText)
        return Fail(m_token, kNoPrice);
    m_form->SetText(box, text);
    return true;
}

bool HotkeyInterpreter::WriteMarketPrice(Box box, int kind, double offset)
{
    const double price = kind == 6 ? m_form->AverageCost() : m_form->MarketPrice(kind);
    if (price < kNoQuote)
        return Fail(m_token, "no market price");
    return WritePrice(box, SumAtDecimals(price, offset));
}

bool HotkeyInterpreter::PriceToken(const std::string& name, const std::string& value)
{
    IHotkeyForm& form = *m_form;
    const Box box = *PriceBox(name);
    const auto after = [&value](size_t n) { return Offset(std::string_view(value).substr(std::min(n, value.size()))); };
    // The market price of the kind plus the offset after the word of n characters.
    const auto market = [&](int kind, size_t n) {
        const std::optional<double> offset = after(n);
        return offset ? WriteMarketPrice(box, kind, *offset) : Fail(m_token, kNoPrice);
    };
    const auto longer = [&value](const char* word) {
        return StartsWith(value, word) && value.size() > std::strlen(word);
    };
    if (std::strncmp(value.c_str(), name.c_str(), 5) == 0) {
        // A step from the price the box holds, read as the order reads it: a box that
        // holds no price stops the line.
        const std::optional<double> current = OrderPrice::Read(form.Text(box));
        const std::optional<double> step = after(5);
        if (!current || !step)
            return Fail(m_token, kNoPrice);
        return WritePrice(box, SumAtDecimals(*current, *step));
    }
    if (longer("BID"))
        return market(1, 3);
    if (longer("ASK"))
        return market(2, 3);
    if (longer("AVGBIDASK"))
        return market(5, 9);
    struct Peg
    {
        const char* word;
        const char* strategy;
    };
    static constexpr Peg kPegs[] = {{"AVGBIDASK", nullptr},
                                    {"PRIMARYPEG", "Primary Peg"},
                                    {"MARKETPEG", "Market Peg"},
                                    {"MIDPRICEPEG", "MPL"}};
    for (const Peg& peg : kPegs) {
        if (value != peg.word)
            continue;
        if (peg.strategy)
            SelectEntry(Box::Strategy, peg.strategy, false);
        return WriteMarketPrice(box, 5, 0);
    }
    if (value == "ALO") {
        SelectEntry(Box::Strategy, "ALO", false);
        return true;
    }
    if (value == "BID" || value == "ASK")
        return WriteMarketPrice(box, value == "BID" ? 1 : 2, 0);
    if (StartsWith(value, "L2BID") || StartsWith(value, "L2ASK"))
        return market(StartsWith(value, "L2BID") ? 3 : 4, 5);
    if (StartsWith(value, "LAST")) {
        const double last = form.LastPrice();
        if (last < kNoQuote)
            return Fail(m_token, "no market price");
        const std::optional<double> offset = after(4);
        if (!offset)
            return Fail(m_token, kNoPrice);
        return WritePrice(box, SumAtDecimals(last, *offset));
    }
    if (StartsWith(value, "AVGCOST"))
        return market(6, 7);
    if (StartsWith(value, "HIGH"))
        return market(7, 4);
    if (StartsWith(value, "LOW"))
        return market(8, 3);
    if (longer("UPDATEBID"))
        return UpdatePrice(1, value.substr(9), name);
    if (longer("UPDATEASK"))
        return UpdatePrice(2, value.substr(9), name);
    // A number, or no value at all (an empty box); any other word ("NAN", "O.OS") is no
    // price and leaves the box as it is.
    const std::optional<double> price = Price(value);
    if (!price)
        return Fail(m_token, kNoPrice);
    return WritePrice(box, *price);
}

bool HotkeyInterpreter::UpdatePrice(int kind, const std::string& text, const std::string& name)
{
    IHotkeyForm& form = *m_form;
    const Box box = *PriceBox(name);
    const bool trailing = box == Box::Trailing;
    const std::string current = form.Text(box);
    const std::optional<double> held = OrderPrice::Read(current);
    const bool stepping = form.Selection(Box::OrderType) == m_rememberedType &&
                          form.QuoteSymbol() == m_rememberedSymbol && Steps(name) && !current.empty() &&
                          HotkeyTranslation::IsNumber(current) && held;
    if (stepping) {
        const std::optional<double> step =
            Offset(trailing ? std::string_view(text).substr(std::min<size_t>(1, text.size())) : std::string_view(text));
        if (!step)
            return Fail(m_token, kNoPrice);
        return WritePrice(box, SumAtDecimals(*held, *step));
    }
    if (trailing && !IsPlainNumber(std::string_view(text).substr(0, 1), false))
        return Fail(m_token, kNoPrice);
    if (trailing)
        form.SetText(box, text.substr(0, 1));
    else if (!WriteMarketPrice(box, kind, 0))
        return false;
    m_rememberedType = form.Selection(Box::OrderType);
    m_rememberedSymbol = form.QuoteSymbol();
    return true;
}

bool HotkeyInterpreter::TrailingToken(const std::string& name, const std::string& value)
{
    const size_t shortForm = name == "TRAILING(%)" ? 1 : 3;
    if (value.size() > shortForm)
        return UpdatePrice(0, value, name);
    // The box takes the value as its text only when the order can read it back ("1E3" is
    // no amount): anything else stops the line with its status.
    if (!IsPlainNumber(value, true) && !HotkeyTranslation::CheckMarketValue(value))
        return Fail(m_token, kNoPrice);
    m_form->SetText(Box::Trailing, value);
    return true;
}

bool HotkeyInterpreter::SelectEntry(Box box, const std::string& value, bool equal)
{
    const std::vector<std::string> entries = m_form->Entries(box);
    for (size_t row = 0; row < entries.size(); ++row) {
        const bool match = equal ? UpperAscii(entries[row]) == UpperAscii(value) : StartsWithNoCase(entries[row], value);
        if (match) {
            m_form->Select(box, static_cast<int>(row));
            return true;
        }
    }
    return false;
}

bool HotkeyInterpreter::SelectRoute(const std::string& text)
{
    if (!SelectEntry(Box::Route, text, true)) {
        m_form->Message("Invalid Route!");
        return false;
    }
    m_form->RouteChanged();
    return true;
}

bool HotkeyInterpreter::RouteToken(const std::string& value)
{
    if (value.size() == 2) {
        const bool known = value == "+L" || value == "+M" || value == "+S";
        if (!known || !SelectRoute(m_form->Text(Box::Route)))
            return Fail(m_token);
        return true;
    }
    if (value.size() >= 3 && value.size() <= 5) {
        // A route the box does not know fails the line: the order must not go out on
        // the route selected before.
        return SelectRoute(value) || Fail(m_token);
    }
    return Fail(m_token);
}

void HotkeyInterpreter::AutoShares(bool buy)
{
    const std::optional<int> shares = m_form->DefaultShares();
    if (!shares)
        return;
    const long long d = *shares;
    const long long p = m_form->NetPosition();
    if (p < 0) {
        m_form->SetText(Box::Shares, std::to_string(-p) + "-");
    } else if (p == 0 || d < p) {
        m_form->SetText(Box::Shares, d > 0 ? std::to_string(d) : std::string());
    } else {
        m_form->SetText(Box::Shares, std::to_string(buy ? d - p : p));
    }
}
