// The order form as the one-row panel under a chart: its controls placed by the
// frame's width in six bands and widened where their texts need it and their row has
// room, the controls a chart panel does not use hidden, and the dark colours.
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/window/ITradePanelHost.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>
#include <vector>

using namespace tradewnd;

namespace {

// One coordinate or size: pixels, a fraction of the width (below 1), or the left edge
// plus 7 (kLeft7). A placement with y < 0 leaves the control where it is.
constexpr double kLeft7 = -7;

struct Place
{
    double x = 0;
    int y = -1;
    double w = 0;
    int h = 0;
};
constexpr Place U{};

struct Row
{
    int id;
    Place band[3];
};

// The first, fifth and sixth bands (below 470, 685 to 1179, from 1180).
constexpr Row kWideRows[] = {
    {kTickMark, {{41, 112, 20, 20}, {.06, 112, .02, 20}, {.09, 7, 0, 0}}},
    {kHighLow, {{61, 7, 110, 20}, {.06, 7, .155, 20}, {.12, 7, .08, 20}}},
    {kPclLabel, {{102, 35, 20, 13}, {.22, 7, .03, 20}, {.22, 7, 20, 20}}},
    {kPrevClose, {{123, 35, 40, 13}, {.26, 7, .07, 20}, {.24, 7, .03, 20}}},
    {kMarket, {{kLeft7, 112, 30, 20}, {kLeft7, 112, .05, 20}, {.27, 7, .03, 20}}},
    {kDragHandle, {{198, 112, 20, 20}, {.28, 105, 20, 20}, {.3, 7, 20, 20}}},
    {kLastLabel, {{kLeft7, 35, 30, 13}, {kLeft7, 35, .05, 13}, {kLeft7, 35, 40, 13}}},
    {kLast, {{41, 35, 40, 13}, {.06, 35, .05, 13}, {.04, 35, .04, 13}}},
    {kChange, {{kLeft7, 140, 40, 13}, {kLeft7, 133, .06, 13}, {.1, 35, .07, 13}}},
    {kSpread, {{68, 140, 30, 13}, {.1, 133, .03, 13}, {.18, 35, .03, 13}}},
    {kVolumeLabel, {{102, 140, 35, 13}, {.15, 35, .05, 13}, {.22, 35, .03, 13}}},
    {kVolume, {{150, 140, 55, 13}, {.23, 35, .08, 13}, {.27, 35, .04, 13}}},
    {kStatusLine, {{kLeft7, 56, 215, 20}, {kLeft7, 49, .3, 20}, {kLeft7, 49, .31, 20}}},
    {kAccountBox, {{kLeft7, 77, 60, 20}, {kLeft7, 77, .1, 20}, {kLeft7, 77, .1, 20}}},
    {kShareLabel, {{75, 77, 28, 15}, {.11, 77, 28, 15}, {.11, 77, 28, 15}}},
    {kShareBox, {{102, 77, 40, 20}, {.15, 77, .06, 20}, {.14, 77, .06, 20}}},
    {kShareSpin, {{143, 77, 10, 20}, {.21, 77, 10, 20}, {.21, 77, 12, 22}}},
    {kPositionButton, {{157, 77, 30, 20}, {.23, 77, .03, 20}, {.23, 77, .03, 20}}},
    {kDefaultButton, {{191, 77, 30, 20}, {.27, 77, .035, 20}, {.27, 77, .03, 20}}},
    {kBidAskButton, {{68, 112, 20, 20}, {.1, 112, 20, 20}, {.3, 77, 20, 20}}},
    {kLimitLabel, {{226, 7, 50, 15}, {.32, 7, 50, 15}, {.35, 7, 50, 15}}},
    {kLimitBox, {{226, 28, 45, 20}, {.32, 28, .07, 20}, {.35, 28, .06, 20}}},
    {kLimitSpin, {{274, 28, 12, 22}, {.395, 28, 12, 22}, {.41, 28, 12, 22}}},
    {kLimitFineSpin, {{284, 28, 12, 22}, {.41, 28, 12, 22}, {.42, 28, 12, 22}}},
    {kStopLabel, {{301, 7, 50, 15}, {.43, 7, 50, 15}, {.45, 7, 100, 15}}},
    {kStopBox, {{301, 28, 45, 20}, {.43, 28, .07, 20}, {.45, 28, .06, 20}}},
    {kStopSpin, {{345, 28, 12, 22}, {.505, 28, 12, 22}, {.51, 28, 12, 22}}},
    {kStopFineSpin, {{356, 28, 12, 22}, {.52, 28, 12, 22}, {.52, 28, 12, 22}}},
    {kTrailingLabel, {{226, 122, 60, 15}, {.54, 7, 50, 15}, {.55, 7, 90, 15}}},
    {kTrailingBox, {{226, 140, 45, 20}, {.54, 28, .07, 20}, {.55, 28, .06, 20}}},
    {kTrailingSpin, {{274, 140, 12, 22}, {.615, 28, 12, 22}, {.61, 28, 12, 22}}},
    {kTrailingFineSpin, {{284, 140, 12, 22}, {.63, 28, 12, 22}, {.62, 28, 12, 22}}},
    {kTypeLabel, {{171, 7, 30, 15}, {.54, 56, 50, 15}, {.55, 56, 50, 15}}},
    {kTypeBox, {{171, 28, 50, 20}, {.54, 77, .1, 20}, {.55, 77, .08, 20}}},
    {kBuyButton, {{226, 56, 50, 20}, {.85, 56, .07, 20}, {.85, 49, .07, 20}}},
    {kSellButton, {{280, 56, 50, 20}, {.92, 56, .07, 20}, {.92, 49, .07, 20}}},
    {kCancelButton, {{226, 77, 50, 20}, {.85, 77, .07, 20}, {.85, 77, .07, 20}}},
    {kShortButton, {{280, 77, 50, 20}, {.92, 77, .07, 20}, {.92, 77, .07, 20}}},
    {kRangeHighLabel, {U, {.65, 7, 60, 15}, {.65, 7, 60, 15}}},
    {kRangeHighBox, {U, {.65, 28, .07, 20}, {.65, 28, .06, 20}}},
    {kRangeHighSpin, {U, {.725, 28, 12, 22}, {.71, 28, 12, 22}}},
    {kRangeHighFineSpin, {U, {.74, 28, 12, 22}, {.72, 28, 12, 22}}},
    {kTifLabel, {U, {.65, 56, 30, 15}, {.65, 56, 70, 15}}},
    {kTifBox, {U, {.65, 77, .1, 20}, {.65, 77, .08, 20}}},
    {kRangeLowLabel, {U, {.76, 7, 60, 15}, {.75, 7, 100, 15}}},
    {kRangeLowBox, {U, {.76, 28, .07, 20}, {.75, 28, .06, 20}}},
    {kRangeLowSpin, {U, {.835, 28, 12, 22}, {.81, 28, 12, 22}}},
    {kRangeLowFineSpin, {U, {.85, 28, 12, 22}, {.82, 28, 12, 22}}},
    {kStrategyLabel, {U, {.76, 56, 40, 15}, {.75, 56, 50, 15}}},
    {kStrategyBox, {U, {.76, 77, .08, 20}, {.75, 77, .08, 20}}},
    {kImplementRange, {U, {.85, 7, 100, 15}, {.85, 28, 100, 15}}},
    {kLockButton, {U, {.95, 28, 20, 15}, {.96, 28, 20, 15}}},
    {kRouteLabel, {U, {.32, 56, 50, 15}, {.35, 56, 50, 15}}},
    {kRouteBox, {U, {.32, 77, .1, 20}, {.35, 77, .08, 20}}},
    {kSubRouteLabel, {U, {.43, 56, 30, 15}, {.45, 56, 55, 15}}},
    {kSubRouteBox, {U, {.43, 77, .1, 20}, {.45, 77, .08, 20}}},
};

// The second, third and fourth bands (470 to 529, 530 to 599, 600 to 684).
constexpr Row kNarrowRows[] = {
    {kBuyButton, {U, U, {219, 56, 50, 20}}},
    {kSellButton, {U, U, {274, 56, 50, 20}}},
    {kCancelButton, {U, U, {219, 77, 50, 20}}},
    {kShortButton, {U, U, {274, 77, 50, 20}}},
    {kRangeHighLabel, {{226, 161, 60, 15}, U, U}},
    {kRangeHighBox, {{226, 182, 45, 20}, U, U}},
    {kRangeHighSpin, {{274, 182, 12, 22}, U, U}},
    {kRangeHighFineSpin, {{284, 182, 12, 22}, U, U}},
    {kTifLabel, {{102, 161, 30, 15}, U, U}},
    {kTifBox, {{102, 182, 45, 20}, U, U}},
    {kRangeLowLabel, {U, {301, 161, 60, 15}, U}},
    {kRangeLowBox, {U, {301, 182, 45, 20}, U}},
    {kRangeLowSpin, {U, {345, 182, 12, 22}, U}},
    {kRangeLowFineSpin, {U, {356, 182, 12, 22}, U}},
    {kStrategyLabel, {U, {150, 161, 40, 15}, U}},
    {kStrategyBox, {U, {150, 182, 65, 15}, U}},
    {kImplementRange, {U, U, {226, 105, 100, 15}}},
    {kLockButton, {U, U, {335, 70, 20, 15}}},
    {kRouteLabel, {U, U, {kLeft7, 161, 50, 15}}},
    {kRouteBox, {U, U, {kLeft7, 182, 60, 20}}},
    {kSubRouteLabel, {U, U, {68, 161, 30, 15}}},
    {kSubRouteBox, {U, U, {68, 182, 30, 20}}},
};

// What a chart panel does not use.
constexpr int kHiddenInChart[] = {
    kSymbolBox, kHotButton1, kHotButton1 + 1, kHotButton1 + 2, kHotButton1 + 3, kHotButton1 + 4, kCashMargin,
    kLockAccount, kRecvTime, kConfirmSending, kShowEcnOnly, kCheckLevel1, kShortExempt, kLeftUnitLabel, kRightUnitLabel,
    kShareUnitLabel, kLeftUnitBox, kRightUnitBox, kShareUnitBox, kConfigButton, kSeparator, kSeparator2, kReserveLabel,
    kReserveBox, kReserveSpin,
};

// The boxes that take the dark style.
constexpr int kDarkCombos[] = {kAccountBox, kRouteBox, kSubRouteBox, kTypeBox, kTifBox, kStrategyBox};
constexpr int kDarkEdits[] = {kLimitBox, kStopBox, kTrailingBox, kShareBox, kReserveBox, kRangeHighBox, kRangeLowBox};

int Scaled(double value, int width, int left)
{
    if (value == kLeft7)
        return left + 7;
    return value < 1 ? static_cast<int>(static_cast<double>(width) * value) : static_cast<int>(value);
}

// The widest figures the quote labels show on a trading day.
constexpr std::pair<int, const char*> kFigureSamples[] = {
    {kHighLow, "H 0000.00 - L 0000.00"}, {kPrevClose, "0000.00"}, {kLast, "0000.00"},
    {kChange, "-00.00 (-00.00%)"},       {kSpread, "00.00"},      {kVolume, "000,000,000"},
};

// The width a label or check box needs for its text, or for the figures it shows.
int TextNeed(const QWidget& control, int id)
{
    const auto* label = qobject_cast<const QLabel*>(&control);
    int need = label && label->text().isEmpty() ? 0 : control.sizeHint().width();
    const auto* frame = qobject_cast<const QFrame*>(&control);
    const int border = frame ? 2 * frame->frameWidth() : 0;
    for (const auto& [sampleId, sample] : kFigureSamples)
        if (sampleId == id)
            need = std::max(need, control.fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + border + 4);
    return need;
}

// The width a combo needs to show its widest entry whole.
int ComboNeed(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, combo.fontMetrics().size(0, combo.itemText(i)).width());
    return combo.width() - field.width() + widest + (combo.isEditable() ? 4 : 2);
}

// The nearest shown control right of `control` on its row, or null.
QWidget* NextOnRow(const QWidget& form, const QWidget& control)
{
    const QRect at = control.geometry();
    QWidget* next = nullptr;
    for (QObject* object : form.children()) {
        auto* other = qobject_cast<QWidget*>(object);
        if (!other || other == &control || other->isHidden())
            continue;
        const QRect r = other->geometry();
        if (r.left() > at.left() && r.top() <= at.bottom() && r.bottom() >= at.top() &&
            (!next || r.left() < next->geometry().left()))
            next = other;
    }
    return next;
}

// The room right of `control` up to the next control on its row, or to the edge.
int RoomRight(const QWidget& form, const QWidget& control, int edge)
{
    const QWidget* next = NextOnRow(form, control);
    return (next ? next->geometry().left() - 2 : edge) - control.geometry().left();
}

// True when `rect` covers no shown control of the form but `control`.
bool IsFree(const QWidget& form, const QWidget& control, const QRect& rect)
{
    for (QObject* object : form.children()) {
        const auto* other = qobject_cast<QWidget*>(object);
        if (other && other != &control && !other->isHidden() && other->geometry().intersects(rect))
            return false;
    }
    return true;
}

// A text lower than its font grows down, about its middle or up, whichever covers no
// other control: the bands keep a few pixels between rows for it.
void GrowToText(const QWidget& form, QWidget& control, int grow)
{
    for (const int top : {control.y(), control.y() - (grow + 1) / 2, control.y() - grow}) {
        const QRect grown(control.x(), top, control.width(), control.height() + grow);
        if (IsFree(form, control, grown)) {
            control.setGeometry(grown);
            return;
        }
    }
}

// The placements are sized for a smaller system font: a label, check box or list box
// narrower than its text (or the figures it shows, or its widest entry) grows to the
// right, as far as the next shown control on its row lets it, and the control in the way
// moves right where it has the room; a label placed over the next control ends before it.
// A label or check box lower than its text grows to it.
void FitTexts(const QWidget& form, int edge, std::vector<std::pair<int, QWidget*>> placed)
{
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.second->geometry().left() < b.second->geometry().left(); });
    for (const auto& [id, control] : placed) {
        const auto* combo = qobject_cast<const QComboBox*>(control);
        const bool text = qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control);
        if ((!text && !combo) || control->width() == 0 || control->height() == 0)
            continue;
        const int need = combo ? ComboNeed(*combo) : TextNeed(*control, id);
        int room = RoomRight(form, *control, edge);
        if (QWidget* next = NextOnRow(form, *control); next && room < need) {
            const int shift = std::max(0, std::min(need - room, RoomRight(form, *next, edge) - next->width()));
            next->move(next->x() + shift, next->y());
            room += shift;
        }
        const int width = std::max(control->width(), need);
        control->resize(text ? std::min(width, room) : std::max(control->width(), std::min(width, room)), control->height());
        if (const int grow = text ? control->sizeHint().height() - control->height() : 0; grow > 0)
            GrowToText(form, *control, grow);
    }
}

} // namespace

int TradeWnd::ChartBand(int width)
{
    return width < 470 ? 1 : width < 530 ? 2 : width < 600 ? 3 : width < 685 ? 4 : width < 1180 ? 5 : 6;
}

void TradeWnd::ArrangeControls(const QRect& rect)
{
    const int width = rect.right() + 1; // QRect::right is one short of the edge
    const int band = ChartBand(width);
    std::vector<std::pair<int, QWidget*>> placed;
    auto apply = [&](const Row& row, int column) {
        const Place& p = row.band[column];
        QWidget* control = Control(row.id);
        if (p.y < 0 || !control)
            return;
        control->setGeometry(Scaled(p.x, width, rect.left()), rect.top() + p.y, Scaled(p.w, width, rect.left()), p.h);
        control->show();
        placed.emplace_back(row.id, control);
    };
    if (band == 1 || band >= 5)
        for (const Row& row : kWideRows)
            apply(row, band == 1 ? 0 : band - 4);
    else
        for (const Row& row : kNarrowRows)
            apply(row, band - 2);
    if (band == 4)
        m_chartScrollBar = true;
    else if (band >= 5)
        m_chartScrollBar = false;
    for (int id : kHiddenInChart)
        if (QWidget* control = Control(id))
            control->hide();
    if (QWidget* type = Control(kTypeBox))
        type->setEnabled(false);
    FitTexts(*this, width, placed);
}

void TradeWnd::SetInChartFrame(bool on)
{
    m_inChartFrame = on;
    // The one-row panel is as small as its frame makes it; the form keeps its controls.
    const QRect line = SeparatorRect();
    setMinimumSize(on ? QSize(0, 0) : QSize(line.width(), line.top()));
    if (!on) {
        setPalette(QPalette());
        setAutoFillBackground(false);
        return;
    }
    // Light text on the dark background; the value texts stand on it transparently.
    // Push buttons keep their own face and text.
    QPalette dark = palette();
    const QColor text(240, 240, 240);
    const QColor background(40, 40, 40);
    dark.setColor(QPalette::Window, background);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Base, background);
    setPalette(dark);
    setAutoFillBackground(true);
    // The order boxes paint themselves: the chart switches their dark style.
}

void TradeWnd::SetDarkBoxes(bool dark)
{
    for (int id : kDarkCombos)
        if (auto* box = ControlAs<MyComboBox>(id))
            box->SetDarkStyle(dark);
    for (int id : kDarkEdits)
        if (auto* box = ControlAs<MyEdit>(id))
            box->SetDarkStyle(dark);
}
