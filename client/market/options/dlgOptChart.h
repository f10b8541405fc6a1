#pragma once

#include "client/market/options/OptStratObj.h"

#include <QDialog>

#include <optional>
#include <utility>

class QPushButton;

// The payoff chart of one strategy result: a modeless dialog without caption that
// draws the result's profit and loss at expiry over a range of underlying prices, with
// OK and Cancel below.
class dlgOptChart : public QDialog
{
public:
    explicit dlgOptChart(QWidget* parent = nullptr);

    // The result drawn (copied); null draws only the background.
    void SetResult(const OptStratObj* result);

    // Profit or loss at expiry of the result for one underlying price, per contract
    // multiplier (net debit paid included).
    static double PayoffAt(const OptStratObj& result, double price);
    // The prices the chart spans: from the lowest strike less the widest gap to the
    // highest strike plus it.
    static std::pair<double, double> PriceRange(const OptStratObj& result);

    static constexpr int kBackground = 0xFF464547; // ARGB (255, 70, 69, 71)

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<OptStratObj> m_result;
};
