#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Alert Config": the leverage alert's switch, check interval and level. Modal; it
// reads and stores nothing (no leverage check runs them).
class dlgBPAlertConfig : public QDialog
{
public:
    explicit dlgBPAlertConfig(QWidget* parent = nullptr);

private:
    QCheckBox* m_enable;
    QLineEdit* m_interval;
    QLineEdit* m_level;
};
