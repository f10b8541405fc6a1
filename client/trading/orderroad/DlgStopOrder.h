#pragma once

#include "records/IStopOrderDialog.h"
#include "records/itemOrder.h"

#include <QDialog>

#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;

// The "Stop Order" dialog: completes the stop part of an order (its type among Market
// and Limit, and on the stop routes also the trailing and range kinds, with their
// prices). The caller copies its order into the dialog, runs it and, on OK, copies the
// dialog's order back; nothing but the stop fields and bits changes.
class DlgStopOrder : public QDialog
{
public:
    explicit DlgStopOrder(QWidget* parent = nullptr);

    // The routes that take trailing and range stops (whole, case-sensitive match).
    static bool IsStopRoute(std::string_view route);
    static const char* CautionText();

    void SetOrder(const itemOrder& order) { m_order = order; }
    const itemOrder& Order() const { return m_order; }
    // The opening steps; false when the user declined the caution question (the
    // dialog is then not shown).
    bool OnInitDialog();
    void OnTypeChange();
    // Checks the prices of the chosen type; stays open on a refusal.
    void accept() override;

    // Runs the dialog for `order` (through the trading window's dialog runner); true
    // after OK, with `order` replaced by the dialog's.
    static bool Edit(itemOrder& order);

    QLabel* summary = nullptr;
    QComboBox* typeBox = nullptr;
    QLabel* triggerLabel = nullptr;
    QLineEdit* triggerEdit = nullptr;
    QLabel* limitLabel = nullptr;
    QLineEdit* limitEdit = nullptr;
    QLabel* trailingLabel = nullptr;
    QLineEdit* trailingEdit = nullptr;

private:
    bool OnStopRoute() const;

    itemOrder m_order;
    int m_shownType = 0;
};

// The records layer's stop-order dialog: the same dialog.
class StopOrderDialogService final : public IStopOrderDialog
{
public:
    bool EditStopOrder(itemOrder& order) override { return DlgStopOrder::Edit(order); }
};
