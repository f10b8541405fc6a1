#pragma once

#include <span>

class QMenu;
class QMenuBar;
class QObject;

// One line of a menu table: an item, a separator, or the start or end of a pop-up.
// Language keys name the language text that replaces the English text when the
// language has one; an affix is kept before or after that text.
struct MenuEntry
{
    enum Kind { Item, Separator, Popup, End };
    Kind kind = Item;
    int id = 0;
    const char* text = "";
    const char* langKey = nullptr;
    const char* affix = nullptr;
    bool affixBefore = false;
};

// Main menu 128: File, Trade, Manager, ZUdur, Config, Logon, Tools, Language, the
// reduced Trade pop-up, Window, Help.
std::span<const MenuEntry> MainMenuTable();
// Context menu 210: its pop-ups Order, TEST and (at position 5) Options.
std::span<const MenuEntry> ContextMenuTable();

// The names the action properties carry.
inline constexpr const char* kCommandIdProperty = "commandId";
inline constexpr const char* kLangKeyProperty = "langKey";
inline constexpr const char* kAffixProperty = "langAffix";
inline constexpr const char* kAffixBeforeProperty = "langAffixBefore";

// Builds the pop-ups of a table into `bar`; each item's action carries its id and key.
void BuildMenuBar(QMenuBar* bar, std::span<const MenuEntry> table);
// Builds the pop-ups of a table as sub-menus of `menu`.
void BuildMenu(QMenu* menu, std::span<const MenuEntry> table);
