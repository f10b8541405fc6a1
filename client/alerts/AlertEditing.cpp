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

bool EditAlert(int32_t id, QWidget* parent)
{
    AlertManager* engine = GetAlertManager();
    const AlertItem* alert = engine ? engine->Find(id) : nullptr;
    if (!alert)
        return false;
    dlgAlertItemEdit editor(*alert, [id] {
        AlertManager* current = GetAlertManager();
        return current ? current->Find(id) : nullptr;
    }, parent);
    if (AlertDialogRunner()(editor) != QDialog::Accepted)
        return false;
    // The editor applied its values to the alert as it found it at OK.
    if (const AlertItem* edited = GetAlertManager() ? GetAlertManager()->Find(id) : nullptr) {
        edited->Save();
        return true;
    }
    return false;
}
