// The loopback HTTP server's folder mode, as the update tests use it.
#include "tests/support/TestWait.h"
#include "tools/testserver/HttpTestServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

struct Answer
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Answer Get(QNetworkAccessManager& network, const QString& url, const QByteArray& authorization = {})
{
    QNetworkRequest request{QUrl(url)};
    // Without the manual policy Qt could follow the 302 to /b.dat by itself, and the redirect
    // check would see the status of that second request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // A timeout records a failure but doesn't stop the test. If no HTTP status has arrived by
    // then, the attribute is an invalid QVariant and the status reads as 0.
    EXPECT_TRUE(QTest::qWaitFor([&reply] { return reply->isFinished(); }, kTestWaitMs));
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
}

TEST(HttpTestServer, FolderModeServesOnlyItsFiles)
{
    QTemporaryDir root;
    std::ofstream(root.filePath("a.dat").toStdString()) << "0123456789";
    // This lands beside the temporary folder, where QTemporaryDir doesn't clean up, so the test
    // removes it at the end.
    std::ofstream(root.filePath("../outside.txt").toStdString()) << "secret";
    testpeer::HttpTestServer server;
    server.ServeFolder(root.path());
    server.RequireBasicAuth("user", "pw");
    ASSERT_TRUE(server.ListenPlain());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    const QByteArray login = "Basic " + QByteArray("user:pw").toBase64();
    QNetworkAccessManager network;

    // Sent without a login on purpose. As the first request it also becomes the front entry of the
    // server's record, which the last checks read.
    EXPECT_EQ(Get(network, base + "/a.dat?abc=5").status, 401);
    const Answer file = Get(network, base + "/a.dat?abc=5", login);
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "0123456789");
    // %2e%2e is an encoded "..", and the target does exist, so the 404 can't be put down to an
    // absent file as it can for /missing.
    EXPECT_EQ(Get(network, base + "/%2e%2e/outside.txt", login).status, 404);
    EXPECT_EQ(Get(network, base + "/missing", login).status, 404);

    using Script = testpeer::HttpTestServer::PathScript;
    // The altered body keeps the original 10 bytes of length, so only a comparison of the content
    // reveals the change.
    server.ScriptPath("/a.dat", Script::WrongBytes);
    const Answer changed = Get(network, base + "/a.dat", login);
    EXPECT_EQ(changed.body.size(), 10);
    EXPECT_NE(changed.body, "0123456789");
    server.ScriptPath("/a.dat", Script::ShortBody);
    EXPECT_NE(Get(network, base + "/a.dat", login).error, QNetworkReply::NoError);
    server.ScriptPath("/a.dat", Script::NotFound);
    EXPECT_EQ(Get(network, base + "/a.dat", login).status, 404);
    server.ScriptPath("/a.dat", Script::Redirect, "/b.dat");
    EXPECT_EQ(Get(network, base + "/a.dat", login).status, 302);

    EXPECT_EQ(server.RequestedPaths().front(), "/a.dat");
    // The refused request is recorded too, and its path is kept without the query "?abc=5".
    EXPECT_EQ(server.Requests().front().status, 401);
    std::remove(root.filePath("../outside.txt").toStdString().c_str());
}

} // namespace
