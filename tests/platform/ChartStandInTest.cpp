// The chart library stand-in: its records' layout, a chart in a test frame that logs
// every call, draws the bars it is given, keeps its settings through a layout stream
// and the buffer form, and sends each of its requests to its frame.
#include "core/ScreenLayoutFile.h"
#include "net/codec/CGTime.h"
#include "platform/chart/ChartStandIn.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/IChartHost.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using chartlib::ChartAccountInfo;
using chartlib::ChartDataBar;
using chartlib::ChartDataRequest;
using chartlib::ChartOrderInfo;
using chartlib::ChartOrderPrefill;
using chartlib::ChartPositionInfo;
using chartlib::ChartWatchRequest;

// A frame that records what its chart asks.
class RecordingFrame : public QWidget, public IChartHost
{
public:
    // A layout built with a parent installs itself on that widget, which then owns it.
    RecordingFrame() { new QVBoxLayout(this); }

    void OnChartNotify(int code, const ChartDataRequest* request) override
    {
        // Describe gives an empty string for a null request, so a notification without one is
        // logged as just "notify 3".
        calls.push_back("notify " + std::to_string(code) + Describe(request));
    }
    void OnChartOrdersRequest(const ChartDataRequest& request) override { calls.push_back("orders" + Describe(&request)); }
    void OnChartTrade(int code, const ChartOrderPrefill* prefill) override
    {
        // The prefill is optional. std::to_string writes a double with six decimals, so 101.25 is
        // logged as "101.250000".
        std::string line = "trade " + std::to_string(code);
        if (prefill)
            line += std::string(" ") + prefill->symbol + " " + std::to_string(prefill->price) + " " + prefill->marker;
        calls.push_back(line);
    }
    void OnChartRequest(int code, const char* symbol, const ChartWatchRequest* watch) override
    {
        // The symbol and the watch request are independent and either may be null. The watch
        // record brings its own symbol, so "request 2 IBM 3" means that the symbol argument was
        // null.
        std::string line = "request " + std::to_string(code);
        if (symbol)
            line += std::string(" ") + symbol;
        if (watch)
            line += std::string(" ") + watch->symbol + " " + std::to_string(watch->section);
        calls.push_back(line);
    }

    // Turns a request into text that starts with a space, ready to follow the code: kind 1, IBM,
    // passOn 7, from 300, to 400 gives " 1 IBM 7 300 400". The expected strings in the tests
    // depend on this order.
    static std::string Describe(const ChartDataRequest* r)
    {
        if (!r)
            return {};
        return " " + std::to_string(r->kind) + " " + r->symbol + " " + std::to_string(r->passOn) + " " +
               std::to_string(r->from) + " " + std::to_string(r->to);
    }

    // One line for each call, in the order of arrival, so a test can compare a whole sequence at
    // once.
    std::vector<std::string> calls;
};

// Gives each test a fresh frame with one chart in it, but the library is a single instance shared
// by all of them. What one test stores there can therefore still be present in the next, and a
// test that counts stored records has to allow for that.
class ChartStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the chart is made, so the creation is the first line in the log of each
        // test.
        library.ClearCalls();
        frame.resize(400, 300);
        chart = library.Chart_Create(&frame, 0xE900);
        frame.show();
    }

    // Settles the queued requests a symbol change makes.
    void Settle() { QApplication::processEvents(); }

    ChartStandIn& library = ChartStandIn::GetInstance();
    RecordingFrame frame;
    // Not owned here: the chart is a child of the frame, and Qt deletes it with its parent.
    QWidget* chart = nullptr;
};

TEST(ChartRecords, SizesAndOffsetsAreTheLibrarys)
{
    // The layout is fixed by static_asserts in the header; check a record's bytes once.
    ChartOrderInfo order;
    order.orderId = 7;
    std::strcpy(order.symbol, "IBM");
    order.price = 1.5;
    order.state = 4;
    std::strcpy(order.account, "ALC01");
    order.rangeLow = 2.5;
    order.extension4 = 9;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&order);
    // Only the lowest byte is compared; it holds the 7 because the id is stored low byte first.
    EXPECT_EQ(bytes[0], 7);
    // The text is read up to its zero byte, so this checks both the offset of 4, just after the
    // id, and the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 4)), "IBM");
    double price;
    // Copied out rather than read through a cast pointer, which the aliasing rules for a double
    // would not allow on a byte view.
    std::memcpy(&price, bytes + 32, 8);
    EXPECT_EQ(price, 1.5);
    EXPECT_EQ(bytes[60], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 64)), "ALC01");
    std::memcpy(&price, bytes + 120, 8);
    EXPECT_EQ(price, 2.5);
    // The extension begins at 132 and fills the last four of the record's 136 bytes.
    EXPECT_EQ(bytes[132], 9);
    EXPECT_EQ(sizeof(ChartOrderInfo), 136u);
    EXPECT_EQ(sizeof(chartlib::ChartBar), 48u);
    EXPECT_EQ(sizeof(ChartDataBar), 40u);
    EXPECT_EQ(sizeof(ChartPositionInfo), 80u);
    EXPECT_EQ(sizeof(ChartLevel1Info), 144u);
    EXPECT_EQ(sizeof(ChartAccountInfo), 20u);
}

TEST_F(ChartStandInTest, EveryCallIsLoggedAndASymbolChangeAsksTheFrameForData)
{
    ASSERT_NE(AsChartView(chart), nullptr);
    EXPECT_EQ(chart->parentWidget(), &frame);
    library.Chart_SetVersion("1.60.3.0");
    ASSERT_EQ(library.Chart_SetType(chart, "IBM", 0, 0), 1);
    EXPECT_TRUE(frame.calls.empty()); // queued, as a window message would be
    Settle();
    // One symbol change leads to two calls: the request for data and the caption notice, in that
    // order.
    ASSERT_EQ(frame.calls.size(), 2u);
    // rfind with position 0 finds a match only at the very start, so this is a prefix test. The
    // from and to values that follow are left open.
    EXPECT_EQ(frame.calls[0].rfind("notify 1 1 IBM 0 ", 0), 0u) << frame.calls[0];
    EXPECT_EQ(frame.calls[1], "notify 3");

    char symbol[100] = {};
    int type = -1, interval = -1;
    ASSERT_EQ(library.Chart_GetType(chart, symbol, &type, &interval), 1);
    EXPECT_STREQ(symbol, "IBM");
    EXPECT_EQ(type, 0);
    EXPECT_EQ(interval, 0);
    char title[52];
    // Filled with a non-zero character so that a title written without its terminator would not
    // compare equal.
    std::memset(title, 'x', sizeof title);
    library.Chart_GetTitle(chart, title);
    EXPECT_STREQ(title, "IBM (Daily)");
    library.Chart_RemoveData(chart);
    EXPECT_EQ(library.Chart_LoadInfoFromTradePanel(chart), 0);

    // An ordinary widget and a null pointer are both answered with 0 instead of being treated as a
    // chart.
    QWidget stranger;
    EXPECT_EQ(library.Chart_SetType(&stranger, "MSFT", 0, 0), 0);
    EXPECT_EQ(library.Chart_GetTitle(nullptr, title), 0);

    // A call is logged before its chart is checked, so a refused call leaves two lines: the call
    // itself and "not a chart". The id 0xE900 appears in decimal as 59648.
    EXPECT_EQ(library.Calls(),
              (std::vector<std::string>{"Chart_Create 59648", "Chart_SetVersion 1.60.3.0", "Chart_SetType IBM 0 0",
                                        "Chart_GetType", "Chart_GetTitle", "Chart_RemoveData",
                                        "Chart_LoadInfoFromTradePanel", "Chart_SetType MSFT 0 0",
                                        "Chart_SetType: not a chart", "Chart_GetTitle",
                                        "Chart_GetTitle: not a chart"}));
}

TEST_F(ChartStandInTest, TheLogKeepsTheLastCallsInOrder)
{
    ChartLevel1Info level1;
    level1.last = 1.5;
    // The calls carry the numbers 0 to kKeptCalls + 1, two more than the log holds. The oldest
    // lines drop out, the chart's creation and calls 0 and 1 among them, so call 2 is at the
    // front.
    for (size_t i = 0; i < ChartStandIn::kKeptCalls + 2; ++i)
        library.Chart_SetLevel1Info("LOG", level1, static_cast<int>(i));
    const std::vector<std::string> calls = library.Calls();
    ASSERT_EQ(calls.size(), ChartStandIn::kKeptCalls);
    EXPECT_EQ(calls.front(), "Chart_SetLevel1Info LOG 2 1.5000");
    EXPECT_EQ(calls.back(), "Chart_SetLevel1Info LOG " + std::to_string(ChartStandIn::kKeptCalls + 1) + " 1.5000");
    library.ClearCalls();
    EXPECT_TRUE(library.Calls().empty());
}

TEST_F(ChartStandInTest, TheTitleIsAtMost51Characters)
{
    const std::string symbol(99, 'S');
    library.Chart_SetType(chart, symbol.c_str(), 0, 5);
    // Room for 51 characters and the zero byte; the 99-character symbol alone is longer than that.
    char title[52];
    library.Chart_GetTitle(chart, title);
    EXPECT_EQ(std::strlen(title), 51u);
    // Only the title is cut. The symbol comes back whole, and its 99 characters with the zero byte
    // fill this buffer exactly.
    char typed[100];
    int type = 0, interval = 0;
    library.Chart_GetType(chart, typed, &type, &interval);
    EXPECT_EQ(std::string(typed), symbol);
    EXPECT_EQ(interval, 5);
}

TEST_F(ChartStandInTest, TheChartDrawsTheBarsOfItsSymbol)
{
    library.Chart_SetType(chart, "IBM", 0, 0);
    Settle();
    ChartView* view = AsChartView(chart);
    // Rising bars in green, one falling bar in red; another symbol's bars are not drawn.
    chartlib::ChartBar bars[3];
    // The first and last value of a row decide the colour: 10 to 11 and 11 to 12.5 rise, 12.5 to
    // 11 falls. The two between them are the high and the low.
    const double values[3][4] = {{10, 12, 9, 11}, {11, 13, 10, 12.5}, {12.5, 12.8, 10.5, 11}};
    for (int i = 0; i < 3; ++i)
        std::copy(values[i], values[i] + 4, bars[i].values);
    // Bars for a symbol the chart does not show must not change its count.
    library.Chart_AddPoint("MSFT", 0, bars, 3);
    EXPECT_EQ(view->BarCount(), 0);
    library.Chart_AddPoint("IBM", 0, bars, 2); // never past the count
    library.Chart_AddPoint("IBM", 0, bars + 2, 1);
    // A negative count adds nothing, so the total stays at 2 + 1 = 3.
    library.Chart_AddPoint("IBM", 0, bars, -5);
    ASSERT_EQ(view->BarCount(), 3);

    // grab() paints the widget into a pixmap at once, so no paint event has to be awaited.
    const QImage image = chart->grab().toImage();
    // Looks down one pixel column for an exact colour match. A blended or smoothed edge pixel does
    // not count, so the drawing must put the pure colour somewhere in the column.
    auto colourInColumn = [&image](int x, QColor wanted) {
        for (int y = 0; y < image.height(); ++y)
            if (QColor(image.pixel(x, y)) == wanted)
                return true;
        return false;
    };
    const QColor green(0, 200, 0), red(220, 40, 40);
    // A negative column would lie outside the image, so the position is checked before pixels are
    // read there.
    ASSERT_GE(view->BarX(0), 0);
    EXPECT_TRUE(colourInColumn(view->BarX(0), green));
    EXPECT_TRUE(colourInColumn(view->BarX(1), green));
    EXPECT_TRUE(colourInColumn(view->BarX(2), red));
    EXPECT_FALSE(colourInColumn(view->BarX(2) + 8, green)); // nothing after the last bar
    EXPECT_FALSE(colourInColumn(view->BarX(2) + 8, red));

    // Dated bars of the symbol are drawn too; level 1 adds the last-price line.
    ChartDataBar dated[1];
    // Opens at 11 and closes at 14, the same places in the record as the first and last value of
    // the bars above.
    dated[0].prices[0] = 11;
    dated[0].prices[3] = 14;
    library.Chart_GetData("IBM", 1, 0x02 | 0x10, 0, 0, dated, 1);
    EXPECT_EQ(view->BarCount(), 4);
    ChartLevel1Info level1;
    level1.last = 12;
    library.Chart_SetLevel1Info("IBM", level1, 0x40);
    const QImage withLast = chart->grab().toImage();
    // The row of the line depends on the price scale, so the column is searched from the top until
    // the colour turns up. It lies three pixels beside the first bar, so that the bar itself is
    // not what is found. The price of 12 is between prices already drawn.
    bool line = false;
    for (int y = 0; y < withLast.height() && !line; ++y)
        line = QColor(withLast.pixel(view->BarX(0) + 3, y)) == QColor(230, 200, 0);
    EXPECT_TRUE(line);
}

// The history asked for again (as at every logon) replaces the bars of its dates: each
// date is held once, and bars arriving out of order take their place by date.
TEST_F(ChartStandInTest, BarsReceivedAgainReplaceTheBarsOfTheirDates)
{
    library.Chart_SetType(chart, "IBM", 0, 0);
    Settle();
    ChartView* view = AsChartView(chart);
    // Builds one bar for each given day of March 2026, in the order given, with open and close
    // equal and the high and low one above and below.
    const auto daily = [](std::initializer_list<int> days, double close) {
        std::vector<chartlib::ChartBar> bars;
        for (int day : days) {
            // The reference holds only until the next emplace_back may move the storage, so it is
            // used within this pass alone.
            chartlib::ChartBar& bar = bars.emplace_back();
            const double values[4] = {close, close + 1, close - 1, close};
            std::copy(values, values + 4, bar.values);
            bar.year = 2026;
            bar.month = 3;
            bar.day = static_cast<uint8_t>(day);
        }
        return bars;
    };
    std::vector<chartlib::ChartBar> bars = daily({3, 4, 5}, 10);
    library.Chart_AddPoint("IBM", 0, bars.data(), 3);
    // Days 3 to 5 are already held and 1 and 2 are new and earlier. Keeping every bar would give
    // 8; replacing by date gives 5, with the two new ones in front.
    bars = daily({1, 2, 3, 4, 5}, 11);
    library.Chart_AddPoint("IBM", 0, bars.data(), 5);
    ASSERT_EQ(view->BarCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CGTime expected;
        // Place 0 must hold 1 March and place 4 must hold 5 March, so this checks the order as
        // well as the count.
        expected.Set(2026, 3, static_cast<uint8_t>(i + 1), 0, 0);
        EXPECT_EQ(view->BarTime(i), expected.GetValue()) << i;
    }
}

// Daily bars show their prices along the right edge, at the top and the bottom grid
// line, and their dates under the plot, the first under the first bar.
TEST_F(ChartStandInTest, TheChartShowsAPriceAndADateAxis)
{
    library.Chart_SetType(chart, "IBM", 0, 0);
    Settle();
    ChartView* view = AsChartView(chart);
    std::vector<chartlib::ChartBar> bars(30);
    for (size_t i = 0; i < bars.size(); ++i) {
        // The closes run from 140 to 144 and repeat, so the highest price is 144 + 1 = 145 and the
        // lowest 140 - 2 = 138.
        const double close = 140 + static_cast<double>(i % 5);
        const double values[4] = {close - 1, close + 1, close - 2, close};
        std::copy(values, values + 4, bars[i].values);
        bars[i].year = 2026;
        // Counts 28 days to a month, which keeps each date valid: bar 27 is 28 February, bar 28 is
        // 1 March and bar 29 is 2 March.
        bars[i].month = static_cast<uint8_t>(2 + i / 28);
        bars[i].day = static_cast<uint8_t>(1 + i % 28);
    }
    library.Chart_AddPoint("IBM", 0, bars.data(), static_cast<int>(bars.size()));
    ASSERT_EQ(view->BarCount(), 30);
    const QImage image = chart->grab().toImage();
    // Text strokes: light pixels on the dark ground, in a band of the picture.
    auto strokes = [&image](const QRect& band) {
        // Lightness runs from 0 to 255. QRect::bottom() and right() are the last row and column
        // inside the rectangle, hence the <= in both loops.
        int light = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                light += QColor(image.pixel(x, y)).lightness() > 150 ? 1 : 0;
        return light;
    };
    const int w = image.width(), h = image.height();
    // These margins, 22 above and below and 64 at the right, have to agree with the ones the chart
    // draws with. In a picture 300 high the last plot row is 300 - 22 - 1 = 277. A change to the
    // drawing's margins needs the same change here.
    const int plotTop = 22, plotBottom = h - 22 - 1, plotRight = w - 64 - 1;
    // The band is 12 rows high around the grid line and starts two columns right of the plot.
    // Asking for more than 10 light pixels tells text from a few stray ones without tying the test
    // to a font.
    EXPECT_GT(strokes(QRect(plotRight + 2, plotTop - 6, 60, 12)), 10) << "the highest price";
    EXPECT_GT(strokes(QRect(plotRight + 2, plotBottom - 6, 60, 12)), 10) << "the lowest price";
    const int x = view->BarX(0);
    ASSERT_GE(x, 0);
    // The date is sought 20 pixels to each side of the bar. With the bar at column 12 the band
    // would begin at -8, outside the image, so its left edge is held at 0.
    EXPECT_GT(strokes(QRect(std::max(0, x - 20), plotBottom + 3, 40, h - plotBottom - 4)), 10) << "the first date";
}

TEST_F(ChartStandInTest, SettingsRoundTripThroughALayoutStreamAndTheBufferForm)
{
    library.Chart_SetType(chart, "AAPL", 2, 15);
    // Saved after a chart record, read back from the same stream position.
    QByteArray block;
    {
        // The inner scope ends the buffer's life before the block is used, so nothing is still
        // writing to it.
        QBuffer file(&block);
        file.open(QIODevice::WriteOnly);
        ASSERT_EQ(library.Chart_SaveSetting(chart, file, 1), 1);
    }
    ScreenLayoutWriter writer;
    const uint8_t blob[4] = {1, 2, 3, 4};
    // The settings block follows a chart record, as the reader below expects: it has to take the
    // magic, then the record, then the block with the chart tag.
    writer.Emit(screenfile::kChart, blob, 4);
    writer.WriteBlock(screenfile::kChartTag, std::string_view(block.constData(), static_cast<size_t>(block.size())));

    RecordingFrame other;
    QWidget* copy = library.Chart_Create(&other, 0xE900);
    ScreenLayoutReader reader(writer.Bytes());
    ASSERT_TRUE(reader.ReadMagic());
    ScreenLayoutReader::Record record;
    ASSERT_EQ(reader.Next(record), ScreenLayoutReader::Status::Record);
    std::string_view data;
    ASSERT_TRUE(reader.ReadBlock(screenfile::kChartTag, data));
    QBuffer file;
    // The extra bytes stand for whatever comes next in a layout. A load that read to the end of
    // the device would leave the position beyond the block.
    file.setData(QByteArray(data.data(), static_cast<qsizetype>(data.size())) + "trailing");
    file.open(QIODevice::ReadOnly);
    ASSERT_EQ(library.Chart_LoadSetting(copy, file, 1), 1);
    EXPECT_EQ(file.pos(), block.size()); // the block delimits itself
    EXPECT_EQ(AsChartView(copy)->Symbol(), "AAPL");
    EXPECT_EQ(AsChartView(copy)->Type(), 2);
    EXPECT_EQ(AsChartView(copy)->Interval(), 15);

    QByteArray memory;
    // The chart gets new values first, so that MSFT and 1 on the copy can only have come through
    // the buffer and not from the load before.
    library.Chart_SetType(chart, "MSFT", 1, 0);
    ASSERT_EQ(library.Chart_SaveSettingToBuffer(chart, memory), 1);
    ASSERT_EQ(library.Chart_LoadSettingFromBuffer(copy, memory), 1);
    EXPECT_EQ(AsChartView(copy)->Symbol(), "MSFT");
    EXPECT_EQ(AsChartView(copy)->Type(), 1);
}

TEST_F(ChartStandInTest, ABlockCutShortOrOversizedChangesNothing)
{
    library.Chart_SetType(chart, "KEEP", 0, 0);
    QByteArray good;
    library.Chart_SaveSettingToBuffer(chart, good);
    QWidget* copy = library.Chart_Create(&frame, 0xE900);
    // The copy has a symbol of its own, so a load that fails halfway and has already stored
    // something would show.
    library.Chart_SetType(copy, "MINE", 0, 0);
    // The first four bytes are the block's length, low byte first. Here they claim 0x7fffffff =
    // 2147483647 bytes while the content after them is unchanged.
    const QByteArray oversized = QByteArray::fromHex("ffffff7f") + good.mid(4);
    // In turn: nothing at all, less than a length field, one byte missing, the huge length, and
    // two blocks whose length is right but whose content is not. The last two claim 5 and 14 bytes
    // and have them (4 + 1 and 4 + 10), so a check of the length alone would let them through.
    const QByteArray cases[] = {QByteArray(), good.left(3), good.left(good.size() - 1), oversized,
                                QByteArray::fromHex("05000000") + "VCS1x", QByteArray::fromHex("0e000000") + "VCS1" +
                                QByteArray::fromHex("01000000000000000009") };
    for (const QByteArray& bytes : cases) {
        // Adds the bytes of the current case to a failure message, since all cases share the same
        // two checks.
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(library.Chart_LoadSettingFromBuffer(copy, bytes), 0);
        EXPECT_EQ(AsChartView(copy)->Symbol(), "MINE");
    }
}

TEST_F(ChartStandInTest, EveryRequestReachesTheFrame)
{
    library.Chart_SetType(chart, "IBM", 0, 0);
    Settle();
    // Drops the two notices the symbol change caused, so that the list below starts with the first
    // direct request.
    frame.calls.clear();
    ChartView* view = AsChartView(chart);
    ChartOrderPrefill prefill;
    std::strcpy(prefill.symbol, "IBM");
    prefill.price = 101.25;
    std::strcpy(prefill.marker, "Dn");
    // Unlike a symbol change, these requests reach the frame within the call, so no Settle is
    // needed before the comparison. Each one has its own values for passOn and the range, which
    // would show a mix-up between them.
    view->RequestData(1, 7, 300, 400);
    view->RequestHistory(1, 8, 500, 600);
    view->NotifyCaption();
    view->NotifyTyping();
    view->RequestOrders(1, 9, 700, 800);
    view->OpenPanel(prefill);
    view->ShowPanel();
    view->HidePanel();
    view->SetRangePrices(prefill);
    view->RequestNews();
    view->RequestWatch(3);
    view->RequestAccounts();
    EXPECT_EQ(frame.calls, (std::vector<std::string>{
                               "notify 1 1 IBM 7 300 400", "notify 2 1 IBM 8 500 600", "notify 3", "notify 4",
                               "orders 1 IBM 9 700 800", "trade 1 IBM 101.250000 Dn", "trade 7", "trade 8",
                               "trade 9 IBM 101.250000 Dn", "request 1 IBM", "request 2 IBM 3", "request 3"}));
}

TEST_F(ChartStandInTest, TheConnectionsRecordsArriveInTheLibrarysForm)
{
    SetChartLibrary(&library);
    ChartOrder order;
    order.orderId = 42;
    std::strcpy(order.symbol, "IBM");
    std::strcpy(order.side, "SS");
    order.quantity = 300;
    order.chartState = 2;
    order.coverOrderId = 5;
    std::strcpy(order.account, "ALC01");
    ChartLibrary().Chart_SendOrder(order);
    // Sent with the same order id 42, so one order must remain and show 100 leaves instead of a
    // second entry.
    order.leaves = 100;
    ChartLibrary().Chart_SendOrder(order); // the same order again: replaced
    ChartPosition position;
    std::strcpy(position.account, "ALC01");
    std::strcpy(position.symbol, "IBM");
    position.shares = 200;
    position.averageCost = 99.5;
    position.type = 2;
    ChartLibrary().Chart_SendPosition(position);
    SetChartLibrary(nullptr);

    ASSERT_EQ(library.Orders().size(), 1u);
    const ChartOrderInfo& info = library.Orders()[0];
    EXPECT_EQ(info.orderId, 42);
    EXPECT_STREQ(info.symbol, "IBM");
    EXPECT_STREQ(info.side, "SS");
    EXPECT_EQ(info.shares, 300);
    EXPECT_EQ(info.leaves, 100);
    EXPECT_EQ(info.state, 2);
    // The cover order id of 5 arrives in this field, as the quantity arrives in shares and the
    // chart state in state.
    EXPECT_EQ(info.extension4, 5u);
    ASSERT_EQ(library.Positions().size(), 1u);
    EXPECT_EQ(library.Positions()[0].averageCost, 99.5);
    EXPECT_EQ(library.Positions()[0].type, 2);

    ChartAccountInfo accounts[2];
    std::strcpy(accounts[0].name, "ALC01");
    accounts[0].accountId = 1001;
    // The array has two entries but the count is 1, so the second must not be taken.
    library.Chart_SetAccount(accounts, 1);
    ASSERT_EQ(library.Accounts().size(), 1u);
    EXPECT_EQ(library.Accounts()[0].accountId, 1001);
    const char* names[] = {"Tech", "Banks"};
    library.Chart_LoadWatchList(names, 2, 0);
    const char* renamed[] = {"Energy"};
    // With a count of 0 the last argument is the place to rename: place 1 turns "Banks" into
    // "Energy" and "Tech" stays.
    library.Chart_LoadWatchList(renamed, 0, 1);
    EXPECT_EQ(library.WatchNames(), (std::vector<std::string>{"Tech", "Energy"}));
    library.Chart_SetComplexOrder(1);
    EXPECT_EQ(library.ComplexOrderMode(), 1);
}

// Each order and position is kept once, by its order id (by account, symbol and type),
// in the order first given; a later copy replaces it in place. A new session starts empty.
TEST_F(ChartStandInTest, EachOrderAndPositionIsKeptOnceByItsKeyUntilTheSessionGoes)
{
    // The shared library may still hold records of an earlier test, which would spoil the counts
    // below.
    library.ForgetSession();
    const auto order = [](int32_t id, int32_t leaves) {
        ChartOrderInfo info;
        info.orderId = id;
        info.leaves = leaves;
        return info;
    };
    const auto position = [](const char* account, const char* symbol, uint8_t type, int32_t shares) {
        ChartPositionInfo info;
        std::strcpy(info.account, account);
        std::strcpy(info.symbol, symbol);
        info.type = type;
        info.shares = shares;
        return info;
    };
    // Five sends with three ids: 7 goes from 100 to 40 and 3 from 100 to 0. An order with no
    // leaves left stays in the list.
    for (const ChartOrderInfo& info : {order(7, 100), order(3, 100), order(7, 40), order(9, 5), order(3, 0)})
        library.Chart_SendOrder(info);
    // Only the last repeats a whole key, so it replaces the first and raises it to 300. The others
    // differ from the first in one part: the type, the account or the symbol, where "IB" must not
    // match "IBM" as a prefix.
    for (const ChartPositionInfo& info :
         {position("A1", "IBM", 2, 100), position("A1", "IBM", 3, 50), position("A2", "IBM", 2, 10),
          position("A1", "IB", 2, 1), position("A1", "IBM", 2, 300)})
        library.Chart_SendPosition(info);

    std::vector<std::pair<int32_t, int32_t>> orders;
    for (const ChartOrderInfo& info : library.Orders())
        orders.emplace_back(info.orderId, info.leaves);
    // The order is that of the first sends, 7, 3, 9, and not sorted by id.
    EXPECT_EQ(orders, (std::vector<std::pair<int32_t, int32_t>>{{7, 40}, {3, 0}, {9, 5}}));
    std::vector<std::string> positions;
    for (const ChartPositionInfo& info : library.Positions())
        positions.push_back(std::string(info.account) + " " + info.symbol + " " + std::to_string(info.type) + " " +
                            std::to_string(info.shares));
    EXPECT_EQ(positions, (std::vector<std::string>{"A1 IBM 2 300", "A1 IBM 3 50", "A2 IBM 2 10", "A1 IB 2 1"}));

    library.ForgetSession();
    EXPECT_TRUE(library.Orders().empty());
    EXPECT_TRUE(library.Positions().empty());
    // Id 3 was known before the session was forgotten; now it must come in as a new order with its
    // own leaves.
    library.Chart_SendOrder(order(3, 1));
    ASSERT_EQ(library.Orders().size(), 1u);
    EXPECT_EQ(library.Orders()[0].leaves, 1);
    // Leaves the shared library empty for the tests that follow.
    library.ForgetSession();
}

TEST_F(ChartStandInTest, CreateNewPutsTheChartInTheSplittersFirstPane)
{
    QSplitter splitter(Qt::Vertical);
    // addWidget makes the splitter the panel's parent, so the splitter deletes it and this test
    // must not.
    auto* panel = new QWidget;
    splitter.addWidget(panel);
    // The panel had the first place; the chart is put before it and moves it to place 1.
    QWidget* inPane = library.Chart_CreateNew(&splitter, &frame, 0xE900);
    EXPECT_EQ(splitter.widget(0), inPane);
    EXPECT_EQ(splitter.widget(1), panel);
    // The chart sits in the splitter, so its requests reach the frame through the second argument
    // above and not through its parent. The fixture's own chart has no symbol set here and does
    // not add the notice checked below.
    library.Chart_SetType(inPane, "DELL", 0, 0);
    Settle();
    EXPECT_EQ(frame.calls.back(), "notify 3"); // the splitter's chart asks the frame
}

} // namespace
