/*
 * Answers the chart calls within the program: each Chart_ call leaves a line in a fixed ring of
 * recent calls, then updates stored state or reaches the ChartView widgets. Quotes and bars go to
 * every live view showing the given symbol, while orders and positions are merged by key into
 * lists. The connections' forms convert their records and hand them to the packed-record forms.
 * Calls on one chart go through Find, which accepts only widgets that Make created and that still
 * exist.
 */
#include "platform/chart/ChartStandIn.h"

#include "net/codec/CGTime.h"
#include "platform/chart/ChartView.h"

#include <QBuffer>
#include <QByteArray>
#include <QLayout>
#include <QMetaObject>
#include <QSplitter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Building a std::string from a null pointer is undefined, so null text from a caller becomes an
// empty string here.
std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

ChartStandIn& ChartStandIn::GetInstance()
{
    static ChartStandIn library;
    return library;
}

// Hands out the slot for the next log entry, overwriting the oldest once the ring is full. The
// storage is allocated at the first entry and reused afterwards. A returned slot may still hold an
// old entry, so the caller must set the text and the level1 flag each time.
ChartStandIn::CallLine& ChartStandIn::NextSlot()
{
    if (m_calls.empty())
        m_calls.resize(kKeptCalls);
    if (m_callCount == 0)
        m_callNext = 0;
    CallLine& slot = m_calls[m_callNext];
    m_callNext = (m_callNext + 1) % kKeptCalls;
    m_callCount = std::min(m_callCount + 1, kKeptCalls);
    return slot;
}

void ChartStandIn::Log(std::string_view line)
{
    CallLine& slot = NextSlot();
    // Text longer than the slot is cut, leaving one byte for the closing zero.
    const size_t n = std::min(line.size(), sizeof slot.text - 1);
    std::memcpy(slot.text, line.data(), n);
    slot.text[n] = 0;
    slot.level1 = false;
}

// Keeps the raw symbol, mask and price instead of a finished line; Calls() does the formatting, so
// a quote costs only a few copies.
void ChartStandIn::LogLevel1(std::string_view symbol, int mask, double last)
{
    CallLine& slot = NextSlot();
    const size_t n = std::min(symbol.size(), sizeof slot.text - 1);
    std::memcpy(slot.text, symbol.data(), n);
    slot.text[n] = 0;
    slot.level1 = true;
    slot.mask = mask;
    slot.last = last;
}

std::vector<std::string> ChartStandIn::Calls() const
{
    std::vector<std::string> calls;
    // The oldest entry lies m_callCount slots behind the next one to write; adding kKeptCalls
    // first keeps the unsigned difference from wrapping. With a ring of 8, after 10 calls the next
    // slot is 2 and the count 8, so reading starts at (2 + 8 - 8) % 8 = 2.
    const size_t first = (m_callNext + kKeptCalls - m_callCount) % kKeptCalls;
    for (size_t i = 0; i < m_callCount; ++i) {
        const CallLine& slot = m_calls[(first + i) % kKeptCalls];
        if (!slot.level1) {
            calls.emplace_back(slot.text);
            continue;
        }
        char line[sizeof slot.text];
        const int n = std::snprintf(line, sizeof line, "Chart_SetLevel1Info %s %d %.4f", slot.text, slot.mask, slot.last);
        // snprintf returns the length the whole line would have had, or a negative value on
        // failure; the clamp limits it to what the buffer really holds.
        calls.emplace_back(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
    }
    return calls;
}

// Turns a widget from a caller into a view this object made, or gives null and logs the name of
// the call. Methods that log before calling it therefore leave two lines when the widget is
// refused.
ChartView* ChartStandIn::Find(QWidget* chart, const char* call)
{
    ChartView* view = AsChartView(chart);
    if (!view || std::none_of(m_charts.begin(), m_charts.end(), [view](const QPointer<ChartView>& c) { return c == view; })) {
        Log(std::string(call) + ": not a chart");
        return nullptr;
    }
    return view;
}

// Gives a separate list of the views still alive, so a loop over it does not depend on m_charts.
// The pointers are plain ones and hold only as long as no chart is deleted.
std::vector<ChartView*> ChartStandIn::Charts() const
{
    std::vector<ChartView*> charts;
    for (const QPointer<ChartView>& chart : m_charts)
        if (chart)
            charts.push_back(chart.data());
    return charts;
}

// Adds the offset from Chart_SetCurrMktTime to the running clock. If 09:30:00 was announced when
// the clock read 09:27:00, the offset is 180 seconds, and at 10:00:00 this yields 10:03:00.
// Without an announced time it is the plain clock.
uint32_t ChartStandIn::MarketTime() const
{
    CGTime now;
    now.SetTime(std::time(nullptr) + (m_hasMarketTime ? m_marketOffset : 0));
    return now.GetValue();
}

// --- library-wide ---

void ChartStandIn::Chart_SetDefPath(const char* settingsFile, const char* drawingsFile)
{
    m_settingsFile = Text(settingsFile);
    m_drawingsFile = Text(drawingsFile);
    Log("Chart_SetDefPath " + m_settingsFile + " " + m_drawingsFile);
}

void ChartStandIn::Chart_SetLanguage(int id, int code)
{
    m_languageId = id;
    m_languageCode = code;
    Log("Chart_SetLanguage " + std::to_string(id) + " " + std::to_string(code));
}

void ChartStandIn::Chart_SetVersion(const char* version)
{
    m_version = Text(version);
    Log("Chart_SetVersion " + m_version);
}

void ChartStandIn::Chart_SetCurrMktTime(uint32_t serverTime, int year, int month, int day, int hour, int minute,
                                        int second)
{
    // tm counts years from 1900 and months from 0, so 5 March 2024 becomes 124, 2, 5. A tm_isdst
    // of -1 lets mktime work out daylight saving itself.
    std::tm wall{};
    wall.tm_year = year - 1900;
    wall.tm_mon = month - 1;
    wall.tm_mday = day;
    wall.tm_hour = hour;
    wall.tm_min = minute;
    wall.tm_sec = second;
    wall.tm_isdst = -1;
    const std::time_t shown = std::mktime(&wall);
    // mktime reports failure as -1; the offset then falls back to 0. The serverTime argument is
    // only logged.
    m_hasMarketTime = shown != -1;
    m_marketOffset = m_hasMarketTime ? static_cast<int64_t>(shown - std::time(nullptr)) : 0;
    char line[96];
    std::snprintf(line, sizeof line, "Chart_SetCurrMktTime %u %04d-%02d-%02d %02d:%02d:%02d", serverTime, year, month,
                  day, hour, minute, second);
    Log(line);
}

void ChartStandIn::Chart_SetLevel1Info(const char* symbol, const ChartLevel1Info& info, int mask)
{
    // Every quote comes this way: nothing here allocates.
    const std::string_view name = symbol ? std::string_view(symbol) : std::string_view();
    LogLevel1(name, mask, info.last);
    // Walks m_charts itself because Charts() would build a vector for each quote.
    for (const QPointer<ChartView>& chart : m_charts)
        if (chart && chart->Symbol() == name)
            chart->SetLevel1(info);
}

void ChartStandIn::Chart_AddPoint(const char* symbol, int kind, const chartlib::ChartBar* bars, int count)
{
    const std::string name = Text(symbol);
    Log("Chart_AddPoint " + name + " " + std::to_string(kind) + " " + std::to_string(count));
    // The call is in the log even when there is nothing to pass on. The kind goes no further than
    // the log.
    if (!bars || count <= 0)
        return;
    for (ChartView* chart : Charts())
        if (chart->Symbol() == name)
            chart->AddBars(bars, count);
}

void ChartStandIn::Chart_GetData(const char* symbol, uint8_t kind, uint8_t mask, uint32_t from, uint32_t to,
                                 const chartlib::ChartDataBar* bars, int count)
{
    const std::string name = Text(symbol);
    Log("Chart_GetData " + name + " " + std::to_string(kind) + " " + std::to_string(mask) + " " +
        std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(count));
    if (!bars || count <= 0)
        return;
    // The mask travels with the bars to the view; the kind and the date range are only logged.
    for (ChartView* chart : Charts())
        if (chart->Symbol() == name)
            chart->AddDataBars(mask, bars, count);
}

void ChartStandIn::Chart_GetOrder(const char* symbol, int kind, uint8_t passOn, uint32_t from, uint32_t to,
                                  const chartlib::ChartOrderInfo* orders, int count)
{
    Log("Chart_GetOrder " + Text(symbol) + " " + std::to_string(kind) + " " + std::to_string(passOn) + " " +
        std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(count));
    // Each order takes the same path as a single one, so a list updates known orders instead of
    // doubling them. Each also logs its own line, and a long list can push older calls out of the
    // ring.
    for (int i = 0; orders && i < count; ++i)
        Chart_SendOrder(orders[i]);
}

void ChartStandIn::Chart_SendOrder(const chartlib::ChartOrderInfo& order)
{
    Log("Chart_SendOrder " + std::to_string(order.orderId) + " " + chartlib::TextOf(order.symbol) + " " + chartlib::TextOf(order.side) +
        " " + std::to_string(order.state));
    // The map holds each order's index in m_orders, and size() is the index a new order is about
    // to get. Ids 7, 9, 7 give two entries, with the second 7 overwriting index 0. Removing a
    // single order from the vector would shift the others and make these indices wrong.
    const auto [at, added] = m_orderAt.try_emplace(order.orderId, m_orders.size());
    if (added)
        m_orders.push_back(order);
    else
        m_orders[at->second] = order;
}

void ChartStandIn::Chart_SendPosition(const chartlib::ChartPositionInfo& position)
{
    Log("Chart_SendPosition " + chartlib::TextOf(position.account) + " " + chartlib::TextOf(position.symbol) + " " +
        std::to_string(position.shares));
    // Same scheme as for orders, keyed by account, symbol and type together.
    const auto [at, added] = m_positionAt.try_emplace(PositionKey(position), m_positions.size());
    if (added)
        m_positions.push_back(position);
    else
        m_positions[at->second] = position;
}

// The zero bytes keep the parts apart: account "AB" with symbol "C" and account "A" with symbol
// "BC" give different keys. TextOf stops at the first zero, so neither text can contain the
// separator.
std::string ChartStandIn::PositionKey(const chartlib::ChartPositionInfo& position)
{
    std::string key(chartlib::TextOf(position.account));
    key.append(1, '\0').append(chartlib::TextOf(position.symbol)).append(1, '\0');
    return key.append(1, static_cast<char>(position.type));
}

// Each list and its index map must be emptied together, or a leftover index would point past the
// end of the cleared list.
void ChartStandIn::ForgetSession()
{
    m_orders.clear();
    m_orderAt.clear();
    m_positions.clear();
    m_positionAt.clear();
}

void ChartStandIn::Chart_SetAccountName(const char* name)
{
    m_accountName = Text(name);
    Log("Chart_SetAccountName " + m_accountName);
}

void ChartStandIn::Chart_SetAccount(const chartlib::ChartAccountInfo* accounts, int count)
{
    Log("Chart_SetAccount " + std::to_string(count));
    // The new list replaces the old one whole; a null pointer or a count of 0 leaves no accounts.
    m_accounts.clear();
    for (int i = 0; accounts && i < count; ++i)
        m_accounts.push_back(accounts[i]);
}

void ChartStandIn::Chart_SetComplexOrder(int mode)
{
    m_complexOrder = mode;
    Log("Chart_SetComplexOrder " + std::to_string(mode));
}

void ChartStandIn::Chart_LoadWatchList(const char* const* names, int count, int index)
{
    Log("Chart_LoadWatchList " + std::to_string(count) + " " + std::to_string(index));
    // A count of 0 does not mean an empty list but a change to one name, which is read from
    // names[0] and stored at `index`. The limit of 1000 bounds how far the list can grow. With two
    // names held, index 4 grows it to five, and entries 2 and 3 stay empty.
    if (count == 0) {
        // One changed name: the caller's text at `index`.
        if (names && names[0] && index >= 0 && index < 1000) {
            if (m_watchNames.size() <= static_cast<size_t>(index))
                m_watchNames.resize(static_cast<size_t>(index) + 1);
            m_watchNames[static_cast<size_t>(index)] = names[0];
        }
        return;
    }
    m_watchNames.clear();
    // A null entry is stored as an empty name, so the names after it keep their positions.
    for (int i = 0; names && i < count; ++i)
        m_watchNames.push_back(Text(names[i]));
}

// --- the connections' forms ---

void ChartStandIn::Chart_AddPoint(const char* symbol, int kind, const ChartPoint* points, int count)
{
    // Copied field by field because the two point types are separate layouts. Null points or a
    // count below 1 end as an empty list, which the record form still logs, with a count of 0.
    std::vector<chartlib::ChartBar> bars;
    for (int i = 0; points && i < count; ++i) {
        chartlib::ChartBar bar;
        std::copy(std::begin(points[i].values), std::end(points[i].values), bar.values);
        bar.volume = static_cast<int32_t>(points[i].volume);
        bar.year = points[i].year;
        bar.month = points[i].month;
        bar.day = points[i].day;
        bar.hour = points[i].hour;
        bar.minute = points[i].minute;
        bar.second = points[i].second;
        bars.push_back(bar);
    }
    Chart_AddPoint(symbol, kind, bars.data(), static_cast<int>(bars.size()));
}

void ChartStandIn::Chart_GetData(const char* symbol, uint8_t kind, uint8_t mask, uint32_t from, uint32_t to,
                                 const ::ChartBar* bars, int count)
{
    // The global ChartBar is the connections' type, not chartlib::ChartBar; its packed time is
    // taken over as it is. Null input again reaches the record form as a count of 0.
    std::vector<chartlib::ChartDataBar> records;
    for (int i = 0; bars && i < count; ++i) {
        chartlib::ChartDataBar record;
        std::copy(std::begin(bars[i].prices), std::end(bars[i].prices), record.prices);
        record.volume = static_cast<int32_t>(bars[i].volume);
        record.time = bars[i].time;
        records.push_back(record);
    }
    Chart_GetData(symbol, kind, mask, from, to, records.data(), static_cast<int>(records.size()));
}

void ChartStandIn::Chart_SendOrder(const ChartOrder& order)
{
    // Reserved bytes stay 0 through the record's initialisers. PutText cuts to the field and
    // closes it with a zero: at most 25 characters of symbol, 3 of side and 12 of account.
    chartlib::ChartOrderInfo info;
    info.orderId = static_cast<int32_t>(order.orderId);
    chartlib::PutText(info.symbol, chartlib::TextOf(order.symbol));
    info.price = order.price;
    info.shares = static_cast<int32_t>(order.quantity);
    info.leaves = static_cast<int32_t>(order.leaves);
    info.canceled = static_cast<int32_t>(order.canceled);
    chartlib::PutText(info.side, chartlib::TextOf(order.side));
    info.time = order.entryTime;
    info.state = static_cast<int32_t>(order.chartState);
    chartlib::PutText(info.account, chartlib::TextOf(order.account));
    info.stopPrice = order.stopPrice;
    info.trailPrice = order.trailPrice;
    info.status = order.status;
    // The four extension fields carry, in order, the range kind, the range status, the cover
    // quantity and the cover order id.
    info.extension1 = order.rangeKind;
    info.extension2 = order.rangeStatus;
    info.rangeHigh = order.rangeHigh;
    info.rangeLow = order.rangeLow;
    info.extension3 = order.coverQuantity;
    info.extension4 = order.coverOrderId;
    Chart_SendOrder(info);
}

void ChartStandIn::Chart_SendPosition(const ChartPosition& position)
{
    chartlib::ChartPositionInfo info;
    chartlib::PutText(info.account, chartlib::TextOf(position.account));
    chartlib::PutText(info.symbol, chartlib::TextOf(position.symbol));
    info.shares = static_cast<int32_t>(position.shares);
    info.averageCost = position.averageCost;
    info.type = position.type;
    Chart_SendPosition(info);
}

// --- one chart ---

QWidget* ChartStandIn::Make(QWidget* parent, QWidget* frame, const char* call)
{
    auto* chart = new ChartView(parent, frame);
    // Entries of deleted charts have turned null by themselves; dropping them here keeps the list
    // from growing as charts are opened and closed.
    m_charts.erase(std::remove_if(m_charts.begin(), m_charts.end(), [](const QPointer<ChartView>& c) { return !c; }),
                   m_charts.end());
    m_charts.emplace_back(chart);
    Log(std::string(call));
    return chart;
}

QWidget* ChartStandIn::Chart_CreateNew(QWidget* splitter, QWidget* frame, int id)
{
    QWidget* chart = Make(splitter, frame, ("Chart_CreateNew " + std::to_string(id)).c_str());
    // Index 0 makes the chart the first pane of the splitter.
    if (auto* panes = qobject_cast<QSplitter*>(splitter))
        panes->insertWidget(0, chart);
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    chart->show();
    return chart;
}

QWidget* ChartStandIn::Chart_Create(QWidget* frame, int id)
{
    QWidget* chart = Make(frame, frame, ("Chart_Create " + std::to_string(id)).c_str());
    if (frame && frame->layout())
        frame->layout()->addWidget(chart);
    chart->show();
    return chart;
}

int ChartStandIn::Chart_SetType(QWidget* chart, const char* symbol, int type, int interval)
{
    const std::string name = Text(symbol);
    Log("Chart_SetType " + name + " " + std::to_string(type) + " " + std::to_string(interval));
    ChartView* view = Find(chart, "Chart_SetType");
    if (!view)
        return 0;
    // The view changes at once, but its data request and caption notice are queued for the event
    // loop, so they run after this call has returned to its caller. An empty symbol succeeds
    // without either.
    view->SetType(name, type, interval);
    if (view->Symbol().empty())
        return 1;
    // The chart may be deleted before the queued call runs. The market time is taken now, not when
    // the request goes out.
    const QPointer<ChartView> guarded(view);
    const uint32_t now = MarketTime();
    QMetaObject::invokeMethod(
        view,
        [guarded, now] {
            if (!guarded)
                return;
            guarded->RequestSymbolData(now);
            guarded->NotifyCaption();
        },
        Qt::QueuedConnection);
    return 1;
}

int ChartStandIn::Chart_GetType(QWidget* chart, char* symbol, int* type, int* interval)
{
    Log("Chart_GetType");
    ChartView* view = Find(chart, "Chart_GetType");
    if (!view)
        return 0;
    if (symbol) {
        const std::string& name = view->Symbol();
        // The caller's symbol buffer must hold 100 bytes: up to 99 characters and the zero. Each
        // output pointer may be null and is then skipped.
        const size_t n = std::min<size_t>(name.size(), 99);
        std::memcpy(symbol, name.data(), n);
        symbol[n] = 0;
    }
    if (type)
        *type = view->Type();
    if (interval)
        *interval = view->Interval();
    return 1;
}

int ChartStandIn::Chart_GetTitle(QWidget* chart, char* buffer)
{
    Log("Chart_GetTitle");
    ChartView* view = Find(chart, "Chart_GetTitle");
    if (!view || !buffer)
        return 0;
    // The buffer carries no size, so the caller must provide at least kMaxTitle + 1 bytes.
    const std::string title = view->Title().substr(0, ChartView::kMaxTitle);
    std::memcpy(buffer, title.data(), title.size());
    buffer[title.size()] = 0;
    return 1;
}

int ChartStandIn::Chart_RemoveData(QWidget* chart)
{
    Log("Chart_RemoveData");
    ChartView* view = Find(chart, "Chart_RemoveData");
    if (!view)
        return 0;
    view->RemoveData();
    return 1;
}

int ChartStandIn::Chart_LoadInfoFromTradePanel(QWidget* chart)
{
    Log("Chart_LoadInfoFromTradePanel");
    return Find(chart, "Chart_LoadInfoFromTradePanel") ? m_tradePanelInfo : 0;
}

int ChartStandIn::Chart_SaveSetting(QWidget* chart, QIODevice& file, int format)
{
    Log("Chart_SaveSetting " + std::to_string(format));
    ChartView* view = Find(chart, "Chart_SaveSetting");
    if (!view)
        return 0;
    const QByteArray block = view->SaveSettings();
    // A partial write counts as a failure. The format is only logged and does not change the
    // block.
    return file.write(block) == block.size() ? 1 : 0;
}

int ChartStandIn::Chart_LoadSetting(QWidget* chart, QIODevice& file, int format)
{
    Log("Chart_LoadSetting " + std::to_string(format));
    ChartView* view = Find(chart, "Chart_LoadSetting");
    return view && view->LoadSettings(file) ? 1 : 0;
}

int ChartStandIn::Chart_SaveSettingToBuffer(QWidget* chart, QByteArray& memory)
{
    Log("Chart_SaveSettingToBuffer");
    ChartView* view = Find(chart, "Chart_SaveSettingToBuffer");
    if (!view)
        return 0;
    // Holds the same block that Chart_SaveSetting writes to a file; for an unknown chart the
    // caller's array stays untouched.
    memory = view->SaveSettings();
    return 1;
}

int ChartStandIn::Chart_LoadSettingFromBuffer(QWidget* chart, const QByteArray& memory)
{
    Log("Chart_LoadSettingFromBuffer");
    ChartView* view = Find(chart, "Chart_LoadSettingFromBuffer");
    if (!view)
        return 0;
    // Wraps the bytes as a device so that the view reads them with the same code as a settings
    // file.
    QBuffer buffer;
    buffer.setData(memory);
    buffer.open(QIODevice::ReadOnly);
    return view->LoadSettings(buffer) ? 1 : 0;
}

void ChartStandIn::Chart_SetRoute(QWidget* chart, const char* route, const chartlib::ChartRouteInfo& info)
{
    std::string values;
    for (int32_t value : info.values)
        values.append(" ").append(std::to_string(value));
    Log("Chart_SetRoute " + Text(route) + values);
    // Called only for its log line when the widget is not a chart; the route and its values are
    // not stored.
    Find(chart, "Chart_SetRoute");
}
