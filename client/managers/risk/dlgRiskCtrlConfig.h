#pragma once

#include "client/managers/risk/RiskCtrlSettings.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <cstdint>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct itemAccount;

// The risk configuration of one account: the risk manager's display settings (handed
// in and read back after OK), the account's alert thresholds and e-mail, its order
// limits and permitted order kinds, the branch's buying-power limit, and immediate
// actions on the account. OK checks every field first and sends nothing when one
// fails; the records change only once their requests are queued.
class dlgRiskCtrlConfig : public QDialog
{
public:
    static constexpr int kCounterTimerMs = 1000;
    // The limit edits: object name, range and the setting word they hold (3 to 11).
    struct LimitField
    {
        const char* id;
        const char* label;
        int word;
        int64_t high;
    };
    static const std::array<LimitField, 9> kLimits;

    dlgRiskCtrlConfig(itemAccount& account, QWidget* parent = nullptr);

    void SetSettings(const RiskCtrlSettings& settings) { m_settings = settings; }
    const RiskCtrlSettings& Settings() const { return m_settings; }

    void InitDialog();
    int exec() override;
    void accept() override;
    void done(int result) override;

    void OnCancelOrders();
    void OnFlatOut();
    void OnToggleTrading();
    // Rewrites the three counter texts.
    void UpdateCounters();

private:
    QWidget* BuildDisplayGroup();
    QWidget* BuildAlertGroup();
    QWidget* BuildLimitGroup();
    QWidget* BuildManageGroup();
    bool SendChanges(double branchLimit, const itemAccount& changed, const struct RiskCtrlSetting& risk);

    itemAccount& m_account;
    RiskCtrlSettings m_settings;
    QTimer m_counterTimer;

    QRadioButton* m_avgPx;
    QRadioButton* m_yClosePx;
    QRadioButton* m_askBidPx;
    QRadioButton* m_lastPx;
    std::array<CColorPickStatic*, 6> m_swatches{};
    CFontPickStatic* m_font;
    QCheckBox* m_showGrid;
    QLineEdit* m_refresh;
    QCheckBox* m_ignoreAlert;
    QLineEdit* m_emailDelay;
    QLineEdit* m_marginDrop;
    QLineEdit* m_totalDrop;
    QLineEdit* m_shortRise;
    QLineEdit* m_gainAlert;
    QLineEdit* m_lossAlert;
    QCheckBox* m_triggerReset;
    QCheckBox* m_triggerFlatOut;
    QCheckBox* m_sendEmail;
    QLineEdit* m_email;
    QLineEdit* m_branchLimit;
    std::array<QLineEdit*, 9> m_limits{};
    QCheckBox* m_buy;
    QCheckBox* m_liquidate;
    QCheckBox* m_shortSell;
    QCheckBox* m_disableAll;
    QLabel* m_openOrders;
    QLabel* m_openPositions;
    QLabel* m_openBP;
    QPushButton* m_cancelOrders;
    QPushButton* m_flatOut;
    QPushButton* m_toggleTrading;
    QPushButton* m_resetAccount;
    QPushButton* m_ok;
};
