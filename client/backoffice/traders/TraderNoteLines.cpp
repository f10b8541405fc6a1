#include "client/backoffice/traders/TraderNoteLines.h"

#include <string_view>

TraderNoteLines TraderNoteLines::Split(const std::vector<std::string>& lines)
{
    constexpr size_t kNoteLimit = 255;
    TraderNoteLines split;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t comma = line.find(',');
        const std::string_view rest = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        if (comma == std::string_view::npos || rest.substr(0, rest.find(',')).size() > kNoteLimit)
            split.refused.push_back(static_cast<int>(i) + 1);
        else
            split.good.push_back(lines[i]);
    }
    return split;
}
