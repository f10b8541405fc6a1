#pragma once

#include <QDialog>

class CUpdateHelper;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress dialog of an update cycle ("Update"): the check's progress, each file
// being downloaded with its percentage, the result, and one button that installs or
// closes. Modeless; it has no close box and deletes itself when it goes. The
// manager's results arrive as queued calls of the On... functions.
class dlgUpgrade : public QDialog
{
public:
    // What the button does: -1 hidden (nothing), 1 "Install", 0 "Close".
    enum ButtonState { Hidden = -1, CloseState = 0, InstallState = 1 };

    dlgUpgrade(CUpdateHelper& manager, QWidget* parent);

    // Opened for a check; called before OnInitDialog.
    void SetCheckingMode() { m_checking = true; }
    void OnInitDialog();

    void OnUpdateProgress(int percent);
    void OnUpdateStatus();
    void OnUpdateDone(bool ready);
    void OnUpdateChecked(bool found);
    void OnUpdateFailed();
    // Button 3.
    void OnButton();
    void SetDownloadPos(int percent);

    int State() const { return m_state; }

    QLabel* statusText = nullptr;   // 2113
    QProgressBar* progress = nullptr; // 2065
    QLabel* percentText = nullptr;  // 1570
    QPushButton* button = nullptr;  // 3

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    void Destroy();

    CUpdateHelper& m_manager;
    int m_state = Hidden;
    bool m_checking = false;
};
