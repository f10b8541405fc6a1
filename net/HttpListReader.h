#pragma once

#include "net/ListReader.h"
#include "net/SymbolListSource.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Reads a list from an http or https address on the event loop. Certificates and host
// names are verified; `trusted` certificates are trusted beside the system's
// authorities. A body over the cap is refused as soon as the server announces or
// sends it; a transfer that stalls for the transfer time-out fails.
class HttpListReader : public ListReader
{
public:
    HttpListReader(const QUrl& url, const SymbolListSource::Limits& limits, const QList<QSslCertificate>& trusted,
                   Done done);
    ~HttpListReader() override;

private:
    void OnReadyRead();
    void OnFinished();
    void Fail(const QString& error);

    QUrl m_url;
    SymbolListSource::Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QNetworkReply* m_reply = nullptr; // owned; deleted with the reader
    QByteArray m_body;
    bool m_failed = false;
};
