// Cancel All in the trader's Active Orders manager: alice logged on against the order
// test server (on the program's thread) with 100,000 made-up orders of her first account,
// two in three of them open, then the manager made and Cancel All given.
//
//   cancel_all - the command's own turn (the call, in ms of the clock and of the thread's
//                CPU), then the longest turn of the event loop and the thread's CPU until
//                every cancel was handed to the connection and its queue is empty. The
//                server answers on the same thread, so its work and the answers' are in
//                the second figures. Then, with the prefix "all_", the same until no order
//                is open any more (every cancel answered and journalled), at most 60 s:
//                the clock's seconds it took and the orders still open after it. The aim:
//                no turn over 500 ms. Run it beside the same bench built from the code
//                before.
#include "bench/Comparison.h"
#include "bench/ProgramDesk.h"
#include "bench/TurnWatch.h"
#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/orders/viewMngActiveOrders.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"

#include <QApplication>

#include <chrono>

namespace {

constexpr uint32_t kOrders = 100000;
constexpr auto kAllAnswered = std::chrono::seconds(60);

int OpenOrders()
{
    int open = 0;
    ForEachOrder([&open](itemOrder& order) { open += order.IsActive() ? 1 : 0; });
    return open;
}

void CancelAllOurs(benchmark::State& state)
{
    bench::ProgramDesk desk;
    desk.SetSamples(kOrders, 0);
    if (!desk.Start() ||
        !bench::Spin([] { return g_OrderServer.IsDownloadComplete() && GetOrderCount() >= int(kOrders); }, 120000)) {
        state.SkipWithError("the logon did not complete");
        return;
    }
    const int open = OpenOrders();
    bench::TurnWatch watch;
    bench::CallTurn command;
    bench::TurnFigures figures, all;
    double allSeconds = 0;
    int left = 0;
    for (auto _ : state) {
        viewMngActiveOrders view;
        QApplication::processEvents();
        watch.Start();
        const auto started = std::chrono::steady_clock::now();
        command.Time([&] { view.OnCommand(static_cast<int>(viewMngActiveOrders::Command::CancelAll)); });
        const bool handed = bench::Spin(
            [] { return OrderRequestBatches().Waiting() == 0 && g_OrderServer.GetQueueCount() == 0; }, 120000);
        figures.Add(watch);
        if (!handed) {
            state.SkipWithError("the cancels were not handed on");
            break;
        }
        // The answers: the open orders counted ten times a second.
        watch.Start();
        auto checked = std::chrono::steady_clock::now();
        left = OpenOrders();
        while (left > 0 && std::chrono::steady_clock::now() - started < kAllAnswered) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (std::chrono::steady_clock::now() - checked >= std::chrono::milliseconds(100)) {
                left = OpenOrders();
                checked = std::chrono::steady_clock::now();
            }
        }
        allSeconds = bench::Seconds(std::chrono::steady_clock::now() - started);
        all.Add(watch);
    }
    figures.Write(state);
    all.Write(state, "all_");
    state.counters["all_s"] = allSeconds;
    state.counters["all_open_left"] = left;
    state.counters["open_orders"] = open;
    command.Write(state, "command_turn");
    bench::SetUnits(state, open);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Compare({"activeorders/cancel_all:100000_orders", "cancel_all", "order",
                    {"command_turn_ms", "command_turn_cpu_ms", "longest_turn_ms", "cpu_s", "all_longest_turn_ms", "all_s",
                     "all_open_left"}},
                   {"Cancel All in the Active Orders manager over two in three of 100,000 orders open",
                    CancelAllOurs},
                   {}, [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(1); });
    return bench::RunAll(argc, argv);
}
