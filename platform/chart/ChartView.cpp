/*
 * Keeps one chart's symbol, bars and latest quote, paints them, and passes what the user asks for
 * to the frame. Incoming bars go through AddBar, which works out high and low and files each dated
 * bar by its time; painting then scales the bars that fit the width, and BarX is the one place
 * that decides which those are. Requests run the other way, as numbered calls on the IChartHost
 * behind the frame, and are dropped when there is none. Symbol, type and interval can be saved as
 * a length-prefixed block, and loading one goes through SetType like any other change.
 */
#include "platform/chart/ChartView.h"

#include "net/codec/CGTime.h"
#include "platform/chart/IChartHost.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QIODevice>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// Opens the payload of a settings block. LoadSettings refuses a block that starts differently, so
// changing these bytes makes blocks already saved unreadable.
constexpr char kMagic[4] = {'V', 'C', 'S', '1'};
// Pixels from one bar to the next. The number of bars shown, the spacing of the date labels and
// the width of the candle bodies all follow from it.
constexpr int kBarWidth = 8;
constexpr int kGridRows = 4;
constexpr int kPriceAxis = 64; // the prices' column right of the plot
constexpr int kDateAxis = 22;  // the dates' row under the plot
const QColor kBackground(24, 24, 24);
const QColor kGrid(52, 52, 52);
const QColor kText(220, 220, 220);
const QColor kUp(0, 200, 0);
const QColor kDown(220, 40, 40);
const QColor kLastLine(230, 200, 0);

// Appends the lowest byte first whatever the machine's byte order, so 0x01020304 becomes 04 03 02
// 01. GetU32 is its exact inverse.
void PutU32(QByteArray& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The caller must make sure that four bytes can be read at this address.
uint32_t GetU32(const char* at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(at[i])) << (8 * i);
    return value;
}

} // namespace

ChartView::ChartView(QWidget* parent, QWidget* frame) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("Chart"));
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // At this size the margins taken off by Plot still leave a plot 52 pixels wide and 36 high.
    setMinimumSize(120, 80);
}

// Casts anew on each call and gives null when the frame is null or does not implement IChartHost,
// so callers test the result before using it.
IChartHost* ChartView::Host() const
{
    return dynamic_cast<IChartHost*>(m_frame.data());
}

void ChartView::SetType(const std::string& symbol, int type, int interval)
{
    // Cut before comparing: m_symbol holds the cut form, so an overlong symbol set twice would
    // otherwise look like a change and throw its bars away.
    const std::string cut = symbol.substr(0, kMaxSymbol);
    // Bars and quote belong to one symbol and interval. A change of type alone keeps them.
    if (cut != m_symbol || interval != m_interval) {
        m_bars.clear();
        m_hasLevel1 = false;
    }
    m_symbol = cut;
    m_type = type;
    m_interval = interval;
    update();
}

// Interval 0 stands for daily bars, other values for minutes: symbol ABC with interval 5 gives
// "ABC (5 Min)". The cut applies to the finished text, so a long title loses its end.
std::string ChartView::Title() const
{
    if (m_symbol.empty())
        return {};
    const std::string period = m_interval == 0 ? "Daily" : std::to_string(m_interval) + " Min";
    return (m_symbol + " (" + period + ")").substr(0, kMaxTitle);
}

void ChartView::RemoveData()
{
    m_bars.clear();
    m_hasLevel1 = false;
    update();
}

// Builds a bar from one or more prices in time order: the first is the open, the last the close,
// and high and low come from all of them. The count must be at least 1, as values[0] and
// values[count - 1] are read unconditionally.
void ChartView::AddBar(const double* values, int count, int32_t volume, uint32_t time)
{
    Bar bar{values[0], values[0], values[0], values[count - 1], volume, time};
    for (int i = 0; i < count; ++i) {
        bar.high = std::max(bar.high, values[i]);
        bar.low = std::min(bar.low, values[i]);
    }
    // The bars stay in date order, and a bar received again replaces the one of its date
    // (the chart asks for its history anew at every logon).
    if (bar.time == 0) {
        // A bar without a time has no place in the date order and cannot replace another, so it is
        // simply appended.
        m_bars.push_back(bar);
        return;
    }
    // Finds the first bar not older than the new one, which is either the bar of the same time, to
    // be replaced, or the place to insert before.
    const auto at = std::lower_bound(m_bars.begin(), m_bars.end(), bar.time,
                                     [](const Bar& kept, uint32_t time) { return kept.time < time; });
    if (at != m_bars.end() && at->time == bar.time)
        *at = bar;
    else
        m_bars.insert(at, bar);
}

void ChartView::AddBars(const chartlib::ChartBar* bars, int count)
{
    for (int i = 0; bars && i < count; ++i) {
        const chartlib::ChartBar& bar = bars[i];
        CGTime time;
        // The packed time is the key by which AddBar orders bars and recognises one received
        // again.
        time.Set(bar.year, bar.month, bar.day, bar.hour, bar.minute);
        AddBar(bar.values, 4, bar.volume, time.GetValue());
    }
    update();
}

// Mask bits 0x02, 0x04, 0x08 and 0x10 say which of the four prices count. The chosen ones are
// packed together in field order: mask 0x12 hands AddBar prices[0] as open and prices[3] as close,
// while a single bit gives a flat bar. A record with none of these bits set adds no bar.
void ChartView::AddDataBars(uint8_t mask, const chartlib::ChartDataBar* bars, int count)
{
    for (int i = 0; bars && i < count; ++i) {
        double values[4];
        int n = 0;
        for (int field = 0; field < 4; ++field)
            if (mask & (0x02 << field))
                values[n++] = bars[i].prices[field];
        if (n > 0)
            AddBar(values, n, bars[i].volume, bars[i].time);
    }
    update();
}

void ChartView::SetLevel1(const ChartLevel1Info& info)
{
    m_level1 = info;
    m_hasLevel1 = true;
    update();
}

// Leaves 22 pixels above for the title and room for the two axes. A 400 by 300 widget gets a plot
// 332 wide and 256 high, starting at (4, 22).
QRect ChartView::Plot() const
{
    return rect().adjusted(4, 22, -kPriceAxis, -kDateAxis);
}

void ChartView::DrawPriceAxis(QPainter& p, const QRect& plot, double low, double high) const
{
    p.setPen(kText);
    const int rowHeight = p.fontMetrics().height();
    for (int i = 0; i <= kGridRows; ++i) {
        // The same row formula as the grid lines in paintEvent; the two must stay alike for each
        // price to sit beside its line.
        const int y = plot.top() + plot.height() * i / kGridRows;
        const double price = high - (high - low) * i / kGridRows;
        p.drawText(QRect(plot.right() + 4, y - rowHeight / 2, kPriceAxis - 6, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(price, 'f', 2));
    }
}

void ChartView::DrawDateAxis(QPainter& p, const QRect& plot, int first) const
{
    const QFontMetrics metrics = p.fontMetrics();
    const bool daily = m_interval == 0;
    // A label every so many bars, as far apart as the widest label needs.
    const int labelWidth = metrics.horizontalAdvance(daily ? QStringLiteral("00/00/00") : QStringLiteral("00:00")) + 12;
    // Rounded up to whole bars: a label 60 pixels wide needs a step of 8 bars, which is 64 pixels.
    const int step = std::max(1, (labelWidth + kBarWidth - 1) / kBarWidth);
    p.setPen(kText);
    int free = 0; // the first x the next label may take
    for (int i = first; i < BarCount(); i += step) {
        const CGTime time(m_bars[static_cast<size_t>(i)].time);
        if (time.GetValue() == 0)
            continue;
        const QString label = daily ? QString::asprintf("%02d/%02d/%02d", time.GetMonth(), time.GetDay(), time.GetYear() % 100)
                                    : QString::asprintf("%02d:%02d", time.GetHour(), time.GetMinute());
        const int x = BarX(i);
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 3);
        // Centred under its bar, but inside the chart and clear of the label before.
        const int left = std::clamp(x - labelWidth / 2, 0, std::max(0, width() - labelWidth));
        // Clamping can push the first label to the right, into the next one's place. With 60-pixel
        // labels and bars at x 8 and 72, the first moves from -22 to 0 and ends at 60; the second
        // would start at 42, so it keeps only its tick.
        if (left < free)
            continue;
        free = left + labelWidth;
        p.drawText(QRect(left, plot.bottom() + 3, labelWidth, kDateAxis - 3), Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

// Gives the x of a bar's centre, or -1 for a bar that is not shown. The newest bars win: a plot
// 332 pixels wide from x 4 holds 41, so of 100 bars index 59 is the first, at x 8, and index 99
// the last, at x 328.
int ChartView::BarX(int index) const
{
    const QRect plot = Plot();
    const int shown = std::max(1, plot.width() / kBarWidth);
    const int first = std::max(0, BarCount() - shown);
    if (index < first || index >= BarCount())
        return -1;
    return plot.left() + (index - first) * kBarWidth + kBarWidth / 2;
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const QRect plot = Plot();
    p.setPen(kGrid);
    for (int i = 0; i <= kGridRows; ++i) {
        const int y = plot.top() + plot.height() * i / kGridRows;
        p.drawLine(plot.left(), y, plot.right(), y);
    }
    p.setPen(kText);
    p.drawText(QRect(6, 2, width() - 12, 18), Qt::AlignLeft | Qt::AlignVCenter,
               m_symbol.empty() ? QStringLiteral("Chart") : QString::fromStdString(Title()));

    // The price scale covers only the bars in view, so older bars outside the plot do not flatten
    // it. first stays -1 when no bar is shown.
    int first = -1;
    double low = 0, high = 0;
    for (int i = 0; i < BarCount(); ++i) {
        if (BarX(i) < 0)
            continue;
        if (first < 0) {
            first = i;
            low = m_bars[i].low;
            high = m_bars[i].high;
        }
        low = std::min(low, m_bars[i].low);
        high = std::max(high, m_bars[i].high);
    }
    // A quote without a positive last price neither draws a line nor stretches the scale.
    const bool hasLast = m_hasLevel1 && m_level1.last > 0;
    if (first < 0 && !hasLast)
        return;
    if (first < 0)
        low = high = m_level1.last;
    if (hasLast) {
        low = std::min(low, m_level1.last);
        high = std::max(high, m_level1.last);
    }
    // A single flat price would make the scale divide by zero. Widening it by 1 each way puts a
    // lone price of 50 midway between 49 and 51.
    if (high - low < 1e-9) {
        high += 1;
        low -= 1;
    }
    DrawPriceAxis(p, plot, low, high);
    if (first >= 0)
        DrawDateAxis(p, plot, first);
    // Maps low to the plot's bottom row and high to its top row; height - 1 is the distance
    // between the two.
    const auto y = [&](double value) {
        return plot.bottom() - static_cast<int>((value - low) / (high - low) * (plot.height() - 1));
    };
    for (int i = first; i >= 0 && i < BarCount(); ++i) {
        const Bar& bar = m_bars[static_cast<size_t>(i)];
        const int x = BarX(i);
        const QColor colour = bar.close >= bar.open ? kUp : kDown;
        p.setPen(colour);
        p.drawLine(x, y(bar.high), x, y(bar.low));
        const int top = y(std::max(bar.open, bar.close));
        const int bottom = y(std::min(bar.open, bar.close));
        // The body is 6 pixels wide, leaving 2 pixels between neighbours, and at least 1 high, so
        // a bar that closes where it opened remains visible.
        p.fillRect(QRect(x - kBarWidth / 2 + 1, top, kBarWidth - 2, std::max(1, bottom - top + 1)), colour);
    }
    if (hasLast) {
        const int at = y(m_level1.last);
        p.setPen(kLastLine);
        p.drawLine(plot.left(), at, plot.right(), at);
        // Over the price axis, on its own ground.
        const QRect label(plot.right() + 2, at - 8, kPriceAxis - 2, 16);
        p.fillRect(label, kBackground);
        p.drawText(label.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_level1.last, 'f', 2));
    }
}

void ChartView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Taken once, before the menu opens, so Refresh and Orders both ask up to the moment of
    // opening, by this computer's clock.
    const uint32_t now = [] {
        CGTime t;
        t.SetTime(std::time(nullptr));
        return t.GetValue();
    }();
    menu.addAction(QStringLiteral("Refresh"), this, [this, now] { RequestSymbolData(now); });
    menu.addAction(QStringLiteral("Orders"), this, [this, now] {
        CGTime from(now);
        from.AddYears(-1);
        RequestOrders(DataKind(), 0, from.GetValue(), now);
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Trade"), this, [this] { OpenPanel(Prefill()); });
    menu.addAction(QStringLiteral("Show Trade Panel"), this, &ChartView::ShowPanel);
    menu.addAction(QStringLiteral("Hide Trade Panel"), this, &ChartView::HidePanel);
    menu.addAction(QStringLiteral("Accounts"), this, &ChartView::RequestAccounts);
    menu.addSeparator();
    menu.addAction(QStringLiteral("News"), this, &ChartView::RequestNews);
    menu.addAction(QStringLiteral("Add To Market Watch"), this, [this] { RequestWatch(0); });
    menu.exec(event->globalPos());
}

// The leading length counts the payload but not itself: a symbol of 6 characters makes a payload
// of 20 bytes and a block of 24. The symbol's own length takes one byte, so kMaxSymbol must not
// exceed 255.
QByteArray ChartView::SaveSettings() const
{
    QByteArray payload(kMagic, sizeof kMagic);
    payload.append(char(1)); // version
    PutU32(payload, static_cast<uint32_t>(m_type));
    PutU32(payload, static_cast<uint32_t>(m_interval));
    payload.append(static_cast<char>(m_symbol.size()));
    payload.append(m_symbol.data(), static_cast<qsizetype>(m_symbol.size()));
    QByteArray block;
    PutU32(block, static_cast<uint32_t>(payload.size()));
    return block + payload;
}

// Reads exactly one block, leaving the device just behind it on success. Every check comes before
// SetType, so a refused block leaves the chart as it was, although the bytes read are consumed.
bool ChartView::LoadSettings(QIODevice& device)
{
    const QByteArray head = device.read(4);
    if (head.size() < 4)
        return false;
    const uint32_t length = GetU32(head.constData());
    // Checked before the payload is read, so a damaged length cannot cause a huge read.
    if (length > kMaxSettingsBlock)
        return false;
    const QByteArray payload = device.read(length);
    if (payload.size() != static_cast<qsizetype>(length))
        return false;
    constexpr size_t kFixed = sizeof kMagic + 1 + 4 + 4 + 1;
    if (length < kFixed || std::memcmp(payload.constData(), kMagic, sizeof kMagic) != 0 ||
        payload[4] != char(1))
        return false;
    const char* at = payload.constData() + sizeof kMagic + 1;
    const auto type = static_cast<int32_t>(GetU32(at));
    const auto interval = static_cast<int32_t>(GetU32(at + 4));
    const auto symbolLength = static_cast<uint8_t>(at[8]);
    // The symbol must also fit inside the payload; otherwise the copy below would run past its
    // end.
    if (symbolLength > kMaxSymbol || kFixed + symbolLength > length)
        return false;
    SetType(std::string(at + 9, symbolLength), type, interval);
    return true;
}

// Callers keep the result in a local variable and pass the host its address, so a host must copy
// whatever it needs after the call returns.
chartlib::ChartDataRequest ChartView::Request(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to) const
{
    chartlib::ChartDataRequest request;
    request.kind = kind;
    chartlib::PutText(request.symbol, m_symbol);
    request.passOn = passOn;
    request.from = from;
    request.to = to;
    return request;
}

// Offers the last quoted price if a quote has arrived, else the close of the last bar held, else
// 0.
chartlib::ChartOrderPrefill ChartView::Prefill() const
{
    chartlib::ChartOrderPrefill prefill;
    chartlib::PutText(prefill.symbol, m_symbol.substr(0, 25));
    prefill.price = m_hasLevel1 ? m_level1.last : (m_bars.empty() ? 0 : m_bars.back().close);
    prefill.orderType = 0;
    chartlib::PutText(prefill.marker, std::string("Up"));
    return prefill;
}

// For data kind 1 the request reaches back one year from now; for other kinds it starts at the
// beginning of the current day.
void ChartView::RequestSymbolData(uint32_t now)
{
    CGTime from(now);
    if (DataKind() == 1)
        from.AddYears(-1);
    else
        from.SetStartOfDay();
    RequestData(DataKind(), 0, from.GetValue(), now);
}

void ChartView::RequestData(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to)
{
    const chartlib::ChartDataRequest request = Request(kind, passOn, from, to);
    if (IChartHost* host = Host())
        host->OnChartNotify(1, &request);
}

void ChartView::RequestHistory(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to)
{
    const chartlib::ChartDataRequest request = Request(kind, passOn, from, to);
    if (IChartHost* host = Host())
        host->OnChartNotify(2, &request);
}

// Codes 3 and 4 carry no request, so the host gets null and must not read the pointer for them.
void ChartView::NotifyCaption()
{
    if (IChartHost* host = Host())
        host->OnChartNotify(3, nullptr);
}

void ChartView::NotifyTyping()
{
    if (IChartHost* host = Host())
        host->OnChartNotify(4, nullptr);
}

void ChartView::RequestOrders(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to)
{
    const chartlib::ChartDataRequest request = Request(kind, passOn, from, to);
    if (IChartHost* host = Host())
        host->OnChartOrdersRequest(request);
}

void ChartView::OpenPanel(const chartlib::ChartOrderPrefill& prefill)
{
    if (IChartHost* host = Host())
        host->OnChartTrade(1, &prefill);
}

void ChartView::ShowPanel()
{
    if (IChartHost* host = Host())
        host->OnChartTrade(7, nullptr);
}

void ChartView::HidePanel()
{
    if (IChartHost* host = Host())
        host->OnChartTrade(8, nullptr);
}

// Of the trade codes used here, 1 and 9 come with a prefill, while 7 and 8 pass null.
void ChartView::SetRangePrices(const chartlib::ChartOrderPrefill& prefill)
{
    if (IChartHost* host = Host())
        host->OnChartTrade(9, &prefill);
}

// The text points into m_symbol and holds only until the chart's symbol changes, so a host that
// needs it later has to copy it.
void ChartView::RequestNews()
{
    if (IChartHost* host = Host())
        host->OnChartRequest(1, m_symbol.c_str(), nullptr);
}

void ChartView::RequestWatch(int section)
{
    chartlib::ChartWatchRequest watch;
    chartlib::PutText(watch.symbol, m_symbol);
    watch.section = section;
    if (IChartHost* host = Host())
        host->OnChartRequest(2, nullptr, &watch);
}

void ChartView::RequestAccounts()
{
    if (IChartHost* host = Host())
        host->OnChartRequest(3, nullptr, nullptr);
}

// Gives null for a null handle or a widget of another class. The cast inspects the object itself,
// so a handle that is not null must point to a living widget.
ChartView* AsChartView(QWidget* handle)
{
    return dynamic_cast<ChartView*>(handle);
}
