/*
 * Keeps mails as records of a per-day XML journal and maps them both ways. Append writes the child
 * elements that ReadMails later reads back, so the element names in both must stay alike. MarkFlag
 * finds its records by sender, receiver and date, not by ID, and changes just their flag.
 */
#include "core/DBMailHelper.h"

#include "core/XmlChild.h"

#include <memory>

namespace {

constexpr const char* kTextNames[] = {"Text1", "Text2", "Text3", "Text4"};

} // namespace

DBMailHelper& DBMailHelper::GetInstance()
{
    static DBMailHelper instance;
    return instance;
}

DBMailHelper::DBMailHelper()
    : XmlJournal("Log/LogMail%04d%02d%02d.xml", {"LogMail", "Mails", "Mail"})
{
}

void DBMailHelper::Append(const MailEntry& mail)
{
    AppendRecord([&](pugi::xml_node record) {
        SetChildText(record, "From", mail.from);
        SetChildText(record, "To", mail.to);
        SetChildInt(record, "ID", mail.id);
        SetChildInt(record, "Flag", mail.flag);
        SetChildInt(record, "Priority", mail.priority);
        SetChildText(record, "Title", mail.title);
        // The size of texts drives the index into kTextNames, so both must hold the same number of
        // entries; a fifth text without a fifth name would read past the array.
        for (size_t i = 0; i < mail.texts.size(); ++i)
            SetChildText(record, kTextNames[i], mail.texts[i]);
        SetChildInt(record, "Date", mail.date);
    });
}

void DBMailHelper::ReadMails(const QObject* context, std::function<void(std::vector<MailEntry>)> done)
{
    // The two callbacks share this vector, which has to outlive the call: the worker fills it and
    // done receives it afterwards.
    auto mails = std::make_shared<std::vector<MailEntry>>();
    ReadRecords(
        context,
        [mails](const pugi::xml_node& record) {
            MailEntry& mail = mails->emplace_back();
            mail.from = GetChildText(record, "From");
            mail.to = GetChildText(record, "To");
            mail.id = static_cast<int32_t>(GetChildLong(record, "ID"));
            mail.flag = static_cast<int32_t>(GetChildLong(record, "Flag"));
            mail.priority = static_cast<uint8_t>(GetChildLong(record, "Priority"));
            mail.title = GetChildText(record, "Title");
            for (size_t i = 0; i < mail.texts.size(); ++i)
                mail.texts[i] = GetChildText(record, kTextNames[i]);
            mail.date = static_cast<int32_t>(GetChildLong(record, "Date"));
        },
        [mails, done = std::move(done)] { done(std::move(*mails)); });
}

void DBMailHelper::MarkFlag(const std::string& from, const std::string& to, int32_t date, int32_t flag)
{
    ChangeRecords([from, to, date, flag](pugi::xml_node record) {
        // Flag is compared as text: with flag 1, a stored "1" is kept, while "01" is rewritten as
        // "1".
        if (GetChildText(record, "From") != from || GetChildText(record, "To") != to
            || ReadChildWhole(record, "Date") != date // a date that does not read matches none
            || GetChildText(record, "Flag") == std::to_string(flag))
            return RecordEdit::Keep;
        SetChildInt(record, "Flag", flag);
        return RecordEdit::Changed;
    });
}
