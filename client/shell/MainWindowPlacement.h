#pragma once

class QMainWindow;

// Where the main window opens: at its first start at a size that fits the screen it
// appears on, centred; afterwards at the size, place and state (maximised or not) it
// had when it was last closed, kept in Frame/Placement of the settings file.
namespace MainWindowPlacement {

// Sets the window's geometry before it is shown.
void Restore(QMainWindow& window);
// Keeps the window's geometry and state for the next start.
void Save(const QMainWindow& window);

} // namespace MainWindowPlacement
