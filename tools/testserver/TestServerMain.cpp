// varenta-testserver: the test order server and quote server on loopback ports, for
// trying the client without the firm's servers.
//
//   varenta-testserver [seed-file] [--order-port N] [--quote-port N] [--settings DIR]
//                      [--quote-rate N] [--quote-symbols SYM,SYM,...]
//                      [--quote-mix L1,PRINTS,DEPTH] [--quote-symbol-count N]
//                      [--update-folder DIR [--update-port N]] [--sample-orders N]
//                      [--ftp-port N]
//
// The quote server streams a made-up market for what the client subscribes: N
// messages a second in all (default 20; 0 sends nothing unasked), for every
// subscribed symbol or only for the symbols listed. With --quote-mix the messages are
// drawn in those parts from level 1, prints and depth, and with --quote-symbol-count
// they also go to N made-up symbols (Q0001, ...) whether subscribed or not: a busy
// feed (for example --quote-rate 1000000 --quote-mix 60,20,20 --quote-symbol-count
// 5000). It also serves demonstration
// reference data: fundamentals and an option chain of DEMO, top lists, news stories
// and 52-week high/low events, each when the client subscribes to it.
//
// With --sample-orders the first account of the first download of orders, trades or
// positions gets N made-up orders, executions and positions, which the server keeps as
// its own from then on (every download of that account carries them, and cancels and
// changes find them), so the managers fill in batches; each history query gets N
// made-up records.
//
// With --update-folder it also runs the update server: plain HTTP on loopback, serving
// the files of DIR to the demo update login (Basic authentication), and prints the
// values of the settings section UPDATE that point the client at it.
//
// It also runs a loopback ftp server (anonymous logins) serving the demo symbol list
// res/demo-symbol-list.txt at the address the order-audit dialog proposes, and prints
// the host to put into the audit settings' LISTHOST.
//
// The password scrambler's rule is the installation's: it is read from the settings
// file QelConfig.xml of DIR (by default the one the program ships with).
#include "core/DBHelper.h"
#include "net/codec/CEncrypt.h"
#include "net/codec/PkgBlock.h"
#include "tools/testserver/DemoDay.h"
#include "tools/testserver/FtpTestServer.h"
#include "tools/testserver/HttpTestServer.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [seed-file] [--order-port N] [--quote-port N] [--settings DIR]\n"
                 "          [--quote-rate N] [--quote-symbols SYM,SYM,...] [--quote-mix L1,PRINTS,DEPTH]\n"
                 "          [--quote-symbol-count N] [--update-folder DIR [--update-port N]]\n"
                 "          [--sample-orders N] [--ftp-port N]\n"
                 "  --quote-rate N      quote messages a second over the subscribed symbols (default 20, 0 = none)\n"
                 "  --quote-symbols L   stream only these symbols (comma-separated; default: every subscribed one)\n"
                 "  --quote-mix A,B,C   parts of level 1, prints and depth in the stream (default: each\n"
                 "                      subscription's own kind in turn)\n"
                 "  --quote-symbol-count N  also stream N made-up symbols, subscribed or not (needs --quote-mix)\n"
                 "  --update-folder DIR serve DIR as the update folder (HTTP on loopback)\n"
                 "  --sample-orders N   N made-up orders, executions and positions of the first account downloaded,\n"
                 "                      and N records in each history query\n"
                 "  --ftp-port N        the symbol-list ftp server's port (default: any free one)\n",
                 program);
    return 2;
}

std::vector<std::string> SplitSymbols(const std::string& list)
{
    std::vector<std::string> symbols;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start)
            symbols.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return symbols;
}

// "L1,PRINTS,DEPTH": three parts, none negative, not all 0.
bool ParseMix(const std::string& text, testserver::QuoteTestServer::StreamMix& mix)
{
    const std::vector<std::string> parts = SplitSymbols(text);
    if (parts.size() != 3)
        return false;
    int values[3];
    for (size_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        const long value = std::strtol(parts[i].c_str(), &end, 10);
        if (end == parts[i].c_str() || *end != '\0' || value < 0 || value > 1000)
            return false;
        values[i] = static_cast<int>(value);
    }
    mix.level1 = values[0];
    mix.prints = values[1];
    mix.depth = values[2];
    return mix.Set();
}

// The demo update folder's login; the update server turns every other one away.
constexpr const char* kUpdateUser = "demo";
constexpr const char* kUpdatePassword = "demoupdate1";
// Where the order-audit dialog looks for the symbol list on the host it is given.
constexpr const char* kSymbolListPath = "/symboldirectory/allotcbb_otherotc.txt";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string seedPath = VARENTA_DEMO_SEED;
    std::string settingsDir = VARENTA_SETTINGS_DIR;
    int orderPort = 0;
    int quotePort = 0;
    int quoteRate = 20;
    std::vector<std::string> quoteSymbols;
    testserver::QuoteTestServer::StreamMix mix;
    bool mixValid = true;
    std::string updateFolder;
    int updatePort = 0;
    int sampleOrders = 0;
    int ftpPort = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--order-port" || arg == "--quote-port") && i + 1 < argc)
            (arg == "--order-port" ? orderPort : quotePort) = std::atoi(argv[++i]);
        else if (arg == "--quote-rate" && i + 1 < argc)
            quoteRate = std::atoi(argv[++i]);
        else if (arg == "--quote-symbols" && i + 1 < argc)
            quoteSymbols = SplitSymbols(argv[++i]);
        else if (arg == "--quote-mix" && i + 1 < argc)
            mixValid = ParseMix(argv[++i], mix);
        else if (arg == "--quote-symbol-count" && i + 1 < argc)
            mix.extraSymbols = std::atoi(argv[++i]);
        else if (arg == "--update-folder" && i + 1 < argc)
            updateFolder = argv[++i];
        else if (arg == "--update-port" && i + 1 < argc)
            updatePort = std::atoi(argv[++i]);
        else if (arg == "--sample-orders" && i + 1 < argc)
            sampleOrders = std::atoi(argv[++i]);
        else if (arg == "--ftp-port" && i + 1 < argc)
            ftpPort = std::atoi(argv[++i]);
        else if (arg == "--settings" && i + 1 < argc)
            settingsDir = std::string(argv[++i]) + "/";
        else if (!arg.empty() && arg[0] != '-')
            seedPath = arg;
        else
            return Usage(argv[0]);
    }
    if (!mixValid || mix.extraSymbols < 0 || mix.extraSymbols > 99999 || (mix.extraSymbols > 0 && !mix.Set()))
        return Usage(argv[0]);
    if (orderPort < 0 || orderPort > 0xFFFF || quotePort < 0 || quotePort > 0xFFFF || quoteRate < 0
        || updatePort < 0 || updatePort > 0xFFFF || sampleOrders < 0 || sampleOrders > 100000 || ftpPort < 0
        || ftpPort > 0xFFFF)
        return Usage(argv[0]);

    testserver::Seed seed;
    std::string error;
    if (!testserver::LoadSeedFile(seedPath, seed, error)) {
        std::fprintf(stderr, "%s: %s\n", seedPath.c_str(), error.c_str());
        return 1;
    }
    if (DBHelper::GetInstance().Open(settingsDir) != 1 || !CEncrypt::LoadRule()) {
        std::fprintf(stderr, "%sQelConfig.xml: no usable Scrambler section\n", settingsDir.c_str());
        return 1;
    }
    InitPkgBlockPool(400);
    testserver::QuoteTestServer quote(seed);
    testserver::OrderTestServer order(seed);
    if (!quote.Listen(static_cast<uint16_t>(quotePort)) || !order.Listen(static_cast<uint16_t>(orderPort))) {
        std::fprintf(stderr, "cannot listen on the ports asked for\n");
        return 1;
    }
    order.SetQuoteServerPort(quote.Port());
    order.SetMarketPrices(&quote.Prices());
    quote.SetUsers([&order](const std::string& login) { return order.OpenUser(login).has_value(); });
    const auto samples = static_cast<uint32_t>(sampleOrders);
    order.SetSampleDownload(samples, samples, samples);
    order.History().SetSampleHistory(samples);
    quote.SetStreamMix(mix);
    quote.SetLog([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    quote.StartStream(quoteRate, quoteSymbols);
    // Resting demo orders fill once the streamed market reaches them.
    QTimer fills;
    QObject::connect(&fills, &QTimer::timeout, [&order] { order.Flow().FillMarketable(); });
    fills.start(500);
    // The demo data of today, around DEMO's price in the stream.
    quote.Reference() = testserver::DemoReferenceData(std::time(nullptr), quote.Prices().Inside("DEMO").last);
    quote.SetTimeSaleSymbols({"DEMO", "IBM", "MSFT", "AAPL", "SPY"});
    quote.SetDemoBookSymbols({"DEMO", "IBM", "MSFT", "AAPL", "SPY"});
    // The shipped first market-watch list shows a new issue (no previous close).
    quote.SetNewIssues({"NOVA"});
    testserver::StartDemoDay(order.Flow(), seed);

    testpeer::HttpTestServer update;
    if (!updateFolder.empty()) {
        update.ServeFolder(QString::fromStdString(updateFolder));
        update.RequireBasicAuth(kUpdateUser, kUpdatePassword);
        if (!update.listen(QHostAddress::LocalHost, static_cast<uint16_t>(updatePort))) {
            std::fprintf(stderr, "cannot listen on the update port asked for\n");
            return 1;
        }
    }

    QFile symbolList(QStringLiteral(VARENTA_DEMO_SYMBOL_LIST));
    if (!symbolList.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", VARENTA_DEMO_SYMBOL_LIST, symbolList.errorString().toUtf8().constData());
        return 1;
    }
    testpeer::FtpTestServer ftp;
    ftp.SetFile(kSymbolListPath, symbolList.readAll());
    if (!ftp.Listen(static_cast<uint16_t>(ftpPort))) {
        std::fprintf(stderr, "cannot listen on the ftp port asked for\n");
        return 1;
    }

    std::printf("Varenta test servers of firm %s (seed %s)\n", seed.firm.c_str(), seedPath.c_str());
    std::printf("order server: 127.0.0.1:%u\n", order.Port());
    std::printf("quote server: 127.0.0.1:%u\n", quote.Port());
    std::printf("server line (SERVERS): 127.0.0.1|%u|0|127.0.0.1|%u\n", order.Port(), quote.Port());
    std::printf("quote stream: %d messages a second for %s\n", quoteRate,
                quoteSymbols.empty() ? "every subscribed symbol" : "the symbols listed");
    if (mix.Set())
        std::printf("quote mix: level 1 %d, prints %d, depth %d; %d made-up symbols\n", mix.level1, mix.prints,
                    mix.depth, mix.extraSymbols);
    if (!updateFolder.empty()) {
        std::printf("update server: http://127.0.0.1:%u/ serving %s\n", update.Port(), updateFolder.c_str());
        std::printf("update domain (UPDATE DOMAIN): 127.0.0.1:%u/\n", update.Port());
        std::printf("update login (UPDATE LOGIN, PASSWORD): %s %s\n", kUpdateUser, kUpdatePassword);
    }
    std::printf("ftp server: 127.0.0.1:%u serving ftp://127.0.0.1:%u%s\n", ftp.Port(), ftp.Port(), kSymbolListPath);
    std::printf("symbol list host (LISTHOST): 127.0.0.1:%u\n", ftp.Port());
    for (const testserver::SeedUser& user : seed.users)
        std::printf("user %s, password %s, %s\n", user.login.c_str(), user.password.c_str(), user.role.c_str());
    std::fflush(stdout);
    return app.exec();
}
