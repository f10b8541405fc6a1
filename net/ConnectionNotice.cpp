/*
 * Sends a connection message to a box or the log, asking the setting on each call.
 */
#include "net/ConnectionNotice.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/DeferredMessage.h"

void ConnectionNotice(const std::string& text)
{
    if (DBHelper::GetInstance().GetInt("LOGON", "Reconnect") == 0)
        ShowMessageLater(text);
    else
        GetActionLog().Write(0, "%s", text.c_str());
}
