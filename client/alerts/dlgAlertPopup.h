#pragma once

#include "client/alerts/IAlertPopups.h"

#include <QDialog>

class AlertItem;
class QCheckBox;
class QLabel;

// "Alert !": a fired alert's name, its symbol's bid and ask at the moment it fired and
// its conditions, with Sound, Reset and Edit. Modeless; it deletes itself when closed.
// It keeps only copies and the alert's id, and every button looks the alert up again
// and does nothing once it is gone.
class dlgAlertPopup : public QDialog
{
public:
    explicit dlgAlertPopup(const AlertPopupInfo& alert, QWidget* parent = nullptr);

    int32_t AlertId() const { return m_alert.id; }

    // The quote line: the symbol alone without a market record, else its bid and ask.
    static QString QuoteLine(const std::string& symbol);

    QLabel* NameLabel() const { return m_name; }
    QLabel* QuoteLabel() const { return m_quote; }
    QLabel* ConditionLabel() const { return m_conditions; }
    QCheckBox* SoundBox() const { return m_sound; }

    void OnSound(bool checked);
    void OnReset();
    void OnEdit();

private:
    // The texts of the fire.
    void Fill(const AlertPopupInfo& alert);
    void ShowSound(const AlertItem& alert);

    AlertPopupInfo m_alert;
    QLabel* m_name;
    QLabel* m_quote;
    QLabel* m_conditions;
    QCheckBox* m_sound;
};
