#pragma once

#include <QString>

#include <set>

// The words that mark a headline: the KEYWORD elements of section NEWS, upper-cased.
class NewsKeywords
{
public:
    // Reads the KEYWORD elements. A section without any non-empty one gets the four
    // default keywords appended and saved, and they apply at once.
    void Load();
    // True when a keyword occurs in the upper-cased symbol list or headline.
    bool Marks(const QString& symbolList, const QString& headline) const;
    const std::set<QString>& Words() const { return m_words; }

private:
    std::set<QString> m_words;
};
