#pragma once

#include "core/FileStamp.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One row of the hot-key table. The texts are bounded by the file's field capacities:
// 35 characters of description, 19 of hot key and 99 of command.
struct HotkeyEntry
{
    std::string description;
    std::string hotKey;
    std::string command;
    int number = 0;
};

// The hot-key table and the keyboard side of hot keys: the 200 rows of "HotKey.cfg"
// with the on/off switch, the key map from key name to command line, the key tracker
// that names keys from virtual-key codes, and the syntax check of command lines. The
// one instance lives in the configuration object; running a command line on a trading
// window is the client's business.
class HotkeyTranslation
{
public:
    static constexpr int kRows = 200;
    // Largest file read: the table's rows and comments fit in a small part of it.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr size_t kDescriptionMax = 35;
    static constexpr size_t kHotKeyMax = 19;
    static constexpr size_t kCommandMax = 99;

    // Keyboard messages the tracker tells apart.
    enum Message : uint32_t { KeyDown = 0x100, KeyUp = 0x101, SysKeyDown = 0x104, SysKeyUp = 0x105 };
    // Virtual-key codes of the modifiers.
    enum : uint8_t { VkShift = 0x10, VkControl = 0x11, VkAlt = 0x12 };
    // The keyboard's modifier state at the moment of a key, for the key's name.
    struct Modifiers
    {
        bool alt = false;
        bool ctrl = false;
        bool shift = false;
    };

    // Reads the file under its lock, waiting for a save another program is making of it.
    HotkeyTranslation();
    // An empty table that reads nothing: a copy of the file read under a lock the caller
    // holds.
    struct Empty
    {
    };
    explicit HotkeyTranslation(Empty);
    virtual ~HotkeyTranslation();

    // The table file: the program directory followed by "HotKey.cfg".
    static std::string FilePath();

    // Clears the rows and reads the file into the table and the on/off switch; false
    // when the file cannot be opened (the table stays empty, the switch as it was, and
    // ReadProblem() names the file and why).
    // An entry line is read whole (four quoted fields, the number in digits from 0 to
    // 9999, each text within its limit); any other entry line gives no row, and one
    // message names each such line with its number and the field that did not read:
    // ReadProblem() holds it until the next read, which shows nothing itself.
    bool ReadFile();
    bool ReadFile(const std::string& path);
    const std::string& ReadProblem() const { return m_readProblem; }
    // Writes the table and the switch; says so and writes nothing when the file cannot
    // be opened. False then.
    bool WriteFile();
    bool WriteFile(const std::string& path);
    // ReadFile under the file's lock, then the key map again; the read's problem is
    // shown. While another program holds the lock the table stays as it is. The
    // constructor does the same, but shows the problem once the event loop runs: no box
    // opens while the configuration that owns the table is being built.
    void Reload();
    void RebuildKeyMap();
    // When another program saved the file since this table last read or wrote it, reads
    // it again under its lock and rebuilds the key map, so that the keys run what the
    // file now binds; the read's problem is shown once the event loop runs. True when
    // the file was read. Every key pressed while hot keys are tracked (TrackKey without
    // force) and a hot button's row follow the file this way.
    bool FollowFile();

    // --- the key tracker ---
    // One keyboard message: `name` gets the key name when the message completed a hot
    // key (result 1), else it is left alone (result 0). `force` tracks keys while hot
    // keys are switched off (the configuration dialog captures keys that way).
    int TrackKey(uint32_t message, uint32_t virtualKey, bool force, const Modifiers& down, std::string& name);
    // TrackKey without force: the key name, or an empty text.
    std::string TranslateKey(uint32_t message, uint32_t virtualKey, const Modifiers& down);
    // The next message starts from an empty key state (after a message box ate a key-up).
    void ResetKeyState() { m_keyDownSeen = false; }
    const std::string& CurrentKeyName() const { return m_keyName; }

    // --- lookups ---
    std::string GetCommand(const std::string& keyName) const;
    std::string GetCommandById(int number) const;
    std::string GetCommandByDescription(const std::string& description) const;
    std::string GetHotKeyByDescription(const std::string& description) const;
    // The description of the first row with the number, its first '%' doubled.
    std::string GetDescriptionById(int number) const;
    int GetIdByDescription(const std::string& description) const;
    bool IsDescriptionUnique(const std::string& description) const;

    // --- the syntax check of command lines ---
    static bool CheckCommand(std::string_view line);
    static bool CheckToken(std::string_view name, std::string_view value);
    static bool IsDigits(std::string_view text);
    static bool IsNumber(std::string_view text);
    static bool CheckFraction(std::string_view text);
    static bool CheckMarketValue(std::string_view value);

    // --- the table ---
    std::array<HotkeyEntry, kRows>& Rows() { return m_rows; }
    const std::array<HotkeyEntry, kRows>& Rows() const { return m_rows; }
    bool IsOn() const { return m_on != 0; }
    void SetOn(bool on) { m_on = on ? 1 : 0; }
    const std::map<std::string, std::string>& KeyMap() const { return m_keyMap; }

private:
    std::array<HotkeyEntry, kRows> m_rows;
    int m_on = 0;
    std::map<std::string, std::string> m_keyMap;
    std::string m_readProblem;
    FileStamp m_fileStamp; // of the file as the table last read or wrote it
    // Tracked key state: the modifiers' codes while held, and the held key.
    uint8_t m_alt = 0;
    uint8_t m_ctrl = 0;
    uint8_t m_shift = 0;
    uint8_t m_key = 0;
    bool m_keyDownSeen = false;
    std::string m_keyName;
};

// Splits a command line into its tokens: pieces between ';', empty pieces skipped.
// Each token's name is the text before its first '=', its value the text up to the
// next '=' (empty without one); `pieces` counts the '='-separated pieces.
struct HotkeyToken
{
    std::string name;
    std::string value;
    int pieces = 1;
};
std::vector<HotkeyToken> SplitHotkeyLine(std::string_view line);
