/*
 * Finds alerts by id and edits them in a modal dialog, started through a runner that can be
 * replaced.
 */
#include "client/alerts/AlertEditing.h"

#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "client/alerts/dlgAlertItemEdit.h"

#include <QDialog>

std::function<int(QDialog&)>& AlertDialogRunner()
{
    static std::function<int(QDialog&)> runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

AlertItem* FindEngineAlert(int32_t id)
{
    AlertManager* engine = GetAlertManager();
    return engine ? engine->Find(id) : nullptr;
}

bool EditAlert(int32_t id, QWidget* parent)
{
    const AlertItem* alert = FindEngineAlert(id);
    if (!alert)
        return false;
    // The lookup by id lets the editor find the alert again at OK; `alert` itself is not used
    // after the dialog has run, because it may be gone by then.
    dlgAlertItemEdit editor(*alert, [id] { return FindEngineAlert(id); }, parent);
    if (AlertDialogRunner()(editor) != QDialog::Accepted)
        return false;
    // The editor applied its values to the alert as it found it at OK.
    if (const AlertItem* edited = FindEngineAlert(id)) {
        edited->Save();
        return true;
    }
    return false;
}
