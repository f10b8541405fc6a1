#pragma once

#include "net/quote/CQuoteInfoWatcher.h"
#include "records/itemOrder.h"

#include <QDialog>

#include <limits>
#include <memory>
#include <optional>

class AccountCombo;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class viewBasketOrder;

// The "Enter Order" dialog of the basket. In add mode (an owner basket) every Enter
// that passes the checks appends a line and the dialog stays open; in edit mode it
// shows a copy of a line's order and OK hands the checked order back.
class dlgBasketEnter : public QDialog
{
public:
    static constexpr int kSymbol = 2061, kAccount = 1593, kSide = 1588, kQty = 1589, kBroker = 1032, kRoute = 1035,
                         kSubRoute = 1039, kType = 1038, kTimeForce = 1036, kStrategy = 1037, kLimit = 2062,
                         kStop = 2063, kTrailing = 1030, kRange = 2082, kHigh = 2064, kLow = 2065, kEnter = 1594,
                         kOk = 1, kCancel = 2;
    // The up-downs: quantity, limit, stop and trailing (0.1 and 0.01 steps).
    static constexpr int kQtySpin = 1027, kLimitSpin = 1028, kLimitFineSpin = 1031, kStopSpin = 1033,
                         kStopFineSpin = 1034, kTrailSpin = 1029, kTrailFineSpin = 1040;

    // `editing` (edit mode) is copied; `owner` receives the lines of Enter in add mode.
    dlgBasketEnter(const QString& caption, viewBasketOrder* owner, const itemOrder* editing, QWidget* parent = nullptr);
    ~dlgBasketEnter() override;

    const itemOrder& Order() const { return m_order; }
    bool IsEditMode() const { return m_edit; }

    // Checks the form into the order record; false after showing why.
    bool Validate();
    void OnEnter();
    void accept() override;

    // An arrow of an up-down: +1 up, -1 down.
    void Step(int spin, int direction);

private:
    QWidget* BuildBasic();
    QWidget* BuildRoute();
    QWidget* BuildPrices();
    QWidget* BuildRange();
    void OnAccountChange();
    void OnRouteChange();
    void OnSubRouteChange();
    void OnTypeChange();
    void OnSymbolKillFocus();
    void OnRangeOrder();
    void LoadOrder();
    void SetTypeFromText(const QString& type);
    void ClearOrder();
    bool Refuse(const char* key, const char* english, int focus);
    // A price box's whole text as a number, an empty box 0; nothing, once a refusal
    // naming the box (by its label) has been shown, for a text that is no number or one
    // above `max`.
    std::optional<double> TypedPrice(QLineEdit* box, int labelId,
                                     double max = std::numeric_limits<double>::max());
    std::string RouteKey() const;
    QWidget* UpDown(int id, int box);
    bool eventFilter(QObject* watched, QEvent* event) override;

    itemOrder m_order;
    viewBasketOrder* m_owner;
    bool m_edit;
    bool m_cfd = false;
    QLineEdit* m_symbol;
    QComboBox* m_account;
    std::unique_ptr<AccountCombo> m_accounts;
    QComboBox* m_side;
    QLineEdit* m_qty;
    QLineEdit* m_broker;
    QComboBox* m_route;
    QComboBox* m_subRoute;
    QComboBox* m_type;
    QComboBox* m_timeForce;
    QComboBox* m_strategy;
    QLineEdit* m_limit;
    QLineEdit* m_stop;
    QLineEdit* m_trailing;
    QCheckBox* m_range;
    QLineEdit* m_high;
    QLineEdit* m_low;
    QPushButton* m_enter;
    QPushButton* m_ok;
    std::vector<QWidget*> m_limitSpins, m_stopSpins, m_trailSpins;
    // The quotes of the symbols typed here, held while the dialog is open; the basket's
    // lines hold their own.
    CQuoteInfoWatcher m_quotes;
};
