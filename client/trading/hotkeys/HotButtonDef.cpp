#include "client/trading/hotkeys/HotButtonDef.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/SettingNumber.h"
#include "core/XmlChild.h"
#include "records/OrderFieldRules.h"
#include "ui/GdiQt.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

namespace {

// The description of the hot-key row with this number, as the row holds it.
std::string RowDescription(int number)
{
    for (const HotkeyEntry& row : GetClientConfig().hotkeys.Rows())
        if (row.number == number)
            return row.description;
    return {};
}

// The number children of a button's element, each read whole; a missing or empty one
// is 0.
constexpr const char* kNumberChildren[] = {"ColorFG", "ColorBG", "STATUS", "ACTTYPE", "ACTID"};

// The button number an element's "id" holds, read whole; nothing for any other text.
std::optional<int32_t> ElementNumber(const pugi::xml_node& element)
{
    return element.attribute("id") ? StoredWhole(element.attribute("id").value()) : std::nullopt;
}

// Says once in the program's life what a button element does not read: the settings
// are read again for every trading window that opens.
void TellOnce(const std::string& text)
{
    static std::set<std::string> told;
    GetActionLog().Write(1, "%s", text.c_str());
    if (told.insert(text).second)
        ShowMessage(text);
}

} // namespace

HotButtonDef::HotButtonDef() : m_back(ToColorRef(QApplication::palette().color(QPalette::Button))) {}

std::string HotButtonDef::GetTooltipText() const
{
    char text[400];
    if (m_actionType == kChangeShares) {
        std::snprintf(text, sizeof text, "Change share to %d by pushing this button", m_actionId);
        return text;
    }
    if (m_actionType == kRunHotkey) {
        const HotkeyTranslation& table = GetClientConfig().hotkeys;
        const std::string description = RowDescription(m_actionId);
        std::snprintf(text, sizeof text, "%s \n%s, \nYou can also use hotkey <%s>", description.c_str(),
                      table.GetCommandByDescription(description).c_str(), table.GetHotKeyByDescription(description).c_str());
        return text;
    }
    return {};
}

pugi::xml_node FindHotButtonElement(int number)
{
    const pugi::xml_node section = DBHelper::GetInstance().FindSection("HotButtons");
    for (pugi::xml_node element = section.child("HotButton"); element; element = element.next_sibling("HotButton"))
        if (ElementNumber(element) == number)
            return element;
    return {};
}

void LoadHotButtons(HotButtonDefs& defs)
{
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        defs[static_cast<size_t>(i)] = HotButtonDef();
        defs[static_cast<size_t>(i)].SetId(i);
    }
    // The first element of each button number gives its definition; an element whose
    // id or numbers do not read whole gives none, and its button stays off.
    std::array<bool, std::tuple_size_v<HotButtonDefs>> taken{};
    const pugi::xml_node section = DBHelper::GetInstance().FindSection("HotButtons");
    for (pugi::xml_node element = section.child("HotButton"); element; element = element.next_sibling("HotButton")) {
        const std::optional<int32_t> number = ElementNumber(element);
        const std::string where =
            std::string("QelConfig.xml, HotButtons, HotButton id=\"") + element.attribute("id").value() + "\"";
        if (!number || *number < 0 || *number >= static_cast<int32_t>(defs.size())) {
            TellOnce(where + ": the id is no button number from 0 to 4; the element is not read.");
            continue;
        }
        if (std::exchange(taken[static_cast<size_t>(*number)], true))
            continue;
        std::array<int32_t, std::size(kNumberChildren)> numbers{};
        std::string refusal;
        for (size_t c = 0; c < numbers.size() && refusal.empty(); ++c) {
            const std::string text = element.child(kNumberChildren[c]).text().get();
            const std::optional<int32_t> value = text.empty() ? 0 : StoredWhole(text);
            if (value)
                numbers[c] = *value;
            else
                refusal = where + ": " + kNumberChildren[c] + " \"" + text + "\" is no whole number; Hot Button " +
                          std::to_string(*number + 1) + " stays off.";
        }
        // A button that changes the shares puts its value into the share box: a share
        // count, as the box takes one.
        const OrderFieldRule& shares = RuleOf(OrderField::Shares);
        if (refusal.empty() && numbers[3] == HotButtonDef::kChangeShares && !InRange(OrderField::Shares, numbers[4]))
            refusal = where + ": ACTID \"" + element.child("ACTID").text().get() + "\" is no share count from " +
                      std::to_string(static_cast<int64_t>(shares.min)) + " to " +
                      std::to_string(static_cast<int64_t>(shares.max)) + "; Hot Button " + std::to_string(*number + 1) +
                      " stays off.";
        if (!refusal.empty()) {
            TellOnce(refusal);
            continue;
        }
        HotButtonDef& def = defs[static_cast<size_t>(*number)];
        def.SetName(element.child("NAME").text().get());
        def.SetForeColor(static_cast<COLORREF>(numbers[0]));
        def.SetBackColor(static_cast<COLORREF>(numbers[1]));
        def.SetFontText(element.child("FONT").text().get());
        def.SetStatus(numbers[2]);
        def.SetActionType(numbers[3]);
        def.SetActionId(numbers[4]);
    }
}

bool SaveHotButton(const HotButtonDef& def)
{
    pugi::xml_node element = FindHotButtonElement(def.GetId());
    if (!element) {
        GetActionLog().Write(0, "Hot button %d not saved: the settings have no element for it", def.GetId());
        return false;
    }
    while (element.first_child())
        element.remove_child(element.first_child());
    // As XML holds it: a control character typed into the name is dropped.
    auto put = [&element](const char* name, const std::string& value) { SetChildText(element, name, value); };
    put("NAME", def.GetName());
    put("ColorFG", std::to_string(static_cast<int>(def.GetForeColor())));
    put("ColorBG", std::to_string(static_cast<int>(def.GetBackColor())));
    put("FONT", def.GetFontText());
    put("STATUS", std::to_string(def.GetStatus()));
    put("ACTTYPE", std::to_string(def.GetActionType()));
    put("ACTID", std::to_string(def.GetActionId()));
    return DBHelper::GetInstance().Save();
}

void SaveAllHotButtons(const HotButtonDefs& defs)
{
    for (const HotButtonDef& def : defs)
        SaveHotButton(def);
}
