/*
 * Drives an HTTPS client against a local test server and checks which bodies it hands over, which
 * servers it refuses and what error it leaves behind. The usual path is to add the server's
 * certificate, aim the client, open a request, send it and then read the body. An error text and
 * code are looked at after a failed step, and the server's list of received requests shows whether
 * anything got as far as HTTP.
 */
#include "net/CHttpsClient.h"

#include "tools/testserver/HttpTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testpeer::HttpTestServer;
using testpeer::TestTlsIdentity;

constexpr const char* kRequestFailed = "Cannot perform http request";
// Expected when the certificate's issuer is not known to the client; a certificate for the wrong
// host gives the general text above.
constexpr const char* kInvalidCa = "Cannot perform http request, client authentication needed, invalid client certificate is used";

// A client aimed at the test server on 127.0.0.1.
void Aim(CHttpsClient& client, const HttpTestServer& server, const std::string& object)
{
    // This is also the host the certificate is checked against: the "localhost" identity passes
    // for it, "otherhost" does not.
    client.SetServer("127.0.0.1");
    client.SetPort(server.Port());
    client.SetObject(object);
}

TEST(CHttpsClient, StartsOnPort443WithNoRequestOpen)
{
    CHttpsClient client;
    // Context 0 means that no request has been opened yet; the first successful open makes it 1.
    EXPECT_EQ(client.GetContext(), 0u);
    EXPECT_FALSE(client.SendRequest());
    EXPECT_EQ(client.GetErrorText(), kRequestFailed);
}

TEST(CHttpsClient, GetsTheBodyFromATrustedServer)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ListenTls(TestTlsIdentity("localhost")));
    server.SetResponse(200, "SIGNED=1");

    CHttpsClient client;
    // Has to come before the send, because the test identity is self-signed and would be refused
    // otherwise.
    client.AddTrustedCertificate(TestTlsIdentity("localhost").certificate);
    Aim(client, server, "/agreement/check?trader=T%201&feed=2");
    ASSERT_TRUE(client.OpenRequest("GET"));
    ASSERT_TRUE(client.SendRequest()) << client.GetErrorText();
    EXPECT_EQ(client.ReadResponse(), "SIGNED=1");
    // A body is handed over once, so the second read is empty.
    EXPECT_EQ(client.ReadResponse(), "");

    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // The target arrives exactly as given: the %20 is neither decoded nor escaped again.
    EXPECT_EQ(server.Requests()[0].target, "/agreement/check?trader=T%201&feed=2");
}

TEST(CHttpsClient, ReturnsBodiesWholeWhateverTheirLengthOrStatus)
{
    struct Case
    {
        int status;
        std::string body;
    };
    std::string longBody;
    // The running alphabet makes a lost, doubled or swapped piece visible, which a single repeated
    // letter would not.
    for (int i = 0; i < 3000; ++i)
        longBody += static_cast<char>('a' + i % 26);
    // A 404 or 500 still counts as a successful send, because the answer arrived whole; the caller
    // gets the server's error page as the body.
    const Case cases[] = {{200, longBody}, {200, ""}, {404, "no such page"}, {500, "busy"}};

    for (const Case& c : cases) {
        HttpTestServer server;
        ASSERT_TRUE(server.ListenTls(TestTlsIdentity("localhost")));
        server.SetResponse(c.status, QByteArray::fromStdString(c.body));
        CHttpsClient client;
        client.AddTrustedCertificate(TestTlsIdentity("localhost").certificate);
        Aim(client, server, "/page");
        ASSERT_TRUE(client.OpenRequest("GET"));
        ASSERT_TRUE(client.SendRequest()) << c.status << ": " << client.GetErrorText();
        EXPECT_EQ(client.ReadResponse(), c.body) << c.status;
    }
}

// An answer cut after its status line is a failed request, whose partial body is never
// handed over: the server closes mid-body, or the body stalls until the timeout fires.
TEST(CHttpsClient, ABodyCutShortIsAFailedRequest)
{
    const std::string body(3000, 'b');
    const struct
    {
        const char* what;
        // Number of body bytes, out of 3000, that the server lets through before the cut.
        qsizetype sent;
        // True leaves the connection open but silent, so that the timeout has to end the wait;
        // false closes it.
        bool stall;
    } cases[] = {{"closed mid-body", 1000, false}, {"closed after the header", 0, false}, {"stalled mid-body", 1000, true}};
    for (const auto& c : cases) {
        HttpTestServer server;
        ASSERT_TRUE(server.ListenTls(TestTlsIdentity("localhost")));
        server.SetResponse(200, QByteArray::fromStdString(body));
        CHttpsClient client;
        client.AddTrustedCertificate(TestTlsIdentity("localhost").certificate);
        Aim(client, server, "/page");
        // A whole answer first, so that nothing of it may linger after the failure.
        ASSERT_TRUE(client.OpenRequest("GET"));
        ASSERT_TRUE(client.SendRequest()) << c.what << ": " << client.GetErrorText();
        // A stalled body ends at the (shortened) transfer timeout.
        client.SetTransferTimeout(1000);
        // The request opened above is sent a second time without a new OpenRequest, and this time
        // the answer is cut.
        server.SetBodyCut(c.sent, c.stall);
        ASSERT_TRUE(client.SendRequest() == false) << c.what;
        EXPECT_EQ(client.GetErrorText(), kRequestFailed) << c.what;
        EXPECT_NE(client.GetErrorCode(), 0u) << c.what;
        // The first answer was not read, and up to 1000 bytes of the second have arrived; the
        // failed send has to discard both.
        EXPECT_EQ(client.ReadResponse(), "") << c.what;
    }
}

TEST(CHttpsClient, RefusesServersItCannotVerify)
{
    struct Case
    {
        const char* name;
        const char* serverIdentity; // empty: plain HTTP
        const char* trusted; // empty: only the system's authorities
        const char* errorText;
    };
    // In the second case the certificate itself is trusted, so the host name check alone can
    // refuse it. In the third the client holds a certificate but meets no TLS at all.
    const Case cases[] = {
        {"self-signed, not trusted", "localhost", "", kInvalidCa},
        {"trusted, but issued to another host", "otherhost", "otherhost", kRequestFailed},
        {"plain HTTP: never spoken in clear", "", "localhost", kRequestFailed},
    };
    for (const Case& c : cases) {
        HttpTestServer server;
        server.SetResponse(200, "SIGNED=1");
        const std::string identity = c.serverIdentity;
        ASSERT_TRUE(identity.empty() ? server.ListenPlain() : server.ListenTls(TestTlsIdentity(identity)));
        CHttpsClient client;
        if (*c.trusted)
            client.AddTrustedCertificate(TestTlsIdentity(c.trusted).certificate);
        Aim(client, server, "/agreement");
        ASSERT_TRUE(client.OpenRequest("GET"));
        EXPECT_FALSE(client.SendRequest()) << c.name;
        EXPECT_EQ(client.GetErrorText(), c.errorText) << c.name;
        EXPECT_NE(client.GetErrorCode(), 0u) << c.name;
        // The refusal has to come before the request is written, so that its target and parameters
        // do not reach an unverified server.
        EXPECT_TRUE(server.Requests().empty()) << c.name;
        EXPECT_EQ(client.ReadResponse(), "") << c.name;
    }
}

TEST(CHttpsClient, TriesTwentyTimesWhenTheServerWantsAClientCertificate)
{
    HttpTestServer server;
    // The second argument makes the server demand a client certificate; this client has been given
    // none.
    ASSERT_TRUE(server.ListenTls(TestTlsIdentity("localhost"), true));
    CHttpsClient client;
    client.AddTrustedCertificate(TestTlsIdentity("localhost").certificate);
    Aim(client, server, "/agreement");
    ASSERT_TRUE(client.OpenRequest("GET"));
    EXPECT_FALSE(client.SendRequest());
    // Every attempt opens a connection of its own, so counting connections counts the attempts.
    EXPECT_EQ(server.Connections(), CHttpsClient::kSendAttempts);
    EXPECT_EQ(client.GetErrorText(), kRequestFailed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(CHttpsClient, EachOpenedRequestTakesTheNextContext)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ListenTls(TestTlsIdentity("localhost")));
    CHttpsClient client;
    client.AddTrustedCertificate(TestTlsIdentity("localhost").certificate);
    Aim(client, server, "/a");
    ASSERT_TRUE(client.OpenRequest("GET"));
    // The number moves on when a request is opened, not when it is sent.
    EXPECT_EQ(client.GetContext(), 1u);
    ASSERT_TRUE(client.SendRequest());
    ASSERT_TRUE(client.OpenRequest("GET"));
    EXPECT_EQ(client.GetContext(), 2u);
    ASSERT_TRUE(client.SendRequest());
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(CHttpsClient, OpenFailsOnABadServerObjectOrVerb)
{
    struct Case
    {
        const char* server;
        const char* object;
        const char* verb;
        const char* errorText;
    };
    // A missing server has a text of its own. A line break inside the verb would end the request
    // line early, so such a verb is refused before anything is sent.
    const Case cases[] = {
        {"", "/a", "GET", "Cannot connect to internet"},
        {"127.0.0.1", "/a", "", kRequestFailed},
        {"127.0.0.1", "/a", "GET\r\nX", kRequestFailed},
    };
    for (const Case& c : cases) {
        CHttpsClient client;
        client.SetServer(c.server);
        client.SetObject(c.object);
        EXPECT_FALSE(client.OpenRequest(c.verb)) << c.server << " " << c.verb;
        EXPECT_EQ(client.GetErrorText(), c.errorText) << c.server << " " << c.verb;
        // A failed open uses up no context number and leaves nothing that could be sent.
        EXPECT_EQ(client.GetContext(), 0u);
        EXPECT_FALSE(client.SendRequest());
    }
}

} // namespace
