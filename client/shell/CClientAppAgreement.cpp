// The exchange market-data agreement check of the logon road.
#include "client/shell/AgreementCheck.h"
#include "client/shell/CClientApp.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/SystemClock.h"
#include "net/DeferredMessage.h"
#include "net/order/CSocketOrderServer.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// Until the HTTPS request class is plugged in, every request fails with this text.
bool NoHttpsRequest(const std::string&, int, const std::string&, std::string&, std::string& error)
{
    error = "HTTPS requests are not available in this build.";
    return false;
}

} // namespace

AgreementRequest CClientApp::DefaultAgreementRequest()
{
    return NoHttpsRequest;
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
            GetClientConfig().agreementPage = check.urls[0];
            OpenAgreementUrl(check.urls[0]);
        }
        return check.agreementFlags;
    }
    ShowMessageLater("Agreement Server unavailable!");
    g_OrderServer.Logout();
    return -1;
}
