// A hot key to the new-order packet: the program logged on against the test servers
// with 10 trading windows open, each on its own symbol; the key bound to
// "PRICE=ASK;SHARE=100;BUY" is pressed in one of them (in turn) and the time runs from
// the key press to the new-order request (1020, sub-code 3) read by the order test
// server from its socket (the acceptance that follows is awaited outside the timing).
//
// Cases, on the same windows in the same run:
//   ours   - while the quote test server streams 20,000 generated messages a second over
//            the windows' subscriptions (level 1 of the 10 symbols);
//   base1  - the same key with the stream stopped (the quiet market).
// The aim: the streamed time at most 1.5 times the quiet time.
//
// The quote test server runs on a thread of its own, as a real server is another
// process; the order test server shares the program's thread, so its reading of the
// request waits for the program's event loop like the program's own work does.
// VARENTA_HK_RATE changes the stream's rate.
#include "bench/Comparison.h"
#include "client/Screens.h"
#include "client/shell/CClientApp.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"
#include "records/RouteCfg.h"
#include "records/itemAcctLink.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "tools/testserver/SeedFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 10;

int StreamRate()
{
    const char* text = std::getenv("VARENTA_HK_RATE");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 20000;
}

std::string Symbol(int i)
{
    return "HK" + std::to_string(i);
}

// Runs the event loop until `done` holds or `ms` passed; false on time-out.
template <class Done>
bool Spin(Done done, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The program, the two test servers and the windows, set up once for both cases.
class Desk
{
public:
    bool Start()
    {
        testserver::Seed seed;
        std::string error;
        if (!testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error))
            return false;
        m_order = std::make_unique<testserver::OrderTestServer>(seed);
        m_serverThread.start();
        m_context.moveToThread(&m_serverThread);
        bool listening = false;
        OnServerThread([&] {
            m_quote = std::make_unique<testserver::QuoteTestServer>(seed);
            listening = m_quote->Listen();
            m_quotePort = m_quote->Port();
        });
        if (!listening || !m_order->Listen())
            return false;
        m_order->SetQuoteServerPort(m_quotePort);
        if (!WriteProgramDirectory())
            return false;

        bool loggedOn = false;
        theApp.loginRunner = [&loggedOn](DlgLogin& dialog) {
            dialog.firmEdit->setText("DEMO");
            dialog.userEdit->setText("alice");
            dialog.passwordEdit->setText("alice1");
            dialog.okButton->click();
            loggedOn = Spin([] { return theApp.IsLoggedOn() == 1; }, 10000);
        };
        if (!theApp.InitInstance() || !loggedOn)
            return false;
        if (!Spin(
                [] {
                    ClientConfig& config = GetClientConfig();
                    return !GetOwnLinkChoices().entries.empty() && config.GetRouteCfg(0).IsLoaded() &&
                           config.GetRouteCfg(1).IsLoaded();
                },
                10000))
            return false;

        for (int i = 0; i < kWindows; ++i) {
            theApp.OnCommand(32778);
            QCoreApplication::processEvents();
            auto* frame = dynamic_cast<frmTrade*>(theApp.Screens()->Active());
            if (!frame)
                return false;
            auto& form = dynamic_cast<TradeWnd&>(frame->GetTradeWnd());
            auto* box = form.ControlAs<QComboBox>(tradewnd::kSymbolBox);
            box->lineEdit()->setText(QString::fromStdString(Symbol(i)));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            m_forms.push_back(&form);
        }
        HotkeyTranslation& table = GetClientConfig().hotkeys;
        table.Rows().fill(HotkeyEntry{});
        table.Rows()[0] = {"Buy Ask", "F2", "PRICE=ASK;SHARE=100;BUY", 0};
        table.SetOn(true);
        table.RebuildKeyMap();

        // A first stretch of the stream gives every window its quote.
        SetStream(StreamRate());
        return Spin(
            [this] {
                for (TradeWnd* form : m_forms)
                    if (form->GetQuotePrice(2) <= 0)
                        return false;
                return true;
            },
            10000);
    }

    void Stop()
    {
        SetStream(0);
        theApp.ExitInstance();
        QCoreApplication::processEvents();
        OnServerThread([this] { m_quote.reset(); });
        m_serverThread.quit();
        m_serverThread.wait();
        m_order.reset();
    }

    void SetStream(int rate)
    {
        std::vector<std::string> symbols;
        for (int i = 0; i < kWindows; ++i)
            symbols.push_back(Symbol(i));
        OnServerThread([this, rate, symbols] { m_quote->StartStream(rate, symbols); });
    }

    // Lets the program read what the stream sent before it stopped.
    void Settle() { Spin([] { return false; }, 500); }

    // One key press in a window up to the new-order request on the order server's
    // socket; false when no request came.
    bool PressBuyKey(int window)
    {
        TradeWnd& form = Form(window);
        const size_t before = NewOrders();
        m_lastOrder = form.LastOrder().orderid;
        QTest::keyPress(form.Control(tradewnd::kSymbolBox), Qt::Key_F2);
        if (Spin([&] { return NewOrders() > before; }, 5000))
            return true;
        std::fprintf(stderr, "no order from %s; the status line says: %s\n", form.QuoteSymbol().toUtf8().constData(),
                     form.StatusLine()->Text().toUtf8().constData());
        return false;
    }

    // The key's release and the acceptance, before the next key.
    void Settle(int window)
    {
        TradeWnd& form = Form(window);
        QTest::keyRelease(form.Control(tradewnd::kSymbolBox), Qt::Key_F2);
        Spin([&] { return form.LastOrder().orderid != m_lastOrder && form.LastOrder().orderid != 0; }, 5000);
    }

private:
    TradeWnd& Form(int window) { return *m_forms[static_cast<size_t>(window % kWindows)]; }

    template <class Work>
    void OnServerThread(Work work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    size_t NewOrders()
    {
        const std::vector<testpeer::PeerPacket>& packets = m_order->Peer().Packets();
        for (; m_scanned < packets.size(); ++m_scanned)
            if (packets[m_scanned].Code() == 1020 && packets[m_scanned].Body().U8() == 3)
                ++m_newOrders;
        return m_newOrders;
    }

    // The shipped settings naming the test servers, with listed and OTC default orders
    // for alice's first account.
    bool WriteProgramDirectory()
    {
        QFile in(QStringLiteral(VARENTA_SHIPPED_SETTINGS));
        if (!m_dir.isValid() || !in.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = in.readAll();
        const std::map<QByteArray, QByteArray> edits = {
            {"<SERVERS>\n        <content></content>",
             "<SERVERS>\n        <content>127.0.0.1|" + QByteArray::number(m_order->Port()) + "|0|127.0.0.1|" +
                 QByteArray::number(m_quotePort) + "</content>"},
            {"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
            {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
            {"<TradingWindow>0</TradingWindow>", "<TradingWindow>10</TradingWindow>"}};
        for (const auto& [from, to] : edits) {
            if (!text.contains(from))
                return false;
            text.replace(from, to);
        }
        QFile out(m_dir.filePath(QStringLiteral("QelConfig.xml")));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return false;
        qputenv("VARENTA_HOME", QDir(m_dir.path()).absolutePath().toUtf8() + "/");
        return true;
    }

    QTemporaryDir m_dir;
    QThread m_serverThread;
    QObject m_context;
    std::unique_ptr<testserver::OrderTestServer> m_order;
    std::unique_ptr<testserver::QuoteTestServer> m_quote;
    uint16_t m_quotePort = 0;
    std::vector<TradeWnd*> m_forms;
    size_t m_scanned = 0;
    size_t m_newOrders = 0;
    uint32_t m_lastOrder = 0;
};

Desk* g_desk = nullptr;

void KeyToOrder(benchmark::State& state, bool streaming)
{
    g_desk->SetStream(streaming ? StreamRate() : 0);
    if (!streaming)
        g_desk->Settle();
    int window = 0;
    for (auto _ : state) {
        if (!g_desk->PressBuyKey(window)) {
            state.SkipWithError("the key sent no new-order request");
            break;
        }
        state.PauseTiming();
        g_desk->Settle(window++);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterScreens();
    Desk desk;
    if (!desk.Start()) {
        std::fprintf(stderr, "the program did not start against the test servers\n");
        return 1;
    }
    g_desk = &desk;
    bench::Compare({"hotkey/key_to_new_order/windows:10", "key", "", {}},
                   {"20,000 level-1 messages a second streaming", [](benchmark::State& state) { KeyToOrder(state, true); }},
                   {{"quiet market", [](benchmark::State& state) { KeyToOrder(state, false); }}},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->Iterations(300); });
    const int result = bench::RunAll(argc, argv);
    desk.Stop();
    return result;
}
