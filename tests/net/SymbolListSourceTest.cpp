// The list reader over a local file, the loopback http(s) server and the loopback ftp
// server: the same lines from each, and a message for every way a read can fail.
#include "net/SymbolListSource.h"

#include "tools/testserver/FtpTestServer.h"
#include "tools/testserver/HttpTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using testpeer::FtpTestServer;
using testpeer::HttpTestServer;
using testpeer::TestTlsIdentity;

const QByteArray kList = "Symbol|Security Name|Market|Status|Flag|Reportable\r\n"
                         "ABCD|Abcd Inc|U|A|N|N\r\n"
                         "EFGH|Efgh Corp|V|A|N|Y\r\n"
                         "\r\n"
                         "IJKL|Ijkl Ltd|U|A|N|n\r\n";
const QStringList kLines = {"Symbol|Security Name|Market|Status|Flag|Reportable", "ABCD|Abcd Inc|U|A|N|N",
                            "EFGH|Efgh Corp|V|A|N|Y", "", "IJKL|Ijkl Ltd|U|A|N|n"};
const QByteArray kPath = "/symboldirectory/list.txt";

struct Outcome
{
    QStringList lines;
    QString error;
};

// Small limits, so no failing case waits long.
// Waits as long as a loaded machine may take to answer on loopback.
SymbolListSource::Limits TestLimits()
{
    return {1000, 100, 10000, 3, 10000};
}

// Short waits, for the servers that never answer.
SymbolListSource::Limits StallLimits()
{
    return {1000, 100, 200, 3, 300};
}

// The loopback servers, each serving kList at kPath, and a folder of local files.
class SymbolListSourceTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        WriteFile("list.txt", kList);
        ftp.SetFile(kPath, kList);
        ASSERT_TRUE(ftp.Listen());
        ASSERT_TRUE(QDir(folder.path()).mkpath("web/symboldirectory"));
        WriteFile("web/symboldirectory/list.txt", kList);
        http.ServeFolder(folder.filePath("web"));
        ASSERT_TRUE(http.ListenPlain());
        https.ServeFolder(folder.filePath("web"));
        ASSERT_TRUE(https.ListenTls(TestTlsIdentity("localhost")));
        source.SetLimits(TestLimits());
    }

    void WriteFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString FtpUrl(const QByteArray& path = kPath) const
    {
        return QStringLiteral("ftp://127.0.0.1:%1%2").arg(ftp.Port()).arg(QString::fromLatin1(path));
    }
    QString HttpUrl(const HttpTestServer& server, const char* scheme = "http") const
    {
        return QStringLiteral("%1://localhost:%2%3").arg(scheme).arg(server.Port()).arg(QString::fromLatin1(kPath));
    }

    // Starts a read and waits for its one Finished signal.
    Outcome Read(const QString& address)
    {
        QSignalSpy finished(&source, &SymbolListSource::Finished);
        source.Start(address);
        EXPECT_EQ(finished.count(), 0) << "never emitted from within Start";
        EXPECT_TRUE(finished.wait(20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1);
        if (finished.isEmpty())
            return {};
        return {finished.first().at(0).toStringList(), finished.first().at(1).toString()};
    }

    QTemporaryDir folder;
    FtpTestServer ftp;
    HttpTestServer http;
    HttpTestServer https;
    SymbolListSource source;
};

struct SourceCase
{
    const char* name;
    std::function<QString(SymbolListSourceTest&)> address;
};

TEST_F(SymbolListSourceTest, EverySourceGivesTheSameLines)
{
    source.AddTrustedCertificate(TestTlsIdentity("localhost").certificate);
    const SourceCase cases[] = {
        {"local file", [](SymbolListSourceTest& t) { return t.folder.filePath("list.txt"); }},
        {"http", [](SymbolListSourceTest& t) { return t.HttpUrl(t.http); }},
        {"https", [](SymbolListSourceTest& t) { return t.HttpUrl(t.https, "https"); }},
        {"ftp", [](SymbolListSourceTest& t) { return t.FtpUrl(); }},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Read(c.address(*this));
        EXPECT_EQ(outcome.error.toStdString(), "");
        EXPECT_EQ(outcome.lines, kLines);
    }
}

// The whole ftp conversation: an anonymous login, then only what a download needs. On
// a loaded machine a try may time out and be made again: every try logs on the same way
// and asks for nothing but the download, and the last one is the whole download.
TEST_F(SymbolListSourceTest, FtpLogsOnAnonymouslyAndOnlyDownloads)
{
    EXPECT_EQ(Read(FtpUrl()).lines, kLines);
    const std::vector<QByteArray> expected = {"USER anonymous", "PASS ftp@example.com", "PWD", "EPSV", "TYPE I",
                                              "SIZE symboldirectory/list.txt", "RETR symboldirectory/list.txt", "QUIT"};
    std::vector<std::vector<QByteArray>> tries;
    for (const QByteArray& command : ftp.Commands()) {
        if (command.startsWith("USER "))
            tries.emplace_back();
        ASSERT_FALSE(tries.empty()) << command.toStdString();
        tries.back().push_back(command);
    }
    ASSERT_FALSE(tries.empty());
    for (const std::vector<QByteArray>& attempt : tries) {
        ASSERT_GE(attempt.size(), 2u);
        EXPECT_EQ(attempt[0], "USER anonymous");
        EXPECT_EQ(attempt[1], "PASS ftp@example.com");
        for (const QByteArray& command : attempt) {
            const bool asked = std::find(expected.begin(), expected.end(), command) != expected.end();
            EXPECT_TRUE(asked || command == "PASV") << command.toStdString();
        }
    }
    EXPECT_EQ(tries.back(), expected);
}

TEST_F(SymbolListSourceTest, FtpLogsOnAsTheUserTheAddressNames)
{
    ftp.RequireLogin("bob", "s3cret");
    EXPECT_EQ(Read(QStringLiteral("ftp://bob:s3cret@127.0.0.1:%1%2").arg(ftp.Port()).arg(kPath)).lines, kLines);
    ASSERT_GE(ftp.Commands().size(), 2u);
    EXPECT_EQ(ftp.Commands()[0], "USER bob");
    EXPECT_EQ(ftp.Commands()[1], "PASS s3cret");
}

// Bodies every source refuses with the same message.
struct ContentCase
{
    const char* name;
    QByteArray content;
    QString error;
};

TEST_F(SymbolListSourceTest, BadContentIsRefusedFromEverySource)
{
    const ContentCase contents[] = {
        {"over the cap", QByteArray(999, 'A') + "\n\n", "The list is larger than 1000 bytes"},
        {"binary", QByteArray("Symbol\nAB\0CD\n", 14), "The list is not a text file (a NUL byte at offset 9)"},
        {"long line", "Symbol\n" + QByteArray(101, 'A') + "\n", "Line 2 of the list is longer than 100 characters"},
    };
    for (const ContentCase& c : contents) {
        SCOPED_TRACE(c.name);
        WriteFile("list.txt", c.content);
        WriteFile("web/symboldirectory/list.txt", c.content);
        ftp.SetFile(kPath, c.content);
        for (const QString& address : {folder.filePath("list.txt"), HttpUrl(http), FtpUrl()}) {
            SCOPED_TRACE(address.toStdString());
            for (bool sizeAnswered : {true, false}) {
                ftp.SetSizeAnswered(sizeAnswered);
                const Outcome outcome = Read(address);
                EXPECT_EQ(outcome.error.toStdString(), c.error.toStdString());
                EXPECT_TRUE(outcome.lines.isEmpty());
            }
        }
    }
}

// Failures of one source; `error` is a pattern where the text holds what varies.
struct FailureCase
{
    const char* name;
    std::function<QString(SymbolListSourceTest&)> address;
    std::function<QString(SymbolListSourceTest&)> error;
};

// Each failure on fresh servers.
class SymbolListSourceFailure : public SymbolListSourceTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SymbolListSourceFailure, GivesItsMessage)
{
    const FailureCase& c = GetParam();
    const QString address = c.address(*this);
    const Outcome outcome = Read(address);
    EXPECT_TRUE(QRegularExpression("^" + c.error(*this) + "$").match(outcome.error).hasMatch())
        << outcome.error.toStdString();
    EXPECT_TRUE(outcome.lines.isEmpty());
}

using T = SymbolListSourceTest;
const auto exactly = [](const QString& text) { return QRegularExpression::escape(text); };
const auto ftpFails = [](const char* path, const char* reason) {
    return [=](T& t) { return exactly("Can't download " + t.FtpUrl(path) + ": ") + reason; };
};
const auto httpFails = [](const char* scheme, const char* reason) {
    return [=](T& t) {
        const QString url = t.HttpUrl(QLatin1String(scheme) == "https" ? t.https : t.http, scheme);
        return exactly("Can't download " + url + ": ") + reason;
    };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolListSourceFailure,
    ::testing::Values(
        FailureCase{"no address", [](T&) { return QString(" "); }, [=](T&) { return exactly("No list address given"); }},
        FailureCase{"unsupported scheme", [](T&) { return QStringLiteral("gopher://localhost/list.txt"); },
         [=](T&) { return exactly("Unsupported list address gopher://localhost/list.txt"); }},
        FailureCase{"ftp folder", [](T& t) { return t.FtpUrl("/symboldirectory/"); },
         [=](T& t) { return exactly("The list address " + t.FtpUrl("/symboldirectory/") + " names no file"); }},
        FailureCase{"local file missing", [](T& t) { return t.folder.filePath("none.txt"); },
         [=](T& t) { return exactly("Can't open the list file " + t.folder.filePath("none.txt") + ": " + std::strerror(ENOENT)); }},
        FailureCase{"local folder", [](T& t) { return t.folder.filePath("web"); },
         [=](T& t) { return exactly("The list file " + t.folder.filePath("web") + " is not a regular file"); }},
        FailureCase{"local pipe, never opened for waiting",
         [](T& t) {
             mkfifo(QFile::encodeName(t.folder.filePath("pipe")).constData(), 0600);
             return t.folder.filePath("pipe");
         },
         [=](T& t) { return exactly("The list file " + t.folder.filePath("pipe") + " is not a regular file"); }},
        FailureCase{"ftp login refused",
         [](T& t) {
             t.ftp.RefuseLogins(true);
             return t.FtpUrl();
         },
         ftpFails(kPath.constData(), "Access denied: 530")},
        FailureCase{"ftp password never shown",
         [](T& t) {
             t.ftp.RequireLogin("bob", "right");
             return QStringLiteral("ftp://bob:wrong@127.0.0.1:%1%2").arg(t.ftp.Port()).arg(kPath);
         },
         [=](T& t) {
             return exactly(QStringLiteral("Can't download ftp://bob@127.0.0.1:%1%2: Access denied: 530").arg(t.ftp.Port()).arg(kPath));
         }},
        FailureCase{"ftp file missing", [](T& t) { return t.FtpUrl("/symboldirectory/none.txt"); },
         ftpFails("/symboldirectory/none.txt", "The file does not exist")},
        FailureCase{"ftp port closed",
         [](T& t) {
             t.ftp.close();
             return t.FtpUrl();
         },
         ftpFails(kPath.constData(), R"(Failed to connect to 127\.0\.0\.1 port \d+ after \d+ ms: Couldn't connect to server)")},
        FailureCase{"ftp server silent",
         [](T& t) {
             t.ftp.SetStall(FtpTestServer::Stall::Greeting);
             t.source.SetLimits(StallLimits());
             return t.FtpUrl();
         },
         ftpFails(kPath.constData(), R"(Operation timed out after \d+ milliseconds with 0 bytes received)")},
        FailureCase{"ftp transfer stalled",
         [](T& t) {
             t.ftp.SetStall(FtpTestServer::Stall::Transfer);
             t.source.SetLimits(StallLimits());
             return t.FtpUrl();
         },
         ftpFails(kPath.constData(), "no data for 300 ms")},
        FailureCase{"http file missing", [](T& t) { return t.HttpUrl(t.http).replace("list.txt", "none.txt"); },
         [=](T& t) {
             const QString url = t.HttpUrl(t.http).replace("list.txt", "none.txt");
             return exactly("Can't download " + url + ": Error transferring " + url + " - server replied: Not Found");
         }},
        FailureCase{"http port closed",
         [](T& t) {
             t.http.close();
             return t.HttpUrl(t.http);
         },
         httpFails("http", "Connection refused")},
        FailureCase{"http transfer stalled",
         [](T& t) {
             t.http.ScriptPath(kPath, HttpTestServer::PathScript::Stall);
             t.source.SetLimits(StallLimits());
             return t.HttpUrl(t.http);
         },
         httpFails("http", "no data for 300 ms")},
        FailureCase{"https certificate untrusted", [](T& t) { return t.HttpUrl(t.https, "https"); },
         httpFails("https", "SSL handshake failed: The certificate is self-signed, and untrusted")}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

// The connection tries of the limits: a server that accepts and stays silent is tried
// again until the tries are used up.
TEST_F(SymbolListSourceTest, FtpTriesAsOftenAsTheLimitsSay)
{
    ftp.SetStall(FtpTestServer::Stall::Greeting);
    for (int tries : {1, 3}) {
        SCOPED_TRACE(tries);
        SymbolListSource::Limits limits = StallLimits();
        limits.tries = tries;
        source.SetLimits(limits);
        const int before = ftp.Connections();
        EXPECT_FALSE(Read(FtpUrl()).error.isEmpty());
        EXPECT_EQ(ftp.Connections() - before, tries);
    }
}

// A second Start drops the first read: only the second one's outcome comes.
TEST_F(SymbolListSourceTest, StartingAgainDropsTheReadUnderWay)
{
    ftp.SetStall(FtpTestServer::Stall::Transfer);
    source.Start(FtpUrl());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ftp.Commands().empty() && ftp.Commands().back().startsWith("RETR"); }));
    const Outcome outcome = Read(folder.filePath("list.txt"));
    EXPECT_EQ(outcome.lines, kLines);
}

struct DeleteCase
{
    const char* name;
    std::function<QString(SymbolListSourceTest&)> address;
    std::function<bool(SymbolListSourceTest&)> underWay;
};

TEST_F(SymbolListSourceTest, DeletingDuringAReadIsSafeAndSilent)
{
    using T = SymbolListSourceTest;
    ftp.SetStall(FtpTestServer::Stall::Transfer);
    http.ScriptPath(kPath, HttpTestServer::PathScript::Stall);
    const DeleteCase cases[] = {
        {"ftp transfer", [](T& t) { return t.FtpUrl(); },
         [](T& t) { return !t.ftp.Commands().empty() && t.ftp.Commands().back().startsWith("RETR"); }},
        {"http transfer", [](T& t) { return t.HttpUrl(t.http); }, [](T& t) { return !t.http.Requests().empty(); }},
        {"local file", [](T& t) { return t.folder.filePath("list.txt"); }, [](T&) { return true; }},
        {"refused address", [](T&) { return QString(); }, [](T&) { return true; }},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolListSource::Limits limits = SymbolListSource::DefaultLimits();
        auto doomed = std::make_unique<SymbolListSource>();
        doomed->SetLimits(limits);
        int finished = 0;
        QObject receiver;
        QObject::connect(doomed.get(), &SymbolListSource::Finished, &receiver, [&finished] { ++finished; });
        doomed->Start(c.address(*this));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.underWay(*this); }));
        doomed.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 0);
    }
}

} // namespace
