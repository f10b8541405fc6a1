// The level-1 ticker as a new user fills it: Trade > L1 Ticker opens an empty tape, a
// right click on it opens the settings, whose group list offers the shipped lists; the
// chosen list's symbols then stream into the tape.
#include "client/market/tickers/dlgCfgL1TickerNew.h"
#include "client/market/tickers/frmL1TickerNew.h"
#include "client/market/tickers/SymbolGroupEditor.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

namespace {

class L1TickerFill : public SeedLogonFixture
{
};

TEST_F(L1TickerFill, ARightClickOnTheEmptyTapeChoosesAShippedListWhoseSymbolsStreamIn)
{
    LogOn("alice", "alice1");
    theApp.OnCommand(32845); // Trade > L1 Ticker
    const std::vector<frmL1TickerNew*> windows = frmL1TickerNew::OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    frmL1TickerNew& ticker = *windows.front();
    CGridCtrl& grid = *ticker.Grid();
    ASSERT_EQ(grid.GetRowCount(), 2);

    QStringList offered;
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<dlgCfgL1TickerNew*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        auto* combo = dialog->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        combo->setCurrentIndex(combo->findText(QStringLiteral("TECH")));
        dialog->accept();
    });
    // The left cell of the new tape's empty row: no symbol to hand on, so the settings.
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(1, 0, cell));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    ASSERT_TRUE(dialogSeen) << "a right click on the empty tape opens the settings";
    EXPECT_EQ(offered, (QStringList{"", "TECH"}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("MSFT", 0) && quote->IsSubscribed("AAPL", 0); }, kTestWaitMs));
    EXPECT_EQ(ticker.GroupName(), "TECH");
    EXPECT_EQ(ticker.FrameTitle(), "L1 Ticker--TECH");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendGenerated(20);
            const QString symbol = grid.GetItemText(1, 0);
            return symbol == "MSFT" || symbol == "AAPL";
        },
        kTestWaitMs))
        << "the list's quotes reach the tape";
}

} // namespace
