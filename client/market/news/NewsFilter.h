#pragma once

#include <QString>

#include <set>

// Which headlines a news list shows: the symbols typed into its window, the symbols
// of a named group (section NewsGroup), or all; and the caption that says which.
class NewsFilter
{
public:
    static constexpr int kMaxText = 29;
    static constexpr int kMaxSymbol = 11;

    // The typed symbols (commas and blanks between them; "ALL" or "*" for all). False,
    // nothing changed, when the text is the present filter text.
    bool SetText(const QString& text);
    // The symbols of the group `name` of section NewsGroup; all symbols for an empty name.
    // The typed symbols are dropped.
    // For a name no group has, the set stays empty and the caption unchanged, so no
    // headline passes until the filter changes: false then.
    bool LoadGroup(const QString& name);

    // A story's symbol list passes when all symbols are shown or one of its tokens is
    // in the set (exact, case-sensitive).
    bool Passes(const QString& symbolList) const;

    // The filter text sent with a request: empty for all.
    const QString& Text() const { return m_text; }
    bool AllSymbols() const { return m_all; }
    const std::set<QString>& Symbols() const { return m_symbols; }
    const QString& Caption() const { return m_caption; }

private:
    QString m_text;
    bool m_all = false;
    std::set<QString> m_symbols;
    QString m_caption;
};

// The tokens of a symbol list split at commas and blanks.
QStringList NewsSymbolTokens(const QString& text);
