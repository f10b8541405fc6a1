/*
 * Keeps a table of hot keys read from a text file, names the keys pressed and checks the syntax of
 * command lines. A read fills the rows, RebuildKeyMap derives the key map from them and GetCommand
 * answers from that map, so changed rows need a rebuild before key presses see them. TrackKey
 * turns keyboard messages into a key name, and unless forced it first lets FollowFile pick up a
 * file saved elsewhere. The stamp taken at a read or write tells the table's own save from another
 * program's. Refused entry lines gather in one message, which the read leaves to its caller to
 * show.
 */
#include "core/HotkeyTranslation.h"

#include "core/FileReplace.h"

#include "core/ActionLog.h"
#include "core/DeferredMessage.h"
#include "core/FileSaveLock.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/RegularFile.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The newline counts among these characters; the read buffer has one more for the terminating
// zero.
constexpr int kLineChars = 498;
// The row number's field holds at most four digits.
constexpr size_t kNumberMax = 4;
// The refused lines a message lists; the action log names every one.
constexpr size_t kRefusalsShown = 10;
// ReadFile passes over this line because it starts with neither a brace nor a quote.
constexpr const char* kCommentLine = "#ID<50\tFunction char[25]<=24\tHotKey char[20]<=19\tComment char[100]<=99 \r\n";

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Also takes the line ending off a line from fgets. The result is a view into the caller's text
// and lives no longer than that.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

// One quoted field of an entry line, consumed from `rest`: the text between its quotes,
// blanks at either end dropped. Nothing, with `why` naming the field, when the field is
// missing, has no closing quote (a line cut short) or is longer than `limit`.
std::optional<std::string> TakeField(std::string_view& rest, const char* name, size_t limit, std::string& why)
{
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '"') {
        why = std::string("the ") + name + " is missing";
        return std::nullopt;
    }
    // The search starts behind the opening quote. There is no escape, so the next quote always
    // ends the field.
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
        why = std::string("the ") + name + " has no closing quote";
        return std::nullopt;
    }
    // The limit applies to the trimmed text, so blanks just inside the quotes don't count. For
    // "12" followed by "Buy", close is 3, the field is 12 and `rest` goes on behind the second
    // quote.
    const std::string_view field = Trim(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    if (field.size() > limit) {
        why = std::string("the ") + name + " is longer than " + std::to_string(limit) + " characters";
        return std::nullopt;
    }
    return std::string(field);
}

// An entry line read whole: the row's number (digits, 0 to 9999), the description, the
// hot key and the command, each in its quotes, and nothing after them. Nothing, with
// `why` naming the field, for any other line: no part of such a line is taken.
std::optional<HotkeyEntry> ReadEntryLine(std::string_view rest, std::string& why)
{
    HotkeyEntry row;
    const std::optional<std::string> number = TakeField(rest, "number", kNumberMax, why);
    if (!number)
        return std::nullopt;
    // The test for empty is needed: find_first_not_of finds nothing wrong in an empty text. With
    // four digits at most the value cannot pass 9999, so the cast to int below loses nothing.
    const bool digits = !number->empty() && number->find_first_not_of("0123456789") == std::string::npos;
    const std::optional<int64_t> value = digits ? TypedWhole(*number) : std::nullopt;
    if (!value) {
        why = "the number \"" + *number + "\" is not a whole number from 0 to 9999";
        return std::nullopt;
    }
    row.number = static_cast<int>(*value);
    // Each field is read only when the one before it succeeded, so `why` keeps the reason of the
    // first failure and `rest` is never read out of step.
    const auto description = TakeField(rest, "description", HotkeyTranslation::kDescriptionMax, why);
    const auto hotKey = description ? TakeField(rest, "hot key", HotkeyTranslation::kHotKeyMax, why) : std::nullopt;
    const auto command = hotKey ? TakeField(rest, "command", HotkeyTranslation::kCommandMax, why) : std::nullopt;
    if (!command)
        return std::nullopt;
    if (!Trim(rest).empty()) {
        why = "text follows the command";
        return std::nullopt;
    }
    row.description = *description;
    row.hotKey = *hotKey;
    row.command = *command;
    return row;
}

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            out += c;
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view word)
{
    return text.substr(0, word.size()) == word;
}

// The word, one further character (the sign, not checked) and a number that may be empty.
bool SignedForm(std::string_view value, std::string_view word)
{
    // "BID+0.05" leaves "0.05" for the number check, and "BID+" leaves an empty text, which
    // passes. The size test comes first because substr throws when its start lies beyond the end.
    return StartsWith(value, word) && value.size() > word.size() &&
           HotkeyTranslation::IsNumber(value.substr(word.size() + 1));
}

bool AnyOf(std::string_view value, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), value) != words.end();
}

bool SignedAny(std::string_view value, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [value](std::string_view w) { return SignedForm(value, w); });
}

bool CheckShare(std::string_view v)
{
    // An empty value passes here, because IsDigits accepts an empty text.
    if (v == "SHARE" || v == "POS" || HotkeyTranslation::IsDigits(v))
        return true;
    // Character 5 is the sign and is not checked: "SHARE/2" leaves "2" for the digit test.
    if (StartsWith(v, "SHARE") && v.size() > 5)
        return HotkeyTranslation::IsDigits(v.substr(6));
    // A fraction of the position, such as "1/2POS": three characters of fraction, then the word.
    return v.size() == 6 && v.substr(3) == "POS" && HotkeyTranslation::CheckFraction(v.substr(0, 3));
}

// PRICE counts only with a sign behind it, while the pegs and LAST are taken only without one. A
// plain number, or no value, passes too.
bool CheckPrice(std::string_view v)
{
    return SignedAny(v, {"PRICE", "BID", "ASK", "AVGBIDASK", "L2BID", "L2ASK", "AVGCOST", "HIGH", "LOW"}) ||
           AnyOf(v, {"BID", "ASK", "AVGBIDASK", "PRIMARYPEG", "MARKETPEG", "MIDPRICEPEG", "L2BID", "L2ASK", "LAST",
                     "AVGCOST", "HIGH", "LOW"}) ||
           HotkeyTranslation::IsNumber(v);
}

// Up to `shortForm` characters the value is checked as a whole. A longer one needs a number
// character first, then one character that is not checked, then a number: "1.25" is tested as "1"
// and "25". Being longer than `shortForm`, which is at least 1, it has the two characters that
// substr(2) needs.
bool CheckTrailing(std::string_view v, size_t shortForm, bool marketValue)
{
    if (v.size() <= shortForm)
        return marketValue ? HotkeyTranslation::CheckMarketValue(v) : HotkeyTranslation::IsNumber(v);
    return HotkeyTranslation::IsNumber(v.substr(0, 1)) && HotkeyTranslation::IsNumber(v.substr(2));
}

// The names must match the file's hot-key texts exactly, since the key map is searched by them.
// "R" marks the numeric keypad, so "R." is the keypad's point and "L." the one on the main
// keyboard. Null means that the code has no name here.
const char* FixedKeyName(uint32_t vk)
{
    switch (vk) {
    case 0x09: return "TAB";
    case 0x6A: return "R*";
    case 0x6B: return "R+";
    case 0x6D: return "R-";
    case 0x6E: return "R.";
    case 0x6F: return "R/";
    case 0x21: return "PageUp";
    case 0x22: return "PageDown";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x2D: return "Insert";
    case 0x2E: return "Delete";
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return "L.";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return nullptr;
    }
}

// The modifiers come in the fixed order Alt, Ctrl, Shift, so a file entry "Shift+Ctrl+B" is never
// matched. They are taken from `down`, not from the tracked state.
std::string KeyName(uint32_t vk, const HotkeyTranslation::Modifiers& down)
{
    std::string name;
    if (down.alt)
        name += "Alt+";
    if (down.ctrl)
        name += "Ctrl+";
    if (down.shift)
        name += "Shift+";
    // The codes of digits and capital letters equal their ASCII characters. Function keys count
    // from 1 and keypad digits from 0: 0x74 gives "F5" and 0x63 gives "R3".
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A))
        name += static_cast<char>(vk);
    else if (vk >= 0x70 && vk <= 0x7B)
        name += "F" + std::to_string(vk - 0x70 + 1);
    else if (vk >= 0x60 && vk <= 0x69)
        name += "R" + std::to_string(vk - 0x60);
    else if (const char* fixed = FixedKeyName(vk))
        name += fixed;
    return name;
}

} // namespace

std::vector<HotkeyToken> SplitHotkeyLine(std::string_view line)
{
    std::vector<HotkeyToken> tokens;
    while (!line.empty()) {
        // The last piece has no ';' behind it: find then gives npos, which the minimum turns into
        // the end of the line.
        const size_t end = std::min(line.find(';'), line.size());
        const std::string_view piece = line.substr(0, end);
        line.remove_prefix(std::min(end + 1, line.size()));
        if (piece.empty())
            continue;
        HotkeyToken token;
        const size_t eq = piece.find('=');
        token.name = std::string(piece.substr(0, eq));
        if (eq != std::string_view::npos) {
            const std::string_view rest = piece.substr(eq + 1);
            token.value = std::string(rest.substr(0, rest.find('=')));
            // "A=B=C" gets the value B and 3 pieces, which is how CheckCommand notices the surplus
            // '='.
            token.pieces = 1 + static_cast<int>(std::count(piece.begin(), piece.end(), '='));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

HotkeyTranslation::HotkeyTranslation()
{
    // The table is built inside the configuration's construction: a box shown here would
    // run a nested event loop whose first key asks for the configuration being built.
    // The problems are shown once the event loop runs on its own.
    {
        const FileSaveLock lock(FilePath(), FileSaveLock::Wait::UntilFree);
        ReadFile();
    }
    // Works on the rows in memory only, so the lock is already released.
    RebuildKeyMap();
    if (!m_readProblem.empty())
        ShowMessageLater(m_readProblem);
}

// Starts with empty rows, an empty key map and hot keys off. After a ReadFile on such a table,
// GetCommand finds nothing until RebuildKeyMap has run.
HotkeyTranslation::HotkeyTranslation(Empty) {}

HotkeyTranslation::~HotkeyTranslation() = default;

std::string HotkeyTranslation::FilePath()
{
    return ProgramDirectory() + "HotKey.cfg";
}

bool HotkeyTranslation::ReadFile()
{
    return ReadFile(FilePath());
}

bool HotkeyTranslation::ReadFile(const std::string& path)
{
    // Cleared before the file is opened, so a failed read leaves no rows of an earlier one.
    m_rows.fill(HotkeyEntry{});
    FinishInterruptedSaves(path);
    // Taken before the content is read: a save that lands during the read then differs from this
    // stamp, and FollowFile reads again. A stamp taken afterwards could hide that save.
    m_fileStamp = FileStamp::Of(path);
    m_readProblem.clear();
    std::string error;
    std::FILE* file = OpenRegularFile(path, kMaxFileBytes, &error);
    if (!file) {
        if (!error.empty()) {
            GetActionLog().Write(1, "HotKey.cfg not read (%s): starting with no hot keys", error.c_str());
            m_readProblem = path + " is not read (" + error + "): no hot keys are in force.";
        }
        return false;
    }
    char buffer[kLineChars + 1];
    int next = 0;
    int dropped = 0;
    int lineNumber = 0;
    std::vector<std::string> refused;
    // A file that grows while it is read ends at the cap.
    while (std::ftell(file) <= static_cast<long>(kMaxFileBytes) && std::fgets(buffer, sizeof buffer, file)) {
        ++lineNumber;
        // A byte order mark would otherwise stand in front of the first character, which decides
        // the kind of line.
        const std::string_view line = Trim(lineNumber == 1 ? WithoutByteOrderMark(buffer) : std::string_view(buffer));
        std::string why;
        // A last line without a newline also lacks the '\n', but there fgets has met the end of
        // the file, and feof tells the two cases apart.
        if (!std::strchr(buffer, '\n') && !std::feof(file)) {
            // Longer than a line of the table can be: the rest is no line of its own.
            int c = 0;
            // Without this the remainder would come back as further lines and the line numbers in
            // the messages would run ahead.
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
            why = "the line is longer than " + std::to_string(kLineChars) + " characters";
        }
        if (line.empty())
            continue;
        if (line.front() == '{') {
            // Only "{TRUE}" in capitals switches the keys on; another line starting with a brace
            // switches them off, and the last such line decides.
            m_on = StartsWith(line, "{TRUE}") ? 1 : 0;
        } else if (line.front() == '"') {
            // A reason already set means the line was cut, so it is refused without being parsed.
            const std::optional<HotkeyEntry> row = why.empty() ? ReadEntryLine(line, why) : std::nullopt;
            if (!row) {
                refused.push_back("HotKey.cfg line " + std::to_string(lineNumber) + "  error:" + std::string(line) + "\n(" +
                                  why + ")");
                GetActionLog().Write(1, "HotKey.cfg line %d not read: %s", lineNumber, why.c_str());
            } else if (next >= kRows) {
                ++dropped;
            } else {
                // Rows fill in file order, whatever number the line carries; a refused line takes
                // no row, so the next good one moves up.
                m_rows[static_cast<size_t>(next++)] = *row;
            }
        }
    }
    std::fclose(file);
    if (dropped > 0)
        GetActionLog().Write(1, "HotKey.cfg: %d entry lines past the %d rows of the table were ignored", dropped, kRows);
    if (!refused.empty()) {
        std::string text;
        // With 12 refused lines the message shows 10 and ends with "and 2 more lines".
        for (size_t i = 0; i < std::min(refused.size(), kRefusalsShown); ++i)
            text += refused[i] + "\n";
        if (refused.size() > kRefusalsShown)
            text += "and " + std::to_string(refused.size() - kRefusalsShown) + " more lines\n";
        m_readProblem = text + "These lines give no hot key.";
    }
    // Refused lines don't make the read fail; they are reported through m_readProblem alone.
    return true;
}

bool HotkeyTranslation::WriteFile()
{
    return WriteFile(FilePath());
}

bool HotkeyTranslation::WriteFile(const std::string& path)
{
    std::string text = kCommentLine;
    text += m_on == 1 ? "{TRUE}\r\n" : "{FALSE}\r\n";
    // Unused rows are written too, with empty quotes that ReadEntryLine accepts, so each row comes
    // back at its own position. The number written is that position, not the row's `number`.
    for (int i = 0; i < kRows; ++i) {
        const HotkeyEntry& row = m_rows[static_cast<size_t>(i)];
        text.append("\"").append(std::to_string(i)).append("\"   \"").append(row.description).append("\"   \"");
        text.append(row.hotKey).append("\"   \"").append(row.command).append("\"  \r\n");
    }
    std::string error;
    if (!ReplaceFileContent(path, text, &error)) {
        ShowMessage("ERROR:Can't open file " + path + " to write!\n" + error);
        return false;
    }
    // Stamped again after the write, or FollowFile would take the table's own save for another
    // program's.
    m_fileStamp = FileStamp::Of(path);
    return true;
}

void HotkeyTranslation::Reload()
{
    const FileSaveLock lock(FilePath());
    if (!lock.Busy())
        ReadFile();
    RebuildKeyMap();
    // When the lock was busy nothing was read, and m_readProblem still belongs to an earlier read.
    if (!lock.Busy() && !m_readProblem.empty())
        ShowMessage(m_readProblem);
}

bool HotkeyTranslation::FollowFile()
{
    const std::string path = FilePath();
    // Comparing stamps comes before the lock, so an unchanged file costs a key press no locking.
    if (FileStamp::Of(path) == m_fileStamp)
        return false;
    const FileSaveLock lock(path);
    // The old stamp stays, so the next call sees the difference again and retries.
    if (lock.Busy())
        return false;
    ReadFile(path);
    RebuildKeyMap();
    GetActionLog().Write(1, "HotKey.cfg was saved by another program: its hot keys are in force now");
    if (!m_readProblem.empty())
        ShowMessageLater(m_readProblem);
    return true;
}

// When two rows share a hot key the later one wins, whereas lookups by number or description take
// the first match. Rows without a key are left out.
void HotkeyTranslation::RebuildKeyMap()
{
    m_keyMap.clear();
    for (const HotkeyEntry& row : m_rows) {
        if (!row.hotKey.empty() && row.hotKey != " ")
            m_keyMap[row.hotKey] = row.command;
    }
}

// A small state machine over key-down and key-up messages. Modifiers are remembered while held,
// and the first other key that qualifies completes the hot key. Until a key-down has been
// recorded, each message starts from a cleared state; ResetKeyState brings that about.
int HotkeyTranslation::TrackKey(uint32_t message, uint32_t virtualKey, bool force, const Modifiers& down,
                                std::string& name)
{
    if (!m_keyDownSeen)
        m_alt = m_ctrl = m_shift = m_key = 0;
    // A key runs what the file binds now, also when another program switched the keys on.
    if (!force && (message == KeyDown || message == SysKeyDown))
        FollowFile();
    if (m_on == 0 && !force)
        return 0;
    const auto vk = static_cast<uint8_t>(virtualKey & 0xFF);
    if (message == KeyDown || message == SysKeyDown) {
        m_keyDownSeen = true;
        if (vk == VkShift || vk == VkControl || vk == VkAlt) {
            (vk == VkShift ? m_shift : vk == VkControl ? m_ctrl : m_alt) = vk;
            return 0;
        }
        // A held key repeats its key-down message; only the first one counts until a key is
        // released.
        if (m_key != 0)
            return 0;
        // Function, navigation, keypad and punctuation keys work without a modifier.
        const bool always = (vk >= 0x70 && vk <= 0x7B) || vk == 0x2D || vk == 0x2E || (vk >= 0x21 && vk <= 0x24) ||
                            (vk >= 0x60 && vk <= 0x6F) || (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDE);
        // Letters, digits and Tab need a held modifier, so plain typing triggers nothing: 0x41
        // alone gives 0, but after a key-down of 0x11 it gives 1. Shift counts as a modifier too.
        const bool withModifier = (m_alt || m_ctrl || m_shift) &&
                                  ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A) || vk == 0x09);
        if (!always && !withModifier)
            return 0;
        // Set only for keys that qualify, so a plain letter held down does not block a hot key.
        m_key = vk;
        name = KeyName(vk, down);
        return 1;
    }
    // The release of any key other than a modifier frees m_key, even if another key was the held
    // one.
    if (message == KeyUp || message == SysKeyUp) {
        if (vk == VkShift)
            m_shift = 0;
        else if (vk == VkControl)
            m_ctrl = 0;
        else if (vk == VkAlt)
            m_alt = 0;
        else
            m_key = 0;
    }
    return 0;
}

std::string HotkeyTranslation::TranslateKey(uint32_t message, uint32_t virtualKey, const Modifiers& down)
{
    std::string name;
    if (TrackKey(message, virtualKey, false, down, name) != 1)
        return {};
    // Kept until the next completed hot key; messages without a result leave it alone.
    m_keyName = name;
    return name;
}

std::string HotkeyTranslation::GetCommand(const std::string& keyName) const
{
    const auto it = m_keyMap.find(keyName);
    return it == m_keyMap.end() ? std::string() : it->second;
}

std::string HotkeyTranslation::GetCommandById(int number) const
{
    for (const HotkeyEntry& row : m_rows) {
        if (row.number == number)
            return row.command;
    }
    return {};
}

std::string HotkeyTranslation::GetCommandByDescription(const std::string& description) const
{
    for (const HotkeyEntry& row : m_rows) {
        if (row.description == description)
            return row.command;
    }
    return {};
}

std::string HotkeyTranslation::GetHotKeyByDescription(const std::string& description) const
{
    for (const HotkeyEntry& row : m_rows) {
        if (row.description == description)
            return row.hotKey;
    }
    return {};
}

std::string HotkeyTranslation::GetDescriptionById(int number) const
{
    for (const HotkeyEntry& row : m_rows) {
        if (row.number != number)
            continue;
        std::string text = row.description;
        if (const size_t percent = text.find('%'); percent != std::string::npos)
            text.insert(percent, 1, '%');
        return text;
    }
    return {};
}

// The file's numbers run from 0 to 9999, so -1 cannot be confused with a number read from it.
int HotkeyTranslation::GetIdByDescription(const std::string& description) const
{
    for (const HotkeyEntry& row : m_rows) {
        if (row.description == description)
            return row.number;
    }
    return -1;
}

// The row being edited may already be in the table and counts as the one match allowed. Case is
// ignored here, while the lookups by description compare exactly.
bool HotkeyTranslation::IsDescriptionUnique(const std::string& description) const
{
    const auto same = std::count_if(m_rows.begin(), m_rows.end(),
                                    [&](const HotkeyEntry& row) { return EqualNoCase(row.description, description); });
    return same <= 1;
}

// True for an empty text as well.
bool HotkeyTranslation::IsDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HotkeyTranslation::IsNumber(std::string_view text)
{
    int points = 0;
    for (char c : text) {
        // The first point is skipped; a second falls through to the digit test and fails, so "1.5"
        // passes and "1.2.3" does not. An empty text and a lone point pass.
        if (c == '.' && ++points <= 1)
            continue;
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// One digit from 1 to 9 on each side; the size of the fraction is not looked at, so "3/2" passes
// like "1/2".
bool HotkeyTranslation::CheckFraction(std::string_view text)
{
    return text.size() == 3 && text[0] >= '1' && text[0] <= '9' && text[1] == '/' && text[2] >= '1' && text[2] <= '9';
}

bool HotkeyTranslation::CheckMarketValue(std::string_view v)
{
    return SignedAny(v, {"BID", "ASK", "L2BID", "L2ASK", "LAST"}) ||
           AnyOf(v, {"BID", "ASK", "L2BID", "L2ASK", "LAST"}) || IsNumber(v);
}

bool HotkeyTranslation::CheckToken(std::string_view rawName, std::string_view rawValue)
{
    // Case and blanks don't matter: "price" with "bid + 0.05" is checked as PRICE with BID+0.05.
    // Tabs are kept and make a name or word fail.
    const std::string name = UpperAscii(WithoutBlanks(rawName));
    const std::string v = UpperAscii(WithoutBlanks(rawValue));
    if (name == "SHARE")
        return CheckShare(v);
    if (name == "PRICE")
        return CheckPrice(v);
    // The words listed here pass only with a sign behind them; CheckMarketValue adds the bare
    // market words and plain numbers.
    if (AnyOf(name, {"TRIGGERPRICE", "LIMITPRICE", "LOWPRICE", "HIGHPRICE", "HR", "LR"}))
        return SignedAny(v, {"UPDATEBID", "UPDATEASK", "HIGH", "LOW", "AVGCOST", "PRICE"}) || CheckMarketValue(v);
    // Either '+' and one character, or a name of three to five characters.
    if (name == "ROUTE")
        return (v.size() == 2 && v[0] == '+') || (v.size() >= 3 && v.size() <= 5);
    if (name == "TRAILING(%)")
        return CheckTrailing(v, 1, false);
    if (name == "TRAILING($)")
        return CheckTrailing(v, 3, true);
    if (name == "AUTODEF")
        return StartsWith(v, "BUY") || StartsWith(v, "SELL");
    // For these names the value is not examined.
    return AnyOf(name, {"SHOWSHARE", "ORDERTYPE", "TIMEFORCE", "STRATEGY", "SUB", "CXLFIRST", "CXLALL", "CXLLAST",
                        "CONTINUECXLLAST", "CXLSYMBOL", "CXLBUY", "CXLSELL", "CXLTYPE", "CLOSELONG", "CLOSESHORT",
                        "PANIC", "CLOSEALLPOS", "BUY", "SELL", "EXSHORT", "SHORT", "SWITCHTWND", "SWITCHPREFROUTE",
                        "DEFAULT", "IMPRAN", "IMPLEMENTRANGE"});
}

bool HotkeyTranslation::CheckCommand(std::string_view rawLine)
{
    const std::string line = UpperAscii(rawLine);
    // The first occurrence of an action word must end the line: "ROUTE=ABCD;BUY" gets through,
    // while "BUY;ROUTE=ABCD" is refused, and so is "BUY;". Blanks are still in the line at this
    // point, so one after the word is refused too.
    for (std::string_view word : {"BUY", "SELL", "EXSHORT", "SHORT", "STOPBUY", "STOPSELL", "EXSTOPSHORT", "STOPSHORT"}) {
        const size_t at = line.find(word);
        if (at != std::string::npos && at + word.size() != line.size())
            return false;
    }
    // An empty line has no tokens and passes.
    for (const HotkeyToken& token : SplitHotkeyLine(line)) {
        if (token.pieces > 2 || !CheckToken(token.name, token.value))
            return false;
    }
    return true;
}
