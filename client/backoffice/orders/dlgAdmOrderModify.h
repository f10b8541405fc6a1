#pragma once

#include "records/itemTrade.h"

#include <QDialog>

#include <cstdint>
#include <ctime>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TimeBox;
struct itemOrder;

// "Order Details": one order of the back-office order manager. An administrator closes
// an active order by hand on the order server ("Just Close"), or closes it and books
// the fill that the market reported but the server missed ("Close/Add Trade"); "Show
// Trades" opens the trade manager on the order's trades. Each button closes the dialog
// once it has done its work; a refusal is a message and the dialog stays open.
//
// The dialog keeps the order's id, not the order: every button looks the order up in
// the store again, so an order that left the store or closed meanwhile is refused.
//
// Use (the order manager, on a double click and with its Close/Add Trade button):
//     dlgAdmOrderModify dialog(orderId);
//     dialog.exec();
class dlgAdmOrderModify : public QDialog
{
public:
    // An id of 0 or one the store does not hold opens with nothing filled and both
    // close buttons disabled.
    explicit dlgAdmOrderModify(uint32_t orderId, QWidget* parent = nullptr);

    uint32_t OrderId() const { return m_orderId; }

    // "Just Close" (1672): after the checks and the question, the manual close.
    void OnJustClose();
    // "Close/Add Trade" (1019): the same checks and question, then the manual close and
    // the fill of the Fill boxes booked as a new trade.
    void OnCloseAddTrade();
    // "Show Trades" (2165): the trade manager on the order's trades.
    void OnShowTrades();

    // The trade Close/Add Trade books for `order`: the order's fields, the logged-in
    // user as entering trader, and price, shares and time from the Fill boxes.
    itemTrade BuildFillTrade(const itemOrder& order) const;

private:
    void OnInitDialog();
    // The stored order when the user may close it (with `checkFill`, when the Fill QTY
    // and Fill Price are numbers above 0 and the Fill Time a moment as well) and has
    // answered Yes to the question; null after the message that says why not.
    const itemOrder* OrderToClose(bool checkFill);
    // The Fill boxes read from their whole text; 0 for a text that is not a number (or
    // not a share count above 0, or not a moment).
    double FillPrice() const;
    int32_t FillShares() const;
    std::time_t FillTime() const;

    uint32_t m_orderId;

    QLineEdit* m_symbol;
    QLineEdit* m_route;
    QLineEdit* m_side;
    QLineEdit* m_id;
    QLineEdit* m_token;
    QLineEdit* m_status;
    TimeBox* m_orderTime;
    QLineEdit* m_orderPrice;
    QLineEdit* m_orderQty;
    QLineEdit* m_openQty;
    TimeBox* m_fillTime;
    QLineEdit* m_fillPrice;
    QLineEdit* m_fillQty;
    QCheckBox* m_liquidity;
    QPushButton* m_justClose;
    QPushButton* m_closeAddTrade;
};
