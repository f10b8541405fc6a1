#pragma once

#include <QDialog>

class QLabel;

// Help > About: the program's name and its version, its parts separated by periods
// ("Varenta", "Version 4.0.0.0").
class DlgAbout : public QDialog
{
public:
    explicit DlgAbout(QWidget* parent = nullptr);

    QLabel* nameLabel;
    QLabel* versionLabel;
};
