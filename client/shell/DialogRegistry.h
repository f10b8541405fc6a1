#pragma once

#include <functional>

class QWidget;

// The commands whose dialogs live with their screens, above the shell. Each screen
// folder registers its dialogs at start-up; the application runs a registered command
// through here.
using DialogCommand = std::function<void(QWidget* parent)>;

// Registers `run` for the command and returns what it replaces (empty when none).
DialogCommand RegisterDialogCommand(int commandId, DialogCommand run);
// Runs the command's dialog; false when no dialog is registered for it.
bool RunDialogCommand(int commandId, QWidget* parent);
