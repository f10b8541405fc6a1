// Position Check, Corporate Action and Load Data against the test servers: the lists
// of the shipped samples, the corrections with their request bytes, the report file,
// refused files, the corporate-action rows and their requests.
#include "client/backoffice/reconcile/DlgLoadData.h"
#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "client/backoffice/reconcile/dlgPositionCheck.h"
#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"
#include "client/backoffice/reconcile/dlgUpdateStockInforEdit.h"
#include "net/order/CSocketOrderServer.h"
#include "records/backoffice/ClearingLineReaders.h"
#include "records/backoffice/PositionFileText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingFileOpener.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace positioncheck_test {

using testpeer::Bytes;

QString Sample(const char* name)
{
    return QStringLiteral(VARENTA_SAMPLES_DIR) + QString::fromLatin1(name);
}

std::vector<QStringList> Rows(const PositionCheckGrid* grid)
{
    return grid->RowTexts();
}

class PositionCheck : public SeedLogonFixture
{
protected:
    void LogOnAsAnn()
    {
        LogOn("ann", "ann1");
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return g_OrderServer.IsDownloadComplete() && FindPosition(4002, "MSFT", 1) && FindPosition(4001, "SPY", 2); },
            kTestWaitMs));
        notify.Clear();
    }

    void WriteFilter(const std::string& text) { dir.WriteFile("PosCheckAccFilter.txt", text); }

    // Runs Compare with the combo text on the file.
    void Compare(dlgPositionCheck& dialog, const QString& source, const QString& path)
    {
        dialog.SourceBox()->setCurrentText(source);
        dialog.pickOpenFile = [path](const QString&, const QString&) { return path; };
        dialog.OnCompare();
    }

    std::string WriteLines(const char* name, const std::string& text)
    {
        dir.WriteFile(name, text);
        return dir.File(name);
    }

    // A sparse file one byte past the 256 MB the readers take; empty when it could not be made.
    std::string WriteSparseFileOver256MB(const char* name)
    {
        const std::string path = dir.File(name);
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly) || !file.resize((256 << 20) + 1))
            return {};
        return path;
    }

    // The 1102 sub-code 2 requests the server took.
    std::vector<Bytes> PositionRequests() const
    {
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1102))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 2)
                found.push_back(packet.bytes);
        return found;
    }

    std::vector<Bytes> WaitForRequests(size_t count) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return PositionRequests().size() >= count; }, kTestWaitMs));
        return PositionRequests();
    }

    RecordingFileOpener opener;
};

const std::vector<QStringList> kMismatch = {{"ZEB01", "SPY", "2", "1500", "1400"}};
// The demo firm's other positions stay out: DSK03 is a CFD account, DSK02's
// DEMO holds 0 shares, and the filter names DSK01, ALC02, BOB02 and BOB03.
const char* const kSampleFilter = "DSK01\nALC02\nBOB02\nBOB03\n";
const std::vector<QStringList> kOwnOnly = {{"ZEB02", "MSFT", "1", "100"}};
const std::vector<QStringList> kFileOnly = {{"DSK02", "MSFT", "1", "50", "101"}};

} // namespace positioncheck_test

using namespace positioncheck_test;

// A file of many lines is read a part per turn of the event loop: the window answers
// meanwhile, the commands wait, and the lists come out as from a short file.
TEST_F(PositionCheck, ALongFileIsReadOverSeveralTurnsOfTheEventLoop)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    QFile sample(Sample("positions-comma.txt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    std::string text;
    for (size_t i = 0; i < 2 * dlgPositionCheck::kLinesPerTurn; ++i)
        text += "ZEB01,SPY,EQUITY,2,0,1.00\r\n"; // no shares: adds nothing
    text += sample.readAll().toStdString();
    const std::string path = WriteLines("long-positions.txt", text);

    dlgPositionCheck dialog;
    Compare(dialog, "North", QString::fromStdString(path));
    ASSERT_TRUE(dialog.IsComparing());
    EXPECT_TRUE(Rows(dialog.MismatchGrid()).empty());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1832")->isEnabled());
    // A timer of the window fires between the parts.
    int ticksWhileReading = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ticksWhileReading += dialog.IsComparing() ? 1 : 0; });
    ticks.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsComparing(); }, kTestWaitMs));
    EXPECT_GT(ticksWhileReading, 0);
    EXPECT_TRUE(dialog.findChild<QPushButton*>("1832")->isEnabled());
    EXPECT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
    EXPECT_EQ(Rows(dialog.OwnOnlyGrid()), kOwnOnly);
    EXPECT_EQ(Rows(dialog.FileOnlyGrid()), kFileOnly);
}

TEST_F(PositionCheck, EveryMatchingLayoutsSampleShowsTheThreeDifferences)
{
    LogOnAsAnn();
    WriteFilter("# the desks the samples leave out\nDSK01\n ALC02 \nBOB02\nBOB03\n");
    const struct
    {
        const char* source;
        const char* file;
    } cases[] = {
        {"North", "positions-comma.txt"},          {"ccls-ms", "positions-comma-wide.txt"},
        {"CCLS-IQ", "positions-comma-narrow.txt"}, {"Penson OPRA", "positions-semicolon.txt"},
        {"WedBush", "positions-semicolon.txt"},    {"Penson OSI", "positions-semicolon-osi.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dlgPositionCheck dialog;
        Compare(dialog, c.source, Sample(c.file));
        EXPECT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
        EXPECT_EQ(Rows(dialog.OwnOnlyGrid()), kOwnOnly);
        EXPECT_EQ(Rows(dialog.FileOnlyGrid()), kFileOnly);
    }
    dlgPositionCheck dialog;
    dialog.pickOpenFile = [](const QString& title, const QString&) {
        EXPECT_EQ(title, "Open Saved Position File");
        return Sample("Positions-saved.txt");
    };
    dialog.OnCompareSaved();
    EXPECT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
    EXPECT_EQ(Rows(dialog.OwnOnlyGrid()), kOwnOnly);
    EXPECT_EQ(Rows(dialog.FileOnlyGrid()), kFileOnly);
    EXPECT_TRUE(notify.Texts().empty());
}

// A file a spreadsheet saved: the byte-order mark before the first line is no part of
// its first account, and a title line is skipped and named in the action log; every
// layout's sample then shows the differences it shows without them.
TEST_F(PositionCheck, AByteOrderMarkAndATitleLineLeaveTheSamplesDifferences)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    const auto sampleText = [](const char* name) {
        QFile file(Sample(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    const std::string mark = "\xEF\xBB\xBF";
    const struct
    {
        const char* source; // null: the saved-file compare
        const char* sample;
        std::string title; // empty: none
        std::string last;  // a line after the sample's
    } cases[] = {
        // A North line cut short, and one ending in a separator, read as the layout reads them.
        {"North", "positions-comma.txt", "Account,Symbol,Description,Type,Quantity,Price", "DSK02,IBM\r\n"},
        {"North", "positions-comma.txt", "Account,Symbol,Description,Type,Quantity,Price,", "DSK02,IBM,x,1,0,5,\r\n"},
        {"CCLS-MS", "positions-comma-wide.txt", "Rec,Account,Type,Cusip,Symbol,Currency,Desc,Quantity,Long,Short,Price", ""},
        {"CCLS-IQ", "positions-comma-narrow.txt", "Rec,Account,Type,Cusip,Symbol,Start,Quantity,Long,Short,Price", ""},
        {nullptr, "Positions-saved.txt", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " " + c.title);
        const std::string path =
            WriteLines("sheet.csv", mark + (c.title.empty() ? "" : c.title + "\r\n") + sampleText(c.sample) + c.last);
        const std::string logBefore = ActionLogText();
        dlgPositionCheck dialog;
        notify.Clear();
        if (c.source) {
            Compare(dialog, c.source, QString::fromStdString(path));
        } else {
            dialog.pickOpenFile = [&](const QString&, const QString&) { return QString::fromStdString(path); };
            dialog.OnCompareSaved();
        }
        EXPECT_TRUE(notify.Texts().empty()) << notify.Texts().front();
        EXPECT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
        EXPECT_EQ(Rows(dialog.OwnOnlyGrid()), kOwnOnly);
        EXPECT_EQ(Rows(dialog.FileOnlyGrid()), kFileOnly);
        const std::string logged = ActionLogText().substr(logBefore.size());
        EXPECT_EQ(logged.find("Position file sheet.csv, line 1 skipped: a title line") != std::string::npos,
                  !c.title.empty())
            << logged;
    }
    EXPECT_TRUE(PositionRequests().empty());
}

// The bar and fixed-width samples name the demo firm's accounts of four and eight
// characters: each shows a match, a mismatch, a line of its own and a position of ours.
TEST_F(PositionCheck, BarAndFixedWidthSamplesShowTheirAccountsDifferences)
{
    LogOnAsAnn();
    const std::string others = "DSK01\nDSK02\nALC02\nBOB02\nBOB03\nZEB01\nZEB02\n";
    const struct
    {
        const char* source;
        const char* file;
        const char* otherAccount;
        std::vector<QStringList> mismatch, ownOnly, fileOnly;
    } cases[] = {
        {"Goldman", "positions-bar.txt", "LADESK08", {{"LAX1", "AMD", "1", "250", "300"}},
         {{"LAX1", "INTC", "2", "400"}}, {{"LAX1", "QCOM", "2", "75", "165"}}},
        {"Jefferies", "positions-fixed-width.txt", "LAX1", {{"LADESK08", "CSCO", "1", "500", "450"}},
         {{"LADESK08", "CRM", "1", "40"}}, {{"LADESK08", "ADBE", "2", "60", "515"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFilter(others + c.otherAccount + "\n");
        dlgPositionCheck dialog;
        Compare(dialog, c.source, Sample(c.file));
        EXPECT_EQ(Rows(dialog.MismatchGrid()), c.mismatch);
        EXPECT_EQ(Rows(dialog.OwnOnlyGrid()), c.ownOnly);
        EXPECT_EQ(Rows(dialog.FileOnlyGrid()), c.fileOnly);
    }
    EXPECT_TRUE(notify.Texts().empty());
}

TEST_F(PositionCheck, SourceTextsGiveTheirLetters)
{
    dlgPositionCheck dialog;
    EXPECT_EQ(ComboTexts(dialog.SourceBox()), (QStringList{"Goldman", "Jefferies", "CCLS-MS", "CCLS-IQ", "North",
                                                           "Penson OSI", "WedBush", "Penson OPRA"}));
    EXPECT_EQ(dialog.SourceBox()->currentText(), "Jefferies");
    const struct
    {
        const char* text;
        std::optional<char> letter;
    } cases[] = {{"north", 'N'}, {"GOLDMAN", 'G'},    {"jefferies", 'J'}, {"Penson OPRA", '\0'}, {"penson osi", 'P'},
                 {"CCLS-MS", 'M'}, {"ccls-iq", 'I'}, {"wedbush", 'W'},   {"Schwab", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(dlgPositionCheck::SourceLetterOf(c.text), c.letter) << c.text;
}

TEST_F(PositionCheck, AggregatedShortIsComparedWithTheOwnShort)
{
    LogOnAsAnn();
    // DSK01 holds IBM margin 200 and short 100: margin 100 and short -300 give short 200.
    WriteFilter("ALC02\nBOB02\nBOB03\nLAX1\nLADESK08\nZEB01\nZEB02\nDSK02\n");
    dlgPositionCheck dialog;
    Compare(dialog, "North", QString::fromStdString(WriteLines("agg.txt", "DSK01,IBM,,2,100,1\nDSK01,IBM,,3,-300,1\n"
                                                                          "DSK01,MSFT,,2,150,1\nDSK01,XYZ,,2,5,1\n"
                                                                          "DSK01,XYZ,,2,-5,1\n")));
    EXPECT_EQ(Rows(dialog.MismatchGrid()), (std::vector<QStringList>{{"DSK01", "IBM", "3", "100", "200"}}));
    EXPECT_EQ(Rows(dialog.OwnOnlyGrid()), (std::vector<QStringList>{{"DSK01", "IBM", "2", "200"}}));
    EXPECT_TRUE(Rows(dialog.FileOnlyGrid()).empty()); // the zero sum of XYZ is in no list
}

TEST_F(PositionCheck, UpdateSendsTheFilesQuantityAndUnknownAccountsStay)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    dlgPositionCheck dialog;
    Compare(dialog, "North", QString::fromStdString(WriteLines(
                                 "upd.txt", "DSK02,AAPL,,1,300,1\nZEB01,SPY,,2,1400,95\nNOBODY,IBM,,2,5,1\n")));
    ASSERT_EQ(Rows(dialog.FileOnlyGrid()).size(), 1u);
    // The unknown account: confirmed, but no request and the row stays.
    dialog.FileOnlyGrid()->Grid()->SetSelectedRange(1, 0, 1, 4);
    notify.Script({PromptAnswer::Ok});
    dialog.OnInsert();
    EXPECT_EQ(Rows(dialog.FileOnlyGrid()).size(), 1u);

    dialog.MismatchGrid()->Grid()->SetSelectedRange(1, 0, 1, 4);
    notify.Script({PromptAnswer::Ok});
    dialog.OnUpdate();
    EXPECT_TRUE(Rows(dialog.MismatchGrid()).empty());
    // 1102 sub-code 2, mask 0x1F: account 4001, "SPY", margin, branch 4, initial shares 1400.
    const Bytes update = {0x18, 0x00, 0x4E, 0x04, 0x02, 0x1F, 0x00, 0xA1, 0x0F, 0x00, 0x00, 0x03, 'S', 'P',
                          'Y',  0x02, 0x04, 0x00, 0x00, 0x00, 0x78, 0x05, 0x00, 0x00};
    const std::vector<Bytes> sent = WaitForRequests(1);
    ASSERT_EQ(sent.size(), 1u); // nothing for the unknown account before it
    EXPECT_EQ(sent[0], update) << testpeer::Hex(sent[0]);
    EXPECT_TRUE(QTest::qWaitFor([] { return FindPosition(4001, "SPY", 2)->initShares == 1400; }, kTestWaitMs));
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"NOTICE:Are you sure to insert?",
                                                        "NOTICE:Are you sure this change?"}));
}

// Insert sends the file's price as the position's; a row whose price no position holds
// (past the largest price, or below 0) keeps its place, sends nothing and says why.
TEST_F(PositionCheck, InsertRefusesAPriceNoPositionHoldsAndSaysSo)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    const std::string notSent = "1 row was not sent:\nDSK02 INSA: Price must be from 0 to 9999999999.";
    const struct
    {
        const char* symbol;
        const char* price;
        std::string refusal; // empty: sent at `sent`
        double sent = 0;
    } cases[] = {
        {"INSA", "99999999999", notSent},
        {"INSA", "-5", notSent},
        {"INSB", "9999999999", "", 9999999999},
        {"INSC", "0", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        dlgPositionCheck dialog;
        Compare(dialog, "North", QString::fromStdString(WriteLines(
                                     "ins.txt", std::string("DSK02,") + c.symbol + ",EQUITY,1,50," + c.price + "\n")));
        ASSERT_EQ(Rows(dialog.FileOnlyGrid()).size(), 1u);
        const size_t before = PositionRequests().size();
        dialog.FileOnlyGrid()->Grid()->SetSelectedRange(1, 0, 1, 4);
        notify.Clear();
        notify.Script({PromptAnswer::Ok});
        dialog.OnInsert();
        if (!c.refusal.empty()) {
            EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"NOTICE:Are you sure to insert?", c.refusal}));
            EXPECT_EQ(Rows(dialog.FileOnlyGrid()).size(), 1u);
            QApplication::processEvents();
            EXPECT_EQ(PositionRequests().size(), before);
            continue;
        }
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"NOTICE:Are you sure to insert?"});
        EXPECT_TRUE(Rows(dialog.FileOnlyGrid()).empty());
        const std::vector<Bytes> sent = WaitForRequests(before + 1);
        ASSERT_EQ(sent.size(), before + 1);
        // Mask 0xFF: account 1005, the symbol, cash, branch 1, 50 shares at the file's price.
        EXPECT_EQ(sent.back(), testpeer::PacketWriter::Order(1102).U8(2).U16(0xFF).U32(1005).Str(c.symbol).U8(1).U32(1)
                                   .I32(50).F64(c.sent).I32(0).F64(0).Done());
    }
}

// A grouped number stops the compare whichever line holds it, the only one or every one
// (the first line: ANumberThatDoesNotReadStopsTheCompareAndNamesItsLine): each line is
// named, and nothing is listed or sent.
TEST_F(PositionCheck, AGroupedNumberOnTheOnlyOrEveryLineStopsTheCompare)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    const struct
    {
        const char* source; // null: the saved-file compare
        const char* grouped;
        const char* why;
    } layouts[] = {
        {"North", "DSK02,AAPL,EQUITY,1,1,000,88.40", "7 fields; a North line holds 6"},
        {"CCLS-MS", "POS,DSK02,1,X,AAPL,USD,0,1,000,0,0,88.40", "12 fields; a CCLS-MS line holds 11"},
        {"CCLS-IQ", "POS,DSK02,1,X,AAPL,1,1,000,0,0,88.40", "11 fields; a CCLS-IQ line holds 10"},
        {nullptr, "1,1,DSK02,AAPL,1,0,0,1,000,88.40", "10 fields; a saved line holds 9"},
    };
    for (const auto& layout : layouts) {
        for (const int lines : {1, 3}) {
            SCOPED_TRACE(std::string(layout.grouped) + " x" + std::to_string(lines));
            std::string text, named;
            for (int line = 1; line <= lines; ++line) {
                text += std::string(layout.grouped) + "\r\n";
                named += "\ngrouped.txt, line " + std::to_string(line) + ": " + layout.why;
            }
            const QString path = QString::fromStdString(WriteLines("grouped.txt", text));
            dlgPositionCheck dialog;
            notify.Clear();
            if (layout.source) {
                Compare(dialog, layout.source, path);
            } else {
                dialog.pickOpenFile = [&](const QString&, const QString&) { return path; };
                dialog.OnCompareSaved();
            }
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{
                                          std::to_string(lines) + (lines == 1 ? " line of the file does not read"
                                                                              : " lines of the file do not read") +
                                          "; nothing was compared:" + named});
            for (const PositionCheckGrid* grid : {dialog.MismatchGrid(), dialog.OwnOnlyGrid(), dialog.FileOnlyGrid()})
                EXPECT_TRUE(Rows(grid).empty());
        }
    }
    EXPECT_TRUE(PositionRequests().empty());
}

TEST_F(PositionCheck, DeleteZeroesTheOwnPositionAndTheDeskDropsIt)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    dlgPositionCheck dialog;
    Compare(dialog, "North", Sample("positions-comma.txt"));
    ASSERT_EQ(Rows(dialog.OwnOnlyGrid()), kOwnOnly);
    // Without the rights nothing goes out.
    CurrentTrader.branchId = 1;
    dialog.OwnOnlyGrid()->Grid()->SetSelectedRange(1, 0, 1, 3);
    dialog.OnDelete();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No authority!"});
    CurrentTrader.branchId = 0;
    notify.Script({PromptAnswer::Ok});
    dialog.OnDelete();
    EXPECT_TRUE(Rows(dialog.OwnOnlyGrid()).empty());
    // Mask 0x3F: the key, the branch, initial shares and price 0.
    const Bytes remove = {0x21, 0x00, 0x4E, 0x04, 0x02, 0x3F, 0x00, 0xA2, 0x0F, 0x00, 0x00, 0x04, 'M', 'S', 'F', 'T', 0x01,
                          0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<Bytes> sent = WaitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], remove) << testpeer::Hex(sent[0]);
    EXPECT_TRUE(QTest::qWaitFor([] { return FindPosition(4002, "MSFT", 1)->shares == 0; }, kTestWaitMs));
    EXPECT_EQ(order->Flow().FindPosition(4002, "MSFT", 1), nullptr);
}

TEST_F(PositionCheck, SaveWritesTheReportAndOpensIt)
{
    dlgPositionCheck dialog;
    const QString path = QString::fromStdString(dir.File("report.txt"));
    dialog.pickSaveFile = [path] { return path; };
    dialog.OnSave();
    EXPECT_EQ(dir.ReadFile("report.txt"), "MisMatch:\r\n\r\nWe have:\r\n\r\nWe Missed:\r\n");
    EXPECT_EQ(opener.files, QStringList{path});

    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    Compare(dialog, "North", Sample("positions-comma.txt"));
    dialog.OnSave();
    EXPECT_EQ(dir.ReadFile("report.txt"), "MisMatch:\r\nZEB01,SPY,2,1500,1400\r\n\r\nWe have:\r\nZEB02,MSFT,1,100\r\n"
                                          "\r\nWe Missed:\r\nDSK02,MSFT,1,50,101\r\n");

    // A folder that does not exist: the message, no file, nothing opened.
    const QString unwritable = QString::fromStdString(dir.File("missing/report.txt"));
    dialog.pickSaveFile = [unwritable] { return unwritable; };
    notify.Clear();
    dialog.OnSave();
    EXPECT_EQ(notify.Headlines(), std::vector<std::string>{"Open File Error!"});
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_EQ(opener.files.size(), 2);
}

TEST_F(PositionCheck, ARefusedFileLeavesTheListsEmpty)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    dlgPositionCheck dialog;
    Compare(dialog, "North", Sample("positions-comma.txt"));
    const std::string big = WriteSparseFileOver256MB("big.txt");
    ASSERT_FALSE(big.empty());
    const struct
    {
        std::string path;
        const char* message;
    } cases[] = {
        {WriteLines("empty.txt", ""), "The file holds no lines!"},
        {WriteLines("binary.txt", std::string("\x01\x02\0\x03", 4)), "The file is not a text file!"},
        {big, "The file is larger than 256 MB; it was not read!"},
        {dir.File("none.txt"), "Open File Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Compare(dialog, "North", Sample("positions-comma.txt"));
        ASSERT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
        ASSERT_EQ(Rows(dialog.FileOnlyGrid()), kFileOnly);
        notify.Clear();
        Compare(dialog, "North", QString::fromStdString(c.path));
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        for (const PositionCheckGrid* grid : {dialog.MismatchGrid(), dialog.OwnOnlyGrid(), dialog.FileOnlyGrid()})
            EXPECT_TRUE(Rows(grid).empty());
    }
    // A file of another layout: its message, then the run stops with empty lists.
    notify.Clear();
    Compare(dialog, "Penson OPRA", Sample("positions-comma.txt"));
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"WRONG FILE!", "File Type may be wrong!"}));
    EXPECT_TRUE(Rows(dialog.MismatchGrid()).empty());
    // Over-long fields: one message naming the lines, and nothing compared.
    Compare(dialog, "North", Sample("positions-comma.txt"));
    notify.Clear();
    Compare(dialog, "North", QString::fromStdString(WriteLines(
                                 "long.txt", "ZEB01,SPY,,2,1500,95\nZEB01,ABCDEFGHIJKLMNOPQRSTUVWXYZ,,2,1,1\n"
                                             "ABCDEFGHIJKLMNOPQRSTU,SPY,,2,1,1\n")));
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"2 lines of the file do not read; nothing was compared:\n"
                                                        "long.txt, line 2, Symbol: over 25 characters\n"
                                                        "long.txt, line 3, Account: over 19 characters"}));
    for (const PositionCheckGrid* grid : {dialog.MismatchGrid(), dialog.OwnOnlyGrid(), dialog.FileOnlyGrid()})
        EXPECT_TRUE(Rows(grid).empty());
    // Cancel in the file dialog stops the run with the lists emptied, and says nothing.
    Compare(dialog, "North", Sample("positions-comma.txt"));
    ASSERT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
    notify.Clear();
    Compare(dialog, "North", QString());
    EXPECT_TRUE(notify.Texts().empty());
    for (const PositionCheckGrid* grid : {dialog.MismatchGrid(), dialog.OwnOnlyGrid(), dialog.FileOnlyGrid()})
        EXPECT_TRUE(Rows(grid).empty());
}

// A file none of whose lines reads in the chosen layout is named with the layout, and
// the lists stay empty: compared, every position of ours would show as one it lacks.
TEST_F(PositionCheck, AFileNoLineOfWhichReadsInTheLayoutIsNamedAndNothingIsListed)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    const struct
    {
        const char* source; // none: the combo as it opens (Jefferies)
        const char* file;
        const char* message;
    } cases[] = {
        {nullptr, "positions-comma.txt",
         "No line of positions-comma.txt reads as a position of the Jefferies layout (fixed-width lines of 202 "
         "characters or more); nothing was compared."},
        {"goldman", "positions-semicolon.txt",
         "No line of positions-semicolon.txt reads as a position of the Goldman layout (fields separated by |); "
         "nothing was compared."},
        {"North", "positions-fixed-width.txt",
         "No line of positions-fixed-width.txt reads as a position of the North layout (fields separated by "
         "commas); nothing was compared."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dlgPositionCheck dialog;
        // A good comparison first: the refused file empties its lists.
        Compare(dialog, "North", Sample("positions-comma.txt"));
        ASSERT_EQ(Rows(dialog.OwnOnlyGrid()), kOwnOnly);
        if (c.source)
            dialog.SourceBox()->setCurrentText(c.source);
        else
            dialog.SourceBox()->setCurrentIndex(1);
        notify.Clear();
        dialog.pickOpenFile = [&](const QString&, const QString&) { return Sample(c.file); };
        dialog.OnCompare();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        for (const PositionCheckGrid* grid : {dialog.MismatchGrid(), dialog.OwnOnlyGrid(), dialog.FileOnlyGrid()})
            EXPECT_TRUE(Rows(grid).empty());
    }
    // A saved file whose lines all name accounts the client skips.
    dlgPositionCheck dialog;
    notify.Clear();
    dialog.pickOpenFile = [&](const QString&, const QString&) {
        return QString::fromStdString(WriteLines("Positions-tr.txt", "1,x,TR01,IBM,1,0,0,100,10\n2,x,TR02,SPY,2,0,0,5,1\n"));
    };
    dialog.OnCompareSaved();
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"No line of Positions-tr.txt reads as a position of the saved positions file "
                                       "layout (fields separated by commas); nothing was compared."});
    EXPECT_TRUE(Rows(dialog.OwnOnlyGrid()).empty());
}

// A number of a position file that does not read as a whole refuses its line in every
// layout and in the saved-file compare: the message names the file, the line and the
// field, the lists stay empty and nothing can be sent from them.
TEST_F(PositionCheck, ANumberThatDoesNotReadStopsTheCompareAndNamesItsLine)
{
    LogOnAsAnn();
    WriteFilter(kSampleFilter);
    const auto sampleText = [](const char* name) {
        QFile file(Sample(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    const struct
    {
        const char* source; // null: the saved-file compare
        const char* sample;
        const char* good;
        std::string bad;
        const char* where; // the line and the field named
    } cases[] = {
        {"North", "positions-comma.txt", ",300,", ",6OO,", "line 1, Quantity: \"6OO\""},
        {"North", "positions-comma.txt", ",300,", ",1e3,", "line 1, Quantity: \"1e3\""},
        {"North", "positions-comma.txt", ",300,", ",\xC2\xA0" "300,", "line 1, Quantity: \"<no-break space>300\""},
        {"North", "positions-comma.txt", "88.40", "88.4O", "line 1, Price: \"88.4O\""},
        {"North", "positions-comma.txt", ",300,", ",1,000,", "line 1: 7 fields; a North line holds 6"},
        {"CCLS-MS", "positions-comma-wide.txt", ",0,300,", ",0,6OO,", "line 1, Quantity: \"6OO\""},
        // A grouped number adds a field to the layout's, on the file's first line too.
        {"CCLS-MS", "positions-comma-wide.txt", ",0,300,", ",0,1,000,", "line 1: 12 fields; a CCLS-MS line holds 11"},
        {"CCLS-MS", "positions-comma-wide.txt", ",88.40", ",1,234.50", "line 1: 12 fields; a CCLS-MS line holds 11"},
        {"CCLS-MS", "positions-comma-wide.txt", ",0,1400,", ",0,1,400,", "line 2: 12 fields; a CCLS-MS line holds 11"},
        {"CCLS-MS", "positions-comma-wide.txt", ",95.00", ",1,095.00", "line 2: 12 fields; a CCLS-MS line holds 11"},
        {"CCLS-IQ", "positions-comma-narrow.txt", "300,300", "300,1,000", "line 1: 11 fields; a CCLS-IQ line holds 10"},
        {"CCLS-IQ", "positions-comma-narrow.txt", "1400,1400", "1400,1,400", "line 2: 11 fields; a CCLS-IQ line holds 10"},
        {"CCLS-IQ", "positions-comma-narrow.txt", "300,300", "300,nan", "line 1, Quantity: \"nan\""},
        {"Goldman", "positions-bar.txt", "|100|", "|6OO|", "line 2, Quantity: \"6OO\""},
        {"Jefferies", "positions-fixed-width.txt", "0000000000120", "00000000006OO", "line 1, Quantity: \"00000000006OO\""},
        {"Penson OSI", "positions-semicolon-osi.txt", ";300\r", ";1,000\r", "line 1, Quantity: \"1,000\""},
        {"Penson OPRA", "positions-semicolon.txt", ";88.40;", ";0,500;", "line 1, Price: \"0,500\""},
        {"WedBush", "positions-semicolon.txt", ";300\r", ";99999999999\r", "line 1, Quantity: \"99999999999\""},
        {nullptr, "Positions-saved.txt", ",300,", ",6OO,", "line 1, Quantity: \"6OO\""},
        {nullptr, "Positions-saved.txt", "88.40\r", "inf\r", "line 1, Price: \"inf\""},
        {nullptr, "Positions-saved.txt", ",1400,", ",1,400,", "line 2: 10 fields; a saved line holds 9"},
        {nullptr, "Positions-saved.txt", ",300,", ",1,300,", "line 1: 10 fields; a saved line holds 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + ": " + c.bad);
        std::string text = sampleText(c.sample);
        const size_t at = text.find(c.good);
        ASSERT_NE(at, std::string::npos);
        const std::string path = WriteLines("bad.txt", text.replace(at, std::string(c.good).size(), c.bad));
        dlgPositionCheck dialog;
        Compare(dialog, "North", Sample("positions-comma.txt"));
        ASSERT_EQ(Rows(dialog.MismatchGrid()), kMismatch);
        notify.Clear();
        if (c.source) {
            Compare(dialog, c.source, QString::fromStdString(path));
        } else {
            dialog.pickOpenFile = [&](const QString&, const QString&) { return QString::fromStdString(path); };
            dialog.OnCompareSaved();
        }
        ASSERT_EQ(notify.Texts().size(), 1u);
        EXPECT_EQ(notify.Texts()[0].rfind("1 line of the file does not read; nothing was compared:\nbad.txt, " +
                                              std::string(c.where), 0), 0u) << notify.Texts()[0];
        for (const PositionCheckGrid* grid : {dialog.MismatchGrid(), dialog.OwnOnlyGrid(), dialog.FileOnlyGrid()})
            EXPECT_TRUE(Rows(grid).empty());
    }
    EXPECT_TRUE(PositionRequests().empty());
}

TEST_F(PositionCheck, ReportCellsKeepTheirFields)
{
    LogOnAsAnn();
    WriteFilter(std::string(kSampleFilter) + "LAX1\nLADESK08\n");
    dlgPositionCheck dialog;
    // The semicolon layout takes a symbol with a comma as it stands; the report blanks it.
    Compare(dialog, "Penson OPRA", QString::fromStdString(WriteLines(
                                       "comma.txt", "POSITION;1;DEMO;0;DSK02;1;E;AAPL;USD;88.40;300\n"
                                                    "POSITION;1;DEMO;0;ZEB01;2;E;SPY;USD;95.00;1400\n"
                                                    "POSITION;1;DEMO;0;DSK02;1;E;MSFT;USD;101.00;50\n"
                                                    "POSITION;1;DEMO;0;ZEB01;2;E;SPY,W;USD;1.5;5\n")));
    EXPECT_EQ(Rows(dialog.FileOnlyGrid()),
              (std::vector<QStringList>{{"DSK02", "MSFT", "1", "50", "101"}, {"ZEB01", "SPY,W", "2", "5", "1.5"}}));
    const QString path = QString::fromStdString(dir.File("report.txt"));
    dialog.pickSaveFile = [path] { return path; };
    dialog.OnSave();
    EXPECT_EQ(dir.ReadFile("report.txt"), "MisMatch:\r\nZEB01,SPY,2,1500,1400\r\n\r\nWe have:\r\nZEB02,MSFT,1,100\r\n"
                                          "\r\nWe Missed:\r\nDSK02,MSFT,1,50,101\r\nZEB01,SPY W,2,5,1.5\r\n");
}

TEST_F(PositionCheck, CorporateActionSplitsAndRenames)
{
    LogOnAsAnn();
    dlgUpdateStockInfor dialog;
    notify.Clear();
    dialog.OnCommit();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Orignal Symbol and import data are all empty! "});

    dialog.pickImportFile = [] { return Sample("corporate-action.txt"); };
    dialog.OnImport();
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 3);
    EXPECT_EQ(dialog.Grid()->GetItemText(2, dlgUpdateStockInfor::NewSym), "MSFTX");
    dialog.OnCommit();
    // DSK02 AAPL 300 at 88.40 becomes 600 at 44.20; every MSFT position moves to MSFTX.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const itemPosition* aapl = FindPosition(1005, "AAPL", 1);
            return aapl && aapl->initShares == 600 && FindPosition(4002, "MSFTX", 1);
        },
        kTestWaitMs));
    EXPECT_DOUBLE_EQ(FindPosition(1005, "AAPL", 1)->initPrice, 44.2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return order->Flow().FindPosition(4002, "MSFT", 1) == nullptr; }, kTestWaitMs));
    EXPECT_EQ(order->Flow().FindPosition(4002, "MSFTX", 1)->initShares, 100);
}

TEST_F(PositionCheck, CorporateActionImportAndEditor)
{
    CurrentTrader.flags |= itemTrader::kRoleAdmin;
    dlgUpdateStockInfor dialog;
    dialog.pickImportFile = [this] {
        return QString::fromStdString(
            WriteLines("ca.txt", "OLD,NEW,1\n\nA,,1,2\nB,C,3,4\nABCDEFGHIJKLMNOPQRSTUVWXYZ,NEW,1,2\n"));
    };
    dialog.OnImport();
    // A line with a missing or an empty field, or a 26-character symbol, gives no row;
    // one message names them after the lines.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Wrong Format! These lines were not imported:\n"
                                                       "ca.txt, line 1, New Shr: empty\n"
                                                       "ca.txt, line 3, New Sym: empty\n"
                                                       "ca.txt, line 5, Orig Sym: over 25 characters"});
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 2);
    EXPECT_EQ(dialog.Grid()->GetItemText(1, dlgUpdateStockInfor::OrigSym), "B");
    EXPECT_EQ(dialog.Grid()->GetItemText(1, dlgUpdateStockInfor::NewShr), "4");

    // The header row: an empty editor, a new row on Commit; an empty symbol stays.
    notify.Clear();
    dialog.runEditor = [](dlgUpdateStockInforEdit& editor) {
        EXPECT_EQ(editor.Edit("1874")->text(), "1");
        editor.OnCommit();
        EXPECT_FALSE(editor.result() == QDialog::Accepted);
        QTest::keyClicks(editor.Edit("1872"), "xyz");
        EXPECT_EQ(editor.Edit("1872")->text(), "XYZ");
        editor.Edit("1875")->setText("3");
        editor.OnCommit();
        return editor.result() == QDialog::Accepted;
    };
    dialog.OnEditRow(0);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Orignal Symbol can't be empty! "});
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 3);
    EXPECT_EQ(dialog.Grid()->GetItemText(2, dlgUpdateStockInfor::OrigSym), "XYZ");
    EXPECT_EQ(dialog.Grid()->GetItemText(2, dlgUpdateStockInfor::NewShr), "3");
    // An imported row opens with its counts.
    dialog.runEditor = [](dlgUpdateStockInforEdit& editor) {
        EXPECT_EQ(editor.Edit("1874")->text(), "3");
        EXPECT_EQ(editor.Edit("1875")->text(), "4");
        return false;
    };
    dialog.OnEditRow(1);
}

// The editor's share boxes take every key typed: Commit reads the whole text as a count
// from 0 (no rescaling) to 2147483647 or refuses it naming the box, the editor stays
// open, no row is added and Commit of the list sends nothing.
TEST_F(PositionCheck, CorporateActionEditorTakesEveryKeyAndRefusesWhatIsNoCount)
{
    LogOnAsAnn();
    const std::string refusal = "New Share must be empty or a whole number from 0 to 2147483647.";
    const struct
    {
        QString typed;
        const char* shares; // the row's New Shr; null: refused
    } cases[] = {
        {"1e3", nullptr},  {"2O", nullptr},   {"99999999999", nullptr}, {"0,500", nullptr},
        {"nan", nullptr},  {"-1", nullptr},   {QString::fromUtf8("\xC2\xA0" "2"), nullptr},
        {"2147483648", nullptr}, {"0", "0"},  {"1,000", "1000"},        {"", "1"},
        {"13", "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dlgUpdateStockInfor dialog;
        bool committed = false;
        dialog.runEditor = [&](dlgUpdateStockInforEdit& editor) {
            QTest::keyClicks(editor.Edit("1872"), "msft");
            editor.Edit("1875")->clear();
            QTest::keyClicks(editor.Edit("1875"), c.typed);
            EXPECT_EQ(editor.Edit("1875")->text(), c.typed);
            editor.OnCommit();
            committed = editor.result() == QDialog::Accepted;
            return committed;
        };
        notify.Clear();
        dialog.OnEditRow(0);
        if (!c.shares) {
            EXPECT_FALSE(committed);
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{refusal});
            EXPECT_EQ(dialog.Grid()->GetRowCount(), 1);
            notify.Clear();
            dialog.OnCommit();
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Orignal Symbol and import data are all empty! "});
        } else {
            EXPECT_TRUE(committed);
            EXPECT_TRUE(notify.Texts().empty());
            ASSERT_EQ(dialog.Grid()->GetRowCount(), 2);
            EXPECT_EQ(dialog.Grid()->GetItemText(1, dlgUpdateStockInfor::NewShr), c.shares);
        }
    }
    EXPECT_TRUE(PositionRequests().empty());
}

// The file roads into corporate actions: a share count that does not read whole
// gives no row, the message names the file, the line and the column, and Commit sends
// nothing for it; the good line beside it is taken.
TEST_F(PositionCheck, CorporateActionRefusesCountsThatDoNotReadWhole)
{
    LogOnAsAnn();
    const std::string nbsp = "\xC2\xA0";
    const struct
    {
        std::string line;
        const char* named;
    } cases[] = {
        {"AAPL,AAPL,1,2O", "line 1, New Shr: \"2O\" is not a whole number"},
        {"AAPL,AAPL,1e3,2", "line 1, Orig Shr: \"1e3\" is not a whole number"},
        {"AAPL,AAPL,-1,500", "line 1, Orig Shr: \"-1\" is not from 0 to 2147483647"},
        {"AAPL,AAPL,1,1,000", "line 1: 5 fields; a line holds four (Orig Sym,New Sym,Orig Shr,New Shr)"},
        {"AAPL,AAPL,1,nan", "line 1, New Shr: \"nan\" is not a whole number"},
        {"AAPL,AAPL,1,inf", "line 1, New Shr: \"inf\" is not a whole number"},
        {"AAPL,AAPL,1," + nbsp + "2", "line 1, New Shr: \"<no-break space>2\" is not a whole number"},
        {"AAPL,AAPL,1,", "line 1, New Shr: empty"},
        {"AAPL,AAPL,1", "line 1, New Shr: empty"},
        {"AAPL,AAPL,1,99999999999", "line 1, New Shr: \"99999999999\" is not from 0 to 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        dlgUpdateStockInfor dialog;
        const std::string path = WriteLines("corp.txt", c.line + "\r\n");
        dialog.pickImportFile = [&path] { return QString::fromStdString(path); };
        notify.Clear();
        dialog.OnImport();
        EXPECT_EQ(notify.Texts(),
                  std::vector<std::string>{"Wrong Format! These lines were not imported:\ncorp.txt, " + std::string(c.named)});
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 1);
        notify.Clear();
        dialog.OnCommit();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Orignal Symbol and import data are all empty! "});
    }
    EXPECT_TRUE(PositionRequests().empty());

    // Beside a refused line the good one is taken: MSFT moves to MSFTX, AAPL stays as it is.
    dlgUpdateStockInfor dialog;
    const std::string path = WriteLines("corp.txt", "AAPL,AAPL,1,2O\r\nMSFT,MSFTX,1,1\r\n");
    dialog.pickImportFile = [&path] { return QString::fromStdString(path); };
    notify.Clear();
    dialog.OnImport();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Wrong Format! These lines were not imported:\n"
                                                       "corp.txt, line 1, New Shr: \"2O\" is not a whole number"});
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 2);
    dialog.OnCommit();
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(4002, "MSFTX", 1) != nullptr; }, kTestWaitMs));
    for (const Bytes& request : PositionRequests())
        EXPECT_EQ(std::string(request.begin(), request.end()).find("AAPL"), std::string::npos);
    EXPECT_EQ(FindPosition(1005, "AAPL", 1)->initShares, 300);
}

TEST_F(PositionCheck, CorporateActionImportRefusesUnreadableFiles)
{
    CurrentTrader.flags |= itemTrader::kRoleAdmin;
    dlgUpdateStockInfor dialog;
    dialog.pickImportFile = [] { return Sample("corporate-action.txt"); };
    dialog.OnImport();
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 3);
    const std::string big = WriteSparseFileOver256MB("big.txt");
    ASSERT_FALSE(big.empty());
    const struct
    {
        std::string path;
        const char* message;
    } cases[] = {
        {WriteLines("empty.txt", "\r\n  \r\n"), "The file holds no lines!"},
        {WriteLines("binary.txt", std::string("AAPL,\0AAPX,1,2", 14)), "The file is not a text file!"},
        {big, "The file is larger than 256 MB; it was not read!"},
        {dir.File("none.txt"), "Open File Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        notify.Clear();
        dialog.pickImportFile = [&c] { return QString::fromStdString(c.path); };
        dialog.OnImport();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 3);
    }
}

TEST_F(PositionCheck, LoadDataReplacesOrdersOrTradesAndSaysWhyNot)
{
    LogOnAsAnn();
    const auto orders = [] {
        int n = 0;
        ForEachOrder([&n](itemOrder&) { ++n; });
        return n;
    };
    const auto trades = [] {
        int n = 0;
        ForEachTrade([&n](itemTrade&) { ++n; });
        return n;
    };
    DlgLoadData dialog;
    dialog.pickDatabase = [] { return Sample("backoffice.db"); };
    dialog.OnLoadOrders();
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(orders(), 2);
    ASSERT_NE(FindOrder(7001), nullptr);
    EXPECT_EQ(TextOf(FindOrder(7001)->secsym), "IBM");
    ASSERT_NE(FindOrder(7002), nullptr);
    dialog.OnLoadTrades();
    EXPECT_EQ(trades(), 1);
    ASSERT_NE(FindTrade(9101), nullptr);
    EXPECT_EQ(FindTrade(9101)->orderid, 7001u);
    EXPECT_EQ(orders(), 2); // the trades leave the orders as they were

    // A file that is no database: its message, and the store as it was.
    const std::string broken = WriteLines("broken.db", "not a database, only text long enough to be read as one");
    dialog.pickDatabase = [&broken] { return QString::fromStdString(broken); };
    dialog.OnLoadOrders();
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0].rfind("Cannot read table itemOrder of " + broken + ": ", 0), 0u) << notify.Texts()[0];
    EXPECT_EQ(orders(), 2);
    // Cancel does nothing.
    notify.Clear();
    dialog.pickDatabase = [] { return QString(); };
    dialog.OnLoadTrades();
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(trades(), 1);
}

// Every shipped position file read by its layout. The bar and fixed-width layouts take
// four and eight characters of account (the fixed-width one untrimmed), so their samples
// name the demo firm's accounts of those lengths, LAX1 and LADESK08, which the other
// samples hold as well.
TEST(PositionSamples, EachLayoutReadsItsSample)
{
    struct Expected
    {
        const char* account;
        const char* symbol;
        int type;
        int32_t quantity;
        double price;
    };
    const std::vector<Expected> demo = {
        {"DSK02", "AAPL", 1, 300, 88.4},     {"ZEB01", "SPY", 2, 1400, 95},       {"DSK02", "MSFT", 1, 50, 101},
        {"LAX1", "NVDA", 2, 100, 118.4},     {"LAX1", "TSLA", 2, 50, 182},        {"LAX1", "AMD", 1, 250, 160.1},
        {"LAX1", "INTC", 2, 400, 31.2},      {"LADESK08", "ORCL", 1, 120, 112.3}, {"LADESK08", "CSCO", 1, 500, 48.9},
        {"LADESK08", "CRM", 1, 40, 272.5}};
    const struct
    {
        const char* file;
        ClearingLayout layout;
        std::vector<Expected> positions;
    } cases[] = {
        {"positions-comma.txt", ClearingLayout::Comma, demo},
        {"positions-comma-wide.txt", ClearingLayout::CommaWide, demo},
        {"positions-comma-narrow.txt", ClearingLayout::CommaNarrow, demo},
        {"positions-semicolon.txt", ClearingLayout::Semicolon, demo},
        {"positions-semicolon-osi.txt", ClearingLayout::SemicolonOsi, demo},
        {"Positions-saved.txt", ClearingLayout::Saved, demo},
        {"positions-bar.txt", ClearingLayout::Bar,
         {{"LAX1", "NVDA", 2, 100, 118.4},
          {"LAX1", "TSLA", 2, 50, 182},
          {"LAX1", "AMD", 1, 300, 160.1},
          {"LAX1", "QCOM", 2, 75, 165}}},
        {"positions-fixed-width.txt", ClearingLayout::FixedWidth,
         {{"LADESK08", "ORCL", 1, 120, 112.3}, {"LADESK08", "CSCO", 1, 450, 48.9}, {"LADESK08", "ADBE", 2, 60, 515}}},
    };
    ClearingReadContext context;
    context.accountKnown = [](std::string_view) { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PositionFileText text;
        ASSERT_EQ(text.Read(std::string(VARENTA_SAMPLES_DIR) + c.file), PositionFileText::Status::Read);
        std::vector<ClearingPosition> read;
        for (std::string_view line : text.Lines()) {
            ClearingPosition position;
            const int result = ReadClearingLine(c.layout, line, context, position);
            ASSERT_NE(result, kLineWrongFile) << line;
            ASSERT_NE(result, kLineRefused) << line;
            if (result == kLinePosition)
                read.push_back(position);
        }
        ASSERT_EQ(read.size(), c.positions.size());
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].account, c.positions[i].account);
            EXPECT_EQ(read[i].symbol, c.positions[i].symbol);
            EXPECT_EQ(read[i].type, c.positions[i].type);
            EXPECT_EQ(read[i].quantity, c.positions[i].quantity);
            EXPECT_DOUBLE_EQ(read[i].price, c.positions[i].price);
        }
    }
}

namespace {

// The entries whose rows a list shows, top down.
std::vector<int32_t> ShownEntries(const PositionCheckGrid& list)
{
    std::vector<int32_t> entries;
    for (int row = 1; row < list.Grid()->GetRowCount(); ++row)
        entries.push_back(list.Grid()->GetItemData(row, 0));
    return entries;
}

} // namespace

// Corrected entries leave the list one command after another, before and after a header
// click re-sorted the rows: each time exactly the entries' own rows go, and an entry whose
// row is gone already is left out.
TEST(PositionCheckList, RemoveEntriesTakesTheEntriesOwnRows)
{
    PositionCheckGrid list(positioncheck::ListKind::OwnOnly, nullptr);
    constexpr size_t kEntries = 300;
    list.SetRows(kEntries, [](CGridCtrl& grid, int row, size_t i) {
        grid.SetItemText(row, 0, QStringLiteral("ACC%1").arg((i * 37) % kEntries, 4, 10, QLatin1Char('0')));
        grid.SetItemText(row, 1, QStringLiteral("S%1").arg(i));
    });
    std::vector<int32_t> expected(kEntries);
    for (size_t i = 0; i < kEntries; ++i)
        expected[i] = static_cast<int32_t>(i);
    const auto remove = [&](const std::vector<int32_t>& entries) {
        ASSERT_EQ(list.RemoveEntries(entries), static_cast<int>(entries.size()));
        for (int32_t entry : entries)
            expected.erase(std::find(expected.begin(), expected.end(), entry));
        ASSERT_EQ(ShownEntries(list), expected);
    };
    remove({0});
    remove({299, 150, 151, 7});
    EXPECT_EQ(list.RemoveEntries({150, 1000, -1}), 0);
    EXPECT_EQ(ShownEntries(list), expected);
    // The rows sorted by their account text, as a header click sorts them.
    ASSERT_TRUE(list.Grid()->SortTextItems(0, true));
    expected = ShownEntries(list);
    remove({42});
    remove({1, 298, 100, 101, 102, 8});
    EXPECT_EQ(list.RemoveEntries({42, 1}), 0);
}
