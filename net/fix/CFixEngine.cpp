/*
 * Answers a FIX counterparty: received bytes are parsed, checked for identity and sequence number,
 * and then either answered in the session or passed on as orders and cancels through callbacks.
 * Outgoing messages are built between Begin and End in one shared formatter and buffer, so one
 * must be ended before the next is begun. Sequence numbers are read from and written to the
 * settings at each use instead of being held in members. Closing only sets flags; the owner of the
 * engine has to act on them.
 */
#include "net/fix/CFixEngine.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SystemClock.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr const char* kFixSection = "FIXAPI";
constexpr const char* kSeqSend = "SeqSend";
constexpr const char* kSeqRecv = "SeqRecv";

std::string Today()
{
    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string SendingTime()
{
    const std::time_t now = SystemNow();
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// "yyyymmdd-hh:mm:ss" as UTC; -1 when the text is not of that form.
std::time_t ReadUtcTime(std::string_view text)
{
    // Exactly 17 characters are taken, so a time with fractions of a second gives -1 as well.
    if (text.size() != 17 || text[8] != '-' || text[11] != ':' || text[14] != ':')
        return -1;
    auto number = [&](size_t at, size_t digits, int& value) {
        const char* first = text.data() + at;
        const auto [end, ec] = std::from_chars(first, first + digits, value);
        return ec == std::errc() && end == first + digits;
    };
    std::tm tm{};
    int year = 0, month = 0;
    if (!number(0, 4, year) || !number(4, 2, month) || !number(6, 2, tm.tm_mday) || !number(9, 2, tm.tm_hour) ||
        !number(12, 2, tm.tm_min) || !number(15, 2, tm.tm_sec))
        return -1;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    // timegm reads the fields as UTC; mktime would shift them by the local zone.
    return timegm(&tm);
}

} // namespace

CFixEngine::CFixEngine()
{
    m_lastReceive = m_lastSend = SystemNow();
}

void CFixEngine::LoadIds()
{
    const DBHelper& settings = DBHelper::GetInstance();
    SetIds(settings.GetValue(kFixSection, "SenderID"), settings.GetValue(kFixSection, "TargetID"));
    m_lastSend = SystemNow();
}

void CFixEngine::SetIds(const std::string& senderId, const std::string& targetId)
{
    m_senderId = senderId.substr(0, kMaxIdLength);
    m_targetId = targetId.substr(0, kMaxIdLength);
}

// Reading can also write: without a usable number for today it stores 1 and returns it. With
// "yyyymmdd:17" stored, the result is 17 on that day and 1 on the next.
int CFixEngine::ReadSequence(const char* key)
{
    const std::string stored = DBHelper::GetInstance().GetValue(kFixSection, key);
    const std::string today = Today();
    int number = 0;
    if (stored.size() > today.size() && stored.compare(0, today.size(), today) == 0 && stored[today.size()] == ':') {
        const char* first = stored.data() + today.size() + 1;
        // On text that is no number, or one too large for an int, from_chars leaves the 0, which
        // leads to the restart at 1 below.
        std::from_chars(first, stored.data() + stored.size(), number);
    }
    if (number >= 1)
        return number;
    // Another day (or nothing stored): the day starts at 1.
    WriteSequence(key, 1);
    return 1;
}

void CFixEngine::WriteSequence(const char* key, int number)
{
    DBHelper::GetInstance().SetValue(kFixSection, key, Today() + ":" + std::to_string(number));
}

int CFixEngine::NextSendNumber()
{
    // The stored value is the number to use now, so the one after it is written back before
    // returning: 17 stored gives 17 and leaves 18.
    const int number = ReadSequence(kSeqSend);
    WriteSequence(kSeqSend, number + 1);
    return number;
}

void CFixEngine::Begin(char msgType, int seqNum)
{
    m_out.Init(m_buffer, sizeof m_buffer);
    m_out.AddChar(35, msgType);
    m_out.AddText(49, m_senderId);
    m_out.AddText(56, m_targetId);
    // A number passed in goes out as it is and leaves the stored send number alone; HandleSession
    // needs that to answer a resend request.
    m_out.AddInt(34, seqNum ? seqNum : NextSendNumber());
    m_out.AddText(52, SendingTime());
}

void CFixEngine::End(std::string& reply)
{
    // Finish gives 0 when a field was dropped or the message exceeds the buffer. Then neither
    // `reply` nor the send clock changes.
    const int length = m_out.Finish(kVersion);
    if (length == 0) {
        GetActionLog().Write(0, "FIX: message does not fit and is not sent");
        return;
    }
    // Appended, not assigned: one reply can carry several messages, such as a reject followed by a
    // logout.
    reply.append(m_buffer, static_cast<size_t>(length));
    m_lastSend = SystemNow();
}

void CFixEngine::Close()
{
    // With these two flags Process ignores further input and CheckHeartbeat writes nothing more.
    m_loggedOn = false;
    m_closed = true;
}

bool CFixEngine::GapAnswered(std::string& reply, int expected)
{
    // Expecting 5 and receiving 8 asks from 5; a 9 arriving next finds that request standing and
    // gets no second one. If 5 then comes and another number past the gap follows, the request is
    // made anew from 6.
    if (m_resendAskedFrom == expected)
        return false;
    AskResend(reply, expected);
    // Cleared here and not in AskResend, which CheckGap also calls for the repetition and which
    // must not grant a further one.
    m_resendRepeated = false;
    return true;
}

void CFixEngine::AskResend(std::string& reply, int expected)
{
    m_resendAskedFrom = expected;
    m_resendAskedAt = SystemNow();
    Begin('2');
    m_out.AddInt(7, expected);
    m_out.AddInt(16, kResendToEnd);
    End(reply);
}

void CFixEngine::NoteExpected(int expected)
{
    // With 8 the highest number seen, the gap stays open while 6, 7 or 8 is expected and ends at
    // 9.
    if (m_resendAskedFrom != 0 && expected > m_gapTop)
        m_resendAskedFrom = 0;
}

int CFixEngine::CheckGap(std::time_t now, std::string& reply)
{
    // Without a heartbeat interval the default still times the gap, so it cannot stay open
    // forever.
    const int interval = m_heartbeat > 0 ? m_heartbeat : kDefaultHeartbeat;
    if (m_resendAskedFrom == 0 || now - m_resendAskedAt < interval)
        return 0;
    const int expected = ReadSequence(kSeqRecv);
    // AskResend restarts the clock, which gives the repetition a full interval of its own. At 30
    // seconds: asked at 0, repeated at about 30, logged out at about 60.
    if (!m_resendRepeated) {
        m_resendRepeated = true;
        AskResend(reply, expected);
        return 1;
    }
    const std::string text = "Sequence gap not filled, expecting " + std::to_string(expected);
    GetActionLog().Write(0, "FIX: %s, session closed", text.c_str());
    Begin('5');
    m_out.AddText(58, text);
    End(reply);
    Close();
    return 1;
}

bool CFixEngine::RefuseUnknownParty(std::string& reply)
{
    // The ids are compared crosswise: the counterparty's sender (49) is our target, and its target
    // (56) is our sender.
    if (m_in.GetText(49) == m_targetId && m_in.GetText(56) == m_senderId)
        return false;
    GetActionLog().Write(0, "FIX: message %d from an unknown party refused", m_in.GetInt(34));
    if (!m_loggedOn) {
        // A logon from an unknown party is closed unanswered: it takes none of the
        // partner's numbers and learns nothing of the session.
        Close();
        return true;
    }
    // Within the partner's session: told why, in the session's numbering.
    Begin('3');
    m_out.AddInt(45, m_in.GetInt(34));
    m_out.AddText(58, "CompID problem");
    End(reply);
    Begin('5');
    m_out.AddText(58, "CompID problem");
    End(reply);
    Close();
    return true;
}

int CFixEngine::Process(const char* message, int length, std::string& reply)
{
    reply.clear();
    if (m_closed)
        return 0;
    // Set before parsing, so garbled bytes also count as a sign of life for CheckHeartbeat.
    m_lastReceive = SystemNow();
    // m_in keeps pointers into `message` and copies nothing, so the bytes must stay valid until
    // this call returns.
    const CFixFormat::ParseResult parsed = m_in.Parse(message, length);
    if (parsed != CFixFormat::ParseResult::Ok) {
        // A garbled message is dropped unanswered; the counterparty's next number shows the gap.
        GetActionLog().Write(0, "FIX: %s, %d bytes dropped",
                             parsed == CFixFormat::ParseResult::TooManyFields ? "Out of the array max!"
                                                                             : "bad length or checksum",
                             length);
        return 0;
    }
    const char type = m_in.GetMsgType();
    // The first message must be a logon. Anything else closes the session with no reply and a
    // result of 0, so the caller has to look at SessionClosed as well.
    if (!m_loggedOn && type != 'A') {
        Close();
        return 0;
    }
    // Comes before any use of the receive number, so a message with foreign ids cannot move it.
    if (RefuseUnknownParty(reply))
        return 1;

    const int expected = ReadSequence(kSeqRecv);
    // A sequence reset is taken before its own number is compared. Tag 36 becomes the next
    // expected number; if it is absent or below 1, the expected number moves on by one.
    if (type == '4') {
        const int next = m_in.GetInt(36);
        WriteSequence(kSeqRecv, next >= 1 ? next : expected + 1);
        NoteExpected(next >= 1 ? next : expected + 1);
        return 0;
    }
    const int number = m_in.GetInt(34);
    // A missing number reads as 0 and lands here too, because the expected number is at least 1.
    if (number < expected) {
        if (m_in.GetText(43) == "Y")
            return 0; // a copy of one already handled
        Begin('5');
        m_out.AddText(58, "MsgSeqNum too low, expecting " + std::to_string(expected));
        End(reply);
        Close();
        return 1;
    }
    const bool gap = number > expected;
    if (gap)
        m_gapTop = std::max(m_gapTop, number);
    // Past a gap only the session's own messages are handled; the rest come again
    // with the resend asked for.
    if (gap && type != 'A' && type != '2' && type != '5')
        return GapAnswered(reply, expected) ? 1 : 0;
    if (!gap) {
        // The number counts as received before HandleSession runs the order and cancel callbacks.
        WriteSequence(kSeqRecv, expected + 1);
        NoteExpected(expected + 1);
    }
    // Past a gap the message is answered first and the resend asked for after it: a logon numbered
    // 9 while 4 is expected gets its logon reply, then a request from 4.
    HandleSession(type, reply);
    if (gap && !m_closed)
        GapAnswered(reply, expected);
    return reply.empty() && !m_closed ? 0 : 1;
}

void CFixEngine::HandleSession(char msgType, std::string& reply)
{
    switch (msgType) {
    case 'A':
        m_loggedOn = true;
        m_lastReceive = m_lastSend = SystemNow();
        // A negative interval becomes 0, which turns off both the silence check and our own
        // heartbeats.
        m_heartbeat = std::max(0, m_in.GetInt(108));
        Begin('A');
        m_out.AddInt(98, 0);
        m_out.AddInt(108, m_heartbeat);
        End(reply);
        return;
    case '1':
        Begin('0');
        // The test request's id is echoed, so the counterparty can match the heartbeat to its
        // request.
        m_out.AddText(112, m_in.GetText(112));
        End(reply);
        return;
    case '2': {
        // Nothing sent is kept, so the range is skipped: the counterparty's next
        // number becomes our next send number.
        const int begin = m_in.GetInt(7);
        // Asked from 3 with 10 as our next number, this goes out numbered 3 and names 10 in tag
        // 36; the stored send number stays 10.
        Begin('4', begin >= 1 ? begin : ReadSequence(kSeqSend));
        m_out.AddChar(123, 'N');
        m_out.AddInt(36, ReadSequence(kSeqSend));
        End(reply);
        return;
    }
    case '5':
        Begin('5');
        End(reply);
        Close();
        return;
    case 'D':
        FillOrder();
        return;
    case 'F':
        // Calling an empty std::function throws, so an unset callback is skipped.
        if (cancelReceived)
            cancelReceived(FixCancel{m_in.GetInt(11), m_in.GetInt(41)});
        return;
    default:
        return; // heartbeats, rejects and other messages need nothing beyond the checks
    }
}

int CFixEngine::MinutesUntilExpiry() const
{
    const std::time_t expiry = ReadUtcTime(m_in.GetText(126));
    if (expiry < 0)
        return 0;
    // Whole minutes, rounded down: 150 seconds left give 2, 59 give 0, and a time already past
    // gives 0.
    return static_cast<int>(std::max<std::time_t>(0, (expiry - SystemNow()) / 60));
}

void CFixEngine::FillOrder()
{
    FixOrder order;
    order.clOrdId = m_in.GetInt(11);
    order.account = std::string(m_in.GetText(1).substr(0, 9));
    const std::string_view side = m_in.GetText(54);
    // An absent field reads as empty text, which has no first character to take.
    order.side = side.empty() ? '\0' : side[0];
    const std::string_view ordType = m_in.GetText(40);
    order.ordType = ordType.empty() ? '\0' : ordType[0];
    order.symbol = std::string(m_in.GetText(55));
    order.exDestination = std::string(m_in.GetText(100));
    order.execBroker = std::string(m_in.GetText(76));
    order.quantity = m_in.GetInt(38);
    order.price = m_in.GetReal(44);
    const std::string_view tif = m_in.GetText(59);
    // An absent tag 59 means a day order, as "0" does. Values other than "0" and "3" take their
    // minutes from tag 126.
    if (tif.empty() || tif == "0")
        order.timeInForce = -1;
    else if (tif == "3")
        order.timeInForce = 0;
    else
        order.timeInForce = MinutesUntilExpiry();
    if (orderReceived)
        orderReceived(order);
}

int CFixEngine::CheckHeartbeat(std::string& reply)
{
    reply.clear();
    if (!m_loggedOn)
        return 0;
    const std::time_t now = SystemNow();
    // Ten seconds of grace: with an interval of 30 the session closes once the silence exceeds 40
    // seconds. No logout is written, hence the result 0.
    if (m_heartbeat != 0 && now - m_lastReceive > m_heartbeat + 10) {
        GetActionLog().Write(0, "FIX: nothing received for %d seconds, session closed", static_cast<int>(now - m_lastReceive));
        Close();
        return 0;
    }
    // Goes before the heartbeat: a resend request or logout written here already counts as sent
    // traffic, and the session may now be closed.
    if (CheckGap(now, reply))
        return 1;
    // A heartbeat goes when nothing else has gone for a whole interval.
    if (m_heartbeat == 0 || now - m_lastSend < m_heartbeat)
        return 0;
    Begin('0');
    End(reply);
    return 1;
}

// Begins a report and leaves it open; the caller adds its own fields and must call End. The order
// id is a separate argument because replaced and canceled reports carry origClOrdId in tag 11.
void CFixEngine::AddReportHead(const FixExecution& e, int clOrdId, int execId, char transType, char status)
{
    Begin('8');
    m_out.AddInt(37, e.orderId);
    m_out.AddInt(11, clOrdId);
    m_out.AddInt(17, execId);
    m_out.AddChar(20, transType);
    m_out.AddChar(39, status);
    m_out.AddChar(54, e.side);
    m_out.AddText(55, e.symbol);
    m_out.AddInt(38, e.orderQty);
    m_out.AddChar(40, e.ordType);
    m_out.AddReal(44, e.price);
}

void CFixEngine::AddZeroFills()
{
    m_out.AddInt(32, 0);
    m_out.AddInt(31, 0);
    m_out.AddInt(14, 0);
    m_out.AddInt(6, 0);
}

void CFixEngine::BuildNewReport(const FixExecution& e, std::string& reply)
{
    AddReportHead(e, e.clOrdId, e.execId, '0', '0');
    AddZeroFills();
    End(reply);
}

void CFixEngine::BuildFillReport(const FixExecution& e, std::string& reply)
{
    // Status '2' is filled, '1' partly filled: 300 of 500 gives '1', 500 of 500 gives '2'.
    AddReportHead(e, e.clOrdId, e.execId, '0', e.cumQty >= e.orderQty ? '2' : '1');
    m_out.AddText(1, e.account);
    m_out.AddInt(14, e.cumQty);
    m_out.AddReal(6, e.avgPx);
    m_out.AddInt(32, e.lastShares);
    m_out.AddReal(31, e.lastPx);
    End(reply);
}

void CFixEngine::BuildRejectReport(const FixExecution& e, std::string& reply)
{
    // A rejected order always reports execution id 0, whatever e.execId holds.
    AddReportHead(e, e.clOrdId, 0, '0', '8');
    m_out.AddInt(14, 0);
    m_out.AddInt(6, 0);
    m_out.AddInt(32, 0);
    m_out.AddInt(31, 0);
    m_out.AddText(58, e.text);
    End(reply);
}

void CFixEngine::BuildReplaceReport(const FixExecution& e, std::string& reply)
{
    // Status '5' is replaced, reported under the id of the order that was replaced.
    AddReportHead(e, e.origClOrdId, e.execId, '0', '5');
    AddZeroFills();
    m_out.AddText(58, e.text);
    End(reply);
}

void CFixEngine::BuildCancelReport(const FixExecution& e, std::string& reply)
{
    // Status '4' is canceled; like a replacement it names the original order, and it adds the
    // account.
    AddReportHead(e, e.origClOrdId, e.execId, '0', '4');
    m_out.AddText(1, e.account);
    AddZeroFills();
    m_out.AddText(58, e.text);
    End(reply);
}

void CFixEngine::BuildCancelReject(int orderId, int clOrdId, const std::string& text, std::string& reply)
{
    // A message type of its own, not an execution report, so it does not go through AddReportHead.
    Begin('9');
    m_out.AddInt(37, orderId);
    m_out.AddInt(11, clOrdId);
    m_out.AddInt(102, 1);
    m_out.AddText(58, text);
    End(reply);
}
