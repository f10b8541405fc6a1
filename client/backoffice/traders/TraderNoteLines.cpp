/*
 * Sorts note lines by whether they contain a comma: "bob,vip" is kept, while "bob" as second line
 * puts 2 into refused.
 */
#include "client/backoffice/traders/TraderNoteLines.h"

#include <string_view>

TraderNoteLines TraderNoteLines::Split(const std::vector<std::string>& lines)
{
    TraderNoteLines split;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (std::string_view(lines[i]).find(',') == std::string_view::npos)
            split.refused.push_back(static_cast<int>(i) + 1);
        else
            split.good.push_back(lines[i]);
    }
    return split;
}
