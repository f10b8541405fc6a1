// The history reports' files: Export (the grid as filtered) and Export All (every
// buffered record) against golden files, and the failures.
#include "tests/client/backoffice/HistoryReportFixture.h"

#include "client/backoffice/history/ViewHisOrders.h"
#include "client/backoffice/history/ViewHisPosition.h"
#include "client/backoffice/history/ViewHisTickets.h"
#include "client/backoffice/history/ViewHisTrades.h"
#include "core/ClientConfig.h"
#include "tests/support/FixedText.h"

#include <QFile>

#include <functional>

namespace {

// Writes the history reports to CSV files and compares them byte for byte with golden files. A
// test puts a view into its waiting state with AwaitRecords, a Feed function hands it two records
// and ends the answer, and the symbol box narrows the grid to one of them. ExportTo then points
// the view's file picker at a path in the test's own directory, presses the button and returns the
// message. The fixture guards the shared fee setting, on which the ticket commissions depend.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker text, so it is not mistaken for an empty one.
    // Without the Text flag the \r\n line ends reach the comparison unchanged.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

QByteArray Golden(const char* name)
{
    // The name is joined to the directory with nothing between, so the macro's value has to end in
    // a separator.
    return ReadAll(QStringLiteral(VARENTA_HISTORY_GOLDEN) + QLatin1String(name));
}

// Two records of each kind, the first of them MSFT (the symbol the Export's grid is
// filtered to), the second IBM.
void FeedOrders(ViewHisOrders& view)
{
    itemOrder buy;
    buy.orderid = 501;
    buy.accid = 1001;
    buy.entrid = 555;
    buy.status = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kBuy;
    PutFixedText(buy.secsym, "MSFT");
    PutFixedText(buy.route, "ARCA");
    PutFixedText(buy.token, "TK1");
    buy.qty = buy.lvsqty = 100;
    buy.price = 10.5;
    buy.tmforce = -1;
    buy.m_date = At(2026, 3, 2, 9, 30);
    // Copied from the buy, so the account, trader 555 and tmforce stay the same; what the sale
    // must not share is set below.
    itemOrder sale = buy;
    sale.orderid = 502;
    sale.status = itemOrder::kExecuted | itemOrder::kAccepted | itemOrder::kShort | itemOrder::kMarket;
    PutFixedText(sale.secsym, "IBM");
    PutFixedText(sale.route, "INET");
    PutFixedText(sale.token, "TK2");
    sale.qty = 50;
    sale.lvsqty = 0;
    sale.price = 140.25;
    sale.m_date = At(2026, 3, 3, 10, 15);
    view.Add(buy);
    view.Add(sale);
    view.End(2);
}

void FeedTrades(ViewHisTrades& view)
{
    itemTrade buy;
    buy.tradeid = 801;
    buy.accid = 1001;
    buy.status = itemTrade::kBuy;
    PutFixedText(buy.secsym, "MSFT");
    PutFixedText(buy.route, "ARCA");
    PutFixedText(buy.token, "TK1");
    buy.qty = 100;
    buy.price = 10.5;
    buy.e_date = At(2026, 3, 2, 9, 31);
    itemTrade sale = buy;
    sale.tradeid = 802;
    sale.status = itemTrade::kShort;
    PutFixedText(sale.secsym, "IBM");
    PutFixedText(sale.route, "INET");
    PutFixedText(sale.token, "TK2");
    sale.qty = 50;
    sale.price = 140.25;
    sale.e_date = At(2026, 3, 3, 10, 16);
    view.Add(buy);
    view.Add(sale);
    view.End(2);
}

void FeedTickets(ViewHisTickets& view)
{
    constexpr uint32_t kHasLiquidity = 1u << 28;
    itemTicket buy;
    buy.ticketid = 901;
    buy.trid = 555;
    buy.accid = 1001;
    buy.status = 1 | itemTicket::kBuy | kHasLiquidity;
    PutFixedText(buy.secsym, "MSFT");
    PutFixedText(buy.route, "ARCA");
    buy.qty = 100;
    buy.price = 10.5;
    buy.commission = 5;
    buy.ecnFee = 1.5;
    buy.liquidity = 100;
    buy.orderid = 501;
    buy.tradeid = 801;
    buy.e_date = At(2026, 3, 2, 9, 32);
    itemTicket sale = buy;
    sale.ticketid = 902;
    // The copied liquidity of 100 stays in the record, but kHasLiquidity is not set here, so the
    // sale's liquidity cell is empty. Its commission comes to 1.25 - 0.25 = 1 once the fee is off.
    sale.status = 1 | itemTicket::kClosing | itemTicket::kCash;
    PutFixedText(sale.secsym, "IBM");
    PutFixedText(sale.route, "INET");
    sale.qty = 50;
    sale.price = 140.25;
    sale.commission = 1.25;
    sale.ecnFee = 0.25;
    sale.orderid = 502;
    sale.tradeid = 802;
    sale.e_date = At(2026, 3, 3, 10, 17);
    view.Add(buy);
    view.Add(sale);
    view.End(2);
}

void FeedPositions(ViewHisPosition& view)
{
    itemHisPosition msft;
    itemPosition& p = msft.position;
    // Account 1002, unlike the other Feed functions; the export test therefore asks for ALC02 on
    // the positions screen.
    p.accid = 1002;
    PutFixedText(p.secsym, "MSFT");
    p.type = 1;
    p.initShares = 100;
    p.initPrice = 10.5;
    p.shares = 200;
    p.avgCost = 10.25;
    p.modifyTime = At(2026, 3, 2, 16, 0);
    itemHisPosition ibm;
    itemPosition& q = ibm.position;
    q.accid = 1002;
    PutFixedText(q.secsym, "IBM");
    q.type = 2;
    q.initShares = 50;
    q.initPrice = 140;
    q.shares = 0;
    q.avgCost = 141;
    q.modifyTime = At(2026, 3, 3, 16, 0);
    view.Add(msft);
    view.Add(ibm);
    view.End(2);
}

class HistoryExport : public HistoryReportFixture
{
protected:
    void SetUp() override
    {
        HistoryReportFixture::SetUp();
        // Read after the base SetUp and put back in TearDown, which runs even when an ASSERT ends
        // the test early.
        m_netOfFees = GetClientConfig().feeDisplayAll;
    }
    void TearDown() override
    {
        GetClientConfig().feeDisplayAll = m_netOfFees;
        HistoryReportFixture::TearDown();
    }

    QString PathOf(const char* name) const { return QString::fromStdString(dir.Path()) + QLatin1String(name); }

    // Exports through the button `id` into `name`; the message shown.
    std::vector<std::string> ExportTo(HistoryReportView& view, int id, const QString& path)
    {
        // Stands in for the file dialog. The path is captured by value because the view keeps this
        // function after the call has returned.
        view.pickFile = [path] { return path; };
        notify.Clear();
        Press(view, id);
        return notify.Headlines();
    }

private:
    int32_t m_netOfFees = 0;
};

// Export follows the filter and writes the MSFT record alone, while Export All writes both from
// the buffer. The button for Export All is 1922 on the trades screen and 1926 on the other three,
// so each case names its own.
TEST_F(HistoryExport, ExportWritesTheFilteredGridAndExportAllEveryRecordAsTheGoldenFiles)
{
    LogOn("alice", "alice1");
    // The golden tickets have the fee taken off; a logon that sets net commissions would change
    // those cells.
    GetClientConfig().feeDisplayAll = 0;
    const struct
    {
        int screen;
        int exportAllId;
        std::function<void(HistoryReportView&)> feed;
        const char* exported;
        const char* exportedAll;
    } cases[] = {
        {0, 1926, [](HistoryReportView& v) { FeedOrders(dynamic_cast<ViewHisOrders&>(v)); }, "orders-export.csv",
         "orders-export-all.csv"},
        {1, 1922, [](HistoryReportView& v) { FeedTrades(dynamic_cast<ViewHisTrades&>(v)); }, "trades-export.csv",
         "trades-export-all.csv"},
        {2, 1926, [](HistoryReportView& v) { FeedTickets(dynamic_cast<ViewHisTickets&>(v)); }, "tickets-export.csv",
         "tickets-export-all.csv"},
        {3, 1926, [](HistoryReportView& v) { FeedPositions(dynamic_cast<ViewHisPosition&>(v)); },
         "positions-export.csv", "positions-export-all.csv"},
    };
    for (const auto& c : cases) {
        const HistoryScreen& screen = kHistoryScreens[c.screen];
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        AwaitRecords(*view, c.screen == 3 ? "ALC02" : "ALC01");
        c.feed(*view);
        Control<QLineEdit>(*view, "1026")->setText(QStringLiteral("MSFT"));
        Press(*view, HistoryReportView::kFilterId);
        ASSERT_EQ(view->Grid()->GetRowCount(), 2);

        EXPECT_EQ(ExportTo(*view, HistoryReportView::kExportId, PathOf(c.exported)),
                  std::vector<std::string>{"Exporting sucessful!"});
        EXPECT_EQ(ReadAll(PathOf(c.exported)), Golden(c.exported));
        EXPECT_EQ(ExportTo(*view, c.exportAllId, PathOf(c.exportedAll)),
                  std::vector<std::string>{"Exporting sucessful!"});
        EXPECT_EQ(ReadAll(PathOf(c.exportedAll)), Golden(c.exportedAll));

        // An empty grid: the title line alone.
        Control<QLineEdit>(*view, "1026")->setText(QStringLiteral("NONE"));
        Press(*view, HistoryReportView::kFilterId);
        ASSERT_EQ(view->Grid()->GetRowCount(), 1);
        ExportTo(*view, HistoryReportView::kExportId, PathOf("empty.csv"));
        // The expected title line is cut from the golden file, up to and including its first \r\n,
        // the 2 being the length of that line end.
        const QByteArray golden = Golden(c.exported);
        EXPECT_EQ(ReadAll(PathOf("empty.csv")), golden.left(golden.indexOf("\r\n") + 2));
    }
}

TEST_F(HistoryExport, AnUnwritablePathSaysSoAndLeavesTheGridAsItWas)
{
    LogOn("alice", "alice1");
    auto* view = dynamic_cast<ViewHisOrders*>(Open(kHistoryScreens[0]));
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    FeedOrders(*view);
    const std::vector<QString> rows = Column(*view, ViewHisOrders::kId);
    // The folder does not exist and opening the file does not create it, so both exports fail at
    // the open.
    const QString nowhere = PathOf("no-such-folder/orders.csv");
    for (int id : {int(HistoryReportView::kExportId), 1926}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ExportTo(*view, id, nowhere), std::vector<std::string>{"Open File Error!"});
        EXPECT_FALSE(QFile::exists(nowhere));
        EXPECT_EQ(Column(*view, ViewHisOrders::kId), rows);
    }
}

// Separators inside a cell are replaced by blanks, not quoted: A,B becomes A B, and in the token
// the \r, the \n and the comma become one blank each, giving "x  y z". An unreplaced line end
// would split the record over two lines.
TEST_F(HistoryExport, CellsHoldingCommasOrLineEndsKeepTheLinesFieldCount)
{
    LogOn("alice", "alice1");
    auto* view = dynamic_cast<ViewHisOrders*>(Open(kHistoryScreens[0]));
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    itemOrder odd;
    odd.orderid = 601;
    odd.accid = 1001;
    PutFixedText(odd.secsym, "A,B");
    PutFixedText(odd.token, "x\r\ny,z");
    view->Add(odd);
    view->End(1);
    for (int id : {int(HistoryReportView::kExportId), 1926}) {
        SCOPED_TRACE(id);
        // The second pass writes to the same path, so the count of three below also shows that an
        // export replaces the file and does not append.
        ExportTo(*view, id, PathOf("odd.csv"));
        const QList<QByteArray> lines = ReadAll(PathOf("odd.csv")).split('\n');
        ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last line end
        // Thirteen commas make fourteen fields, the token being the last. The \r expected after it
        // is what splitting at \n leaves of the line end.
        EXPECT_EQ(lines[1].count(','), 13);
        EXPECT_TRUE(lines[1].contains("A B,"));
        EXPECT_TRUE(lines[1].endsWith("x  y z\r"));
    }
}

} // namespace
