#pragma once

#include <functional>

class QMdiArea;
class ScreenFrame;
struct ScreenDef;

// Makes the frame of one screen row. Each screen's own folder registers the factory
// of its frame class at start-up; a row nobody registered opens the table-driven
// ScreenFrame with an empty view naming the screen.
using ScreenFactory = std::function<ScreenFrame*(const ScreenDef&, QMdiArea*)>;

// Registers `factory` for the row of `frameClass` and returns the factory it
// replaces (empty when none), so a test can put the old one back.
ScreenFactory RegisterScreen(const char* frameClass, ScreenFactory factory);

template <class Frame>
ScreenFactory RegisterScreen(const char* frameClass)
{
    return RegisterScreen(frameClass, [](const ScreenDef& def, QMdiArea* mdi) -> ScreenFrame* { return new Frame(def, mdi); });
}

bool IsScreenRegistered(const char* frameClass);

// The frame of `def`: the registered screen, or the stand-in.
ScreenFrame* MakeScreenFrame(const ScreenDef& def, QMdiArea* mdi);
