/*
 * Turns order events into the texts of a log row and reads the current day's events back from the
 * journal. Reading takes two steps that share one Loaded object: a visitor on the journal's worker
 * sorts the entries, then a completion step names the unreadable ones, asks for the removal of
 * earlier days and hands over the rest. Both the visitor and the removal parse through ReadEntry,
 * so an entry is taken out only when its time could be read.
 */
#include "client/managers/trade/OrderLogRows.h"

#include "core/ActionLog.h"
#include "core/DBLogHelper.h"
#include "core/Globalization.h"
#include "core/XmlChild.h"
#include "core/XmlFile.h"
#include "core/text/TypedNumber.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrderEvent.h"

#include <QtGlobal>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace OrderLogRows {

namespace {

struct CodeKey
{
    int code;
    const char* key;
};

// Codes 15 and 16 have no entry, so KeyOf gives null for them and EventText shows "N/A".
constexpr CodeKey kCodeKeys[] = {
    {1, "sending"},          {2, "accept"},           {3, "send_rej"},
    {4, "canceling"},        {5, "cancel"},           {6, "cancel_rej"},
    {7, "closed"},           {8, "time_out"},         {9, "execute"},
    {10, "confirming"},      {11, "confirmed"},       {12, "confirm_rej"},
    {13, "modified"},        {14, "modify_rej"},      {17, "CancelReplace"},
    {18, "CancelReplace_Rej"}, {19, "PartiallyExecuted"}, {20, "Pending"},
    {21, "Range Cancel Reject"}, {22, "Range Canceled"}, {23, "Range Modify Reject"},
    {24, "Range Modified"},
};

// Null for a code outside the table; a caller has to test for it before using the key.
const char* KeyOf(int code)
{
    for (const CodeKey& entry : kCodeKeys)
        if (entry.code == code)
            return entry.key;
    return nullptr;
}

// Takes the length from the view, so the text needs no terminator; each byte becomes one
// character.
QString Latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString SideText(const itemOrderEvent& event)
{
    const std::string side = event.GetSideText();
    // Whatever is neither "Buy" nor "Sell" takes the "short" key, with the event's own side text
    // as the default.
    const char* key = side == "Buy" ? "buy" : side == "Sell" ? "sell" : "short";
    return QString::fromStdString(GetLangTextDef(key, side));
}

QString NoteText(const itemOrderEvent& event)
{
    const QString note = Latin(TextOf(event.note));
    // The whole note has to match, in any case: "Canceled" is translated, while "canceled by user"
    // stays as it is. Without a language text the note is shown unchanged.
    if (note.compare(QLatin1String("canceled"), Qt::CaseInsensitive) == 0) {
        const std::string language = GetLangText("cancel");
        if (!language.empty())
            return QString::fromStdString(language);
    }
    return note;
}

QString PriceText(double price)
{
    return QString::fromStdString(DecimalText(price, kBoxDigits));
}

// One entry of the journal; nothing when a value of it does not read.
std::optional<itemOrderEvent> ReadEntry(const pugi::xml_node& entry)
{
    const std::optional<uint32_t> trid = ReadChildUnsigned(entry, "trid");
    const std::optional<uint32_t> accid = ReadChildUnsigned(entry, "accid");
    const std::optional<uint32_t> flags = ReadChildUnsigned(entry, "flag");
    const std::optional<uint32_t> orderid = ReadChildUnsigned(entry, "orderid");
    const std::optional<double> price = ReadChildDecimal(entry, "price");
    const std::optional<int32_t> qty = ReadChildWhole(entry, "qty");
    const std::optional<uint32_t> logtime = ReadChildUnsigned(entry, "logtime");
    // One unreadable number refuses the whole entry, so a damaged price is not shown as 0. The
    // symbol, route and note are not tested.
    if (!trid || !accid || !flags || !orderid || !price || !qty || !logtime)
        return std::nullopt;
    itemOrderEvent event;
    event.trid = *trid;
    event.accid = *accid;
    event.flags = *flags;
    event.orderid = *orderid;
    CopyText(event.secsym, GetChildText(entry, "secsym"));
    CopyText(event.route, GetChildText(entry, "route"));
    event.price = *price;
    // The quantity is read signed and stored as its 32-bit pattern: -100 becomes 4294967196, and
    // the cast in RowTexts turns it back into -100.
    event.qty = static_cast<uint32_t>(*qty);
    event.logtime = *logtime;
    CopyText(event.note, GetChildText(entry, "note"));
    return event;
}

// An entry that does not read stays in the journal as it stands, unshown; the action log
// names it once a run.
void NameUnreadEntry(const std::string& path, const std::string& text)
{
    // Lasts for the whole run and has no lock, so this function is called from the completion step
    // and not from the visitor on the worker.
    static std::set<std::string> named; // the journal's path and the entry's text
    if (!named.insert(path + '\n' + text).second)
        return;
    // The log shows at most 400 bytes of the entry, but the set holds the full text, so two long
    // entries that differ only at the end are both named.
    GetActionLog().Write(1, "Journal %s: an entry that does not read is kept as it stands and not shown: %.400s",
                         path.c_str(), text.c_str());
}

} // namespace

QString EventText(const itemOrderEvent& event)
{
    const char* key = KeyOf(event.GetCode());
    if (!key)
        return QStringLiteral("N/A");
    return QString::fromStdString(GetLangTextDef(key, event.GetCodeText()));
}

Texts RowTexts(const itemOrderEvent& event)
{
    std::string account;
    GetAccountNameText(event.accid, account);
    // The order has to follow the column order given in the header. An initializer too few would
    // still compile and leave the last cell empty.
    return {
        EventText(event),
        SideText(event),
        Latin(TextOf(event.secsym)),
        QString::number(static_cast<int32_t>(event.qty)),
        PriceText(event.price),
        Latin(TextOf(event.route)),
        QString::fromStdString(GetMarketTimer().FormatTime(event.logtime)),
        QString::fromStdString(account),
        NoteText(event),
    };
}

void LoadTodayEvents(DBLogHelper& journal, std::time_t dayStart, uint32_t traderId, size_t limit,
                     const QObject* context, std::function<void(std::vector<itemOrderEvent>)> done)
{
    // Filled on the journal's worker, handed over on this thread.
    struct Loaded
    {
        // A deque, because the oldest event leaves at the front while new ones join at the back.
        std::deque<itemOrderEvent> events;
        std::vector<std::string> unread;
        bool earlier = false;
    };
    // Shared by both lambdas, since the reading goes on after this function has returned.
    auto loaded = std::make_shared<Loaded>();
    const auto visit = [loaded, dayStart, traderId, limit](const pugi::xml_node& entry) {
        const std::optional<itemOrderEvent> event = ReadEntry(entry);
        if (!event) {
            // Kept as text, because the completion step logs it after the visit to this node is
            // over.
            loaded->unread.push_back(XmlText(entry));
        } else if (static_cast<std::time_t>(event->logtime) < dayStart) {
            // Tested before the trader, so earlier entries of other traders are removed too. An
            // entry at exactly dayStart belongs to the day. The visitor has a const node and can
            // only note that a removal is due.
            loaded->earlier = true;
        } else if (event->trid == traderId && limit > 0) {
            // With a limit of 2 and events A, B, C, the arrival of C drops A and leaves B and C.
            // The test for a limit above 0 also keeps pop_front away from an empty deque.
            if (loaded->events.size() == limit)
                loaded->events.pop_front();
            loaded->events.push_back(*event);
        }
    };
    // The journal is captured by reference and must still exist when the completion step runs.
    journal.ReadRecords(context, visit, [&journal, loaded, dayStart, done = std::move(done)] {
        for (const std::string& text : loaded->unread)
            NameUnreadEntry(journal.Path(), text);
        // The day's file is rewritten only when an entry goes.
        if (loaded->earlier)
            journal.ChangeRecords([dayStart](pugi::xml_node entry) {
                // Read afresh, as the visitor kept no link to the nodes. An entry that does not
                // read gives an empty optional and is kept.
                const std::optional<itemOrderEvent> event = ReadEntry(entry);
                return event && static_cast<std::time_t>(event->logtime) < dayStart ? RecordEdit::Remove
                                                                                      : RecordEdit::Keep;
            });
        done(std::vector<itemOrderEvent>(loaded->events.begin(), loaded->events.end()));
    });
}

} // namespace OrderLogRows
