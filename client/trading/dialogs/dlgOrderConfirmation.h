#pragma once

#include "records/itemOrder.h"

#include <QDialog>
#include <QString>

class QLabel;

// The order preview ("Order Preview"): shows an order before it is sent and answers
// Yes or No. It sends nothing itself.
//
// Use (the trading window's order commands, the trade manager):
//     dlgOrderConfirmation preview(parent);
//     preview.SetOrder(order);
//     preview.SetLastText(lastField);      // the last-price text, cut to 19 characters
//     preview.SetTimeForceText(tifField);  // the time-in-force text, cut to 9
//     if (preview.exec() == QDialog::Accepted) ... send ...
// exec() gives QDialog::Accepted for "Yes" (id 1) and QDialog::Rejected for "No" (id 2).
class dlgOrderConfirmation : public QDialog
{
public:
    static constexpr int kLastTextMax = 19;
    static constexpr int kTimeForceTextMax = 9;

    // What the preview's value controls show, worked out from the order alone.
    struct Texts
    {
        QString symbol, last, bid, ask, side, qty, route, tif, type;
        QString firstPriceLabel = QStringLiteral("Limit"), firstPrice;
        QString secondPriceLabel = QStringLiteral("Stop"), secondPrice;
        QString account; // empty when the account is unknown
        bool accountKnown = false;
        QString amount, range, rangeHigh, rangeLow;
        bool buy = false; // the side colour: dark green for a buy, red otherwise
    };

    explicit dlgOrderConfirmation(QWidget* parent = nullptr);

    // Copies the whole order.
    void SetOrder(const itemOrder& order);
    void SetLastText(const QString& text);
    void SetTimeForceText(const QString& text);

    const itemOrder& Order() const { return m_order; }

    // The preview texts of an order with the trading window's last-price and
    // time-in-force texts.
    static Texts PreviewTexts(const itemOrder& order, const QString& lastText, const QString& tifText);

    // Writes the texts into the controls; run once before the dialog first shows.
    void OnInitDialog();

    void setVisible(bool visible) override;

private:
    QLabel* AddRow(class QGridLayout& grid, int row, int labelId, const char* label, int valueId);
    QLabel* Value(int id) const;

    itemOrder m_order;
    QString m_lastText;
    QString m_timeForceText;
    bool m_initialised = false;
};
