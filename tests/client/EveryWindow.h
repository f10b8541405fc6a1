#pragma once

#include "tests/client/DefaultSizeDialogs.h"

#include <functional>
#include <vector>

class QDialog;
class ScreenFrame;
struct ScreenDef;

// Every open screen, newest first.
std::vector<ScreenFrame*> OpenScreens();

// Opens the screen as its command does (or as its caller makes it when no command does);
// null when the user may not open it.
ScreenFrame* OpenScreen(const ScreenDef& def);

// Opens the dialog as the program does and hands `check` every dialog that shows, on the
// screen with its layout done: a modal one while it runs, then closed; one shown without
// a loop once `open` returns, then closed. Returns how many showed.
int CheckShownDialogs(const DefaultSizeDialog& dialog, const std::function<void(QDialog&)>& check);
