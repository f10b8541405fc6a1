/*
 * Decides which headlines a news list shows, and words the caption to match. SetText and LoadGroup
 * each replace the symbol set and the all-symbols flag, and Passes tests a story against them.
 * Until one of the two is called, the set is empty and the flag off, so no story passes.
 */
#include "client/market/news/NewsFilter.h"

#include "client/market/tickers/SymbolGroups.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr const char* kGroupSection = "NewsGroup";

} // namespace

QStringList NewsSymbolTokens(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[, ]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

bool NewsFilter::SetText(const QString& text)
{
    const QString cut = text.left(kMaxText);
    // The cut text is compared, so a change beyond character 29 counts as none. "ALL" is stored as
    // empty text, so entering it again is applied again and returns true.
    if (cut == m_text)
        return false;
    const bool all = cut == QLatin1String("ALL") || cut == QLatin1String("*");
    m_text = all ? QString() : cut;
    m_symbols.clear();
    m_all = all;
    if (all) {
        m_caption = QStringLiteral("News - ALL");
        return true;
    }
    m_caption = QStringLiteral("News -");
    for (const QString& token : NewsSymbolTokens(m_text)) {
        m_caption += QLatin1Char(' ') + token;
        // The caption shows the whole token, the set its first 11 characters.
        m_symbols.insert(token.left(kMaxSymbol));
    }
    return true;
}

bool NewsFilter::LoadGroup(const QString& name)
{
    // The group (or all symbols) takes the place of typed symbols: the next request asks
    // for what the caption says, and typing the same symbols again applies them again.
    m_text.clear();
    m_symbols.clear();
    if (name.isEmpty()) {
        m_all = true;
        m_caption = QStringLiteral("News - ALL");
        return true;
    }
    m_all = false;
    const auto symbols = symbolgroups::Symbols(kGroupSection, name.toStdString());
    if (!symbols)
        return false;
    for (const std::string& symbol : *symbols)
        m_symbols.insert(QString::fromStdString(symbol).left(kMaxSymbol));
    m_caption = QStringLiteral("News - Filter Group: %1").arg(name);
    return true;
}

bool NewsFilter::Passes(const QString& symbolList) const
{
    if (m_all)
        return true;
    for (const QString& token : NewsSymbolTokens(symbolList))
        if (m_symbols.count(token))
            return true;
    return false;
}
