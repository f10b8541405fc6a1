/*
 * Converts a symbol list between text and strings: Parse keeps the lines that IsListable accepts
 * and counts the rest, and Write puts one symbol on a line.
 */
#include "client/backoffice/security/SymbolListFile.h"

#include <QList>

namespace symbollist {

bool IsListable(const std::string& symbol)
{
    if (symbol.empty() || symbol.size() > kSymbolMax)
        return false;
    // The range starts above the space, so a line with a blank inside is refused. Bytes outside
    // ASCII fail whether char is signed or not.
    for (const char c : symbol)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

Loaded Parse(const QByteArray& text)
{
    Loaded loaded;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        std::string symbol = trimmed.toStdString();
        if (IsListable(symbol))
            loaded.symbols.push_back(std::move(symbol));
        else
            ++loaded.skipped;
    }
    return loaded;
}

QByteArray Write(const std::vector<std::string>& symbols)
{
    QByteArray text;
    for (const std::string& symbol : symbols) {
        text += QByteArray::fromStdString(symbol).trimmed();
        text += "\r\n";
    }
    return text;
}

} // namespace symbollist
