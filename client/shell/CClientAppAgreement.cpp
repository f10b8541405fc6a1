// The exchange market-data agreement check of the logon road.
#include "client/shell/AgreementCheck.h"
#include "client/shell/CClientApp.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/SystemClock.h"
#include "net/CHttpsClient.h"
#include "core/DeferredMessage.h"
#include "net/order/CSocketOrderServer.h"

#include <QDesktopServices>
#include <QUrl>

// Asks the agreement service over HTTPS whether a user still has exchange agreements to sign, and
// turns the answer into a number for the logon. QueryAgreement and CheckAgreement both go through
// RunAgreementRequest, which fills an AgreementCheck from the configuration, makes the GET with
// the injected or the built-in request and parses the reply. QueryAgreement adds nothing to that;
// CheckAgreement also tells the user, opens the first signing page, and logs the order server out
// when no usable answer came.
AgreementRequest CClientApp::DefaultAgreementRequest()
{
    // A verified HTTPS GET: the server's certificate and name are always checked.
    return [this](const std::string& host, int port, const std::string& path, std::string& answer, std::string& error) {
        // The upper bound matters because SetPort gets a 16-bit cast: 65537 would otherwise turn
        // into port 1.
        if (host.empty() || port <= 0 || port > 0xFFFF) {
            error = "The agreement service is not set up (AGREEMENT/DOMAIN and AGREEMENT/PORT).";
            return false;
        }
        CHttpsClient client;
        for (const QSslCertificate& certificate : agreementAuthorities)
            client.AddTrustedCertificate(certificate);
        client.SetServer(host);
        client.SetPort(static_cast<uint16_t>(port));
        client.SetObject(path);
        if (!client.OpenRequest("GET") || !client.SendRequest()) {
            error = client.GetErrorText();
            return false;
        }
        answer = client.ReadResponse();
        return true;
    };
}

bool CClientApp::OpenAgreementUrl(const std::string& url)
{
    if (!IsOpenableAgreementUrl(url)) {
        GetActionLog().Write(0, "Agreement: a signing address that is not http(s) was not opened..");
        return false;
    }
    if (urlOpener)
        return urlOpener(url);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool CClientApp::RunAgreementRequest(AgreementCheck& check, uint8_t domainNumber, int traderFlags, int flags)
{
    const ClientConfig& config = GetClientConfig();
    check.Init(config.userName, config.firmName, domainNumber, traderFlags, flags);
    // Init has to run first, since the token is computed from the user name it puts into the
    // check.
    const std::string path = check.ObjectPath(AgreementCheck::Token(check.userName, SystemNow()));
    std::string answer;
    std::string error;
    const AgreementRequest& request = agreementRequest ? agreementRequest : DefaultAgreementRequest();
    if (!request(config.agreementHost, config.agreementPort, path, answer, error)) {
        ShowMessageLater(error);
        return false;
    }
    check.ParseAnswer(answer);
    return true;
}

int CClientApp::QueryAgreement(uint8_t domainNumber, uint32_t, uint32_t traderFlags, int flags)
{
    AgreementCheck check;
    RunAgreementRequest(check, domainNumber, static_cast<int>(traderFlags), flags);
    // Here -1 means no usable answer; in CheckAgreement the same value is also the result when
    // nothing is left to sign.
    return check.success == 1 ? check.agreementFlags : -1;
}

int CClientApp::CheckAgreement(uint8_t domainNumber, uint32_t, uint32_t traderFlags, int flags)
{
    AgreementCheck check;
    RunAgreementRequest(check, domainNumber, static_cast<int>(traderFlags), flags);
    if (check.success == 1 && check.hasUnsigned == 0)
        return -1;
    if (check.hasUnsigned == 1) {
        ShowMessageLater("Please sign the exchange agreement first.");
        GetActionLog().Write(0, "User %s need to sign agreement..", check.userName);
        if (check.urlCount > 0) {
            // The address is kept in the configuration before the attempt to open it, so it stays
            // there even when OpenAgreementUrl refuses it.
            GetClientConfig().agreementPage = check.urls[0];
            OpenAgreementUrl(check.urls[0]);
        }
        return check.agreementFlags;
    }
    ShowMessageLater("Agreement Server unavailable!");
    g_OrderServer.Logout();
    return -1;
}
