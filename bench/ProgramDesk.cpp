/*
 * Runs the client application in-process against local test servers. Start builds the order server
 * on the calling thread and the quote server on m_serverThread, puts both ports into the settings
 * file, then lets theApp start with a scripted login. Stop takes the same parts down and also runs
 * from the destructor.
 */
#include "bench/ProgramDesk.h"

#include "client/shell/CClientApp.h"
#include "client/shell/DlgLogin.h"
#include "core/ClientConfig.h"
#include "records/RouteCfg.h"
#include "records/itemAcctLink.h"
#include "tools/testserver/SeedFile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace bench {

ProgramDesk::ProgramDesk() = default;

ProgramDesk::~ProgramDesk()
{
    Stop();
}

bool ProgramDesk::Start(const std::map<QByteArray, QByteArray>& edits)
{
    testserver::Seed seed;
    std::string error;
    if (!testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error))
        return false;
    m_order = std::make_unique<testserver::OrderTestServer>(seed);
    m_order->SetSampleDownload(m_sampleOrders, 0, m_samplePositions);
    m_serverThread.start();
    m_context.moveToThread(&m_serverThread);
    // Set as soon as the thread runs, so Stop still joins it and drops both servers when a later
    // step of Start fails.
    m_started = true;
    bool listening = false;
    // The call blocks until the work is done, which is why the lambda may use these locals by
    // reference. m_context must already have moved to the running thread, since a blocking call to
    // the caller's own thread deadlocks.
    OnServerThread([&] {
        m_quote = std::make_unique<testserver::QuoteTestServer>(seed);
        listening = m_quote->Listen();
        m_quotePort = m_quote->Port();
    });
    if (!listening || !m_order->Listen())
        return false;
    m_order->SetQuoteServerPort(m_quotePort);
    if (!WriteProgramDirectory(edits))
        return false;

    bool loggedOn = false;
    theApp.loginRunner = [this, &loggedOn](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText(m_login);
        dialog.passwordEdit->setText(m_password);
        dialog.okButton->click();
        loggedOn = Spin([] { return theApp.IsLoggedOn() == 1; }, 10000);
    };
    if (!theApp.InitInstance() || !loggedOn)
        return false;
    return Spin(
        [] {
            ClientConfig& config = GetClientConfig();
            return !GetOwnLinkChoices().entries.empty() && config.GetRouteCfg(0).IsLoaded() &&
                   config.GetRouteCfg(1).IsLoaded();
        },
        10000);
}

void ProgramDesk::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    theApp.ExitInstance();
    QCoreApplication::processEvents();
    // The quote server is destroyed on the thread that created it, so this must come before quit()
    // ends the event loop that runs the call.
    OnServerThread([this] { m_quote.reset(); });
    m_serverThread.quit();
    m_serverThread.wait();
    m_order.reset();
}

bool ProgramDesk::WriteProgramDirectory(const std::map<QByteArray, QByteArray>& edits)
{
    QFile in(QStringLiteral(VARENTA_SHIPPED_SETTINGS));
    if (!m_dir.isValid() || !in.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = in.readAll();
    std::map<QByteArray, QByteArray> all = edits;
    all["<SERVERS>\n        <content></content>"] = "<SERVERS>\n        <content>127.0.0.1|" +
                                                    QByteArray::number(m_order->Port()) + "|0|127.0.0.1|" +
                                                    QByteArray::number(m_quotePort) + "</content>";
    // Edits apply in key order, each to the text the earlier ones left.
    for (const auto& [from, to] : all) {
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

} // namespace bench
