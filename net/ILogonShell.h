#pragma once

#include <cstdint>
#include <string>

// What the connections use of the application object and the login dialog while a
// logon runs. The shell sets its implementation at start-up; until then the null one
// shows nothing, and the agreement service counts as not answering.
//
// Every call but the agreement ones comes from inside a socket handler: an
// implementation that shows a message box queues it (ShowMessageLater) rather than
// running it modally there. The agreement calls, which wait for a web service, run
// once the handler has returned.
class ILogonShell
{
public:
    virtual ~ILogonShell() = default;

    // Appends a line to the open login dialog's status box; nothing when it is closed.
    virtual void AddLogonMessage(const std::string& text) = 0;
    // Both server-line state flags of the login road.
    virtual void SetServerLineState(int value) = 0;
    // Cancels the open login dialog, if any.
    virtual void CloseLogonDialog() = 0;
    // The initial download is complete: "Logon Successful !".
    virtual void OnLogonFinish(const std::string& text) = 0;
    // The silent agreement query: the service's flag word, -1 when it did not answer.
    virtual int QueryAgreement(uint8_t agreement, uint32_t traderId, uint32_t traderFlags, int previous) = 0;
    // The agreement check: -1 when every required agreement is signed (or the service
    // could not be used and the logout was sent); otherwise the reply's flag word after
    // the user was asked to sign.
    virtual int CheckAgreement(uint8_t agreement, uint32_t traderId, uint32_t traderFlags, int previous) = 0;
};

// The implementation in force.
ILogonShell& LogonShell();
// Makes `shell` the one in force (the caller keeps ownership); null restores the null one.
void SetLogonShell(ILogonShell* shell);
