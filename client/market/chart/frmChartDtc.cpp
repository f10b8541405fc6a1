/*
 * Runs a second library chart in its own window and ties it to the frmChart that Frame() finds.
 * SetSymbol leads a symbol change: it tells the frame, swaps the frame's subscriptions, clears the
 * chart's data and names the new symbol to the library. PushLevel1 then feeds the chart from the
 * symbol's record and refreshes the caption. Library notices come in through OnChartNotify, and
 * key presses through eventFilter, which hands completed hot keys to OnHotkey.
 */
#include "client/market/chart/frmChartDtc.h"

#include "client/market/chart/ChartFrameLibrary.h"
#include "client/market/chart/frmChart.h"
#include "client/trading/tradewnd/ITradeHotkeys.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "records/ChartLevel1.h"
#include "records/IssueInfo.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int kChartId = 0xE900;

} // namespace

// Null when the twin has no MDI frame or that frame is of another class, so callers test the
// result before using it.
frmChart* frmChartDtc::Frame() const
{
    return dynamic_cast<frmChart*>(GetMDIFrame());
}

void frmChartDtc::OnCreateClient()
{
    m_chart = ChartFrameLibrary().Chart_Create(this, kChartId);
    SetView(m_chart);
    ChartFrameLibrary().Chart_SetVersion(QCoreApplication::applicationVersion().toLatin1().constData());
    EnableSymbolTyping(true);
    m_chart->setFocus();
}

int frmChartDtc::SetSymbol(const QString& typed, int initiated)
{
    // The type and interval are read before the chart's data is removed, so that Chart_SetType can
    // open the new symbol with the same ones.
    char scratch[100] = {};
    int type = 0;
    int interval = 0;
    ChartFrameLibrary().Chart_GetType(m_chart, scratch, &type, &interval);
    frmChart* frame = Frame();
    if (frame) {
        frame->SetSymbol(typed, 0);
        // Only a nonzero initiated passes the symbol to the link group from here.
        if (initiated)
            frame->LinkSymbol(typed);
    }
    const std::string symbol = typed.toLatin1().toStdString();
    if (RefuseChartSymbol(symbol))
        return -1;
    // An empty or unchanged symbol ends here with 0, which leaves the chart's data and the
    // subscriptions as they are.
    if (symbol.empty() || symbol == m_symbol)
        return 0;
    const QString name = QString::fromLatin1(symbol);
    if (frame)
        frame->UnsubscribeAll();
    ChartFrameLibrary().Chart_RemoveData(m_chart);
    // OnChartNotify and PushLevel1 work from m_symbol, so it changes before the library is given
    // the new symbol.
    m_symbol = symbol;
    if (frame) {
        frame->Subscribe(name, 0);
        frame->Subscribe(name, 4);
    }
    ChartFrameLibrary().Chart_SetType(m_chart, symbol.c_str(), type, interval);
    PushLevel1();
    return 0;
}

void frmChartDtc::PushLevel1()
{
    const IssueInfo* record = m_symbol.empty() ? nullptr : GetIssueInfo(m_symbol, 0);
    // Without a record the caption stays as it was.
    if (!record)
        return;
    PushLevel1ToChart(*record, 0xFFFF);
    char title[52] = {};
    ChartFrameLibrary().Chart_GetTitle(m_chart, title);
    const QString caption = ChartCaption(title, record);
    SetCaption(caption);
    SetFrameTitle(caption);
}

void frmChartDtc::OnChartNotify(int code, const chartlib::ChartDataRequest* request)
{
    GetIssueInfo(m_symbol, 1);
    // Data and history notices end here as quote requests; only other codes reach the switch.
    if (SendChartRequest(code, request, true))
        return;
    switch (code) {
    case 3: {
        char title[1000] = {};
        ChartFrameLibrary().Chart_GetTitle(m_chart, title);
        // The plain title goes up first, so a symbol without a record still gets a caption;
        // PushLevel1 replaces it when there is a record.
        SetCaption(QString::fromLatin1(title));
        PushLevel1();
        if (frmChart* frame = Frame(); frame && !m_symbol.empty())
            frame->Subscribe(QString::fromLatin1(m_symbol), 0);
        break;
    }
    case 4:
        // Typing a symbol is possible only while the library answers 0 here.
        EnableSymbolTyping(ChartFrameLibrary().Chart_LoadInfoFromTradePanel(m_chart) == 0);
        break;
    default:
        break;
    }
}

void frmChartDtc::OnHotkey(const QString& command)
{
    if (command.isEmpty())
        return;
    const frmChart* frame = Frame();
    const int group = frame ? frame->GetLinkID() : 0;
    bool found = false;
    // Marks that a linked window exists, even if the key does nothing there. A nonzero result ends
    // the search; on zero the panel gets OnCommand(0) and the search goes on.
    auto run = [&](ITradePanel& panel, int result) {
        found = true;
        if (result)
            return true;
        if (auto* window = dynamic_cast<TradeWnd*>(panel.Widget()))
            window->OnCommand(0);
        return false;
    };
    if (group >= 1 && group <= 6) {
        std::vector<frmTrade*> windows = frmTrade::OpenWindows();
        // Only the lowest slot of the group is tried among attached windows. With linked windows
        // in slots 3 and 1, slot 1 gets the key; if that returns 0, slot 3 is passed over and the
        // first detached window of the group is next.
        std::sort(windows.begin(), windows.end(), [](const frmTrade* a, const frmTrade* b) { return a->slotIndex < b->slotIndex; });
        for (frmTrade* window : windows) {
            if (window->IsDetached() || window->GetLinkID() != group)
                continue;
            if (run(window->GetTradeWnd(), GetTradeHotkeys().ExecuteForTrade(command, window->slotIndex)))
                return;
            break;
        }
        for (size_t slot = 0; slot < DetachedTradeWindowSlots.size(); ++slot) {
            frmTradeDtc* twin = DetachedTradeWindowSlots[slot];
            if (!twin || !twin->GetMDIFrame() || twin->GetMDIFrame()->GetLinkID() != group)
                continue;
            if (run(twin->GetTradeWnd(), GetTradeHotkeys().ExecuteForTradeDtc(command, static_cast<int>(slot))))
                return;
            break;
        }
    }
    // Reached with found still false for a group outside 1 to 6 or one without a trading window.
    if (!found) {
        ShowMessage("Please link your chart with a trading window first!");
        GetClientConfig().hotkeys.ResetKeyState();
    }
}

bool frmChartDtc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_chart &&
        (watched == m_chart || m_chart->isAncestorOf(static_cast<QWidget*>(watched)))) {
        const QString command = ChartHotkey(*static_cast<QKeyEvent*>(event));
        if (!command.isEmpty()) {
            OnHotkey(command);
            // A hot key is consumed here, so the chart does not also see the key press; an empty
            // command leaves the event to the base class.
            return true;
        }
    }
    return CDetachFrame::eventFilter(watched, event);
}

void frmChartDtc::AttachBack()
{
    GetActionLog().Write(1, "Attach chart %s..", m_symbol.c_str());
    if (frmChart* frame = Frame()) {
        // The settings move across before the base class attaches the window back, while this
        // chart still holds them.
        QByteArray settings;
        ChartFrameLibrary().Chart_SaveSettingToBuffer(m_chart, settings);
        ChartFrameLibrary().Chart_LoadSettingFromBuffer(frame->GetChartHandle(), settings);
    }
    CDetachFrame::AttachBack();
}
