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
#include "bench/ProgramDesk.h"
#include "client/Screens.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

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

using bench::Spin;

// The program, the two test servers and the windows, set up once for both cases.
class Desk
{
public:
    bool Start()
    {
        // Listed and OTC default orders for alice's first account, and room for the windows.
        if (!m_program.Start({{"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
                              {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>500,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
                              {"<TradingWindow>0</TradingWindow>", "<TradingWindow>10</TradingWindow>"}}))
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
        m_program.Stop();
    }

    void SetStream(int rate)
    {
        std::vector<std::string> symbols;
        for (int i = 0; i < kWindows; ++i)
            symbols.push_back(Symbol(i));
        m_program.OnServerThread([this, rate, symbols] { m_program.Quote().StartStream(rate, symbols); });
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

    size_t NewOrders()
    {
        const std::vector<testpeer::PeerPacket>& packets = m_program.Order().Peer().Packets();
        for (; m_scanned < packets.size(); ++m_scanned)
            if (packets[m_scanned].Code() == 1020 && packets[m_scanned].Body().U8() == 3)
                ++m_newOrders;
        return m_newOrders;
    }

    bench::ProgramDesk m_program;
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
