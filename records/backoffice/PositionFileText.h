#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The text of a position file or of the account filter file, held whole: its lines
// trimmed at both ends, empty ones dropped, in file order, each with its line number.
class PositionFileText
{
public:
    // Largest file read.
    static constexpr size_t kMaxFileBytes = 256u << 20;

    enum class Status { Read, CannotOpen, TooLarge, Empty, NotText };

    PositionFileText() = default;
    // The lines are views into this object's own bytes: a copy or a move would leave
    // them pointing into another object's buffer.
    PositionFileText(const PositionFileText&) = delete;
    PositionFileText& operator=(const PositionFileText&) = delete;

    // Reads the file; anything but Read leaves no lines.
    Status Read(const std::string& path);
    // The same over bytes already in memory.
    Status Parse(std::string bytes);
    const std::vector<std::string_view>& Lines() const { return m_lines; }
    // The line number in the file (from 1; CR LF, LF and CR each end a line) of each of Lines().
    const std::vector<size_t>& LineNumbers() const { return m_numbers; }

    // The user's message for a status other than Read.
    static std::string MessageOf(Status status);

private:
    std::string m_bytes;
    std::vector<std::string_view> m_lines;
    std::vector<size_t> m_numbers;
};

// The account names of a filter text: one a line, trimmed; empty lines and lines
// beginning "#" are ignored, and names over 29 characters are never kept.
std::set<std::string> AccountFilterOf(const PositionFileText& text);
// The filter file of the program directory; a missing or unreadable file gives an
// empty filter.
std::set<std::string> LoadAccountFilter(const std::string& programDir);
