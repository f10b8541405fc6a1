/*
 * Gives a network manager a proxy factory that asks the system for each query but bypasses it for
 * loopback hosts.
 */
#include "net/HttpProxy.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>

namespace {

class SystemProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        const QString host = query.peerHostName();
        // A host name other than localhost parses to a null address, which is not loopback.
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

} // namespace

void InstallSystemProxy(QNetworkAccessManager& network)
{
    network.setProxyFactory(new SystemProxyFactory);
}
