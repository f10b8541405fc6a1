// The account picker chooses on the press of a row and closes at once, while the button
// is still down: the press starts the grid's drag-scroll timer, and the picker is gone
// before the timer's turn and the release come. From every screen that opens it, under
// the address checker a tick that reached the destroyed grid would fail the run.
#include "client/backoffice/allocation/frmAdmTradeCombination.h"
#include "client/backoffice/allocation/viewAdmTradeCombination.h"
#include "client/backoffice/history/HistoryReportView.h"
#include "client/backoffice/links/frmAcct_Access.h"
#include "client/backoffice/links/viewAcct_Access.h"
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/positions/dlgAdmPositionEdit.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

// A named namespace: the test files of a unity batch share one translation unit.
namespace pickerpresstest {

class PickerPress : public SeedLogonFixture
{
protected:
    // The view of a single screen, opened by its menu command.
    template <class V>
    static V* OpenView(int command, const char* frameClass)
    {
        theApp.OnCommand(command);
        ScreenFrame* frame = theApp.Screens()->Single(*FindScreenByClass(frameClass));
        EXPECT_NE(frame, nullptr) << frameClass;
        return frame ? dynamic_cast<V*>(frame->View()) : nullptr;
    }
};

// ALC01 (1001) is the demo firm's first account.
TEST_F(PickerPress, HoldingTheButtonOnARowChoosesItAndTheClosedPickerGetsNoTick)
{
    LogOn("ann", "ann1");
    ASSERT_TRUE(QTest::qWaitFor([] { return FindAccount(1001) != nullptr; }, kTestWaitMs));
    FakeControlTimers timers;

    auto* history = OpenView<HistoryReportView>(33296, "frmHisTrades");
    ASSERT_NE(history, nullptr);
    theApp.OnCommand(32796);
    frmAcct_Access* links = frmAcct_Access::Open();
    ASSERT_NE(links, nullptr);
    theApp.OnCommand(33307);
    auto* combination =
        dynamic_cast<frmAdmTradeCombination*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmTradeCombination")));
    ASSERT_NE(combination, nullptr);
    dlgAdmPositionEdit positionEdit(itemPosition(), theApp.MainFrame());

    const struct
    {
        const char* name;
        QWidget* host;
        std::function<void()> pick; // opens the picker and takes what it gives
        QLineEdit* account;         // where the chosen account shows
    } cases[] = {
        {"a history screen", history, [&] { history->OnSelectAccount(); }, history->AccountEdit()},
        {"Account Link", &links->View(), [&] { links->View().OnPickAccount(); }, links->View().AccountEdit()},
        {"Position Edit", &positionEdit, [&] { positionEdit.OnSelectAccount(); },
         positionEdit.findChild<QLineEdit*>(QStringLiteral("1150"))},
        {"Trade Combination", combination->Combination(), [&] { combination->Combination()->OnSelectAccount(); },
         combination->Combination()->findChild<QLineEdit*>(QStringLiteral("1546"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.account, nullptr);
        c.account->clear();
        bool pressed = false;
        WhenDialogShown<dlgSelectAccount>([&](dlgSelectAccount& picker) {
            CGridCtrl& grid = *picker.Grid();
            for (int row = 1; row < grid.GetRowCount(); ++row) {
                QRect cell;
                if (grid.GetItemText(row, dlgSelectList::kColName) == QLatin1String("ALC01") &&
                    grid.GetCellRect(row, dlgSelectList::kColName, cell)) {
                    pressed = true;
                    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell.center());
                    break;
                }
            }
            // Without the row the picker would wait: the case fails below.
            if (!pressed)
                picker.reject();
        });
        c.pick();
        ASSERT_TRUE(pressed);
        // The picker chose on the press and is gone; the button is still down while the
        // drag-scroll timer's turn comes, then it is released over the screen.
        timers.AdvanceMs(kAutoScrollIntervalMs * 4);
        QTest::mouseRelease(c.host, Qt::LeftButton, {}, c.host->rect().center());
        EXPECT_EQ(c.account->text(), QStringLiteral("ALC01"));
    }
}

} // namespace pickerpresstest
