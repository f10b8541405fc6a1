#pragma once

#include <functional>

class QDialog;
class QWidget;

// The commands whose dialogs live with their screens, above the shell. Each screen
// folder registers its dialogs at start-up; the application runs a registered command
// through here.
using DialogCommand = std::function<void(QWidget* parent)>;

// Registers `run` for the command and returns what it replaces (empty when none).
DialogCommand RegisterDialogCommand(int commandId, DialogCommand run);
// Runs the command's dialog; false when no dialog is registered for it.
bool RunDialogCommand(int commandId, QWidget* parent);

// How a command's dialog runs modally: `exec()` unless a runner is set. Tests set one
// that fills the dialog and answers it, so a command can be driven end to end.
using ModalRunner = std::function<int(QDialog& dialog)>;
// Sets the runner (empty: `exec()` again) and returns the one it replaces.
ModalRunner SetModalRunner(ModalRunner runner);
// Runs the dialog through the runner; returns its result code.
int RunModal(QDialog& dialog);
