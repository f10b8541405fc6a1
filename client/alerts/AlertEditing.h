#pragma once

#include <cstdint>
#include <functional>

class AlertItem;
class QDialog;
class QWidget;

// The engine's alert of `id`, or null when it is gone or no engine runs.
AlertItem* FindEngineAlert(int32_t id);

// How the alert windows run their modal dialogs: exec() unless a test scripts them.
std::function<int(QDialog&)>& AlertDialogRunner();

// Opens the alert item editor on the engine's alert of `id` and saves the alert when
// the editor ends with OK. False when the alert is gone (nothing opens) or the editor
// did not end with OK.
bool EditAlert(int32_t id, QWidget* parent);
