#pragma once

#include "records/itemTrader.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Switches two-factor authentication on or off for a trader and names the e-mail
// address the codes go to. With an empty record it edits the logged-in trader's.
class DlgTwoFactorSetup : public QDialog
{
public:
    explicit DlgTwoFactorSetup(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();

    itemTraderExt record; // trader id 0: the logged-in trader's
    QCheckBox* enableBox;
    QLineEdit* emailEdit;
};
