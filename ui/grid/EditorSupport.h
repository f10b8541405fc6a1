#pragma once

#include <cstdint>

class CGridCtrl;
class QLineEdit;
class QWidget;

// Sets up a freshly opened cell editor by the character that opened it: a mouse click,
// F2 or Enter keep the text with the caret at its end; Backspace does the same and
// deletes the last character; the navigation keys select the whole text; any other
// character selects the whole text and is typed over it. With `typeTabAndSpace` a Tab
// or a space counts as any other character.
void StartEditWith(QLineEdit& edit, uint32_t firstChar, bool typeTabAndSpace);

// Page Up, Page Down and the four arrows: the keys that may leave a cell editor.
bool IsEditExitKey(int key);

// The grid an editor sits on: the nearest grid among its ancestors, null when none.
CGridCtrl* OwnerGrid(QWidget* editor);
