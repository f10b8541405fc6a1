#pragma once

#include "records/itemTrade.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class TimeBox;

// "Combination Trade Config": the new trade a combination of picked trades becomes.
// It shows the first picked trade with the summed quantity at the average price; the
// side, the time of day and (when a picked trade carries a commission of its own) the
// commission may be changed. OK gives the result record.
class dlgAdmTradeComb : public QDialog
{
public:
    enum ControlId
    {
        kTradeId = 1032,
        kSide = 1188,
        kQty = 1160,
        kSymbol = 1054,
        kPrice = 1031,
        kType = 1052,
        kDate = 1097,
        kTime = 1197,
        kCommission = 1055,
    };

    // What the picked trades sum up to.
    struct Picked
    {
        double average = 0;
        double shares = 0;
        double ecnFees = 0;
        double secondFees = 0;
        // A picked trade's commission is not the default (-1).
        bool commission = false;
    };

    // `record`: a copy of the first picked trade (all zero when it is gone).
    dlgAdmTradeComb(const itemTrade& record, const Picked& picked, QWidget* parent = nullptr);

    // The new trade, after OK.
    const itemTrade& Result() const { return m_result; }

    // A new B/S choice: changing the side is asked for.
    void OnSideChanged();
    // OK: the fields into the result; false (the dialog stays open) after a refusal.
    bool OnOK();

private:
    void FillFields();

    itemTrade m_record;
    Picked m_picked;
    itemTrade m_result;
    QString m_startSide;
    QLineEdit* m_tradeId = nullptr;
    QComboBox* m_side = nullptr;
    QLineEdit* m_qty = nullptr;
    QLineEdit* m_symbol = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_type = nullptr;
    TimeBox* m_date = nullptr;
    TimeBox* m_time = nullptr;
    QLineEdit* m_commission = nullptr;
};
