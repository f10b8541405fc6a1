#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The four columns of the news list, defined once.
enum class NewsColumn : int
{
    Id,
    Date,
    Symbol,
    Headline,
    Count
};

struct NewsColumnDef
{
    const char* title;
    const char* langKey; // null: the title in every language
    int limit;           // a stored width above this is replaced
    int fallback;        // ... by this
    int initial;         // the width when NEWS/COL gives none
    int reset;           // the width a double click on the last header gives back
};

inline constexpr int kNewsColumns = static_cast<int>(NewsColumn::Count);

inline constexpr std::array<NewsColumnDef, kNewsColumns> kNewsColumnDefs = {{
    {"ID", nullptr, 50, 0, 0, 0},
    {"Date  ", "date", 500, 145, 114, 145},
    {"Symbol", "symbol", 500, 70, 70, 70},
    {"Headline", "headline", 1000, 300, 470, 300},
}};
static_assert(kNewsColumnDefs.size() == kNewsColumns);

using NewsWidths = std::array<int32_t, kNewsColumns>;

// The widths of a NEWS/COL text ("%d, %d, %d, %d"): each number read within its
// column's limit, a larger or negative one replaced, a missing one the initial width.
NewsWidths NewsWidthsFromText(const QString& text);
QString NewsWidthsText(const NewsWidths& widths);
NewsWidths NewsResetWidths();

// The ID column's text of a story id: the millions digit and the ten-thousands digit,
// two places each, then the last four digits ("0305_6789" for 123,456,789).
QString NewsIdText(uint32_t storyId);
