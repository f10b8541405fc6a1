#pragma once

#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

// The pop-ups of the frames' captions.

// "WindowLink": None, Red, Yellow, Green, Orange, Blue, Purple, All (33319 to 33326),
// each with its link-colour mark.
QMenu* CreateWindowLinkMenu(QWidget* parent);
// "TitleMenu": "Detach Window" (33327) and "Attach Window" (33328); one of them grayed.
QMenu* CreateTitleMenu(QWidget* parent, bool detachEnabled);

// Runs a pop-up at a screen point and gives the command id chosen, 0 for none. By
// default the menu's own modal loop; tests put their choice in its place.
using FrameMenuRunner = std::function<int(QMenu& menu, QPoint point)>;
FrameMenuRunner& FrameMenuRun();
int RunFrameMenu(QMenu& menu, QPoint point);
