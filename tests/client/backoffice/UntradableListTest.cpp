// The symbol-list dialog (command 32942) against the test servers: the list from the
// server and its kind, the 2005 requests of Add, Remove, Remove All and Load File,
// Find, Sort, the files, and who may change the list.
#include "client/backoffice/security/SymbolListFile.h"
#include "client/backoffice/security/dlgUntradableList.h"
#include "records/IssueLists.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// The request for one added symbol: action byte 2, a byte 1, then the symbol. A loaded file is
// expected as one such request per symbol, not as one joined packet.
Bytes ListAddBytes(const char* symbol) { return PacketWriter::Order(2005).U8(2).U8(1).Str(symbol).Done(); }
// Remove All is the action byte 4 with nothing after it, so the server needs no symbols from the
// client to empty its list.
Bytes ListRemoveAllBytes() { return PacketWriter::Order(2005).U8(4).Done(); }

// Each test hands its steps to Run, which logs on and opens the dialog, and then compares the grid
// with the raw 2005 packets that the test order server recorded. What the user sees and what went
// over the wire are thus checked separately.
class UntradableList : public SeedLogonFixture
{
protected:
    // Adds a firm-level manager beside the users of the base fixture. Only the test of the
    // restricted dialog logs on as him; the others use the default user of Run.
    void AdjustSeed(testserver::Seed& seed) override
    {
        testserver::SeedUser frank;
        frank.login = "frank";
        frank.password = "frank1";
        frank.role = "manager";
        frank.traderId = 501;
        frank.branchId = 0;
        frank.name = "Frank Firm";
        seed.users.push_back(frank);
        // A link of his own, which the logon waits for.
        seed.links.push_back({501, 1001, itemAcctLink::kEnable | itemAcctLink::kTrade, 0});
    }

    // Logs on and runs the command with `act` on the dialog once the server's list is in.
    void Run(std::function<void(dlgUntradableList&)> act, const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // Tells whether the callback ran at all. Without it a command that opened no dialog would
        // skip every check in `act` and the test would still pass.
        bool shown = false;
        WhenShown<dlgUntradableList>([&](dlgUntradableList& dialog) {
            shown = true;
            // The rows arrive from the server after the dialog is up, so `act` must not start
            // before both are there. On a timeout the test fails but goes on, so the dialog is
            // still closed below.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Grid()->GetRowCount() == 2; }, kTestWaitMs));
            act(dialog);
            // Ends the modal loop so that OnCommand can return. An ASSERT that fails inside `act`
            // leaves only `act`, so this line is still reached.
            dialog.reject();
        });
        // The callback has to be registered before this call, which comes back only when the
        // dialog has closed.
        theApp.OnCommand(32942);
        EXPECT_TRUE(shown);
        EXPECT_EQ(UntradableListSlot, nullptr);
    }

    // The texts of column 0 from top to bottom, so a comparison covers the order and any repeated
    // symbol as well as the content.
    static QStringList Rows(const dlgUntradableList& dialog)
    {
        QStringList rows;
        for (int row = 0; row < dialog.Grid()->GetRowCount(); ++row)
            rows << dialog.Grid()->GetItemText(row, 0);
        return rows;
    }

    static QLineEdit* SymbolEdit(dlgUntradableList& dialog)
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("1449"));
    }

    // The list requests the server received after the opening's list request.
    std::vector<Bytes> Changes() const
    {
        std::vector<Bytes> found;
        // Byte 4 is the action, the first byte after the header: 1 asks for the list, 2 adds, 3
        // removes, 4 removes all. The size check comes first because a shorter packet has no such
        // byte.
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(2005))
            if (packet.bytes.size() > 4 && packet.bytes[4] != 1)
                found.push_back(packet.bytes);
        return found;
    }

    // Waits for at least `count` requests but returns all that have arrived, so a surplus one
    // shows up in the caller's comparison.
    std::vector<Bytes> WaitForChanges(size_t count) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Changes().size() >= count; }, kTestWaitMs));
        return Changes();
    }

    // Nothing but `before` went out ahead of a Remove All sent now.
    void ExpectOnly(dlgUntradableList& dialog, std::vector<Bytes> before)
    {
        // Remove All serves as an end mark. Requests arrive in the order they were sent, so once
        // this one is in, any earlier unwanted one is in too, and no fixed delay is needed to show
        // that nothing else was sent.
        dialog.OnRemoveAll();
        before.push_back(ListRemoveAllBytes());
        EXPECT_EQ(WaitForChanges(before.size()), before);
    }
};

TEST_F(UntradableList, TheServersListFillsTheGridAndTheKindNamesTheCaption)
{
    Run([&](dlgUntradableList& dialog) {
        EXPECT_EQ(Rows(dialog), (QStringList{"HALTD", "XBADQ"}));
        EXPECT_EQ(dialog.windowTitle(), "Untradable Symbol List");
        // Only kind 1 means untradable. The 7 shows that other nonzero values are treated like 0.
        const struct
        {
            uint8_t kind;
            const char* caption;
        } cases[] = {{0, "Tradeable Symbol List"}, {1, "Untradable Symbol List"}, {7, "Tradeable Symbol List"}};
        // Each case turns the caption over from the one before (Untradable, then 0, 1, 7), so the
        // wait cannot be met by a caption left from the previous step.
        for (const auto& c : cases) {
            order->Peer().Send(PacketWriter::Order(2005).U8(0).U8(c.kind).Done());
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.windowTitle() == c.caption; }, kTestWaitMs)) << int(c.kind);
        }
    });
}

TEST_F(UntradableList, AddSendsTheSymbolAndAListedOneGetsASecondRow)
{
    Run([&](dlgUntradableList& dialog) {
        // Typed in lower case, the symbol comes out in upper case both in the new row and in the
        // request.
        QTest::keyClicks(SymbolEdit(dialog), "haltd");
        dialog.OnAdd();
        EXPECT_TRUE(SymbolEdit(dialog)->text().isEmpty());
        // The row appears at once, without waiting for the server, and a symbol already listed is
        // not filtered out.
        EXPECT_EQ(Rows(dialog), (QStringList{"HALTD", "XBADQ", "HALTD"}));
        // Nothing typed: nothing at all.
        dialog.OnAdd();
        // Twenty characters typed: the edit keeps nineteen.
        QTest::keyClicks(SymbolEdit(dialog), "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(SymbolEdit(dialog)->text(), "ABCDEFGHIJKLMNOPQRS");
        dialog.OnAdd();
        // Exactly two adds before the end mark prove that the Add with an empty edit sent nothing.
        ExpectOnly(dialog, {ListAddBytes("HALTD"), ListAddBytes("ABCDEFGHIJKLMNOPQRS")});
        EXPECT_EQ(Rows(dialog), QStringList{});
    });
}

TEST_F(UntradableList, RemoveSendsTheFirst201SelectedInPacketsThatFitAndKeepsTheRestSelected)
{
    Run([&](dlgUntradableList& dialog) {
        CGridCtrl& grid = *dialog.Grid();
        // Nothing selected: nothing sent.
        grid.ResetSelectedRange();
        dialog.OnRemove();
        std::vector<std::string> symbols;
        for (int i = 0; i < 250; ++i) {
            // Fifteen letters and four digits make 19 characters, the longest symbol the edit
            // takes, so the packets fill up as early as they can.
            symbols.push_back(QStringLiteral("LONGSYMBOLNUMBE%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
            // AddSymbol only adds a row. If it sent a request too, 250 adds would be counted below
            // together with the removals.
            dialog.AddSymbol(symbols.back());
        }
        ASSERT_EQ(grid.GetRowCount(), 252);
        // Rows 2 to 251 are the 250 added ones; the server's two rows above them stay unselected
        // and must survive.
        grid.SetSelectedRange(2, 0, 251, 0);
        dialog.OnRemove();

        // Nineteen characters a symbol: 102 fit one packet.
        std::vector<Bytes> sent;
        // The predicate keeps its last copy in `sent`, so the checks below work on the same
        // packets that ended the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (sent = Changes()).size() >= 2; }, kTestWaitMs));
        ASSERT_EQ(sent.size(), 2u);
        std::vector<std::string> removed;
        for (const Bytes& packet : sent) {
            EXPECT_LE(packet.size(), 2048u);
            ASSERT_GT(packet.size(), 6u);
            EXPECT_EQ(packet[4], 3);
            // Reading starts at the action byte, already checked, then takes the count and that
            // many symbols. Ok() afterwards catches a count larger than the symbols the packet
            // really holds.
            testpeer::PacketReader body(packet, 4);
            body.U8();
            const uint8_t count = body.U8();
            for (uint8_t i = 0; i < count; ++i)
                removed.push_back(body.Str());
            EXPECT_TRUE(body.Ok());
        }
        // Joined over both packets, the symbols are the first 201 in row order, with none lost or
        // repeated at the packet border.
        EXPECT_EQ(removed, std::vector<std::string>(symbols.begin(), symbols.begin() + 201));
        // Of the 250 selected rows 49 are left, below the two from the server. Row 2 now holds
        // symbols[201] and row 50 holds symbols[249], all still selected.
        ASSERT_EQ(grid.GetRowCount(), 2 + 49);
        EXPECT_FALSE(grid.IsCellSelected(0, 0));
        for (int row = 2; row < grid.GetRowCount(); ++row) {
            EXPECT_TRUE(grid.IsCellSelected(row, 0)) << row;
            EXPECT_EQ(grid.GetItemText(row, 0).toStdString(), symbols[201 + row - 2]);
        }
    });
}

TEST_F(UntradableList, FindSelectsARowOrSaysTheClientHasIt)
{
    Run([&](dlgUntradableList& dialog) {
        // Puts the symbol into the client's own list but not into the grid, which is the one case
        // where Find answers with a message instead of a selection.
        GetIssueLists().AddUntradable("ONLYSET");
        const struct
        {
            const char* typed;
            int row; // selected afterwards, -1: none
            std::vector<std::string> texts;
        } cases[] = {
            {"XBADQ", 1, {}},
            {"ONLYSET", -1, {"Have it"}},
            {"NOWHERE", -1, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            notify.Clear();
            // Otherwise the row selected by the first case would still be selected when the next
            // ones expect none.
            dialog.Grid()->ResetSelectedRange();
            SymbolEdit(dialog)->setText(QLatin1String(c.typed));
            dialog.OnFind();
            EXPECT_EQ(notify.Texts(), c.texts);
            // Every row is checked, so a second selected row fails too; -1 equals no row and
            // demands an empty selection.
            for (int row = 0; row < dialog.Grid()->GetRowCount(); ++row)
                EXPECT_EQ(dialog.Grid()->IsCellSelected(row, 0), row == c.row) << row;
        }
    });
}

TEST_F(UntradableList, SortStartsDescendingThenAlternates)
{
    Run([&](dlgUntradableList& dialog) {
        // The rows now stand as HALTD, XBADQ, MMM, which is neither ascending nor descending, so
        // the first sort has to move something in either direction.
        dialog.AddSymbol("MMM");
        dialog.OnSort();
        EXPECT_EQ(Rows(dialog), (QStringList{"XBADQ", "MMM", "HALTD"}));
        dialog.OnSort();
        EXPECT_EQ(Rows(dialog), (QStringList{"HALTD", "MMM", "XBADQ"}));
    });
}

TEST_F(UntradableList, LoadFileReplacesTheListWithTheGoodLines)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before the dialog reads
    // it.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString empty = write("empty.txt", {});
    const QString pipe = dir.filePath("pipe.txt");
    // A named pipe exists, yet opening it for reading normally blocks until a writer comes. A load
    // that checked only for existence would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Blanks and surplus CRs are trimmed and blank lines are not counted. The three skipped lines
    // are the one of 21 characters, the one with a control byte and the one with a NUL, which the
    // explicit length 4 keeps in the data. LAST counts although no line end follows it.
    const QString mixed = write("mixed.txt", QByteArray("  IBM \r\n\r\n\nmsft\r\r\nTOOLONGSYMBOLOFTWENTY\nBIN\x01X\n") +
                                                 QByteArray("A\0B\n", 4) + "LAST");
    Run([&](dlgUntradableList& dialog) {
        // The order matters: the two refused files come first, while the server's rows are still
        // there to be left alone. The empty file is a valid list and clears everything.
        const struct
        {
            QString path;
            QStringList rows;
            std::vector<Bytes> sent; // after what went before
            std::vector<std::string> texts;
        } cases[] = {
            {dir.filePath("missing.txt"), {"HALTD", "XBADQ"}, {}, {"This file doesn't exist!"}},
            {pipe, {"HALTD", "XBADQ"}, {}, {"This file doesn't exist!"}}, // never waits for a writer
            {empty, {}, {ListRemoveAllBytes()}, {}},
            {mixed,
             {"IBM", "msft", "LAST"},
             {ListRemoveAllBytes(), ListAddBytes("IBM"), ListAddBytes("msft"), ListAddBytes("LAST")},
             {"3 lines were skipped: a symbol has 1 to 19 printable characters."}},
        };
        std::vector<Bytes> all;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            notify.Clear();
            dialog.pickLoadFile = [&] { return c.path; };
            dialog.OnLoadFile();
            EXPECT_EQ(Rows(dialog), c.rows);
            EXPECT_EQ(notify.Texts(), c.texts);
            // Changes() returns everything since the logon, so each case is compared with the
            // running total. A refused file adds nothing to it.
            all.insert(all.end(), c.sent.begin(), c.sent.end());
            EXPECT_EQ(WaitForChanges(all.size()), all);
        }
        ExpectOnly(dialog, all);
    });
}

TEST_F(UntradableList, SaveFileWritesCrLfLinesOrSaysItCannot)
{
    QTemporaryDir dir;
    Run([&](dlgUntradableList& dialog) {
        // The second path lies in a folder that does not exist, so the file cannot be created
        // there.
        const struct
        {
            QString path;
            const char* text;
        } cases[] = {
            {dir.filePath("list.txt"), "2 records has been saved!"},
            {dir.filePath("missing/list.txt"), "Cannot write the file!"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            notify.Clear();
            dialog.pickSaveFile = [&] { return c.path; };
            dialog.OnSaveFile();
            EXPECT_EQ(notify.Headlines(), std::vector<std::string>{c.text});
        }
    });
    // Opened without text translation, so the comparison sees the real CR LF pairs, including the
    // one after the last symbol.
    QFile saved(dir.filePath("list.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("HALTD\r\nXBADQ\r\n"));
}

TEST_F(UntradableList, AFirmManagerMayLookAndSaveButNotChange)
{
    Run(
        [&](dlgUntradableList& dialog) {
            const struct
            {
                int id;
                bool enabled;
            } buttons[] = {{1480, true},  {1405, false}, {1478, false}, {1037, false},
                           {1311, true},  {1481, false}, {1482, true}};
            for (const auto& b : buttons)
                EXPECT_EQ(dialog.Button(b.id)->isEnabled(), b.enabled) << b.id;
            // The handlers check again.
            SymbolEdit(dialog)->setText("NEW");
            dialog.OnAdd();
            // Both rows are selected so that Remove would have something to send if it did not
            // refuse.
            dialog.Grid()->SetSelectedRange(0, 0, 1, 0);
            dialog.OnRemove();
            dialog.OnRemoveAll();
            // With a path that does not exist, a handler that went on to read the file would
            // report it. The empty message list below shows that it stops earlier.
            dialog.pickLoadFile = [] { return QStringLiteral("/nonexistent"); };
            dialog.OnLoadFile();
            EXPECT_EQ(Rows(dialog), (QStringList{"HALTD", "XBADQ"}));
            EXPECT_TRUE(notify.Texts().empty());
        },
        "frank", "frank1");
    EXPECT_TRUE(Changes().empty());
}

TEST_F(UntradableList, TheCommandWhileOpenDoesNothing)
{
    Run([&](dlgUntradableList& dialog) {
        // Taken after the opening's own request, so an equal count later means that the second
        // command did not ask for the list again.
        const size_t requests = order->Peer().PacketsWithCode(2005).size();
        theApp.OnCommand(32942);
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_EQ(order->Peer().PacketsWithCode(2005).size(), requests);
    });
}

// --- the file alone ---

TEST(SymbolListFile, ReadsTrimmedSymbolsAndCountsWhatItSkips)
{
    // Blank lines are passed over without being counted, while a blank inside a symbol, a
    // twentieth character, a NUL or the byte 0xFF each cost the line. The length 8 keeps the text
    // from ending at the NUL.
    const struct
    {
        QByteArray text;
        std::vector<std::string> symbols;
        int skipped;
    } cases[] = {
        {"", {}, 0},
        {"IBM\r\nMSFT\r\n", {"IBM", "MSFT"}, 0},
        {"IBM\r\r\n\n \t\nmsft", {"IBM", "msft"}, 0},
        {"A B\nABCDEFGHIJKLMNOPQRS\nABCDEFGHIJKLMNOPQRST\n", {"ABCDEFGHIJKLMNOPQRS"}, 2},
        {QByteArray("X\0Y\n\xff\nOK", 8), {"OK"}, 2},
    };
    for (const auto& c : cases) {
        const symbollist::Loaded loaded = symbollist::Parse(c.text);
        EXPECT_EQ(loaded.symbols, c.symbols) << c.text.toStdString();
        EXPECT_EQ(loaded.skipped, c.skipped) << c.text.toStdString();
    }
    // Writing trims as reading does, and ends the last line too, so Parse gets the same symbols
    // back.
    EXPECT_EQ(symbollist::Write({"IBM", " MSFT "}), QByteArray("IBM\r\nMSFT\r\n"));
}

} // namespace
