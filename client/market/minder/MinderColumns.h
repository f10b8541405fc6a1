#pragma once

#include <array>
#include <cstddef>

class ColumnsHelper;

// The market-watch grid's columns, in their default order. Code finds a column by its
// name through the window's ColumnsHelper, since the user may hide and reorder them.
enum class MinderColumn
{
    Heading,
    Symbol,
    Change,
    Flag,
    Last,
    Bid,
    Ask,
    Size,
    Volume,
    High,
    Low,
    Open,
    YClose,
    ChangePercent,
    OpenChange,
    OpenChangePercent,
    Spread,
    Note,
    Count
};

struct MinderColumnDef
{
    const char* name;    // English header and the layout's key
    const char* langKey; // language key of the header
    int width;
    bool fixed; // the configuration dialog refuses to remove it
    // The widest text the column's field shows (five-figure prices to four decimals,
    // six-figure sizes, the volume's 13 characters): a fitted figure column is at least
    // this wide, so that quotes still to come show whole. Null for the symbol and note,
    // whose texts are there when the rows are made, and the tick image.
    const char* widest;
};

inline constexpr int kMinderColumnCount = static_cast<int>(MinderColumn::Count);

extern const std::array<MinderColumnDef, kMinderColumnCount> kMinderColumns;

inline const char* MinderColumnName(MinderColumn column)
{
    return kMinderColumns[static_cast<std::size_t>(column)].name;
}

// Adds the definitions to an empty layout (every column shown at its default place).
void DefineMinderColumns(ColumnsHelper& columns);
