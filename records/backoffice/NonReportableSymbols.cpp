/*
 * Judges each line of a '|'-separated list on its own and gathers the non-empty answers in a set,
 * so a symbol listed twice appears once.
 */
#include "records/backoffice/NonReportableSymbols.h"

#include "core/text/strfuncs.h"

namespace {
constexpr size_t kSymbolField = 0, kMarkField = 5;
}

std::string NonReportableSymbolOf(std::string_view line)
{
    const std::vector<std::string_view> fields = SplitInPlace(line, '|', kMarkField + 2);
    // Positions count from 0, so only a line of at least six fields reaches the mark.
    if (fields.size() <= kMarkField)
        return {};
    const std::string_view mark = fields[kMarkField];
    if (mark.empty() || (mark[0] != 'N' && mark[0] != 'n'))
        return {};
    return TrimSpaces(fields[kSymbolField]);
}

std::set<std::string> NonReportableSymbols(const std::vector<std::string>& lines)
{
    std::set<std::string> symbols;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string symbol = NonReportableSymbolOf(lines[i]);
        if (!symbol.empty())
            symbols.insert(std::move(symbol));
    }
    return symbols;
}
