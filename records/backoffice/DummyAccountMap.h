#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The stand-in accounts of the clearing upload files, read from "DummyAccount.txt" in
// the program directory: one "account:replacement" per line, blanks around the line and
// both parts dropped, empty lines and "#" lines skipped, later lines winning. A
// replacement is cut to its first 10 characters. Lines that could not stand in a file
// (an empty account or one over 29 characters, a comma, a control or non-ASCII byte) are
// skipped and their numbers kept, so the caller can say so once.
class DummyAccountMap
{
public:
    static constexpr size_t kMaxAccount = 29, kMaxReplacement = 10;
    // The largest file read: far more accounts than a firm keeps.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Empties the map and reads the text. Gives back the numbers (from 1) of the lines
    // skipped as unusable.
    std::vector<int> Parse(std::string_view text);
    // Empties the map and reads the file; false when it is missing, or is no plain file
    // or larger than kMaxFileBytes (logged), and the map stays empty. Never blocks on a
    // pipe put in its place.
    bool Load(const std::string& path, std::vector<int>& skipped);
    void Clear() { m_map.clear(); }

    // The replacement of an account, or null.
    const std::string* Find(const std::string& account) const;
    size_t Size() const { return m_map.size(); }
    const std::map<std::string, std::string>& Entries() const { return m_map; }

    // The file's path in a program directory (ending in '/').
    static std::string PathIn(const std::string& programDir) { return programDir + "DummyAccount.txt"; }

private:
    std::map<std::string, std::string> m_map;
};
