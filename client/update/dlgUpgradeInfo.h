#pragma once

#include <QDialog>

class CUpdateHelper;
class QLabel;
class MultiLineEdit;
class QPushButton;

// The notice of a newer version ("Update Notice"): the version, its release notes and
// the choice to skip it, be reminded later or update now. Modeless; it has no close
// box and deletes itself once a button was pressed.
class dlgUpgradeInfo : public QDialog
{
public:
    dlgUpgradeInfo(CUpdateHelper& manager, QWidget* parent);

    void OnInitDialog();
    void OnSkipVersion();
    void OnRemindLater();
    void OnUpdateNow();

    QLabel* headline = nullptr;        // 2113
    MultiLineEdit* notes = nullptr;   // 1025
    QPushButton* skipButton = nullptr;   // 2117
    QPushButton* remindButton = nullptr; // 2118
    QPushButton* updateButton = nullptr; // 2119

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    void Destroy();

    CUpdateHelper& m_manager;
};
