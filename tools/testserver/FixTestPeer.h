#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QTcpSocket;

namespace testpeer {

// A FIX 4.0 counterparty for tests: connects to a session server on 127.0.0.1, sends
// messages with its own header (35, 49, 56, 34, 52) and numbering, and keeps what it
// receives, read by a parser of its own that checks body length and checksum. Waits
// spin the event loop until their condition holds.
//
// It answers a resend request as a FIX 4.0 initiator does: EndSeqNo 999999 means
// everything from BeginSeqNo on, any other EndSeqNo is the last number wanted (so 0
// asks for nothing). Application messages of the range go again with PossDupFlag
// (43) "Y" under their own numbers; session messages and numbers never sent are
// covered by a SequenceReset with GapFillFlag (123) "Y".
class FixTestPeer : public QObject
{
public:
    using Fields = std::vector<std::pair<int, std::string>>;

    struct Message
    {
        Fields fields; // in order, header and trailer included
        QByteArray raw;
        bool bodyLengthOk = false;
        bool checksumOk = false;

        // The first value of the tag, empty when absent.
        std::string Get(int tag) const;
        std::string Type() const { return Get(35); }
        int SeqNum() const { return std::atoi(Get(34).c_str()); }
    };

    FixTestPeer(std::string senderId, std::string targetId);
    ~FixTestPeer() override;

    bool Connect(uint16_t port);
    // A whole message: header, `fields`, trailer. Numbered with the next number, or
    // with `seqNum` when given (the next number is then left as it is).
    void Send(const std::string& type, const Fields& fields, int seqNum = 0);
    // Numbers and keeps a message without sending it, as if it were lost on the way.
    void Lose(const std::string& type, const Fields& fields);
    // Bytes as they are.
    void SendRaw(const QByteArray& bytes);
    // Off: resend requests go unanswered.
    void SetAnswersResends(bool answers) { m_answersResends = answers; }
    // Builds the message Send would send, without sending it.
    QByteArray Build(const std::string& type, const Fields& fields, int seqNum);

    int NextSeqNum() const { return m_next; }
    void SetNextSeqNum(int next) { m_next = next; }
    void SetSendingTime(std::string time) { m_time = std::move(time); }

    const std::vector<Message>& Received() const { return m_received; }
    bool WaitForMessages(size_t count);
    bool WaitForClosed();
    bool Connected() const;

private:
    struct Kept
    {
        std::string type;
        Fields fields;
    };

    void OnReadyRead();
    void AnswerResend(const Message& request);
    void SendGapFill(int from, int newSeqNo);

    std::string m_sender;
    std::string m_target;
    std::string m_time = "20260305-14:07:03";
    int m_next = 1;
    bool m_answersResends = true;
    std::map<int, Kept> m_sent; // by number: what a resend sends again
    QTcpSocket* m_socket = nullptr;
    QByteArray m_stream;
    std::vector<Message> m_received;
};

// Reads one message the plain way: every field into a list, then the length and the
// checksum compared with what the message states.
FixTestPeer::Message ParseFixMessage(const QByteArray& raw);

} // namespace testpeer
