/*
 * Draws a strategy's profit-and-loss line at expiry from the dialog's own copy of the result.
 * SetResult replaces the copy and asks for a repaint; paintEvent then takes the price span from
 * PriceRange, samples PayoffAt across it and scales the points into the dialog. Both helpers are
 * static and read no dialog state, so they work without a window.
 */
#include "client/market/options/dlgOptChart.h"

#include "client/market/options/OptStratBase.h"
#include "records/OptInfo.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One leg's value at expiry for an underlying price.
double Intrinsic(bool call, double strike, double price)
{
    // A leg out of the money is worth 0, not a negative amount: at a price of 105 a call struck at
    // 100 gives 5 and a put gives 0.
    return call ? std::max(0.0, price - strike) : std::max(0.0, strike - price);
}

} // namespace

dlgOptChart::dlgOptChart(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("dlgOptChart"));
    setModal(false);
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void dlgOptChart::SetResult(const OptStratObj* result)
{
    // The copied legs are still raw pointers that each paint follows, so those records must
    // outlive the drawn result.
    m_result.reset();
    if (result)
        m_result = *result;
    update();
}

double dlgOptChart::PayoffAt(const OptStratObj& result, double price)
{
    double value = -result.netDebit;
    for (size_t i = 0; i < result.strikes.size(); ++i) {
        // Lists shorter than strikes are filled in as quantity 1, long and call. One long call at
        // 100 bought for 2 gives -2 + 5 = 3 at a price of 105, before the multiplier.
        const int quantity = i < result.quantities.size() ? result.quantities[i] : 1;
        const bool shortLeg = i < result.sides.size() && result.sides[i] == "Short";
        const OptInfo* leg = i < result.legs.size() ? result.legs[i] : nullptr;
        const bool call = !leg || leg->IsCall();
        value += (shortLeg ? -quantity : quantity) * Intrinsic(call, result.strikes[i], price);
    }
    return value * OptStratBase::kMultiplier;
}

std::pair<double, double> dlgOptChart::PriceRange(const OptStratObj& result)
{
    if (result.strikes.empty())
        return {0, 0};
    const auto [low, high] = std::minmax_element(result.strikes.begin(), result.strikes.end());
    // Strikes 95 and 105 give a span of 85 to 115; a single strike of 50 has no gap, so the
    // minimum margin of 1 gives 49 to 51.
    const double margin = std::max(1.0, *high - *low);
    return {std::max(0.0, *low - margin), *high + margin};
}

void dlgOptChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgba(static_cast<QRgb>(kBackground)));
    if (!m_result || m_result->strikes.empty())
        return;
    // Plain names: a lambda below captures them.
    const std::pair<double, double> range = PriceRange(*m_result);
    const double from = range.first;
    const double to = range.second;
    const QRectF area = QRectF(rect()).adjusted(30, 20, -20, -60);
    constexpr int kSteps = 200;
    std::vector<QPointF> values;
    // Starting both at 0 keeps the zero line inside the plot even when the samples are all profits
    // or all losses.
    double lowest = 0;
    double highest = 0;
    for (int step = 0; step <= kSteps; ++step) {
        const double price = from + (to - from) * step / kSteps;
        const double value = PayoffAt(*m_result, price);
        values.emplace_back(price, value);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    const double span = std::max(1.0, highest - lowest);
    auto map = [&](const QPointF& point) {
        // Widget y grows downwards, so values are subtracted from the bottom edge; the floors on
        // both divisors prevent a division by zero.
        return QPointF(area.left() + (point.x() - from) / std::max(1e-9, to - from) * area.width(),
                       area.bottom() - (point.y() - lowest) / span * area.height());
    };
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DashLine));
    const double zero = map(QPointF(from, 0)).y();
    painter.drawLine(QPointF(area.left(), zero), QPointF(area.right(), zero));
    QPainterPath path;
    path.moveTo(map(values.front()));
    for (const QPointF& point : values)
        path.lineTo(map(point));
    painter.setPen(QPen(QColor(0x00, 0xA2, 0xE8), 2));
    painter.drawPath(path);
}
