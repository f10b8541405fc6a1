#include "client/trading/hotkeys/HotButtonDef.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/StoredTextNumber.h"
#include "ui/GdiQt.h"

#include <QApplication>
#include <QPalette>

#include <cstdio>

namespace {

// The description of the hot-key row with this number, as the row holds it.
std::string RowDescription(int number)
{
    for (const HotkeyEntry& row : GetClientConfig().hotkeys.Rows())
        if (row.number == number)
            return row.description;
    return {};
}

int IntOf(const pugi::xml_node& element, const char* child)
{
    return StoredTextInt(element.child(child).text().get()).value_or(0);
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
        if (element.attribute("id") && StoredTextInt(element.attribute("id").value()).value_or(0) == number)
            return element;
    return {};
}

void LoadHotButtons(HotButtonDefs& defs)
{
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        HotButtonDef& def = defs[static_cast<size_t>(i)];
        def = HotButtonDef();
        def.SetId(i);
        const pugi::xml_node element = FindHotButtonElement(i);
        if (!element)
            continue;
        def.SetName(element.child("NAME").text().get());
        def.SetForeColor(static_cast<COLORREF>(IntOf(element, "ColorFG")));
        def.SetBackColor(static_cast<COLORREF>(IntOf(element, "ColorBG")));
        def.SetFontText(element.child("FONT").text().get());
        def.SetStatus(IntOf(element, "STATUS"));
        def.SetActionType(IntOf(element, "ACTTYPE"));
        def.SetActionId(IntOf(element, "ACTID"));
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
    auto put = [&element](const char* name, const std::string& value) { element.append_child(name).text().set(value.c_str()); };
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
