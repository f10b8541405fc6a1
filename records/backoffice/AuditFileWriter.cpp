/*
 * Builds the audit file in memory as '|'-terminated records and commits it in one go. Write sums
 * the fills per order from the trades, then walks the orders: IsLeftOut filters them, OrderRecord
 * formats those reported, and a cancel record is added for a partly filled order that is no longer
 * working. The trailer's count is taken from m_count, so it must be built after the walk. Token
 * look-ups happen while records are formatted, so the remap's unfound report comes last.
 */
#include "records/backoffice/AuditFileWriter.h"

#include "core/ActionLog.h"
#include "core/FolderLinks.h"
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/backoffice/ChangeTokenID.h"
#include "records/backoffice/RouteReplaceTable.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"

#include <QSaveFile>

#include <cstdio>
#include <map>

namespace {
// The order's signed 16-bit time in force is compared as unsigned, so -1 reads as kDay, -2 as kFok
// and -3 as kGtc. Values from 1 up to just below kMinutesEnd are minutes after c_date.
constexpr uint16_t kDay = 0xFFFF, kFok = 0xFFFE, kGtc = 0xFFFD, kMinutesEnd = 0xFFF0;
constexpr const char* kStamp = "%Y%m%d%H%M%S";

// Fields, each followed by '|', and the line end.
class Record
{
public:
    // An empty field still writes its '|', which keeps the later fields in position.
    Record& operator<<(std::string_view field)
    {
        m_text.append(field).push_back('|');
        return *this;
    }
    Record& Empty(int count)
    {
        m_text.append(static_cast<size_t>(count), '|');
        return *this;
    }
    std::string Line() const { return m_text + "\r\n"; }

private:
    std::string m_text;
};

std::string OnClock(std::time_t t, const char* format)
{
    return GetMarketTimer().Format(t, format);
}

std::string Number(long long value)
{
    return std::to_string(value);
}

// Six decimals whatever the price: 12.5 becomes "12.500000".
std::string Price(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// A '|' inside a field would shift the fields behind it, and a CR or LF would split the record.
bool BreaksRecord(std::string_view text)
{
    return text.find_first_of("|\r\n") != std::string_view::npos;
}

// Leading blanks go as well as zeros: "00 12A0" becomes "12A0", and a text of zeros and blanks
// becomes empty.
std::string WithoutLeadingZeros(const std::string& text)
{
    const size_t first = text.find_first_not_of("0 ");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::time_t EntryTime(const itemOrder& order)
{
    return order.IsNasdaqListed() ? order.GetEntryTime() : order.c_date;
}

// A zero time in force gives "DAY" here; PricedBlock marks such an order with "IOC" in a separate
// field. The ARCA test precedes the switch, so any other value on that route gives "GTD".
std::string TimeInForceCode(const itemOrder& order, uint16_t tif)
{
    if (tif == 0)
        return "DAY";
    if (TextOf(order.route) == "ARCA")
        return "GTD";
    switch (tif) {
    case kDay:
        return "DAY";
    case kFok:
        return "FOK";
    case kGtc:
        return "GTC";
    default:
        return "GTD";
    }
}

// Fields 16 to 30 of a priced order.
void PricedBlock(Record& record, const itemOrder& order)
{
    const uint16_t tif = static_cast<uint16_t>(order.tmforce);
    record << Price(order.price) << "N";
    record << (order.stopprice > 0 && TextOf(order.route) != "ARCA" ? Price(order.stopprice) : std::string());
    record << TimeInForceCode(order, tif);
    record << OnClock(order.c_date, "%Y%m%d");
    // Only a time in force in minutes has an expiry time: 90 gives the clock time 5400 seconds
    // after c_date.
    record << (tif > 0 && tif < kMinutesEnd ? OnClock(order.c_date + 60 * static_cast<std::time_t>(tif), "%H%M%S")
                                            : std::string());
    record.Empty(1);
    // Both branches write two fields, with "AON" first when it applies, so the fields after them
    // do not move.
    if (order.IsAON())
        record << "AON" << (tif == 0 ? "IOC" : "");
    else
        record << (tif == 0 ? "IOC" : "") << "";
    record.Empty(3) << "TESSALYDA";
    record.Empty(2);
}

// The first matching test decides, so a route that is in more than one group takes the code of the
// earlier one.
std::string DestinationCode(const std::string& route)
{
    const ClientConfig& config = GetClientConfig();
    if (config.IsEcnRoute(route))
        return "E";
    if (ClientConfig::IsNasdaqRoute(route))
        return "XQ";
    if (config.IsMMRoute(route))
        return "M";
    if (ClientConfig::IsExchangeRoute(route))
        return "XP";
    return "N";
}

// What each trade first executed, whatever it was corrected to since; a trade saved
// without that count gives its shares.
std::map<uint32_t, int32_t> FilledByOrder()
{
    std::map<uint32_t, int32_t> filled;
    // An order's trades add up, starting from the zero that the map gives a new key: trades of 100
    // and 200 shares make 300.
    ForEachTrade([&filled](itemTrade& trade) {
        filled[trade.orderid] += trade.origExecQty ? static_cast<int32_t>(trade.origExecQty) : trade.qty;
    });
    return filled;
}
} // namespace

// Both tables are held by reference and must outlive the writer. The remap may be null, and then
// tokens stay as they are.
AuditFileWriter::AuditFileWriter(const RouteReplaceTable& routes, const std::set<std::string>& nonReportable,
                                 ChangeTokenID* remap)
    : m_routes(routes), m_nonReportable(nonReportable), m_remap(remap)
{
}

bool AuditFileWriter::IsLeftOut(const itemOrder& order, uint32_t options) const
{
    const std::string symbol(TextOf(order.secsym));
    const std::string route(TextOf(order.route));
    if (order.IsTraining() && !(options & AuditOption::kTraining))
        return true;
    // A symbol must have something before "ZZT" to count as a test symbol; "ZZT" alone passes this
    // check.
    if (symbol.size() > 3 && symbol.ends_with("ZZT") && !(options & AuditOption::kTest))
        return true;
    if (TrimSpaces(TextOf(order.token)).empty())
        return true;
    const char exchange = static_cast<char>(order.exchange);
    if (exchange != 'Q' && exchange != 'S' && exchange != 'U' && exchange != 'V')
        return true;
    // The non-reportable list is consulted only for exchanges 'U' and 'V'.
    if ((exchange == 'U' || exchange == 'V') && m_nonReportable.count(symbol))
        return true;
    if (route == "DOT" || m_routes.IsInsideMarketMaker(route))
        return true;
    // Covers a stop order on these two routes whose whole quantity was cancelled.
    if (order.IsStop() && order.cxlqty == order.qty && (route == "ARCA" || route == "EDGX"))
        return true;
    // At least one of the three status bits must be set for the order to be reported.
    return !(order.status & (itemOrder::kOpen | itemOrder::kExecuted | itemOrder::kCanceledBit));
}

// The NSDQ case tests the route after replacement, the HALV and KWPN case the order's own route. A
// token longer than 10 characters gets no firm prefix, and one the remap has no answer for is
// returned unchanged.
std::string AuditFileWriter::RoutedOrderId(const itemOrder& order, const std::string& replaced,
                                            const AuditFileIds& ids)
{
    const std::string token(TextOf(order.token));
    const std::string route(TextOf(order.route));
    if (replaced == "NSDQ" && token.size() <= 10)
        return ids.serviceFirmId + token;
    if (route != "HALV" && route != "KWPN")
        return token;
    std::string remapped;
    if (m_remap)
        m_remap->Lookup(token, remapped);
    return remapped.empty() ? token : remapped;
}

std::string AuditFileWriter::OrderRecord(const itemOrder& order, int32_t unfilled, const AuditFileIds& ids,
                                         uint32_t options)
{
    const bool marketMaker = options & AuditOption::kMarketMaker;
    const std::string replaced = m_routes.Lookup(std::string(TextOf(order.route))).route;
    const std::time_t entry = EntryTime(order);
    const ClientConfig& config = GetClientConfig();

    Record record;
    record << "#OE#" << "OR" << "N";
    record.Empty(2) << (options & AuditOption::kReSubmit ? "Y" : "");
    record.Empty(1) << OnClock(entry, "%Y%m%d000000") << ids.firmId + Number(order.orderid);
    record.Empty(2) << OnClock(entry, kStamp) << "E" << TextOf(order.secsym);
    record << (order.IsBuy() ? "B" : order.IsShort() ? "SS" : "SL");
    // A price that is practically zero is treated as a market order. This branch writes 12 + 1 + 2
    // = 15 fields, the same number as PricedBlock, so the fields after it keep their positions; a
    // change to one branch needs the same change in the other.
    if (order.IsMarket() || order.price < 0.00000001) {
        record.Empty(12) << "TESSALYDA";
        record.Empty(2);
    } else {
        PricedBlock(record, order);
    }
    record << (marketMaker ? "P" : "R") << "N" << "N";
    record << WithoutLeadingZeros(RoutedOrderId(order, replaced, ids));
    // The route is named only when it is an ECN or market-maker route; otherwise the field stays
    // empty.
    record << (config.IsEcnRoute(replaced) || config.IsMMRoute(replaced) ? replaced : std::string());
    record << OnClock(order.c_date, kStamp) << Number(order.qty) << "E";
    record.Empty(1) << (marketMaker ? "M" : "N") << DestinationCode(replaced);
    record.Empty(1);
    // An order still working has not been cancelled, whatever it has filled.
    const bool cancelled = unfilled == order.qty && !order.IsActive();
    record << (cancelled ? OnClock(order.m_date, kStamp) : std::string()) << (cancelled ? "C" : "");
    if (options & AuditOption::kVersion3) {
        record << Number(order.qty);
        record.Empty(9);
    }
    return record.Line();
}

int AuditFileWriter::Write(const std::string& path, const AuditFileIds& ids, uint32_t options)
{
    // The results of an earlier call are cleared before the file is opened, so a failed open
    // leaves an empty list and a count of zero.
    m_unsafe.clear();
    m_count = 0;
    QSaveFile file(QString::fromStdString(path));
    // The header carries the submitter's password: the file is for its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A path that LinkRefusal objects to is never opened. The file is opened without text mode, so
    // the CR LF of each record goes out unchanged.
    if (!LinkRefusal(path).empty() || !file.open(QIODevice::WriteOnly)) {
        GetActionLog().Write(1, "Audit file %s not opened: %s", path.c_str(), qPrintable(file.errorString()));
        ShowMessage("Can't open file to write!");
        return 0;
    }

    Record header;
    header << "#HD#" << "OATS D1999-01" << OnClock(GetMarketTimer().Now(), "%Y%m%d") << ids.foreId << ids.osoId
           << ids.user << ids.passwd << ids.firmId;
    std::string text = header.Line();

    const std::map<uint32_t, int32_t> filledByOrder = FilledByOrder();
    ForEachOrder([&](itemOrder& order) {
        if (IsLeftOut(order, options))
            return;
        // This check runs before either kind of record is built, so such an order adds nothing to
        // the text or the count.
        if (BreaksRecord(TextOf(order.secsym)) || BreaksRecord(TextOf(order.token))) {
            m_unsafe.push_back(order.orderid);
            return;
        }
        const auto found = filledByOrder.find(order.orderid);
        const int32_t filled = found == filledByOrder.end() ? 0 : found->second;
        // Fills above the order's quantity count as nothing unfilled, not as a negative number.
        const int32_t unfilled = std::max(order.qty - filled, 0);
        // A GTC order from an earlier day gets no new-order record, but the cancel test below
        // still applies to it.
        const bool gtcOfEarlierDay = static_cast<uint16_t>(order.tmforce) == kGtc && !order.IsEnteredToday();
        if (!gtcOfEarlierDay && FindAccount(order.accid)) {
            text += OrderRecord(order, unfilled, ids, options);
            ++m_count;
        }
        // A partly filled order that is still working has nothing cancelled yet.
        if (unfilled > 0 && unfilled < order.qty && !order.IsActive()) {
            Record cancel;
            cancel << "#OE#" << "CL" << "N";
            cancel.Empty(2) << (options & AuditOption::kReSubmit ? "Y" : "");
            cancel.Empty(1) << OnClock(EntryTime(order), "%Y%m%d000000") << ids.firmId + Number(order.orderid)
                            << TextOf(order.secsym) << OnClock(order.m_date, kStamp) << "P" << Number(unfilled)
                            << Number(filled) << "C";
            text += cancel.Line();
            ++m_count;
        }
    });

    // The count leaves out the header and the trailer itself.
    Record trailer;
    trailer << "#TR#" << Number(m_count);
    text += trailer.Line();

    // QSaveFile puts the new file in place only on commit, so a short write returns without
    // replacing an existing file.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !file.commit()) {
        GetActionLog().Write(1, "Audit file %s not written: %s", path.c_str(), qPrintable(file.errorString()));
        ShowMessage("Can't open file to write!");
        return 0;
    }
    // Reported only after the commit; the file is complete apart from these orders, and the result
    // is still 1.
    if (!m_unsafe.empty()) {
        std::string ids;
        for (uint32_t id : m_unsafe)
            ids += (ids.empty() ? "" : ", ") + Number(id);
        GetActionLog().Write(1, "Audit file %s: orders left out, their symbol or token holds '|', CR or LF: %s",
                             path.c_str(), ids.c_str());
        ShowMessage("Orders left out of the audit file because their symbol or token holds '|', CR or LF: " + ids);
    }
    if (m_remap)
        m_remap->WriteUnfound(ProgramDirectory());
    return 1;
}
