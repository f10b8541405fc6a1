// A program that ends with a mail still waiting for the journal's deferred save: the
// save runs while static objects are destroyed and logs through the action log, so
// the log and the market clock it stamps lines with must still be alive then. The
// test runs under the sanitizers, which fail it on a use of freed memory.
#include "core/ActionLog.h"
#include "core/DBMailHelper.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

int main()
{
    char pattern[] = "/tmp/varenta-exit-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string directory = std::string(made) + "/";
    DBMailHelper& journal = DBMailHelper::GetInstance();
    journal.Open(directory);
    GetActionLog().Open(directory);
    MailEntry mail;
    mail.from = "desk";
    mail.to = "trader";
    mail.title = "pending at exit";
    journal.Append(mail); // written at once
    journal.Append(mail); // waits for the deferred save
    // A folder where the day's file should be makes the pending save fail, and the
    // failure is reported through the action log.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char name[64];
    std::strftime(name, sizeof name, "Log/LogMail%Y%m%d.xml", &today);
    std::filesystem::remove(directory + name);
    std::filesystem::create_directory(directory + name);
    return 0;
}
