#pragma once

#include "records/itemTrade.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class MultiLineEdit;
class QPushButton;
class TimeBox;

// "Trade Modify": one trade of the back-office trade manager. An administrator
// corrects a trade (Commit sends the fields that differ from the loaded trade) or books
// a new one: New empties the form, New Copy keeps the shown values for a new trade.
// A refused entry is a message, with the focus on its control, and the dialog stays
// open; Commit and Exit close it. The Enter key closes nothing.
//
// The dialog works on its own copy of the trade: the store's trade changes only when
// the server's answer comes back.
//
// Use (the trade manager, on a double click and with command 1045):
//     dlgAdmTradeModify dialog(trade); // a blank itemTrade for a new trade
//     dialog.exec();
class dlgAdmTradeModify : public QDialog
{
public:
    explicit dlgAdmTradeModify(const itemTrade& loaded, QWidget* parent = nullptr);

    const itemTrade& Loaded() const { return m_loaded; }

    // The controls from the loaded trade: its fields for a trade with an id ("Modify
    // Trade"), the new-trade defaults otherwise ("New Trade").
    void FillControls();
    // The controls into `edited` (a copy of the loaded trade), checked in the form's
    // order; false after the message of the first refused entry.
    bool ReadControls(itemTrade& edited);

    // "Commit" (1118): the changed fields to the server, then the dialog closes.
    void OnCommit();
    // "New" (1045): a blank trade and the new-trade defaults.
    void OnNew();
    // "New Copy" (1264): a blank trade under the values shown.
    void OnNewCopy();
    // "Exit" (1195).
    void OnExit();

private:
    void SetUpLayout();
    void FillNew();
    void FillExisting();
    // Shows `text` (none: the refusal was shown), puts the focus on `control` (none: it
    // stays) and gives false.
    static bool Refuse(const char* text, QWidget* control);
    // The number of the store's trades of the order (0: none named).
    static int TradesOfOrder(uint32_t orderId);

    itemTrade m_loaded;
    // Comm as FillControls showed a loaded trade's: unchanged, it keeps the exact
    // commission that "%g" rounds.
    QString m_shownComm;

    QComboBox* m_side;
    QLineEdit* m_qty;
    QLineEdit* m_symbol;
    QLineEdit* m_price;
    QComboBox* m_route;
    QLineEdit* m_broker;
    QComboBox* m_type;
    TimeBox* m_date;
    TimeBox* m_time;
    QLineEdit* m_rrno;
    QComboBox* m_solicit;
    QComboBox* m_capacity;
    QLineEdit* m_comm;
    QLineEdit* m_ecnFee;
    QComboBox* m_status;
    QLineEdit* m_account;
    QLineEdit* m_trader;
    QLineEdit* m_origAccount;
    QLineEdit* m_origTrader;
    QLineEdit* m_enterTrader;
    QComboBox* m_phone;
    QLineEdit* m_confirm;
    MultiLineEdit* m_properties;
    QLineEdit* m_orderId;
    QLineEdit* m_token;
    QLineEdit* m_exchange;
    QCheckBox* m_liquidity;
    QPushButton* m_commit;
    QPushButton* m_new;
    QPushButton* m_newCopy;
    QPushButton* m_exit;
};
