/*
 * Keeps the set of upper-cased words that mark a headline, filled from the settings by Load and
 * searched by Marks; until Load has run, nothing is marked.
 */
#include "client/market/news/NewsKeywords.h"

#include "client/market/news/NewsSection.h"
#include "core/DBHelper.h"

#include <pugixml.hpp>

namespace {

constexpr const char* kKey = "KEYWORD";
constexpr const char* kDefaults[] = {"Alert", "High", "Priority", "Warn"};

void ReadWords(const pugi::xml_node& section, std::set<QString>& words)
{
    for (pugi::xml_node keyword : section.children(kKey)) {
        const QString word = QString::fromUtf8(keyword.text().get());
        if (!word.isEmpty())
            words.insert(word.toUpper());
    }
}

} // namespace

void NewsKeywords::Load()
{
    // Cleared first, so a missing section leaves no words instead of those from an earlier load.
    m_words.clear();
    DBHelper& db = DBHelper::GetInstance();
    pugi::xml_node section = db.FindSection(kNewsSection);
    if (!section)
        return;
    ReadWords(section, m_words);
    if (!m_words.empty())
        return;
    for (const char* word : kDefaults)
        section.append_child(kKey).text().set(word);
    db.Save();
    // Read back from the section so that the defaults get the same upper-casing, "High" becoming
    // "HIGH".
    ReadWords(section, m_words);
}

bool NewsKeywords::Marks(const QString& symbolList, const QString& headline) const
{
    const QString symbols = symbolList.toUpper();
    const QString text = headline.toUpper();
    // This is a plain substring search: HIGH also marks a headline with "Highway".
    for (const QString& word : m_words)
        if (symbols.contains(word) || text.contains(word))
            return true;
    return false;
}
