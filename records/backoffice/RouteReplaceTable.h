#pragma once

#include <array>
#include <string>

// The firm's route mapping for the files it hands to outside bodies: up to ten rows
// of route, replacement and type, kept in settings section "RouteChg" under the keys
// "R1" to "R10". Type "I" marks an inside market maker left out of the audit file, "i"
// one with the special upload treatment; any other type is an ordinary route.
class RouteReplaceTable
{
public:
    static constexpr int kRows = 10;

    struct Row
    {
        std::string route;
        std::string replace;
        std::string type;
        bool operator==(const Row&) const = default;
    };

    // What a route becomes in an outside file: the replacement (may be empty) and the
    // type character (0 for none).
    struct Replacement
    {
        std::string route;
        char type = 0;
        bool operator==(const Replacement&) const = default;
    };

    // Rows 0 to 9 stand for the entries "R1" to "R10".
    Row& At(int row) { return m_rows.at(static_cast<size_t>(row)); }
    const Row& At(int row) const { return m_rows.at(static_cast<size_t>(row)); }

    // Reads the ten entries from the settings; an entry with fewer than two parts
    // leaves its row empty.
    void Fill();
    // Writes the ten entries back; keys missing from the settings stay missing.
    void Save() const;

    // The first row whose route, upper-cased, equals the given one gives its
    // replacement and type; with no such row the route stays as it is.
    Replacement Lookup(const std::string& route) const;
    // Inside market maker: type "I" or "i", or an empty replacement.
    bool IsInsideMarketMaker(const std::string& route) const;

    // A stored value as a row: at least two comma-separated parts, else an empty row.
    static Row ParseStored(const std::string& value);
    // The stored value of a row: the parts trimmed, an "i" row without replacement
    // replacing the route by itself, and "" for a row without route.
    static std::string StoredText(const Row& row);

private:
    std::array<Row, kRows> m_rows;
};
