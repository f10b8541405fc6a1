#pragma once

#include <QDialog>
#include <QString>

class CSpinButton;
class QComboBox;
class QLineEdit;

// The cancel/replace dialog ("Cancel Replace Order"): asks for a new price and share
// quantity of an open order. It sends nothing; the caller checks the answer and sends
// the request.
//
// Use (the order managers' Cancel/Replace Order command, through RunCancelReplace):
//     DlgCxlReplaceOrder dialog(parent);
//     dialog.SetOrderId(id); dialog.SetSymbol(symbol);
//     dialog.SetOrderType(market ? "Market" : "Limit");
//     dialog.SetShares(qty); dialog.SetPrice(price);
//     if (dialog.exec() == QDialog::Accepted) ... dialog.GetPrice(), dialog.GetShares() ...
// exec() is Accepted only after "Send Replace Order" with a valid, changed price or
// quantity; each refusal is a message of the prompt service and the dialog stays open.
class DlgCxlReplaceOrder : public QDialog
{
public:
    static constexpr double kCoarsePriceStep = 0.1;
    static constexpr double kFinePriceStep = 0.01;
    static constexpr int kShareStep = 100;
    // The spin buttons' ids.
    static constexpr int kShareSpin = 1890, kCoarseSpin = 1891, kFineSpin = 1892;

    explicit DlgCxlReplaceOrder(QWidget* parent = nullptr);

    void SetOrderId(int id);
    void SetSymbol(const QString& symbol);
    // "Market" (any letter case) disables the price box.
    void SetOrderType(const QString& type);
    void SetShares(int shares);
    void SetPrice(double price);

    // The accepted values (the ones set until OK was accepted).
    double GetPrice() const { return m_price; }
    int GetShares() const { return m_shares; }

    // Fills the controls from the values set; run once before the dialog first shows.
    void OnInitDialog();
    // A spin button's step: CSpinButton::kStepUp, kStepDown or kClear.
    void OnSpin(int spinId, int step);
    // "Send Replace Order": checks the two boxes and closes with Accepted when valid.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StepPrice(int step, bool coarse);

    int m_orderId = 0;
    QString m_symbol;
    QString m_orderType;
    int m_shares = 0;
    double m_price = 0;
    bool m_initialised = false;

    QLineEdit* m_idEdit;
    QLineEdit* m_symbolEdit;
    QComboBox* m_typeBox;
    QLineEdit* m_sharesEdit;
    QLineEdit* m_priceEdit;
    CSpinButton* m_shareSpin;
    CSpinButton* m_coarseSpin;
    CSpinButton* m_fineSpin;
};
