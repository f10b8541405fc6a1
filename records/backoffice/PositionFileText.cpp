/*
 * Turns a file into trimmed, non-empty lines that are views into one stored buffer. Read loads the
 * bytes under a size limit and hands them to Parse, which checks them, keeps them and cuts them
 * up; the account filter is then built from those lines. The views hold only until the next Read
 * or Parse on the same object.
 */
#include "records/backoffice/PositionFileText.h"

#include "core/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace {
constexpr size_t kMaxFilterAccount = 29;

bool IsPositionFileSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

PositionFileText::Status PositionFileText::Read(const std::string& path)
{
    m_lines.clear();
    m_bytes.clear();
    struct stat info{};
    // An oversized regular file is told apart here, because below a failed open gives CannotOpen
    // whatever its cause.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<unsigned long long>(info.st_size) > kMaxFileBytes)
        return Status::TooLarge;
    std::string error;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path, kMaxFileBytes, &error), &std::fclose);
    if (!file)
        return Status::CannotOpen;
    std::string bytes;
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // Checked again before each append, since the file can grow after its size was taken.
        if (bytes.size() + got > kMaxFileBytes)
            return Status::TooLarge;
        bytes.append(block, got);
    }
    // fread returns 0 both at the end and on an error; without this test a partly read file would
    // be parsed as whole.
    if (std::ferror(file.get()))
        return Status::CannotOpen;
    return Parse(std::move(bytes));
}

PositionFileText::Status PositionFileText::Parse(std::string bytes)
{
    m_lines.clear();
    m_numbers.clear();
    if (bytes.size() > kMaxFileBytes)
        return Status::TooLarge;
    if (bytes.find('\0') != std::string::npos)
        return Status::NotText;
    // Stored before any view is taken, so that the views point into the member and not into the
    // parameter, which ends with the call.
    m_bytes = std::move(bytes);
    const std::string_view all = WithoutByteOrderMark(m_bytes);
    size_t start = 0;
    // Empty lines are counted though not kept: "a\n\nb" gives lines numbered 1 and 3.
    for (size_t number = 1; start < all.size(); ++number) {
        size_t end = start;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r')
            ++end;
        std::string_view line = all.substr(start, end - start);
        while (!line.empty() && IsPositionFileSpace(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && IsPositionFileSpace(line.back()))
            line.remove_suffix(1);
        if (!line.empty()) {
            m_lines.push_back(line);
            m_numbers.push_back(number);
        }
        start = end + (all.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return m_lines.empty() ? Status::Empty : Status::Read;
}

std::string PositionFileText::MessageOf(Status status)
{
    switch (status) {
    case Status::Read: break;
    case Status::CannotOpen: return "Open File Error!";
    case Status::TooLarge: return "The file is larger than 256 MB; it was not read!";
    case Status::Empty: return "The file holds no lines!";
    case Status::NotText: return "The file is not a text file!";
    }
    return {};
}

std::set<std::string> AccountFilterOf(const PositionFileText& text)
{
    std::set<std::string> names;
    for (std::string_view line : text.Lines())
        if (line.front() != '#' && line.size() <= kMaxFilterAccount)
            names.emplace(line);
    return names;
}

std::set<std::string> LoadAccountFilter(const std::string& programDir)
{
    PositionFileText text;
    const char* separator = !programDir.empty() && programDir.back() == '/' ? "" : "/";
    if (text.Read(programDir + separator + "PosCheckAccFilter.txt") != PositionFileText::Status::Read)
        return {};
    return AccountFilterOf(text);
}
