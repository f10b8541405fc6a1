// The program's start-up up to the login dialog on screen, beside a bare Qt main
// window with a bare dialog shown the same way; and the logon from OK to the main
// window ready, against the test servers in the same process. Offscreen platform.
#include "bench/Comparison.h"
#include "bench/ShippedSettings.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/DlgLogin.h"
#include "core/IUserNotify.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Shows without blocking, unlike QDialog::exec(), then handles the events already pending, so a
// timed caller also pays for what showing the widget has queued.
void ShowAndSettle(QWidget& widget)
{
    widget.show();
    QCoreApplication::processEvents();
}

void StartupToLoginDialog(benchmark::State& state)
{
    // Made before InitInstance runs, since its constructor sets VARENTA_HOME, and kept for the
    // whole loop because its temporary directory is deleted with it.
    bench::ShippedProgramDir dir;
    // The dialog is only shown and nobody logs on, so control comes straight back to InitInstance.
    theApp.loginRunner = [](DlgLogin& dialog) { ShowAndSettle(dialog); };
    for (auto _ : state) {
        if (!theApp.InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        // The shutdown and the events it leaves pending stay out of the figure, and the next
        // start-up follows a finished exit.
        state.PauseTiming();
        theApp.ExitInstance();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BareMainWindowAndDialog(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QMdiArea(&window));
        window.resize(1024, 720);
        ShowAndSettle(window);
        QDialog dialog(&window);
        ShowAndSettle(dialog);
        state.PauseTiming();
        dialog.close();
        window.close();
        state.ResumeTiming();
    }
}

// The firm, user and password here must match what LogonToMainWindow types into the dialog.
testserver::Seed DemoSeed()
{
    testserver::Seed seed;
    std::string error;
    testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1 Alice Archer\n", seed, error);
    return seed;
}

// The clock is stopped for the whole iteration except inside loginRunner, from just before the
// click on OK until the wait and the last events are done.
void LogonToMainWindow(benchmark::State& state)
{
    testserver::OrderTestServer order(DemoSeed());
    testserver::QuoteTestServer quote(DemoSeed());
    if (!order.Listen() || !quote.Listen()) {
        state.SkipWithError("the test servers cannot listen");
        return;
    }
    order.SetQuoteServerPort(quote.Port());
    bench::ShippedProgramDir dir(QStringLiteral("127.0.0.1|%1|0|127.0.0.1|%2").arg(order.Port()).arg(quote.Port()));
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        theApp.loginRunner = [&state, &ok](DlgLogin& dialog) {
            ShowAndSettle(dialog);
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            state.ResumeTiming();
            dialog.okButton->click();
            // Waiting this way keeps the event loop turning; after 10 seconds without a logon it
            // yields false, which is checked once the program has exited.
            ok = QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, 10000);
            QCoreApplication::processEvents();
            state.PauseTiming();
        };
        const bool started = theApp.InitInstance();
        theApp.ExitInstance();
        QCoreApplication::processEvents();
        // The clock must be running again before the next iteration pauses it, also when
        // InitInstance failed without reaching loginRunner.
        state.ResumeTiming();
        if (!started || !ok) {
            state.SkipWithError("the logon did not finish");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Compare({"startup/to_login_dialog", "start-up", "", {}}, {"CClientApp::InitInstance to DlgLogin shown", StartupToLoginDialog},
                   {{"bare QMainWindow + QMdiArea + QDialog shown", BareMainWindowAndDialog}},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(30); });
    bench::Compare({"logon/to_main_window", "logon", "", {}}, {"OK to logon finished (test servers)", LogonToMainWindow}, {},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(20); });
    return bench::RunAll(argc, argv);
}
