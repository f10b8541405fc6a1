/*
 * Keeps each high/low symbol list as repeated elements of one settings section, with the list name
 * as the tag and one symbol as the text. The functions hold no state of their own and go back to
 * the shared DBHelper on each call. ValidName guards the calls that take a name, so a string that
 * cannot be a tag doesn't reach the settings document.
 */
#include "client/market/tickers/HiLowSymbolLists.h"

#include "core/DBHelper.h"

#include <pugixml.hpp>

#include <QString>

namespace hiLowLists {

namespace {

bool NameChar(char c, bool first)
{
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

bool ValidName(const std::string& name)
{
    // Length is tested first, then each character by position: "HI-52" passes, "52HI" fails on its
    // leading digit.
    if (name.empty() || name.size() > static_cast<size_t>(kMaxName))
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (!NameChar(name[i], i == 0))
            return false;
    return true;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (pugi::xml_node row : DBHelper::GetInstance().FindSection(kSection).children()) {
        const QString name = QString::fromUtf8(row.name());
        if (name.isEmpty())
            continue;
        bool listed = false;
        // The first spelling met stands: rows tagged "Tech" and later "TECH" give only "Tech".
        for (const std::string& known : names)
            listed = listed || QString::fromStdString(known).compare(name, Qt::CaseInsensitive) == 0;
        if (!listed)
            names.push_back(name.toStdString());
    }
    return names;
}

std::vector<std::string> Symbols(const std::string& name)
{
    std::vector<std::string> symbols;
    if (!ValidName(name))
        return symbols;
    // The tag is matched in exact case, unlike the comparison in Names.
    for (pugi::xml_node row : DBHelper::GetInstance().FindSection(kSection).children(name.c_str())) {
        std::string text = row.text().get();
        if (!text.empty())
            symbols.push_back(std::move(text));
    }
    return symbols;
}

bool Write(const std::string& name, const std::vector<std::string>& symbols)
{
    DBHelper& db = DBHelper::GetInstance();
    pugi::xml_node section = db.FindSection(kSection);
    if (!section || !ValidName(name))
        return false;
    // The first match is looked up afresh after each removal, as a removed node can't be used to
    // step on. The new rows go to the end of the section, and an empty `symbols` leaves the list
    // with no element, so Names no longer reports it.
    while (pugi::xml_node row = section.child(name.c_str()))
        section.remove_child(row);
    for (const std::string& symbol : symbols)
        section.append_child(name.c_str()).text() = symbol.c_str();
    return db.Save();
}

bool Remove(const std::string& name)
{
    return ValidName(name) && DBHelper::GetInstance().RemoveKeys(kSection, name) == 1;
}

} // namespace hiLowLists
