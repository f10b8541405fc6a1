#pragma once

#include <QDialog>
#include <QUrl>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// "Alert Window": warns that an account uses more buying power than allowed. Modeless,
// at most one per account (OpenBPAlert); it deletes itself when it closes.
class dlgBPAlert : public QDialog
{
public:
    explicit dlgBPAlert(uint32_t accountId, QWidget* parent = nullptr);
    ~dlgBPAlert() override;

    uint32_t AccountId() const { return m_accountId; }

    // Ignore (2053): with the box ticked, asks first; No keeps the window open.
    void OnIgnore();
    // Deposit (2055): opens the firm's deposit page; with the box ticked also stops
    // further warnings, without asking.
    void OnDeposit();
    // Stops further warnings for the account: releases its position quotes and sends
    // the risk setting with the ignore bit when that changes it.
    void SetIgnoreAlert();

    // The deposit page: https://<ALERT/DepositHost>/deposit; empty when the setting is
    // empty or not a plain host name.
    static QUrl DepositUrl();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Leaves the map of open windows and goes.
    void Finish();

    uint32_t m_accountId;
    QLabel* m_account;
    QCheckBox* m_dontNotify;
    QPushButton* m_deposit;
    QPushButton* m_ignore;
};

// 1 when a window was opened for the account, 0 when one is open already.
int OpenBPAlert(uint32_t accountId);
bool IsBPAlertOpen(uint32_t accountId);
// The open window of the account, or null.
dlgBPAlert* FindBPAlert(uint32_t accountId);
// Closes every open window. Returns 1.
int CloseAllBPAlerts();
