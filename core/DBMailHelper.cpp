#include "core/DBMailHelper.h"

#include "core/XmlChild.h"

namespace {

constexpr const char* kTextNames[] = {"Text1", "Text2", "Text3", "Text4"};

} // namespace

DBMailHelper& DBMailHelper::GetInstance()
{
    static DBMailHelper instance;
    return instance;
}

DBMailHelper::DBMailHelper()
    : XmlJournal("Log/LogMail%04d%02d%02d.xml", "LogMail", "Mails")
{
}

void DBMailHelper::Append(const MailEntry& mail)
{
    pugi::xml_node list = FindSection("Mails");
    if (!list)
        return;
    const pugi::xml_node record = list.append_child("Mail");
    SetChildText(record, "From", mail.from);
    SetChildText(record, "To", mail.to);
    SetChildInt(record, "ID", mail.id);
    SetChildInt(record, "Flag", mail.flag);
    SetChildInt(record, "Priority", mail.priority);
    SetChildText(record, "Title", mail.title);
    for (size_t i = 0; i < mail.texts.size(); ++i)
        SetChildText(record, kTextNames[i], mail.texts[i]);
    SetChildInt(record, "Date", mail.date);
    SaveDeferred(1);
}

std::vector<MailEntry> DBMailHelper::ReadMails()
{
    std::vector<MailEntry> mails;
    const pugi::xml_node list = FindSection("Mails");
    for (const pugi::xml_node record : list.children("Mail")) {
        MailEntry& mail = mails.emplace_back();
        mail.from = GetChildText(record, "From");
        mail.to = GetChildText(record, "To");
        mail.id = static_cast<int32_t>(GetChildLong(record, "ID"));
        mail.flag = static_cast<int32_t>(GetChildLong(record, "Flag"));
        mail.priority = static_cast<uint8_t>(GetChildLong(record, "Priority"));
        mail.title = GetChildText(record, "Title");
        for (size_t i = 0; i < mail.texts.size(); ++i)
            mail.texts[i] = GetChildText(record, kTextNames[i]);
        mail.date = static_cast<int32_t>(GetChildLong(record, "Date"));
    }
    return mails;
}

void DBMailHelper::MarkFlag(const std::string& from, const std::string& to, int32_t date, int32_t flag)
{
    const pugi::xml_node list = FindSection("Mails");
    if (!list)
        return;
    for (const pugi::xml_node record : list.children("Mail")) {
        if (GetChildText(record, "From") == from && GetChildText(record, "To") == to
            && ReadChildWhole(record, "Date") == date) // a date that does not read matches none
            SetChildInt(record, "Flag", flag);
    }
    SaveDeferred(1);
}
