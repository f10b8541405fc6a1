#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

class IssueInfo;
struct AlertClock;

// One alert: a list of conditions on a symbol's level-1 record or the time of day, and
// what to do when the list turns true. Owned by the alert engine's list.
//
// A condition list is items joined by ",": a field letter, an operator digit and a
// value, for example "A4101.5,V5100000" (ask above 101.5 and volume at least 100000).
class AlertItem
{
public:
    // Flag bits.
    static constexpr uint32_t kEnabled = 0x1;
    static constexpr uint32_t kAutoDelete = 0x2;
    static constexpr uint32_t kTriggered = 0x4;
    static constexpr uint32_t kRearm = 0x8;
    static constexpr uint32_t kPopup = 0x10;
    static constexpr uint32_t kSound = 0x20;
    static constexpr uint32_t kBeep = 0x40;
    static constexpr uint32_t kOrderAction = 0x80;
    static constexpr uint32_t kLoop = 0x100;
    static constexpr uint32_t kSounding = 0x200;
    static constexpr uint32_t kOrderAction2 = 0x400;
    // Enabled, popup, sound, beep and loop.
    static constexpr uint32_t kDefaultFlags = 0x171;

    // Longest texts of the stored fields (the sound file has no limit).
    static constexpr size_t kMaxName = 19;
    static constexpr size_t kMaxSymbol = 25;
    static constexpr size_t kMaxConditions = 49;

    // The fields a condition reads, in the order of their type numbers.
    struct Field
    {
        char letter;
        const char* name; // also the display name
    };
    static constexpr Field kFields[] = {
        {'B', "L1 BID"}, {'A', "L1 ASK"}, {'L', "Last Sale"}, {'V', "Volume"}, {'T', "TIME"}, {'O', "Open"},
    };
    // Operator texts of the digits 1 to 5.
    static constexpr const char* kOperators[] = {"<", "<=", "=", ">", ">="};

    struct ConditionParts
    {
        std::string field;    // the field's name
        std::string op;       // the operator text
        std::string value;    // everything after the digit
    };

    int32_t id = 0;
    uint32_t flags = kDefaultFlags;
    std::string name;
    std::string symbol;
    std::string conditions;
    std::string soundFile; // empty: the program directory's "NYSE.wav"
    int32_t orderParameter = 0;

    bool IsEnabled() const { return (flags & kEnabled) != 0; }
    bool IsTriggered() const { return (flags & kTriggered) != 0; }
    bool CanRearm() const { return (flags & kRearm) != 0; }
    bool IsSounding() const { return (flags & kSounding) != 0; }
    // Clears the triggered and sounding bits; saves nothing.
    void ResetTrigger() { flags &= ~(kTriggered | kSounding); }

    // --- conditions ---
    // Whether the whole list holds for the symbol's market record (looked up without
    // creating one) and the clock.
    bool Evaluate(const AlertClock& clock) const;
    // The same for a given record (null: the symbol has none).
    static bool EvaluateList(std::string_view list, const IssueInfo* info, const AlertClock& clock);
    static bool EvaluateCondition(std::string_view item, const IssueInfo* info, const AlertClock& clock);
    // Whether the alert needs its symbol's level-1 quotes: a symbol, enabled, and an
    // item on the bid, ask, last sale or volume.
    bool NeedsQuotes() const;
    // An item into field name, operator text and value; false for a letter or digit
    // outside the tables.
    static bool ParseCondition(std::string_view item, ConditionParts& parts);
    // The reverse; false for a name or operator outside the tables.
    static bool ComposeCondition(std::string_view field, std::string_view op, std::string_view value,
                                 std::string& item);
    // The list for display: "L1 BID < 10.5,Volume > 100000"; items that do not parse
    // are left out.
    std::string DescribeConditions() const;

    // The items whose value does not read as their field's (a price or a whole number
    // from the whole text, a time as "%d:%d:%d"): such an item is never true.
    std::vector<std::string> UnreadItems() const;
    // A TIME value in seconds after midnight; nothing when it does not read.
    static std::optional<long long> TimeValueSeconds(std::string_view value);

    // x against the value text under the operator digit: within 0.0000001 for "=".
    static bool CompareReal(double x, char op, double value);
    static bool CompareInt(long long x, char op, long long value);

    // --- one check (run by the engine's pass) ---
    // 1 when the alert fired in this check, else 0.
    int Check(const AlertClock& clock);
    // The firing actions.
    void ShowPopup() const;
    void PlaySound() const;
    int RunOrderAction() const { return 1; }

    // --- settings file (section "Alerts", one "Alert" element each) ---
    // Whole alert; 0 when the settings file has no "Alerts" section.
    int Save() const;
    // Only the symbol and flags, keeping the rest of the SEC text; 0 when the alert's
    // element or its SEC child is missing.
    int SaveState() const;
    // 0 when the section or the element is missing.
    int RemoveFromSettings() const;
    // The alert's element, or an empty node.
    pugi::xml_node FindElement() const;
    // Fills the alert from an element's texts. False (the alert untouched, a line in
    // the action log) when a name, symbol or condition list is longer than its field.
    bool Load(int32_t elementId, const pugi::xml_node& element);
    // "%s,%d,%d" (symbol, flags, order parameter).
    std::string FullSecText() const;
};
