#pragma once

#include "records/Notifier.h"
#include "records/itemAccount.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "K.O.V.A. Configure": the server-side loss control of one account, and the firm's
// maximum buying power and unrealized basis that the order server keeps. One object per
// risk view, reused for every opening: the firm values survive between openings and
// change from the server's reports only while the window is shown. The account's
// stored setting changes only when the server sends it back.
class dlgLossCtrlConfig : public QDialog
{
public:
    static constexpr int kFirmTimerMs = 1000;

    explicit dlgLossCtrlConfig(QWidget* parent = nullptr);

    void SetSetting(const LossCtrlSetting& setting);
    // The kept setting with the dialog's fields put back (drops / 100, the two flags).
    LossCtrlSetting GetSetting() const;
    void SetFirmBP(double maximum, double used);
    void SetUnrealizedBasis(uint32_t basis);
    double FirmMaximum() const { return m_firmMax; }
    uint32_t Basis() const { return m_basis; }

    // Gates the controls and asks the server for the firm's figures; run by exec, and
    // by tests before they drive the controls.
    void InitDialog();
    int exec() override;
    void accept() override;
    void done(int result) override;
    void OnReset();
    // One tick of the firm buying-power timer.
    void AskFirmBP();

private:
    void FillControls();
    static void SendSwitch(double value, uint8_t kind);
    static void SendSwitchInt(uint32_t value, uint8_t kind);

    LossCtrlSetting m_setting;
    LossCtrlSetting m_filled;
    double m_firmMax = 0;
    double m_firmUsed = 0;
    uint32_t m_basis = 0;
    bool m_shown = false;
    bool m_firmEdited = false;
    QTimer m_timer;

    QLineEdit* m_used;
    QLineEdit* m_max;
    QRadioButton* m_nbbo;
    QRadioButton* m_lastPx;
    QCheckBox* m_display;
    QCheckBox* m_kick;
    QLineEdit* m_totalMaxLoss;
    QLineEdit* m_totalHigh;
    QLineEdit* m_totalDrop;
    QPushButton* m_reset;
    QLineEdit* m_positionMaxLoss;
    QLineEdit* m_positionHigh;
    QLineEdit* m_positionDrop;
    QPushButton* m_ok;

    ListenerScope<double, double> m_firmListener;
    ListenerScope<uint32_t> m_basisListener;
};
