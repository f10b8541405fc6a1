/*
 * Turns fixed English status words and column names into the texts of the chosen language: a
 * constant table gives the key for a word, and GetLangText gives the text for that key. Both entry
 * points hand back the caller's own word when no row matches or the text is empty, so a caller
 * needs no check of its own. A status word is looked up whole first and only then as a verb and a
 * side.
 */
#include "core/Globalization.h"

#include "core/text/strfuncs.h"

#include <algorithm>
#include <cctype>

namespace {

struct WordKey
{
    std::string_view word;
    std::string_view key;
};

// Order status, side and event words; the first match decides.
constexpr WordKey kStatusWords[] = {
    {"Closed", "closed"},     {"Close", "closed"},       {"Manual Closed", "closed"},
    {"Canceled", "cancel"},   {"Cancel", "cancel"},      {"Rejected", "rejected"},
    {"Reject", "rejected"},   {"Executed", "execute"},   {"Execute", "execute"},
    {"time out", "time_out"}, {"accepted", "accept"},    {"accept", "accept"},
    {"open", "open"},         {"buy", "buy"},            {"sell", "sell"},
    {"shrt", "short"},        {"short", "short"},        {"sending", "sending"},
};

// Compound words: a verb, one blank and a side ("canceled shrt").
constexpr WordKey kCompoundVerbs[] = {
    {"send_rej", "send_rej"},   {"sending", "sending"},   {"accept", "accept"},
    {"canceling", "canceling"}, {"canceled", "cancel"},   {"execute", "execute"},
};
constexpr WordKey kCompoundSides[] = {{"buy", "buy"}, {"sell", "sell"}, {"shrt", "short"}};

constexpr WordKey kColumnTitles[] = {
    {"L1 BID", "l1_bid"}, {"L1 ASK", "l1_ask"}, {"Last Sale", "last"},
    {"Volume", "volume"}, {"TIME", "time"},     {"Open", "open"},
};

template <size_t N>
const WordKey* Find(const WordKey (&table)[N], std::string_view word)
{
    const auto it = std::ranges::find_if(table, [word](const WordKey& row) { return EqualNoCase(row.word, word); });
    return it == std::end(table) ? nullptr : it;
}

std::string TextOrWord(const WordKey* row, std::string_view word)
{
    const std::string text = row ? GetLangText(row->key) : std::string();
    return text.empty() ? std::string(word) : text;
}

} // namespace

std::string TranslateStatusText(std::string_view word)
{
    // Whole words go first: "time out" holds a blank but is a single entry.
    if (const WordKey* row = Find(kStatusWords, word))
        return TextOrWord(row, word);

    const size_t blank = word.find(' ');
    if (blank == std::string_view::npos)
        return std::string(word);
    // "canceled shrt" splits at blank 8 into "canceled" (key "cancel") and "shrt" (key "short").
    const WordKey* verb = Find(kCompoundVerbs, word.substr(0, blank));
    const WordKey* side = Find(kCompoundSides, word.substr(blank + 1));
    if (!verb || !side)
        return std::string(word);
    const std::string verbText = GetLangText(verb->key);
    const std::string sideText = GetLangText(side->key);
    // One missing text keeps the whole English word, so a pair is never shown half translated.
    if (verbText.empty() || sideText.empty())
        return std::string(word);
    return verbText + " -> " + sideText;
}

std::string TranslateColumnTitle(std::string_view name)
{
    return TextOrWord(Find(kColumnTitles, name), name);
}
