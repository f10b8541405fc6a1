/*
 * Plays one side of a FIX session over a loopback socket and reads what the other side sends. A
 * message going out is numbered and kept in m_sent, framed by Build and written by SendRaw. Bytes
 * coming in gather in m_stream until OnReadyRead can cut off a whole message, which is parsed and
 * added to m_received; a resend request is then answered from m_sent. Connect has to come before
 * any sending, because it creates the socket the writes go to.
 */
#include "tools/testserver/FixTestPeer.h"

#include "tools/testserver/TestPeer.h"

#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace testpeer {

std::string FixTestPeer::Message::Get(int tag) const
{
    for (const auto& [t, value] : fields)
        if (t == tag)
            return value;
    return {};
}

FixTestPeer::Message ParseFixMessage(const QByteArray& raw)
{
    FixTestPeer::Message message;
    message.raw = raw;
    int bodyStart = -1;
    int checksumAt = -1;
    // Pieces without '=' are skipped, such as the empty one behind the last separator. Only the
    // first '=' splits, so a value may contain more of them.
    for (const QByteArray& field : raw.split('\x01')) {
        const qsizetype eq = field.indexOf('=');
        if (eq < 0)
            continue;
        const int tag = field.left(eq).toInt();
        message.fields.emplace_back(tag, field.mid(eq + 1).toStdString());
    }
    // The literal is in two parts because "\x019=" would read the 9 as a further hex digit of the
    // escape.
    const qsizetype lengthField = raw.indexOf("\x01" "9=");
    if (lengthField >= 0)
        bodyStart = static_cast<int>(raw.indexOf('\x01', lengthField + 1)) + 1;
    // Points at the "1" of "10=", so the separator before it counts in both the length and the
    // sum. Without a trailer lastIndexOf gives -1, this becomes 0 and both checks stay false.
    checksumAt = static_cast<int>(raw.lastIndexOf("\x01" "10=")) + 1;
    if (bodyStart > 0 && checksumAt > 0)
        message.bodyLengthOk = std::atoi(message.Get(9).c_str()) == checksumAt - bodyStart;
    // The sum of all bytes before the trailer, modulo 256 and padded to three digits: 2345 gives
    // 41, stated as "041".
    unsigned sum = 0;
    for (int i = 0; i < checksumAt; ++i)
        sum += static_cast<unsigned char>(raw[i]);
    char stated[8];
    std::snprintf(stated, sizeof stated, "%03u", sum % 256);
    message.checksumOk = checksumAt > 0 && message.Get(10) == stated;
    return message;
}

FixTestPeer::FixTestPeer(std::string senderId, std::string targetId)
    : m_sender(std::move(senderId)), m_target(std::move(targetId))
{
}

FixTestPeer::~FixTestPeer()
{
    if (m_socket)
        m_socket->abort();
}

bool FixTestPeer::Connect(uint16_t port)
{
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &FixTestPeer::OnReadyRead);
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([this] { return m_socket->state() == QAbstractSocket::ConnectedState; }, kWaitMs);
}

bool FixTestPeer::Connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// The body is put together first because tag 9, which stands in front of it, states its size. The
// checksum comes last, over everything before it.
QByteArray FixTestPeer::Build(const std::string& type, const Fields& fields, int seqNum)
{
    QByteArray body;
    auto add = [&body](int tag, const std::string& value) {
        body += QByteArray::number(tag) + '=' + QByteArray::fromStdString(value) + '\x01';
    };
    add(35, type);
    add(49, m_sender);
    add(56, m_target);
    add(34, std::to_string(seqNum));
    add(52, m_time);
    for (const auto& [tag, value] : fields)
        add(tag, value);
    QByteArray message = "8=FIX.4.0\x01" "9=" + QByteArray::number(body.size()) + '\x01' + body;
    unsigned sum = 0;
    for (char c : message)
        sum += static_cast<unsigned char>(c);
    char trailer[16];
    std::snprintf(trailer, sizeof trailer, "10=%03u\x01", sum % 256);
    return message + trailer;
}

void FixTestPeer::Send(const std::string& type, const Fields& fields, int seqNum)
{
    // A message sent under an explicit number replaces the one kept there, and a later resend
    // repeats the newer one.
    const int number = seqNum ? seqNum : m_next++;
    m_sent[number] = Kept{type, fields};
    SendRaw(Build(type, fields, number));
}

void FixTestPeer::Lose(const std::string& type, const Fields& fields)
{
    m_sent[m_next++] = Kept{type, fields};
}

namespace {

// Heartbeat, test request, resend request, sequence reset, logout and logon. A session reject
// ("3") is not among them, so a kept one is sent again like an application message.
bool IsSessionMessage(const std::string& type)
{
    return type == "0" || type == "1" || type == "2" || type == "4" || type == "5" || type == "A";
}

} // namespace

void FixTestPeer::AnswerResend(const Message& request)
{
    // A missing or zero BeginSeqNo starts at 1. The end is cut to the last number used: with
    // m_next 6, both 999999 and 9 end at 5.
    const int begin = std::max(1, std::atoi(request.Get(7).c_str()));
    const int end = std::atoi(request.Get(16).c_str());
    const int last = std::min(end == 999999 ? m_next - 1 : end, m_next - 1);
    int gapFrom = 0;
    for (int n = begin; n <= last; ++n) {
        const auto kept = m_sent.find(n);
        // A run of numbers that are not repeated is covered by one gap fill. With a logon at 1,
        // orders at 2 and 5 and heartbeats at 3 and 4, the answer is a fill from 1 to 2, order 2,
        // a fill from 3 to 5, order 5.
        if (kept == m_sent.end() || IsSessionMessage(kept->second.type)) {
            if (gapFrom == 0)
                gapFrom = n;
            continue;
        }
        if (gapFrom != 0)
            SendGapFill(gapFrom, n);
        gapFrom = 0;
        Fields fields = {{43, "Y"}};
        fields.insert(fields.end(), kept->second.fields.begin(), kept->second.fields.end());
        SendRaw(Build(kept->second.type, fields, n));
    }
    // A run that reaches the end of the range has no later message to close it.
    if (gapFrom != 0)
        SendGapFill(gapFrom, last + 1);
}

// The gap fill travels under the first number it covers, and tag 36 names the next number the
// receiver should expect.
void FixTestPeer::SendGapFill(int from, int newSeqNo)
{
    SendRaw(Build("4", {{43, "Y"}, {123, "Y"}, {36, std::to_string(newSeqNo)}}, from));
}

void FixTestPeer::SendRaw(const QByteArray& bytes)
{
    m_socket->write(bytes);
}

void FixTestPeer::OnReadyRead()
{
    m_stream += m_socket->readAll();
    for (;;) {
        // Eight bytes complete a message: the separator, "10=", three digits and the closing
        // separator. A shorter rest stays in m_stream for the next read, and one read may hold
        // several messages.
        const qsizetype end = m_stream.indexOf("\x01" "10=");
        if (end < 0 || m_stream.size() < end + 8)
            return;
        const QByteArray raw = m_stream.left(end + 8);
        m_stream.remove(0, end + 8);
        m_received.push_back(ParseFixMessage(raw));
        // The reference into m_received holds during the answer, which only writes to the socket
        // and appends nothing to the list.
        if (m_answersResends && m_received.back().Type() == "2")
            AnswerResend(m_received.back());
    }
}

bool FixTestPeer::WaitForMessages(size_t count)
{
    return QTest::qWaitFor([&] { return m_received.size() >= count; }, kWaitMs);
}

bool FixTestPeer::WaitForClosed()
{
    return QTest::qWaitFor([&] { return !m_socket || m_socket->state() == QAbstractSocket::UnconnectedState; },
                           kWaitMs);
}

} // namespace testpeer
