// Route Configure against the test servers: the grid of both route tables, edits, Save
// As (the file and the live table), the refusals, the hidden Save To Server's 2018
// blocks byte for byte, and the screen's layout blob.
#include "client/backoffice/routes/ViewRouteCfg.h"
#include "client/backoffice/routes/frmRouteCfg.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ClientConfig.h"
#include "records/RouteCfg.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/controls/CKWListBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace routeconfigtest {
namespace {

using Col = ViewRouteCfg::Column;
using testpeer::Bytes;

// The seed's regular table as the program writes it: each section in key order.
const std::string kSeedArca = "E:ARCA,,LIMIT:DAY,NONE;E:ARCA,,LIMIT:IOC,NONE;E:ARCA,,MARKET:DAY,NONE;"
                              "E:ARCA,,RANGE:DAY,NONE;E:ARCA,,STOP:DAY,NONE;E:ARCA,,STOP LIMIT:DAY,NONE;"
                              "E:ARCA,,TRAILING($):DAY,NONE;E:ARCA,,TRAILING(%):DAY,NONE;";
// Ten records: the eight of kSeedArca, then INET, then the one option route. The refusal tests
// compare Live(0) with this text to show that a refused save left the live table as the logon
// filled it.
const std::string kSeedRegular = kSeedArca + "E:INET,POST,LIMIT:DAY,NONE;O:ARCA,,LIMIT:DAY,NONE;";

// The tests either type through Edit, which runs the view's checks, or fill the grid with SetRows,
// which does not, and then press Save As or run Save To Server. Results are read back as text,
// from the file with FileText, from the live table with Live and from the server's side with
// Uploads.
class RouteConfig : public SeedLogonFixture
{
protected:
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        theApp.OnCommand(33302);
        // The screen is looked up again by its class name after the command. The cast gives null
        // for a screen of another class, and the assertion below ends Open before the null pointer
        // is used.
        screen = dynamic_cast<frmRouteCfg*>(theApp.Screens()->Single(*FindScreenByClass("frmRouteCfg")));
        ASSERT_NE(screen, nullptr);
        view = screen->Routes();
        // The callback reads path when Save As asks for a file, not now, so a test can point the
        // next save elsewhere by assigning path before the click.
        view->pickFile = [this] { return path; };
    }

    CGridCtrl& Grid() const { return view->Grid(); }

    // An in-place edit as the grid reports it: begun, the text stored, ended.
    void Edit(int row, int col, const char* text)
    {
        // The order matters: the text has to be in the cell before the end notification, because
        // upper-casing, the checks and the appended row show only after that one.
        Q_EMIT Grid().notification(LVN_BEGINLABELEDIT, row, col);
        Grid().SetItemText(row, col, QString::fromLatin1(text));
        Q_EMIT Grid().notification(LVN_ENDLABELEDIT, row, col);
    }

    // Needs six texts, in column order from kSection to kStrategy, since cells is indexed without
    // a check. Strategy is edited last, so the row that a Strategy edit appends comes after the
    // other five cells are filled.
    void EditRow(int row, std::vector<const char*> cells)
    {
        for (int col = Col::kSection; col < Col::kColumns; ++col)
            Edit(row, col, cells[static_cast<size_t>(col - Col::kSection)]);
    }

    // Rows written straight into the grid (no edits), then the empty last row.
    void SetRows(const std::vector<RouteCfg::Row>& rows)
    {
        // Two more than the records: row 0 is the header and the last row stays empty. Three
        // records give five grid rows, with the records in rows 1 to 3.
        Grid().SetRowCount(static_cast<int>(rows.size()) + 2);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            // The pointers stand in column order from kSection on, because the loop below maps
            // column to index by subtraction. The id column is not written.
            const std::string* cells[] = {&rows[i].section, &rows[i].route, &rows[i].subRoute,
                                          &rows[i].type,    &rows[i].timeInForce, &rows[i].strategy};
            for (int col = Col::kSection; col < Col::kColumns; ++col)
                Grid().SetItemText(row, col, QString::fromStdString(*cells[col - Col::kSection]));
        }
        // The last row may still hold text of a longer table shown before, such as a seed record
        // when the grid shrinks from 12 rows to 3. Every cell is cleared, the id included, so that
        // no stale record is saved with the new ones.
        for (int col = 0; col < Col::kColumns; ++col)
            Grid().SetItemText(Grid().GetRowCount() - 1, col, QString());
    }

    std::string FileText(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    }

    // The table is compared in its written form, the same text that Save As puts in the file, so
    // one expected string serves for both. The records come out in key order, whatever their order
    // in the grid.
    std::string Live(int table) const { return GetClientConfig().GetRouteCfg(table).Write(); }

    // Takes the 2018 packets whose sixth byte is 1, the second byte after the four-byte header.
    // The size is tested first because a shorter packet has no such byte. The peer keeps what it
    // received, so the list grows through a test.
    std::vector<testpeer::PeerPacket> Uploads() const
    {
        std::vector<testpeer::PeerPacket> uploads;
        for (const auto& packet : order->Peer().PacketsWithCode(2018))
            if (packet.bytes.size() > 5 && packet.bytes[5] == 1)
                uploads.push_back(packet);
        return uploads;
    }

    // Must stay declared before path, whose initializer calls dir: members are initialized in the
    // order of their declaration.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("routes.bin"));
    frmRouteCfg* screen = nullptr;
    ViewRouteCfg* view = nullptr;
};

TEST_F(RouteConfig, GridShowsTheRegularTableWithRunningIdsAndAnEmptyLastRow)
{
    Open();
    // The header, the ten seed records and the empty last row, which already carries the running
    // id 11.
    ASSERT_EQ(Grid().GetRowCount(), 12);
    const char* const expected[][7] = {
        {"1", "E", "ARCA", "", "LIMIT", "DAY", "NONE"},       {"2", "E", "ARCA", "", "LIMIT", "IOC", "NONE"},
        {"3", "E", "ARCA", "", "MARKET", "DAY", "NONE"},      {"4", "E", "ARCA", "", "RANGE", "DAY", "NONE"},
        {"5", "E", "ARCA", "", "STOP", "DAY", "NONE"},        {"6", "E", "ARCA", "", "STOP LIMIT", "DAY", "NONE"},
        {"7", "E", "ARCA", "", "TRAILING($)", "DAY", "NONE"}, {"8", "E", "ARCA", "", "TRAILING(%)", "DAY", "NONE"},
        {"9", "E", "INET", "POST", "LIMIT", "DAY", "NONE"},   {"10", "O", "ARCA", "", "LIMIT", "DAY", "NONE"},
        {"11", "", "", "", "", "", ""},
    };
    for (int row = 1; row <= 11; ++row)
        for (int col = 0; col < Col::kColumns; ++col)
            EXPECT_EQ(Grid().GetItemText(row, col).toStdString(), expected[row - 1][col]) << row << "," << col;
    EXPECT_EQ(view->List().count(), 2);
    EXPECT_EQ(view->List().item(1)->text(), "CFD Route");
    // The list's face is 20 pixels high with its leading, so a whole entry fits a row.
    EXPECT_LE(QFontMetrics(view->List().font()).height(), 20);
    // isHidden asks whether the button itself was hidden, whatever its parents show. As this
    // button cannot be clicked, the Save To Server tests go through OnCommand.
    EXPECT_TRUE(view->Button(ViewRouteCfg::Command::SaveToServer)->isHidden());
    EXPECT_TRUE(view->Button(ViewRouteCfg::Command::Cancel)->isHidden());
}

TEST_F(RouteConfig, SaveAsWritesTheRecordsAndMakesThemTheLiveTable)
{
    Open();
    // Row 11 is the empty last row. The mixed input shows that an edit cuts the blanks around a
    // text and turns it to upper case: " nsdq " becomes "NSDQ".
    EditRow(11, {"e", " nsdq ", "", "limit", "day", "fast"});
    EXPECT_EQ(Grid().GetItemText(11, Col::kSection), "E");
    EXPECT_EQ(Grid().GetItemText(11, Col::kRoute), "NSDQ");
    ASSERT_EQ(Grid().GetRowCount(), 13) << "a Strategy edit appends a row";
    EXPECT_EQ(Grid().GetItemText(12, Col::kId), "12");
    EditRow(12, {"E", "BATS", "", "LIMIT", "DAY", ""}); // no strategy: not saved
    ASSERT_EQ(Grid().GetRowCount(), 14);
    // The cell already held NONE, so the row is appended for the edit itself and not for a new
    // value. The grid then has 15 rows: the header, ten seed records, NSDQ, BATS and two empty
    // ones.
    Edit(2, Col::kStrategy, "NONE"); // a middle row's Strategy appends too
    ASSERT_EQ(Grid().GetRowCount(), 15);

    notify.Clear();
    QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
    EXPECT_TRUE(notify.Texts().empty());
    // NSDQ was typed below the option route but is written before it, after INET, because the E
    // section comes first and each section is in key order. BATS is left out for its empty
    // strategy, and the empty rows leave no record.
    const std::string saved = kSeedArca + "E:INET,POST,LIMIT:DAY,NONE;E:NSDQ,,LIMIT:DAY,FAST;O:ARCA,,LIMIT:DAY,NONE;";
    EXPECT_EQ(FileText(path), saved);
    EXPECT_EQ(Live(0), saved);

    // Going to the other table and back fills the grid again from the live table. That leaves 13
    // rows, the header, eleven records and one empty row, with NSDQ in row 10 behind eight ARCA
    // routes and INET. The BATS row and the extra empty rows are gone.
    view->List().setCurrentRow(1);
    EXPECT_EQ(Grid().GetItemText(1, Col::kRoute), "CFD");
    view->List().setCurrentRow(0);
    EXPECT_EQ(Grid().GetRowCount(), 13);
    EXPECT_EQ(Grid().GetItemText(10, Col::kRoute), "NSDQ");
    EXPECT_EQ(Grid().GetItemText(10, Col::kSubRoute), "");
}

TEST_F(RouteConfig, RefusalsLeaveTheLiveTableAndTheEarlierFile)
{
    Open();
    {
        // The inner block ends the QFile's life, which closes it and puts the text on disk before
        // the first Save As.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("EARLIER");
    }
    // With this route the key is 25 + 1 + 0 + 1 + 5 = 32 characters: the route, a comma, an empty
    // SubRoute, a comma and LIMIT.
    const std::string longKey(25, 'K');
    // A ".bin" name the program cannot write: a folder has it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked.bin")));
    // Opening a folder as a file for writing fails even for a user whom file permissions would not
    // stop, so the case does not depend on who runs the tests.
    const QString locked = dir.filePath(QStringLiteral("locked.bin"));
    struct Case
    {
        const char* name;
        std::vector<RouteCfg::Row> rows;
        QString target;
        std::string message;
    };
    // The first case puts a good row before the bad one, so the message has to name the right row.
    // The last one passes the checks on the text and fails only at the file, which shows that the
    // live table is not replaced when the file cannot be opened.
    const Case cases[] = {
        {"key over 29", {{"E", "ARCA", "", "LIMIT", "DAY", "NONE"}, {"E", longKey, "", "LIMIT", "DAY", "NONE"}}, path,
         "Row 2: the key Route,SubRoute,Type has 32 characters, at most 29 are allowed."},
        {"value over 19", {{"E", "ARCA", "", "LIMIT", "DAY", std::string(20, 'S')}}, path,
         "Row 1: \"SSSSSSSSSSSSSSSSSSSS\" has 20 characters, at most 19 are allowed."},
        {"file not writable", {{"E", "ARCA", "", "LIMIT", "DAY", "FAST"}}, locked, "Open File Error!"},
    };
    for (const Case& c : cases) {
        SetRows(c.rows);
        path = c.target;
        notify.Clear();
        QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
        EXPECT_EQ(notify.Headlines(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(Live(0), kSeedRegular) << c.name;
        // Reads routes.bin by name and not through path, which points to the locked folder in the
        // last case.
        EXPECT_EQ(FileText(dir.filePath(QStringLiteral("routes.bin"))), "EARLIER") << c.name;
        path = dir.filePath(QStringLiteral("routes.bin"));
    }
}

// A typed text that would break the file's records, a section other than E or O and a
// time in force the order does not read are refused with the row and the column; Save
// As then writes nothing and the live table stays.
TEST_F(RouteConfig, CellsHoldingSeparatorsOrAnUnreadableTimeInForceAreRefused)
{
    Open();
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("EARLIER");
    }
    // Each case has one bad cell. Separators are looked for before the meaning of a cell: "E:" is
    // reported for its ':' and not as an unknown section, and "DAY;" for its ';' and not as an
    // unknown time in force.
    const struct
    {
        RouteCfg::Row row;
        std::string message;
    } cases[] = {
        {{"E", "X;Y", "", "LIMIT", "DAY", "NONE"},
         "Row 1, Route: \"X;Y\" holds ';', which separates a route configuration's fields; it cannot hold , ; or :."},
        {{"E", "ARCA", "A,B", "LIMIT", "DAY", "NONE"},
         "Row 1, SubRoute: \"A,B\" holds ',', which separates a route configuration's fields; it cannot hold , ; or :."},
        {{"E", "ARCA", "", "LIMIT", "DAY", "NO:NE"},
         "Row 1, Strategy: \"NO:NE\" holds ':', which separates a route configuration's fields; it cannot hold , ; or :."},
        {{"E", "ARCA", "", "LI;MIT", "DAY", "NONE"},
         "Row 1, Type: \"LI;MIT\" holds ';', which separates a route configuration's fields; it cannot hold , ; or :."},
        {{"E", "ARCA", "", "LIMIT", "DAY;", "NONE"},
         "Row 1, TimeForce: \"DAY;\" holds ';', which separates a route configuration's fields; it cannot hold , ; or :."},
        {{"E:", "ARCA", "", "LIMIT", "DAY", "NONE"},
         "Row 1, Equity/Option: \"E:\" holds ':', which separates a route configuration's fields; it cannot hold , ; or "
         ":."},
        {{"Q", "ARCA", "", "LIMIT", "DAY", "NONE"}, "Row 1, Equity/Option: \"Q\" is neither E (equity) nor O (option)."},
        {{"E", "ARCA", "", "LIMIT", "DAYY", "NONE"},
         "Row 1, TimeForce: \"DAYY\" is no time in force: DAY, GTC, FOK, IOC, MOO, MOC, LOO, LOC, ALL, minutes (30 or "
         "30MIN) or seconds (120SEC)."},
        {{"E", "ARCA", "", "LIMIT", "5X", "NONE"},
         "Row 1, TimeForce: \"5X\" is no time in force: DAY, GTC, FOK, IOC, MOO, MOC, LOO, LOC, ALL, minutes (30 or "
         "30MIN) or seconds (120SEC)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A table of one row, so each message begins with Row 1. SetRows reports no edit, which
        // leaves the check to Save As.
        SetRows({c.row});
        notify.Clear();
        QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Live(0), kSeedRegular);
        EXPECT_EQ(FileText(path), "EARLIER");
    }
    // Typed in the grid the refusal comes at once, and the typed text stays to be mended.
    notify.Clear();
    // The text is upper-cased before it is checked, so the message quotes "X;Y" and not what was
    // typed.
    Edit(1, Col::kRoute, "x;y");
    EXPECT_EQ(Grid().GetItemText(1, Col::kRoute), "X;Y");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Row 1, Route: \"X;Y\" holds ';', which separates a route "
                                                       "configuration's fields; it cannot hold , ; or :."});
    // Times in force the orders read are taken.
    SetRows({{"E", "ARCA", "", "LIMIT", "30MIN", "NONE"}, {"O", "ARCA", "", "LIMIT", "120SEC", "NONE"},
             {"E", "ARCA", "", "MARKET", "GTC", "NONE"}});
    notify.Clear();
    QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
    EXPECT_TRUE(notify.Texts().empty());
    // The third grid row is written second: both E records come before the O record, and LIMIT
    // comes before MARKET within the section.
    EXPECT_EQ(FileText(path), "E:ARCA,,LIMIT:30MIN,NONE;E:ARCA,,MARKET:GTC,NONE;O:ARCA,,LIMIT:120SEC,NONE;");
}

TEST_F(RouteConfig, AnOverLongEditIsRefusedAndTheTypedTextKept)
{
    Open();
    notify.Clear();
    // The route alone has 29 characters, just the limit, but the limit is for the whole key: 29 +
    // 1 + 0 + 1 + 5 = 36 with the two commas and LIMIT.
    Edit(1, Col::kRoute, "ABCDEFGHIJKLMNOPQRSTUVWXYZABC");
    EXPECT_EQ(Grid().GetItemText(1, Col::kRoute), "ABCDEFGHIJKLMNOPQRSTUVWXYZABC");
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Row 1: the key Route,SubRoute,Type has 36 characters, at most 29 are allowed."});
}

TEST_F(RouteConfig, ARowCorrectedCellByCellKeepsEveryCorrectionThroughTheRefusals)
{
    Open();
    // The key has 150 + 1 + 150 + 1 + 5 = 307 characters. With the Route cut to ARCA it is 4 + 1 +
    // 150 + 1 + 5 = 161, and with the SubRoute cut to POST 4 + 1 + 4 + 1 + 5 = 15, which fits.
    SetRows({{"E", std::string(150, 'R'), std::string(150, 'S'), "LIMIT", "DAY", "NONE"}});
    notify.Clear();
    QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Row 1: the key Route,SubRoute,Type has 307 characters, at most 29 are allowed."});

    // The Route fixed first: the key is still too long, the correction stays.
    notify.Clear();
    Edit(1, Col::kRoute, "ARCA");
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Row 1: the key Route,SubRoute,Type has 161 characters, at most 29 are allowed."});
    EXPECT_EQ(Grid().GetItemText(1, Col::kRoute), "ARCA");
    notify.Clear();
    QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Row 1: the key Route,SubRoute,Type has 161 characters, at most 29 are allowed."});
    EXPECT_EQ(Grid().GetItemText(1, Col::kRoute), "ARCA");

    // Then the SubRoute: the row fits and Save As writes both corrections.
    notify.Clear();
    // The messages were cleared before this edit, so the empty list checked below covers both the
    // edit and the save.
    Edit(1, Col::kSubRoute, "POST");
    QTest::mouseClick(view->Button(ViewRouteCfg::Command::SaveAs), Qt::LeftButton);
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(FileText(path), "E:ARCA,POST,LIMIT:DAY,NONE;");
}

// Rows whose table text is exactly `length` bytes: records "E:R,,T:1,<strategy>;" (a time
// in force of one minute) of 11 to 29 bytes under one key.
std::vector<RouteCfg::Row> RowsOfLength(int length)
{
    std::vector<RouteCfg::Row> rows;
    // The part "E:R,,T:1," and the closing ';' take 10 bytes, and the strategy fills the rest.
    // Between 11 and 29 bytes that is 1 to 19 characters, so it is neither empty, which would drop
    // the row, nor over the limit of 19.
    const auto add = [&](int bytes) { rows.push_back({"E", "R", "", "T", "1", std::string(bytes - 10, 'S')}); };
    int left = length;
    // Stops at 40 and not at 29, because a rest of 1 to 10 bytes could not be made into a record.
    // From any length above 40 the loop leaves 12 to 40.
    while (left > 40) {
        add(29);
        left -= 29;
    }
    // A rest of 30 to 40 is split into a record of 19 to 29 bytes and one of 11. For 1023 the loop
    // takes 34 records, 986 bytes, and leaves 37, which becomes 26 and 11.
    if (left > 29) {
        add(left - 11);
        left = 11;
    }
    add(left);
    return rows;
}

TEST_F(RouteConfig, SaveToServerSendsNumberedBlocksOf1024Bytes)
{
    Open();
    // One byte below a full block, a full block and one byte above it.
    for (int length : {1023, 1024, 1025}) {
        SetRows(RowsOfLength(length));
        RouteCfg table;
        table.ReadRows(view->GridRows());
        const std::string text = table.Write();
        // Checks the helper before the blocks are judged. The equal length also shows that
        // repeated records under one key are each kept.
        ASSERT_EQ(static_cast<int>(text.size()), length);
        // The peer still holds the uploads of the earlier lengths, so this round's blocks begin at
        // this index.
        const size_t before = Uploads().size();
        // A length that is a multiple of 1024 gets one more block with no data: 1023 gives one
        // block, 1024 gives two with 1024 and 0 bytes, and 1025 gives two with 1024 and 1.
        const size_t blocks = static_cast<size_t>(length / 1024 + 1);
        view->OnCommand(static_cast<int>(ViewRouteCfg::Command::SaveToServer));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Uploads().size() == before + blocks; }, kTestWaitMs)) << length;
        const auto uploads = Uploads();
        for (size_t block = 0; block < blocks; ++block) {
            const int offset = static_cast<int>(block) * 1024;
            const int bytes = std::min(1024, length - offset);
            // After the two bytes of 1 come the block number, counted from 1, the length of the
            // whole table, the length of this block and its text. The total is a 16-bit field,
            // which is why a table may not pass 65535 bytes. For the empty second block the offset
            // equals the text's size, which substr allows.
            const Bytes wanted = testpeer::PacketWriter::Order(2018)
                                     .U8(1)
                                     .U8(1)
                                     .U16(static_cast<uint16_t>(block + 1))
                                     .U16(static_cast<uint16_t>(length))
                                     .U16(static_cast<uint16_t>(bytes))
                                     .Raw(std::string_view(text).substr(static_cast<size_t>(offset), static_cast<size_t>(bytes)))
                                     .Done();
            EXPECT_EQ(uploads[before + block].bytes, wanted) << length << " block " << block + 1;
        }
        EXPECT_EQ(Live(0), text);
    }
}

TEST_F(RouteConfig, SaveToServerRefusesATableOver65535BytesAndNonAdministrators)
{
    Open();
    // 2300 times 29 is 66700 bytes, while each row by itself keeps to the limits on key and value,
    // so only the total length can be refused.
    SetRows(std::vector<RouteCfg::Row>(2300, {"E", "R", "", "T", "1", std::string(19, 'S')}));
    // One key: 2300 records of 29 bytes.
    notify.Clear();
    view->OnCommand(static_cast<int>(ViewRouteCfg::Command::SaveToServer));
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"The route table is 66700 bytes long; the server takes at most 65535."});
    EXPECT_EQ(Live(0), kSeedRegular);

    // The role is taken away while the screen is open, so the check has to read it when the
    // command runs. The short table set next rules out the length as the reason for the refusal.
    CurrentTrader.flags &= ~itemTrader::kRoleAdmin;
    SetRows({{"E", "R", "", "T", "1", "S"}});
    notify.Clear();
    view->OnCommand(static_cast<int>(ViewRouteCfg::Command::SaveToServer));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No authority!"});
    EXPECT_EQ(Live(0), kSeedRegular);

    // Both refusals sent nothing: the first upload the server sees is the one allowed next.
    CurrentTrader.flags |= itemTrader::kRoleAdmin;
    view->OnCommand(static_cast<int>(ViewRouteCfg::Command::SaveToServer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Uploads().empty(); }, kTestWaitMs));
    // The grid still holds the row that was refused for the missing role. One upload in all means
    // that neither refusal put anything on the wire.
    ASSERT_EQ(Uploads().size(), 1u);
    // Twelve bytes come before the text: the four-byte header, two single bytes and three 16-bit
    // fields.
    EXPECT_EQ(Uploads()[0].bytes.size(), 12u + 11u); // "E:R,,T:1,S;"
}

TEST_F(RouteConfig, LayoutBlobRoundTripsAndShortOrOversizedBlobsAreRead)
{
    Open();
    uint8_t blob[5000] = {};
    // Each column gets a width of its own, 40 to 46, so a value loaded into the wrong column would
    // show.
    for (int col = 0; col < Col::kColumns; ++col)
        Grid().SetColumnWidth(col, 40 + col);
    const int written = screen->SaveLayout(blob, 0);
    ASSERT_EQ(written, 16 + 4 + 4 * Col::kColumns);
    EXPECT_EQ(GetInt32LE(blob + 16), Col::kColumns);
    // Set to a width that is not in the blob, so the widths checked below can only come from
    // LoadLayout.
    for (int col = 0; col < Col::kColumns; ++col)
        Grid().SetColumnWidth(col, 10);
    EXPECT_EQ(screen->LoadLayout(blob, written), written);
    for (int col = 0; col < Col::kColumns; ++col)
        EXPECT_EQ(Grid().GetColumnWidth(col), 40 + col);

    // Cut after three widths: those three are taken.
    for (int col = 0; col < Col::kColumns; ++col)
        Grid().SetColumnWidth(col, 10);
    // The stored count still says seven, but only 32 bytes are handed over. Loading goes by the
    // bytes that are there: columns 0 to 2 get 40 to 42 and column 3 keeps its 10.
    EXPECT_EQ(screen->LoadLayout(blob, 16 + 4 + 12), 16 + 4 + 12);
    EXPECT_EQ(Grid().GetColumnWidth(2), 42);
    EXPECT_EQ(Grid().GetColumnWidth(3), 10);

    // More widths than columns, and a negative width repeating the one before.
    uint8_t big[16 + 4 + 4 * 9] = {};
    // The first 16 bytes are taken over from a blob the screen wrote itself, so only the count and
    // the widths differ.
    std::copy(blob, blob + 16, big);
    PutInt32LE(big + 16, 9);
    for (int i = 0; i < 9; ++i)
        PutInt32LE(big + 20 + 4 * i, i == 4 ? -1 : 60 + i);
    // All 56 bytes count as read, the two widths without a column included. Column 4 holds -1 and
    // takes the 63 of column 3, and column 6, the last one, gets its own 66.
    EXPECT_EQ(screen->LoadLayout(big, sizeof big), static_cast<int>(sizeof big));
    EXPECT_EQ(Grid().GetColumnWidth(4), 63);
    EXPECT_EQ(Grid().GetColumnWidth(6), 66);
    // Ten bytes do not even hold the 16 that come before the count, so nothing is read and the
    // result is 0.
    EXPECT_EQ(screen->LoadLayout(big, 10), 0);
}

} // namespace
} // namespace routeconfigtest
