#pragma once

#include "records/itemOrder.h"

#include <QDialog>
#include <QString>

class QLineEdit;

// The modify-range dialog ("Modify Range"): asks for a new high and low of a range
// order. It sends nothing; after Accepted the caller sends
// itemOrder::SendModifyRange(NewHigh(), NewLow()).
//
// Use (the order managers' Modify Range command):
//     dlgOrderModifyRange dialog(parent);
//     dialog.SetOrder(FindOrder(id));
//     if (dialog.exec() == QDialog::Accepted) order->SendModifyRange(dialog.NewHigh(), dialog.NewLow());
class dlgOrderModifyRange : public QDialog
{
public:
    explicit dlgOrderModifyRange(QWidget* parent = nullptr);

    // Empties the stored order, then copies `order` (none: stays empty) and fills the
    // members from it.
    void SetOrder(const itemOrder* order);

    int OrderId() const { return m_orderId; }
    const QString& Symbol() const { return m_symbol; }
    const QString& TypeSummary() const { return m_typeSummary; }
    double CurrentHigh() const { return m_currentHigh; }
    double CurrentLow() const { return m_currentLow; }
    double NewHigh() const { return m_newHigh; }
    double NewLow() const { return m_newLow; }

    // "M", "L", "SL:..", "TM:..", "SM:.." or "RM:low/high".
    static QString FormatTypeSummary(const itemOrder& order);

    // Writes the members into the controls.
    void OnInitDialog();
    // "Send Modify": reads the two new values and closes with Accepted when they are
    // valid.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    itemOrder m_order;
    int m_orderId = 0;
    QString m_symbol;
    QString m_typeSummary;
    double m_currentLow = 0;
    double m_currentHigh = 1;
    double m_newHigh = 0;
    double m_newLow = 0;
    bool m_initialised = false;

    QLineEdit* m_idEdit;
    QLineEdit* m_symbolEdit;
    QLineEdit* m_typeEdit;
    QLineEdit* m_currentHighEdit;
    QLineEdit* m_currentLowEdit;
    QLineEdit* m_newHighEdit;
    QLineEdit* m_newLowEdit;
};
