// Basket files: the bytes the basket writes, what reading a file adds to the basket,
// and how each field of a line is checked, with the texts the user is shown.
#include "client/trading/basket/BasketFile.h"
#include "core/DBHelper.h"
#include "tests/client/BasketFixture.h"
#include "tests/support/NotPlainFiles.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderFlowPackets.h"

#include <fstream>
#include <iterator>
#include <set>
#include <type_traits>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A separated line of the sixteen fields; `fields` from the second on.
std::string Separated(const std::string& fields)
{
    return "x," + fields;
}

class BasketFileTest : public BasketFixture
{
protected:
    void UseFile(const std::string& name)
    {
        path = dir.Path() + name;
        viewBasketOrder::FileChooser() = [this](bool) { return QString::fromStdString(path); };
    }

    std::string path;
};

TEST_F(BasketFileTest, WrittenLinesReadBackAsNewEditLines)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    order->Flow().SetAutoFill(false);
    view.AddLine(Line("LSTD", "B", 100, 10.5));
    view.AddLine(Line("LSTD", "SS", 12345678, 0));
    view.AddLine(Line("LSTD", "S", 300, 11, kAlc02));
    view.Grid()->SetFocusCell(3, 3);
    view.OnCommand(viewBasketOrder::kSubmitButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.State(3) == viewBasketOrder::kReported; }, kTestWaitMs));
    const uint32_t lastTag = view.Line(3)->origoid;

    UseFile("basket.txt");
    view.OnCommand(viewBasketOrder::kWriteFileButton);
    const std::string text = ReadAll(path);
    const std::string header = BasketFile::Header();
    ASSERT_EQ(header.size(), 153u);
    EXPECT_EQ(header.substr(0, 33), "#Ord Stat  Edit Symbol    B/S Qty");
    ASSERT_EQ(text.substr(0, 155), header + "\r\n");
    EXPECT_EQ(text.substr(155, 62), " " + std::string(10, ' ') + "EDIT LSTD      B   100     0       10.5      ARCA  ");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);

    notify.Clear();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    ASSERT_EQ(view.LineCount(), 5);
    for (int row = 4; row <= 5; ++row) {
        EXPECT_EQ(view.State(row), viewBasketOrder::kEdit);
        EXPECT_GT(view.Line(row)->origoid, lastTag);
        EXPECT_EQ(view.Line(row)->accid, kAlc01);
        EXPECT_EQ(view.Line(row)->trid, kAlice);
    }
    EXPECT_EQ(view.Line(4)->qty, 100);
    EXPECT_EQ(view.Line(4)->price, 10.5);
    EXPECT_TRUE(view.Line(4)->IsBuy());
    EXPECT_EQ(view.Line(5)->qty, 12345678);
    EXPECT_TRUE(view.Line(5)->IsShort() && view.Line(5)->IsMarket());
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts().front().rfind("Error Line:\nbasket.txt, line 4: No New Order:", 0), 0u)
        << notify.Texts().front();
}

TEST_F(BasketFileTest, AFileIsReadOnlyBehindItsExactHeader)
{
    viewBasketOrder& view = OpenBasket();
    UseFile("trimmed.txt");
    std::string header = BasketFile::Header();
    header.erase(header.find_last_not_of(' ') + 1);
    WriteAll(path, header + "\n" + Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01") + "\n");
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The file is NOT Basket Order file."});
    EXPECT_EQ(view.LineCount(), 0);

    notify.Clear();
    WriteAll(path, BasketFile::Header() + "\n" + Separated("EDIT,LSTD,B,100,,10,A,L,DAY,,ALC01") + "\n" +
                       Separated("edit;lstd|b\t100,,10,ARCA,l,day,,alc01") + "\n" +
                       Separated("EDIT,LSTD,X,100,,10,ARCA,L,DAY,,ALC01") + "\n");
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_EQ(view.LineCount(), 1);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Error Line:\n"
                                       "trimmed.txt, line 2: Route wrong!:X,EDIT,LSTD,B,100,,10,A,L,DAY,,ALC01\n"
                                       "trimmed.txt, line 4: B/S wrong!:X,EDIT,LSTD,X,100,,10,ARCA,L,DAY,,ALC01\n"});
}

// What is not a plain file is refused at once with the basket's message: a pipe is
// never waited on and a device never read.
TEST_F(BasketFileTest, ANameThatIsNoPlainFileIsRefusedWithoutWaiting)
{
    viewBasketOrder& view = OpenBasket();
    int n = 0;
    for (const NotPlainFile& c : NotPlainFiles()) {
        SCOPED_TRACE(c.name);
        UseFile("odd" + std::to_string(++n));
        c.make(path);
        notify.Clear();
        view.OnCommand(viewBasketOrder::kReadFileButton);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Can not open the file " + path + "."});
        EXPECT_EQ(view.LineCount(), 0);
    }
}

TEST_F(BasketFileTest, EachFieldOfALineIsChecked)
{
    OpenBasket();
    struct Case
    {
        std::string line;
        std::string error; // empty: accepted
    } cases[] = {
        {Separated("edit,lstd,b,100,,10,ARCA,l,day,,alc01"), ""},
        {Separated("EDIT,LSTD,B,100,,10,AR,L,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,10,A,L,DAY,,ALC01"), "Route wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCAX,L,DAY,,ALC01"), "Route wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,P,ALC01"), "Broker wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,POST,ALC01"), ""},
        {Separated("EDIT,LSTDLSTDLS,B,100,,10,ARCA,L,DAY,,ALC01"), "Symbol wrong!:"},
        {Separated("SEND,LSTD,B,100,,10,ARCA,L,DAY,,ALC01"), "No New Order:"},
        {Separated("EDIT,LSTD,B,0,,10,ARCA,L,DAY,,ALC01"), "Qty wrong!:"},
        {Separated("EDIT,LSTD,B,2147483648,,10,ARCA,L,DAY,,ALC01"), "Qty wrong!:"},
        // A basket line carries from 1 to 100,000,000 shares.
        {Separated("EDIT,LSTD,B,2147483647,,10,ARCA,L,DAY,,ALC01"), "Qty wrong!:"},
        {Separated("EDIT,LSTD,B,100000001,,10,ARCA,L,DAY,,ALC01"), "Qty wrong!:"},
        {Separated("EDIT,LSTD,B,100000000,,10,ARCA,L,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,-1,,10,ARCA,L,DAY,,ALC01"), "Qty wrong!:"},
        {Separated("EDIT,LSTD,B,100,,abc,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,Q,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC03"), "Trader:Account wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,bob:BOB01"), "Trader:Account wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,alice:ALC02"), ""},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,12,11"), ""},
        {Separated(std::string(1000, 'A')), "Too long:"},
        // A NUL byte would cut the field short and the saved line would not read back.
        {Separated(std::string("EDIT,LS\0TD,B,100,,10,ARCA,L,DAY,,ALC01", 38)), "Symbol wrong!:"},
        {Separated(std::string("EDIT,\0,B,100,,10,ARCA,L,DAY,,ALC01", 34)), "Symbol wrong!:"},
        {Separated(std::string("EDIT,LSTD,B,100,,10,AR\0A,L,DAY,,ALC01", 37)), "Route wrong!:"},
        {Separated(std::string("EDIT,LSTD,B,100,,10,ARCA,L\0X,DAY,,ALC01", 39)), "Type wrong!:"},
        {Separated(std::string("EDIT,LSTD,B,100,,10,ARCA,L,DAY,P\0ST,ALC01", 41)), "Broker wrong!:"},
        // Older files hold exponents where the writer wrote "%g": those still read, but
        // only as "%g" writes them.
        {Separated("EDIT,LSTD,B,100,,1e+06,ARCA,L,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,5e-05,ARCA,L,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,1e3,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,1.5e-5,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10.5O,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,nan,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,\xC2\xA0" "10,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        // The L/M field's stop, trailing and range values are read whole.
        {Separated("EDIT,LSTD,B,100,,10,ARCA,SL:12,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,SL:12ABC,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,SL:,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,SL:NAN,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S%:INF,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SM:1O,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SM:1E3,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SM:0,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S%:150,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SR:12/10,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S$:0.25,DAY,,ALC01"), ""},
        // Each value within the range of its field, as the trading window takes it.
        {Separated("EDIT,LSTD,B,100,,,ARCA,SM:99999999999,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SM:9999999999,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,SL:99999999999,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S$:99999999999,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S$:0.000001,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S$:0.0000001,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SR:1/99999999999,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SR:1/9999999999,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S%:99.99,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,,ARCA,S%:-1,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SM:-1,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,99999999999,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,9999999999,ARCA,L,DAY,,ALC01"), ""},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,99999999999,9"), "Range wrong! Price must be above 0.000000001 and at most 9999999999.:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,99999,,ALC01"), "TIF wrong!:"},
        // Written again with the 0 before each point the range would not fit the field.
        {Separated("EDIT,LSTD,B,100,,,ARCA,SR:.12345678901234567/.22345678901234567,DAY,,ALC01"), "Type wrong!:"},
        {Separated("EDIT,LSTD,B,100,,,ARCA,SR:.1234567890123456/.2234567890123456,DAY,,ALC01"), ""},
        // A range is the trading window's: both prices above 0, the high above the low.
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,9,11"),
         "Range wrong! High price should be more than low price:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,10,10"),
         "Range wrong! High price should be more than low price:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,11,"), "Range wrong! Price should be more than 0:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,-1,-2"), "Range wrong! Price should be more than 0:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,12,1O"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,0,0"), ""},
        {Separated("EDIT,LSTD,B,100,,0x10,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        {Separated("EDIT,LSTD,B,100,,1e-300,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
        // Below the smallest price a line writes it would come back as a market line.
        {Separated("EDIT,LSTD,B,100,,0.000005,ARCA,L,DAY,,ALC01"), "Price wrong!:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 60));
        itemOrder order;
        std::string errors;
        const int accepted = BasketFile::ParseLine(order, c.line, errors);
        EXPECT_EQ(accepted, c.error.empty() ? 1 : 0);
        EXPECT_EQ(errors.rfind(c.error, 0), 0u) << errors;
    }

    // The separated case in full: a buy limit of 100 at 10, DAY, no broker.
    itemOrder order;
    std::string errors;
    ASSERT_EQ(BasketFile::ParseLine(order, cases[0].line, errors), 1);
    EXPECT_TRUE(order.IsBuy() && !order.IsMarket());
    EXPECT_EQ(order.qty, 100);
    EXPECT_EQ(order.price, 10);
    EXPECT_EQ(order.tmforce, -1);
    EXPECT_EQ(TextOf(order.bkrsym), "");
    EXPECT_EQ(order.accid, kAlc01);
    ASSERT_EQ(BasketFile::ParseLine(order, Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,12,11"), errors), 1);
    EXPECT_TRUE(order.IsImplementRange());
    EXPECT_EQ(order.highPrice, 12);

    // Fixed columns: a short line is padded, a ten-character symbol keeps nine.
    BasketFile::Cells cells;
    cells[1] = "EDIT";
    cells[2] = "LSTD";
    cells[3] = "B";
    cells[4] = "12345678";
    cells[7] = "ARCA";
    cells[8] = "M";
    cells[11] = "ALC01";
    std::string fixed = BasketFile::DataLine(cells);
    ASSERT_EQ(fixed.size(), 153u);
    fixed.erase(fixed.find_last_not_of(' ') + 1);
    ASSERT_EQ(BasketFile::ParseLine(order, fixed, errors), 1) << errors;
    EXPECT_EQ(order.qty, 12345678);
    EXPECT_TRUE(order.IsMarket() || order.price == 0);
    // A cell wider than its column is written separated, so nothing is cut away.
    cells[11] = "ALC01:AVERYLONGLOGINNAME";
    EXPECT_NE(BasketFile::DataLine(cells).find(",ALC01:AVERYLONGLOGINNAME,"), std::string::npos);
}

// Prices are written as plain decimals that keep every digit: a saved basket reads back
// equal, and a file an older writer saved with exponents still reads.
TEST_F(BasketFileTest, SavedPricesReadBackEqual)
{
    viewBasketOrder& view = OpenBasket();
    const struct
    {
        double price, high, low;
        const char* priceCell;
        const char* highCell;
        const char* lowCell;
    } cases[] = {
        {0.00005, 1234567, 0.1234, "0.00005", "1234567", "0.1234"},
        {12345.67, 12345.67, 0.00005, "12345.67", "12345.67", "0.00005"},
        {0.1234, 0, 0, "0.1234", "0", "0"},
        {999999.99, 100.1234, 99.875, "999999.99", "100.1234", "99.875"},
    };
    for (const auto& c : cases) {
        itemOrder line = Line("LSTD", "B", 100, c.price);
        line.SetImplementRange(c.high != 0);
        line.highPrice = c.high;
        line.lowPrice = c.low;
        const BasketFile::Cells cells = BasketFile::LineTexts(line, "EDIT");
        EXPECT_EQ(cells[6], c.priceCell);
        EXPECT_EQ(cells[14], c.highCell);
        EXPECT_EQ(cells[15], c.lowCell);
        view.AddLine(line);
    }
    UseFile("prices.txt");
    view.OnCommand(viewBasketOrder::kWriteFileButton);
    notify.Clear();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_TRUE(notify.Texts().empty()) << notify.Texts().front();
    constexpr int kCases = static_cast<int>(std::size(cases));
    ASSERT_EQ(view.LineCount(), 2 * kCases);
    for (int row = 1; row <= kCases; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view.Line(kCases + row)->price, view.Line(row)->price);
        EXPECT_EQ(view.Line(kCases + row)->highPrice, view.Line(row)->highPrice);
        EXPECT_EQ(view.Line(kCases + row)->lowPrice, view.Line(row)->lowPrice);
    }

    // An older writer's exponents.
    itemOrder order;
    std::string errors;
    ASSERT_EQ(BasketFile::ParseLine(order, Separated("EDIT,LSTD,B,100,,5e-05,ARCA,L,DAY,,ALC01,,,1.23457e+06,1E-05"), errors),
              1)
        << errors;
    EXPECT_EQ(order.price, 0.00005);
    EXPECT_EQ(order.highPrice, 1234570);
    EXPECT_EQ(order.lowPrice, 0.00001);
}

// The hostile basket lines: each is named with the file, its line and the field,
// none becomes a basket line, so nothing is sent.
TEST_F(BasketFileTest, HostileStopsAndRangesAddNoLineAndSendNothing)
{
    viewBasketOrder& view = OpenBasket();
    UseFile("hostile.txt");
    // Past the range the trading window takes, too.
    const char* const typeCodes[] = {"SL:12ABC", "SL:",         "SL:NAN",          "S%:INF",
                                     "SM:1O",    "SM:99999999999", "S$:99999999999", "SR:1/99999999999"};
    const int codes = static_cast<int>(std::size(typeCodes));
    const char* const ranges[] = {"9,11", "10,10", "11,", "-1,-2", "99999999999,9"};
    std::string text = BasketFile::Header() + "\r\n";
    for (const char* code : typeCodes)
        text += Separated(std::string("EDIT,LSTD,B,100,,10,ARCA,") + code + ",DAY,,ALC01") + "\r\n";
    for (const char* range : ranges)
        text += Separated(std::string("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,") + range) + "\r\n";
    WriteAll(path, text);
    notify.Clear();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_EQ(view.LineCount(), 0);
    ASSERT_EQ(notify.Texts().size(), 1u);
    const std::string errors = notify.Texts()[0];
    for (int line = 2; line < 2 + codes; ++line)
        EXPECT_NE(errors.find("hostile.txt, line " + std::to_string(line) + ": Type wrong!:X,EDIT,LSTD,B,100,,10,ARCA," +
                              typeCodes[line - 2]),
                  std::string::npos)
            << errors;
    for (int line = 2 + codes; line < 2 + codes + static_cast<int>(std::size(ranges)); ++line)
        EXPECT_NE(errors.find("hostile.txt, line " + std::to_string(line) + ": Range wrong! "), std::string::npos)
            << errors;
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    QApplication::processEvents();
    EXPECT_TRUE(NewOrders().empty());
}

// A file a spreadsheet saved: its byte-order mark is no part of the header, and a line
// whose grouped quantity ("1,000") moved its tail into the Open column is refused, as
// is a line of more fields than a basket line holds; only the lines that read are sent.
TEST_F(BasketFileTest, ASpreadsheetsFileReadsAndALineOfAFieldMoreIsRefused)
{
    viewBasketOrder& view = OpenBasket();
    UseFile("sheet.csv");
    WriteAll(path, "\xEF\xBB\xBF" + BasketFile::Header() + "\r\n" + Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,") +
                       "\r\n" + Separated("EDIT,LSTD,B,1,000,,10,ARCA,L,DAY,,ALC01") + "\r\n");
    notify.Clear();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_EQ(view.LineCount(), 1);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Error Line:\n"
                                       "sheet.csv, line 3: Open wrong!:X,EDIT,LSTD,B,1,000,,10,ARCA,L,DAY,,ALC01\n"});
    itemOrder order;
    std::string errors;
    EXPECT_EQ(BasketFile::ParseLine(order, Separated("EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,12,11,1,2"), errors), 0);
    EXPECT_EQ(errors, "Fields wrong! 18 fields; a line holds 16:X,EDIT,LSTD,B,100,,10,ARCA,L,DAY,,ALC01,,,12,11,1,2\n");
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NewOrders().empty(); }, kTestWaitMs));
    QApplication::processEvents();
    const std::vector<testpeer::PeerPacket> sent = NewOrders();
    ASSERT_EQ(sent.size(), 1u);
    orderflow::Order wire;
    ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(sent[0].bytes, 4), wire));
    EXPECT_EQ(wire.qty, 100);
}

// A basket written and read back sends the same stops, trailing amounts, percentages and
// ranges of up to 15 significant digits on the wire; the grid shows them in full.
TEST_F(BasketFileTest, StopsOfFifteenDigitsGoOutAsTheyWereAfterWriteAndReadFile)
{
    viewBasketOrder& view = OpenBasket();
    order->Flow().SetAutoFill(false);
    const auto stopLine = [](const char* code, double price = 0) {
        itemOrder line = Line("LSTD", "B", 100, price);
        line.status &= ~itemOrder::kMarket;
        EXPECT_EQ(line.SetTypeCode(code, true), 1) << code;
        return line;
    };
    const struct
    {
        itemOrder line;
        const char* shown; // the L/M cell
    } cases[] = {
        {stopLine("SL:121.12345", 121.5), "SL:121.12345"},
        {stopLine("SM:1234567.5"), "SM:1234567.5"},
        {stopLine("SM:12345.6789012345"), "SM:12345.6789012345"},
        {stopLine("S$:0.123456789012345"), "S$:0.123456789012345"},
        {stopLine("S%:12.3456789012345"), "S%:12.3456789012345"},
        {stopLine("SR:99.1234567890123/123456.789012345"), "SR:99.1234567890123/123456.789012345"},
    };
    for (const auto& c : cases)
        view.AddLine(c.line);
    const int count = static_cast<int>(std::size(cases));
    for (int row = 1; row <= count; ++row)
        EXPECT_EQ(view.Grid()->GetItemText(row, 9).toStdString(), cases[row - 1].shown);
    UseFile("stops.txt");
    view.OnCommand(viewBasketOrder::kWriteFileButton);
    view.OnCommand(static_cast<int>(viewBasketOrder::Command::RemoveAll));
    notify.Clear();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_TRUE(notify.Texts().empty()) << notify.Texts().front();
    ASSERT_EQ(view.LineCount(), count);
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrders().size() == static_cast<size_t>(count); }, kTestWaitMs));
    const std::vector<testpeer::PeerPacket> sent = NewOrders();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].shown);
        orderflow::Order wire;
        ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(sent[i].bytes, 4), wire));
        EXPECT_EQ(wire.stopPrice, cases[i].line.stopprice);
        EXPECT_EQ(wire.trailPrice, cases[i].line.trailprice);
        EXPECT_EQ(wire.price, cases[i].line.price);
    }
}

// Every time in force the writer writes reads back as itself; a text that is none of
// them refuses its line instead of becoming IOC.
TEST_F(BasketFileTest, EveryTimeInForceTheWriterWritesReadsBack)
{
    OpenBasket();
    for (const int16_t tif : {0, -1, -2, -3, -4, -5, -6, -7, -8, 5, 390, 32767}) {
        itemOrder written;
        written.tmforce = tif;
        BasketFile::Cells cells;
        cells[1] = "EDIT";
        cells[2] = "LSTD";
        cells[3] = "B";
        cells[4] = "100";
        cells[6] = "10";
        cells[7] = "ARCA";
        cells[8] = "L";
        cells[9] = written.GetTIFText();
        cells[11] = "ALC01";
        SCOPED_TRACE(cells[9]);
        itemOrder order;
        std::string errors;
        ASSERT_EQ(BasketFile::ParseLine(order, BasketFile::DataLine(cells), errors), 1) << errors;
        EXPECT_EQ(order.tmforce, tif);
    }
    const struct
    {
        const char* tif;
        int16_t read; // -100: refused
    } cases[] = {{"moc", -5}, {"FOK", -2}, {"15MIN", 15}, {"120SEC", 2}, {"45", 45},
                 {"40000", -100}, {"MOCX", -100}, {"XYZ", -100}, {"12ABC", -100}, {"5 MINUTES", -100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tif);
        itemOrder order;
        std::string errors;
        const std::string line = Separated(std::string("EDIT,LSTD,B,100,,10,ARCA,L,") + c.tif + ",,ALC01");
        const int accepted = BasketFile::ParseLine(order, line, errors);
        if (c.read == -100) {
            EXPECT_EQ(accepted, 0);
            EXPECT_EQ(errors.rfind("TIF wrong!:", 0), 0u) << errors;
        } else {
            ASSERT_EQ(accepted, 1) << errors;
            EXPECT_EQ(order.tmforce, c.read);
        }
    }
}

TEST_F(BasketFileTest, ABigFileSavesTheSettingsPerBlockOfIdsAndItsIdsStayUniqueAfterARestart)
{
    viewBasketOrder& view = OpenBasket();
    constexpr int kLines = 450;
    UseFile("big.txt");
    std::string text = BasketFile::Header() + "\n";
    for (int i = 0; i < kLines; ++i)
        text += Separated("EDIT,LSTD,B," + std::to_string(100 + i) + ",,10,ARCA,L,DAY,,ALC01") + "\n";
    WriteAll(path, text);
    const auto saves = [this] {
        const std::string log = ActionLogText();
        int count = 0;
        for (size_t at = log.find("Save changes in QelConfig.xml"); at != std::string::npos;
             at = log.find("Save changes in QelConfig.xml", at + 1))
            ++count;
        return count;
    };
    const int before = saves();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    ASSERT_EQ(view.LineCount(), kLines);
    // One save per block of ids and one at the end, not one per line.
    EXPECT_LE(saves() - before, kLines / ClientConfig::kBasketIdBlock + 2);

    std::set<uint32_t> tags;
    for (int row = 1; row <= kLines; ++row)
        tags.insert(view.Line(row)->origoid & 0xFFFFFF);
    EXPECT_EQ(tags.size(), static_cast<size_t>(kLines));

    // The settings as a restart reads them: the next id is past every line's.
    ASSERT_TRUE(DBHelper::GetInstance().Open(dir.Path()));
    EXPECT_GT(static_cast<uint32_t>(GetClientConfig().NewBasketOrderID()), *tags.rbegin());
}

TEST_F(BasketFileTest, EachSymbolOfTheLinesIsSubscribedOnceAndReleasedWithItsLastLine)
{
    viewBasketOrder& view = OpenBasket();
    UseFile("quotes.txt");
    const std::string aaa = Separated("EDIT,QAAA,B,100,,10,ARCA,L,DAY,,ALC01") + "\n";
    const std::string bbb = Separated("EDIT,QBBB,B,100,,10,ARCA,L,DAY,,ALC01") + "\n";
    WriteAll(path, BasketFile::Header() + "\n" + aaa + aaa + bbb);
    const auto& log = quote->SubscriptionLog();
    const auto wire = [&log](const char* entry) { return std::count(log.begin(), log.end(), entry); };
    const auto references = [](const char* symbol) { return g_QuoteServer.GetReferenceCount(symbol, 0); };
    const auto removeRow = [&view](int row) {
        view.Grid()->SetFocusCell(row, 3);
        view.OnCommand(static_cast<int>(viewBasketOrder::Command::Remove));
    };

    // Reading the file twice: six lines, one subscription per symbol.
    view.OnCommand(viewBasketOrder::kReadFileButton);
    view.OnCommand(viewBasketOrder::kReadFileButton);
    ASSERT_EQ(view.LineCount(), 6);
    EXPECT_EQ(view.QuoteHolders("QAAA"), 4);
    EXPECT_EQ(view.QuoteHolders("QBBB"), 2);
    EXPECT_EQ(references("QAAA"), 1u);
    EXPECT_EQ(references("QBBB"), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("QAAA", 0) && quote->IsSubscribed("QBBB", 0); }, kTestWaitMs));
    EXPECT_EQ(wire("+QAAA/0"), 1);
    EXPECT_EQ(wire("+QBBB/0"), 1);

    // Rows: QAAA QAAA QBBB QAAA QAAA QBBB. A symbol another line still uses stays.
    removeRow(3);
    EXPECT_EQ(view.QuoteHolders("QBBB"), 1);
    EXPECT_EQ(references("QBBB"), 1u);
    removeRow(5);
    EXPECT_EQ(view.LineCount(), 4);
    EXPECT_EQ(references("QBBB"), 0u);
    EXPECT_EQ(references("QAAA"), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed("QBBB", 0); }, kTestWaitMs));

    // Remove All gives back the rest.
    view.OnCommand(static_cast<int>(viewBasketOrder::Command::RemoveAll));
    EXPECT_EQ(references("QAAA"), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed("QAAA", 0); }, kTestWaitMs));

    // Lines read again are released when the basket closes.
    view.OnCommand(viewBasketOrder::kReadFileButton);
    EXPECT_EQ(references("QAAA"), 1u);
    EXPECT_EQ(references("QBBB"), 1u);
    CloseBasket();
    EXPECT_EQ(references("QAAA"), 0u);
    EXPECT_EQ(references("QBBB"), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wire("-QAAA/0") == 2 && wire("-QBBB/0") == 2; }, kTestWaitMs));
    EXPECT_EQ(wire("+QAAA/0"), 2);
    EXPECT_EQ(wire("+QBBB/0"), 2);
    EXPECT_FALSE(quote->IsSubscribed("QAAA", 0) || quote->IsSubscribed("QBBB", 0));
}


// A hand-made line that left its Open column out, or whose count or price was grouped
// ("1,000"), has another field in every place after it; a limit or stop-limit line
// without its price would go out at 0. Each such line is named with the file, its line
// and the field, nothing of it becomes a basket line, and Submit All sends only the
// lines that read, with what they say.
TEST_F(BasketFileTest, AMovedFieldOrAMissingLimitPriceRefusesTheLineAndNothingOfItIsSent)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    order->Flow().SetAutoFill(false);
    UseFile("moved.txt");
    const std::string noPrice = "Price wrong! Price can not be zero for limited orders!:";
    const struct
    {
        const char* line;
        std::string entry; // empty: read, as `qty` shares at `price`
        int32_t qty = 0;
        double price = 0;
    } cases[] = {
        // Without the Open column, a grouped count's tail lands in its place.
        {" ,EDIT,LSTD,B,1,000,10,ARCA,L,DAY,,ALC01,,,0,0", "Open wrong!:"},
        {" ,EDIT,LSTD,B,1,000,000,10,ARCA,L,DAY,,ALC01,,,0", "Open wrong!:"},
        // A line separated by semicolons, bars or tabs keeps a grouped count whole, and
        // refuses it.
        {" ;EDIT;LSTD;B;13,400;10;ARCA;L;DAY;;ALC01;;;0;0", "Qty wrong!:"},
        // A grouped price's head lands in it.
        {" ,EDIT,LSTD,S,100,1,000.50,ARCA,L,DAY,,ALC01,,,0,0", "Open wrong!:"},
        {" ,EDIT,LSTD,S,100,1,234.50,ARCA,L,DAY,,ALC01,,,0,0", "Open wrong!:"},
        // With the Open column, on a line that ends early.
        {" ;EDIT;LSTD;B;13,400;;10;ARCA;L;DAY;;ALC01", "Qty wrong!:"},
        {" ,EDIT,LSTD,B,100,0,1,234,ARCA,L,DAY,,ALC01", "Type wrong!:"},
        // A shifted range lands in the Time and Token columns.
        {" ,EDIT,LSTD,B,100,0,10,ARCA,L,DAY,,ALC01,12,11", "Time wrong!:"},
        {" ,EDIT,LSTD,B,100,0,10,ARCA,L,DAY,,ALC01,,12,11", "Token wrong!:"},
        // A decimal comma on a line separated otherwise, which also leaves a field out:
        // its parts never become a stop and a time in force, or both ends of a range.
        {" ;EDIT;LSTD;B;100;0;10;ARCA;SL:9,5;;ALC01", "Type wrong!:"},
        {" ;EDIT;LSTD;B;100;0;10;ARCA;L;DAY;;ALC01;;;12,5", "Price wrong!:"},
        {"\tEDIT\tLSTD\tB\t100\t0\t10,5\tARCA\tL\tDAY\t\tALC01", "Price wrong!:"},
        {" |EDIT|LSTD|B|100|0|10|ARCA|L|DAY||ALC01|||12,5|11", "Price wrong!:"},
        // Limit and stop-limit lines without a price.
        {" ,EDIT,LSTD,S,100,0,,ARCA,L,DAY,,ALC01,,,0,0", noPrice},
        {" ,EDIT,LSTD,S,100,0,0,ARCA,L,DAY,,ALC01,,,0,0", noPrice},
        {" ,EDIT,LSTD,SS,100,,,ARCA,SL:9.5,DAY,,ALC01", noPrice},
        {" ,EDIT,LSTD,B,100000001,0,10,ARCA,L,DAY,,ALC01", "Qty wrong!:"},
        // What the writer writes, and what a hand-made line leaves empty, reads.
        {" ,EDIT,LSTD,B,1000,0,10,ARCA,L,DAY,,ALC01,09:30:00,,0,0", "", 1000, 10},
        {" ,EDIT,LSTD,B,100000000,,10.5,ARCA,L,DAY,,ALC02,09:30:00 AM", "", 100000000, 10.5},
        {" ,EDIT,LSTD,B,200,,10,ARCA,SL:9.5,DAY,,ALC01", "", 200, 10},
        {" |EDIT|LSTD|B|300|0|10.5|ARCA|L|DAY||ALC01|||12.5|11", "", 300, 10.5},
        {"\tEDIT\tLSTD\tB\t400\t\t10\tARCA\tSL:9.5\t\t\tALC01", "", 400, 10},
    };
    std::string text = BasketFile::Header() + "\r\n";
    for (const auto& c : cases)
        text += std::string(c.line) + "\r\n";
    WriteAll(path, text);
    notify.Clear();
    view.OnCommand(viewBasketOrder::kReadFileButton);
    ASSERT_EQ(notify.Texts().size(), 1u);
    const std::string errors = notify.Texts()[0];
    std::vector<const std::remove_reference_t<decltype(cases[0])>*> read;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.line);
        const std::string named = "moved.txt, line " + std::to_string(i + 2) + ": ";
        if (c.entry.empty()) {
            EXPECT_EQ(errors.find(named), std::string::npos) << errors;
            read.push_back(&c);
        } else {
            EXPECT_NE(errors.find(named + c.entry), std::string::npos) << errors;
        }
    }
    ASSERT_EQ(view.LineCount(), static_cast<int>(read.size()));
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrders().size() == read.size(); }, kTestWaitMs));
    QApplication::processEvents();
    const std::vector<testpeer::PeerPacket> sent = NewOrders();
    ASSERT_EQ(sent.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        orderflow::Order wire;
        ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(sent[i].bytes, 4), wire));
        EXPECT_EQ(wire.qty, read[i]->qty);
        EXPECT_EQ(wire.price, read[i]->price);
    }
}

} // namespace
