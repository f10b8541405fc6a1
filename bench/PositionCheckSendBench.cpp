// Position Check's Delete sent through a connected order connection: ann (an
// administrator) logged on against the order test server (on the program's thread) with
// 100,000 made-up positions of the first account, Compare on a clearing file of one line
// that matches none (every position own-only), every row selected and Delete confirmed.
//
//   delete_sent - the command's own turn (the call, in ms of the clock and of the
//                 thread's CPU), then the longest turn of the event loop and the thread's
//                 CPU until the list is empty and every request was handed to the
//                 connection and its queue is empty. The server answers on the same
//                 thread, so its work and the answers' are in the second figures. The
//                 aim: no turn over 500 ms. Run it beside the same bench built from the
//                 code before.
#include "bench/Comparison.h"
#include "bench/ProgramDesk.h"
#include "bench/TurnWatch.h"
#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "client/backoffice/reconcile/dlgPositionCheck.h"
#include "client/managers/grids/BatchedCommand.h"
#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <fstream>

namespace {

constexpr uint32_t kPositions = 100000;

// Confirms every question, as the user who asked for the Delete does.
class Confirming : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string&, const std::string&, PromptButtons) override { return PromptAnswer::Ok; }
};

void DeleteSentOurs(benchmark::State& state)
{
    bench::ProgramDesk desk;
    desk.SetUser(QStringLiteral("ann"), QStringLiteral("ann1"));
    desk.SetSamples(0, kPositions);
    if (!desk.Start() ||
        !bench::Spin([] { return g_OrderServer.IsDownloadComplete() && GetPositionCount() >= int(kPositions); },
                     120000)) {
        state.SkipWithError("the logon did not complete");
        return;
    }
    static Confirming confirming;
    SetUserNotify(&confirming);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("one-line.txt"));
    std::ofstream(file.toStdString(), std::ios::binary) << "NOBODY,NONE,,2,1,1\r\n";
    bench::TurnWatch watch;
    bench::TurnFigures figures;
    bench::CallTurn command;
    int rows = 0;
    for (auto _ : state) {
        dlgPositionCheck dialog;
        dialog.resize(1200, 700);
        dialog.show();
        dialog.SourceBox()->setCurrentText(QStringLiteral("North"));
        dialog.pickOpenFile = [file](const QString&, const QString&) { return file; };
        dialog.OnCompare();
        const QPushButton* compare = dialog.findChild<QPushButton*>(QStringLiteral("1832"));
        CGridCtrl& list = *dialog.OwnOnlyGrid()->Grid();
        bench::Spin([&] { return (!compare || compare->isEnabled()) && list.GetRowCount() > 1; }, 60000);
        rows = list.GetRowCount() - 1;
        if (rows < int(kPositions)) {
            state.SkipWithError("unexpected own-only list");
            return;
        }
        list.SetSelectedRange(1, 0, rows, list.GetColumnCount() - 1);
        QApplication::processEvents();

        watch.Start();
        command.Time([&] { dialog.OnDelete(); });
        const bool sent = bench::Spin(
            [&] {
                return list.GetRowCount() == 1 && OrderRequestBatches().Waiting() == 0 &&
                       g_OrderServer.GetQueueCount() == 0;
            },
            120000);
        figures.Add(watch);
        if (!sent) {
            state.SkipWithError("the requests were not handed on");
            return;
        }
    }
    figures.Write(state);
    state.counters["rows"] = rows;
    command.Write(state, "command_turn");
    bench::SetUnits(state, rows);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Compare({"poscheck/delete_sent:100000_rows", "delete", "row",
                    {"command_turn_ms", "command_turn_cpu_ms", "longest_turn_ms", "cpu_s"}},
                   {"every own-only row of 100,000 deleted, the requests sent through the order connection",
                    DeleteSentOurs},
                   {}, [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(1); });
    return bench::RunAll(argc, argv);
}
