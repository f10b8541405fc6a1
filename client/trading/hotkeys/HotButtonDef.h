#pragma once

#include "ui/ColorRef.h"

#include <pugixml.hpp>

#include <array>
#include <string>

// What one of the trading windows' five hot buttons shows and does: caption, colours,
// font, whether it is enabled, and its action (1 writes a share quantity, 2 runs a row
// of the hot-key table, anything else nothing).
class HotButtonDef
{
public:
    static constexpr size_t kNameMax = 10;
    static constexpr size_t kFontTextMax = 49;
    enum Action { kNoAction = 0, kChangeShares = 1, kRunHotkey = 2 };

    HotButtonDef();
    HotButtonDef(const HotButtonDef&) = default;
    HotButtonDef& operator=(const HotButtonDef&) = default;
    virtual ~HotButtonDef() = default;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    COLORREF GetForeColor() const { return m_fore; }
    void SetForeColor(COLORREF colour) { m_fore = colour; }
    COLORREF GetBackColor() const { return m_back; }
    void SetBackColor(COLORREF colour) { m_back = colour; }
    const std::string& GetFontText() const { return m_font; }
    void SetFontText(const std::string& text) { m_font = text.substr(0, kFontTextMax); }
    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    int GetActionType() const { return m_actionType; }
    void SetActionType(int type) { m_actionType = type; }
    int GetActionId() const { return m_actionId; }
    void SetActionId(int value) { m_actionId = value; }

    // What resting the mouse on the button tells; empty for no action.
    std::string GetTooltipText() const;

private:
    int m_id = 0;
    std::string m_name;
    COLORREF m_fore = 0;
    COLORREF m_back;
    std::string m_font;
    int m_status = 0;
    int m_actionType = 0;
    int m_actionId = 0;
};

using HotButtonDefs = std::array<HotButtonDef, 5>;

// The settings' HotButtons/HotButton element whose "id" is `number`, or none.
pugi::xml_node FindHotButtonElement(int number);
// The five definitions from the settings (defaults where an element is missing).
void LoadHotButtons(HotButtonDefs& defs);
// Rewrites the element of the definition's id and saves the settings file; a missing
// element is logged and nothing is written. False then.
bool SaveHotButton(const HotButtonDef& def);
void SaveAllHotButtons(const HotButtonDefs& defs);
