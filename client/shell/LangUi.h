#pragma once

#include <string_view>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The language setters of windows and menus: each puts the key's language text in
// place of the English one, and changes nothing when the language has no text for it.

void SetWndLangText(QWidget* window, std::string_view key);
// The text with `affix` after it, or before it when `before` is set.
void SetWndLangTextAffix(QWidget* window, std::string_view key, std::string_view affix, bool before);
// The item of the command anywhere in the menu (its sub-menus included).
void SetMenuLangText(QMenu* menu, int commandId, std::string_view key);
void SetMenuLangTextAffix(QMenu* menu, int commandId, std::string_view key, std::string_view affix, bool before);
// The pop-up at a position of the menu bar or of a menu.
void SetMenuPopupLangText(QMenuBar* bar, int position, std::string_view key);
void SetMenuPopupLangText(QMenu* menu, int position, std::string_view key);
// The frame's window title: the text, then a blank and the number when it is above 0.
void SetFrameLangTitle(QWidget* frame, std::string_view key, int number);

// The first action of the command in the menu and its sub-menus, or null.
QAction* FindMenuAction(QMenu* menu, int commandId);
// Puts the language text of the action's own key (and affix) on it; used by the
// table-built menus.
void ApplyActionLangText(QAction* action);
