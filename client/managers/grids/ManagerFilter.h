#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the Filter button of a back-office manager last read from its panel. Every
// criterion has an "any" value that lets every record pass; a view starts with all of
// them, so that records announced before the first Filter are shown.
struct ManagerFilter
{
    static constexpr int kAny = -1;
    // Texts of fixed-size record fields are taken up to the field's size.
    static constexpr size_t kShortText = 9, kLongText = 19;

    enum RealTraining { Both = 0, RealOnly = 1, TrainingOnly = 2 };

    int64_t branch = kAny;
    int64_t trader = kAny;
    int64_t account = kAny;
    std::string symbol;
    std::string route;
    std::string status;
    int realTraining = Both;

    // An id criterion: any, or equal.
    static bool Matches(int64_t wanted, uint32_t id) { return wanted == kAny || wanted == id; }
    // A text criterion: empty, or equal (case matters).
    static bool Matches(const std::string& wanted, std::string_view text) { return wanted.empty() || wanted == text; }
    bool MatchesTraining(bool training) const
    {
        return realTraining == Both || (realTraining == RealOnly) == !training;
    }
};
