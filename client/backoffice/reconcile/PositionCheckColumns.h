#pragma once

#include <span>

// The columns of the position check's three result lists.
namespace positioncheck {

struct Column
{
    const char* title;
    const char* langKey;
};

enum class ListKind
{
    Mismatch, // account, symbol, type, own shares, the file's quantity
    OwnOnly,  // account, symbol, type, own shares
    FileOnly, // account, symbol, type, the file's quantity, price
};

inline constexpr Column kMismatchColumns[] = {
    {"ACC", nullptr}, {"Sec", nullptr}, {"Type", nullptr}, {"Our ", nullptr}, {"Their", nullptr}};
inline constexpr Column kOwnOnlyColumns[] = {{"ACC", nullptr}, {"Sec", nullptr}, {"Type", nullptr}, {"Our", nullptr}};
inline constexpr Column kFileOnlyColumns[] = {
    {"ACC", nullptr}, {"Sec", nullptr}, {"Type", nullptr}, {"Their", nullptr}, {"Price", nullptr}};

inline std::span<const Column> ColumnsOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Mismatch: return kMismatchColumns;
    case ListKind::OwnOnly: return kOwnOnlyColumns;
    case ListKind::FileOnly: return kFileOnlyColumns;
    }
    return {};
}

} // namespace positioncheck
