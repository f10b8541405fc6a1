// The mail list and the message journal: mails of today kept across logons, received
// ones added as they come.
#include "core/ClientConfig.h"

#include "core/DBMailHelper.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ISessionScreens.h"
#include "records/itemMail.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace {

// A server may deliver a mail again (at a reconnection, say): the same id, sender,
// recipient and date. A mail without an id is never taken for another.
bool HoldsMail(Intlist& mails, const itemMail& mail)
{
    if (mail.id == 0)
        return false;
    bool held = false;
    mails.Lock();
    IntlistNode* node = nullptr;
    for (mails.GetHead(node); node && !held; Intlist::GetNext(node)) {
        const itemMail& kept = *node->ValueAs<itemMail>();
        held = kept.id == mail.id && kept.date == mail.date && kept.From() == mail.From() && kept.To() == mail.To();
    }
    mails.Unlock();
    return held;
}

// What tells one mail from another, as HoldsMail compares them.
using MailKey = std::tuple<uint32_t, uint32_t, std::string, std::string>;

MailKey KeyOf(const itemMail& mail)
{
    return {mail.id, mail.date, std::string(mail.From()), std::string(mail.To())};
}

} // namespace

int ClientConfig::LoadMails(uint32_t traderId)
{
    FreeMails();
    const std::time_t todayStart = TimeHelper::GetInstance().GetTodayStart();
    // Read on a worker; mails received meanwhile are listed as they come, and the request
    // for newer ones goes once the day's are listed.
    DBMailHelper::GetInstance().ReadMails(nullptr, [this, traderId, todayStart](std::vector<MailEntry> entries) {
        std::set<MailKey> held;
        mailList.Lock();
        IntlistNode* node = nullptr;
        for (mailList.GetHead(node); node; Intlist::GetNext(node))
            held.insert(KeyOf(*node->ValueAs<itemMail>()));
        mailList.Unlock();
        uint32_t latest = 0;
        for (const MailEntry& entry : entries) {
            const itemMail mail = itemMail::FromEntry(entry);
            if (static_cast<std::time_t>(mail.date) <= todayStart || (mail.id != 0 && !held.insert(KeyOf(mail)).second))
                continue;
            mailList.InsertSorted(static_cast<int32_t>(mail.date), new itemMail(mail));
            latest = std::max(latest, mail.date);
        }
        SessionScreens().AddMessage(nullptr);
        if (g_OrderServer.IsLoggedOn())
            g_OrderServer.RequestMails(traderId, latest);
        UpdateUnreadFlag();
    });
    return 1;
}

int ClientConfig::AppendMail(const itemMail& mail)
{
    DBMailHelper::GetInstance().Append(mail.ToEntry());
    return 1;
}

int ClientConfig::MarkMailFlag(const itemMail& mail)
{
    DBMailHelper::GetInstance().MarkFlag(std::string(mail.From()), std::string(mail.To()), static_cast<int32_t>(mail.date),
                                         static_cast<int32_t>(mail.flag));
    return 1;
}

int ClientConfig::UpdateUnreadFlag()
{
    int unread = 0;
    mailList.Lock();
    IntlistNode* node = nullptr;
    for (mailList.GetHead(node); node && !unread; Intlist::GetNext(node))
        unread = (node->ValueAs<itemMail>()->flag & 0x2) ? 1 : 0;
    mailList.Unlock();
    unreadMail = unread;
    return unreadMail;
}

void ClientConfig::FreeMails()
{
    int32_t date = 0;
    void* mail = nullptr;
    while (mailList.RemoveHead(date, mail))
        delete static_cast<itemMail*>(mail);
}

int ReceiveMail(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemMail received;
    received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "mail cut short");
        return 1;
    }
    ClientConfig& config = GetClientConfig();
    if (HoldsMail(config.mailList, received))
        return 1;
    auto* mail = new itemMail(received);
    config.mailList.InsertSorted(static_cast<int32_t>(mail->date), mail);
    config.AppendMail(*mail);
    config.UpdateUnreadFlag();
    SessionScreens().AddMessage(mail);
    return 1;
}
