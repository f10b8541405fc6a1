// A trader's logon whose download holds N orders of his own, and as many executions and
// positions: alice of the demo firm against the test servers run as a program of their
// own with --sample-orders N (as tools/run.sh runs them), no screen open. The program
// starts, logs on from the login dialog and waits until the download is complete and
// the chart library holds the trader's N orders; then it exits and does the same again
// in the same process: the second logon, which must cost what the first did.
//
// Counters per logon (first_, second_): the CPU seconds of the program's thread (the
// servers run in their own process) and the longest turn of its event loop in ms. The
// aims: each within 1 s of CPU, N = 100,000 within 12 times N = 10,000, no turn longer
// than 500 ms. Run it on one core beside the same bench built from the code before.
#include "bench/Comparison.h"
#include "bench/ShippedSettings.h"
#include "bench/TurnWatch.h"
#include "client/shell/CClientApp.h"
#include "client/shell/DlgLogin.h"
#include "net/order/CSocketOrderServer.h"
#include "platform/chart/ChartStandIn.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <memory>
#include <string>

namespace {

// The test servers as a program, serving N made-up orders, executions and positions.
class ServerProgram
{
public:
    explicit ServerProgram(int samples)
    {
        m_process.setProgram(QStringLiteral(VARENTA_TESTSERVER_PROGRAM));
        m_process.setArguments({QStringLiteral(VARENTA_DEMO_SEED), QStringLiteral("--settings"),
                                QStringLiteral(VARENTA_RES_DIR), QStringLiteral("--quote-rate"), QStringLiteral("0"),
                                QStringLiteral("--sample-orders"), QString::number(samples)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        const QByteArray marker = "server line (SERVERS): ";
        QByteArray seen;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && m_process.waitForReadyRead(1000);) {
            seen += m_process.readAllStandardOutput();
            const qsizetype at = seen.indexOf(marker);
            const qsizetype end = at < 0 ? -1 : seen.indexOf('\n', at);
            if (end > at) {
                m_line = QString::fromLatin1(seen.mid(at + marker.size(), end - at - marker.size())).trimmed();
                break;
            }
        }
    }
    ~ServerProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The server line of the settings; empty when the servers did not start.
    const QString& Line() const { return m_line; }

private:
    QProcess m_process;
    QString m_line;
};

struct Logon
{
    bench::TurnFigures figures;
    bool done = false;
};

// Starts the program, logs on as alice and waits for the whole download.
Logon RunLogon(size_t orders)
{
    Logon result;
    theApp.loginRunner = [&](DlgLogin& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        dialog.firmEdit->setText(QStringLiteral("DEMO"));
        dialog.userEdit->setText(QStringLiteral("alice"));
        dialog.passwordEdit->setText(QStringLiteral("alice1"));
        bench::TurnWatch watch;
        watch.Start();
        dialog.okButton->click();
        const auto complete = [orders] {
            return theApp.IsLoggedOn() == 1 && g_OrderServer.IsDownloadComplete() &&
                   ChartStandIn::GetInstance().Orders().size() >= orders;
        };
        for (QDeadlineTimer deadline(300000); !complete() && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        result.figures.Add(watch);
        result.done = complete() && g_OrderServer.IsOpen();
    };
    const bool started = theApp.InitInstance();
    theApp.ExitInstance();
    QCoreApplication::processEvents();
    result.done = result.done && started;
    return result;
}

void LogonTwice(benchmark::State& state)
{
    const auto orders = static_cast<size_t>(state.range(0));
    ServerProgram servers(static_cast<int>(orders));
    if (servers.Line().isEmpty()) {
        state.SkipWithError("the test servers did not start");
        return;
    }
    bench::ShippedProgramDir dir(servers.Line());
    for (auto _ : state) {
        const Logon first = RunLogon(orders);
        const Logon second = RunLogon(orders);
        if (!first.done || !second.done) {
            state.SkipWithError(first.done ? "the second logon did not complete" : "the first logon did not complete");
            return;
        }
        first.figures.Write(state, "first_");
        second.figures.Write(state, "second_");
    }
    bench::SetUnits(state, double(orders));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int orders : {10000, 100000})
        bench::Compare({"logon/download:" + std::to_string(orders) + "_own_orders", "two logons", "order",
                        {"first_cpu_s", "first_longest_turn_ms", "first_longest_turn_cpu_ms", "second_cpu_s",
                         "second_longest_turn_ms", "second_longest_turn_cpu_ms"}},
                       {"two logons of alice, each to the whole download", LogonTwice}, {},
                       [orders](benchmark::internal::Benchmark* b) {
                           b->Arg(orders)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    return bench::RunAll(argc, argv);
}
