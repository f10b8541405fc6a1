#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Maps old order tokens to the new ones a changed-token file assigns, for the routed
// order id of the audit file, and lists the tokens asked for that the file does not
// know. The file holds one "old,new" pair a line; the first line of an old token wins.
class ChangeTokenID
{
public:
    static constexpr size_t kMaxLine = 500;
    static constexpr size_t kMaxOldToken = 20;
    static constexpr size_t kMaxNewToken = 19;
    // The largest changed-token file read.
    static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

    enum class State : uint32_t { Loaded = 0, Used = 1, Unfound = 2 };
    struct Entry
    {
        std::string token;
        State state = State::Loaded;
    };

    // Reads the changed-token file: 1, or 0 after "Can't open HALV changed token file
    // to read!" when it cannot be opened, is no plain file or is larger than
    // kMaxFileBytes (the last two logged; the remap then stays as it was).
    int Load(const std::string& path);
    // The same over the file's bytes; lines that are blank or hold control bytes are
    // passed over. The number of entries taken.
    int LoadText(std::string_view content);

    // A known token gives its new token and is marked used. An unknown one is noted
    // once for the unfound-token file and leaves `newToken` empty (the caller keeps
    // the old token).
    void Lookup(const std::string& oldToken, std::string& newToken);

    // Writes "UNFOUND_TOKEN<yyyymmdd>.txt" of today's date into `directory` (ending
    // with '/') when tokens were not found, tells the user where, and empties the
    // remap; a file that cannot be written keeps the entries. Returns the file name
    // written, or empty.
    std::string WriteUnfound(const std::string& directory);
    void Clear();

    int UnfoundCount() const { return m_unfound; }
    const std::map<std::string, Entry, std::less<>>& Entries() const { return m_entries; }

    // The file name of a day: "UNFOUND_TOKEN%04d%02d%02d.txt".
    static std::string UnfoundFileName(int year, int month, int day);

private:
    void TakeLine(std::string_view line);

    std::map<std::string, Entry, std::less<>> m_entries;
    int m_unfound = 0;
};
