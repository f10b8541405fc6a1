#pragma once

#include "records/itemAccount.h"
#include "ui/controls/IControlTimers.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;

// "Equity": one account's buying power, position and equity figures, and the values
// the server keeps for it (open equity, open leverage, buying-power limitation, the
// zero-buying-power equity, account and member code). The live figures are recomputed
// every second while it is open. Commit sends the changed values and leaves the
// dialog open; the server's answer comes back through the equity notifier.
// It holds one quote reference per shown account's position symbols: loading another
// account gives back the previous one's, closing gives them back.
class dlgEquity : public QDialog, private ITimerClient
{
public:
    static constexpr int kTimerId = 100;
    static constexpr int kTimerMs = 1000;
    static constexpr const char* kAccountCodes[] = {"I: Individual", "A: Institutional", "E: Employee",
                                                    "P: Proprietary", "X: Error Acct",    " "};
    static constexpr const char* kMemberCodes[] = {"N: Non-Member", " "};

    explicit dlgEquity(QWidget* parent = nullptr);
    ~dlgEquity() override;

    // Loads the block (edited and loaded copies) of a known account. With `refresh` the
    // controls are refilled at once.
    void SetEquity(const itemEquity& equity, bool refresh);
    // The shown account while open; -1 otherwise.
    int64_t GetAccountID() const { return m_open ? static_cast<int64_t>(m_edited.accountId) : int64_t{-1}; }
    bool IsOpen() const { return m_open; }
    const itemEquity& Loaded() const { return m_loaded; }

    int exec() override;
    void done(int result) override;
    void OnCommit();

private:
    void OnTimer(int id) override;
    void InitDialog();
    void FillControls();
    // The figures that follow the positions (every second).
    void FillFigures();
    void OnOpenTermsEdited();
    void TakeQuotes(const itemAccount* account);
    // The codes, branch limit and the four values; false at the first refusal.
    bool ReadChecked();

    itemEquity m_edited;
    itemEquity m_loaded;
    itemAccount* m_account = nullptr;
    // The account whose position quotes this dialog holds (0: none).
    uint32_t m_quotesOf = 0;
    bool m_open = false;
    bool m_loading = false;

    QLineEdit* m_name;
    QLabel* m_marginText;
    QLineEdit* m_openBp;
    QLineEdit* m_bpLimit;
    QLineEdit* m_held;
    QLineEdit* m_unused;
    QLineEdit* m_eodUnrealized;
    QLineEdit* m_marketValue;
    QLineEdit* m_initialMargin;
    QLineEdit* m_openEquity;
    QLineEdit* m_liveEquity;
    QLineEdit* m_openLeverage;
    QLineEdit* m_liveLeverage;
    QLineEdit* m_zeroBp;
    QComboBox* m_accountCode;
    QComboBox* m_memberCode;
};
