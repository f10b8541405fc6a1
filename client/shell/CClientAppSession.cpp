// The screens between sessions: no screen keeps the rows of a user who logged out with
// the buffered data deleted, or of the user before another one logged on; they fill
// again from the next download.
#include "client/shell/CClientApp.h"

#include "client/shell/CMainFrame.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/ScreenLayoutFile.h"
#include "platform/chart/ChartStandIn.h"
#include "records/itemTrader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <map>

void CClientApp::DeleteBufferedData()
{
    GetActionLog().Write(0, "Delete the buffered data of the session..");
    m_dropRowsAsked = true;
    CurrentTrader = itemTrader{};
    GetClientConfig().ResetSessionData();
}

void CClientApp::SessionDataResetting()
{
    // The chart library's copies of the orders and positions go with the records.
    ChartStandIn::GetInstance().ForgetSession();
    const ClientConfig& config = GetClientConfig();
    const std::string user = config.firmName + "|" + config.userName;
    const bool otherUser = !m_sessionUser.empty() && user != m_sessionUser;
    const bool drop = m_dropRowsAsked || otherUser;
    m_sessionUser = user;
    m_dropRowsAsked = false;
    if (!drop)
        return;
    m_reopenAfterDownload = true;
    ReopenScreens();
}

void CClientApp::ReopenScreens()
{
    if (!m_screens || m_screens->Frames().empty())
        return;
    GetActionLog().Write(0, "The open screens start again for the new session..");
    ScreenLayoutWriter writer;
    SaveScreenFile(writer);
    std::map<const ScreenDef*, int> open;
    for (ScreenFrame* frame : m_screens->Frames())
        ++open[&frame->Def()];
    m_screens->CloseEverything();
    // The records go first; the screens open again when control is back in the loop.
    QPointer<QObject> guard(m_frame.get());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, guard, bytes = writer.Bytes(), open] {
            if (!guard || !m_screens)
                return;
            ScreenLayoutReader reader(bytes);
            LoadScreenFile(reader);
            // Screens the layout does not carry open as their command opens them. Nobody
            // asked for them, so a screen the user now logged on (or nobody, after a
            // logout) may not open stays closed without a word.
            for (const auto& [def, count] : open) {
                if (!MayOpen(*def, true)) {
                    GetActionLog().Write(0, "%s is not open to this user; it stays closed", def->frameClass);
                    continue;
                }
                for (int opened = m_screens->Count(def->frameClass); opened < count; ++opened)
                    if (!OpenScreen(*def))
                        break;
            }
        },
        Qt::QueuedConnection);
}
