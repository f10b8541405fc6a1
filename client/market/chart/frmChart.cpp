/*
 * Runs a chart window: a splitter with the chart above and a trade panel below, driven by level-1
 * records and by the notices the chart sends back. A symbol change goes through SetChartSymbol,
 * which drops the old subscriptions and data before taking the new ones; m_symbol then decides
 * which records the panel shows. The panel is built with the frame and afterwards only shown or
 * collapsed. A detached twin has its own chart: settings are copied to it on detaching and copied
 * back when the layout is saved.
 */
#include "client/market/chart/frmChart.h"

#include "client/market/chart/ChartLayout.h"
#include "client/market/chart/ChartFrameLibrary.h"
#include "client/market/chart/ChartRequests.h"
#include "client/market/chart/frmChartDtc.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/FocusOnActivation.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/tradewnd/ITradeHotkeys.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/TradeDefaults.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "records/ChartLevel1.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSplitter>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSplitterId = 0xE900;

// The chart library and the records take 8-bit text; a character outside Latin-1 does not survive
// this conversion.
std::string Latin(const QString& text)
{
    return text.toLatin1().toStdString();
}

// The market record of a symbol the user may see; null otherwise.
const IssueInfo* VisibleRecord(const std::string& symbol)
{
    const IssueInfo* record = symbol.empty() ? nullptr : GetIssueInfo(symbol, 0);
    return record && record->IsQuoteAllowed() ? record : nullptr;
}

// The chart's language from LANGUAGE/ID and LANGUAGE/TYPE_CODE as numbers, read without
// writing the settings back (an empty ID counts as the 1 the start-up stores for it).
void TellChartLanguage()
{
    const DBHelper& settings = DBHelper::GetInstance();
    const std::string id = settings.GetValue("LANGUAGE", "ID");
    const int code = settings.GetInt("LANGUAGE", "TYPE_CODE");
    ChartFrameLibrary().Chart_SetLanguage(settings.GetIntDef("LANGUAGE", "ID", 1), code);
}

// Enter, End and the arrow keys keep their own meaning in a chart's frame.
bool IsChartFrameKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// Puts the limit between the two halves of the translated message. An empty second half alone
// counts as a missing translation and brings the English sentence.
std::string ChartLimitText(int limit)
{
    const std::string after = GetLangText("cant_win2");
    if (!after.empty())
        return GetLangText("cant_win1") + " " + std::to_string(limit) + " " + after;
    char text[128];
    std::snprintf(text, sizeof text, "you cannot open more than %d trade window!", limit);
    return text;
}

// True means refused, with the user already told why. An empty symbol is not refused here;
// SetChartSymbol deals with it afterwards.
bool RefuseChartSymbol(const std::string& symbol)
{
    if (!symbol.empty() && symbol[0] == '+') {
        ShowMessage("For options you need to use Option Dialog box");
        return true;
    }
    if (symbol.size() > static_cast<size_t>(frmChart::kMaxSymbol)) {
        ShowMessage("length of symbol should be less than 10");
        return true;
    }
    return false;
}

// Returns the name of the key, not the command bound to it. The result is empty when the frame
// keeps the key for itself, the key has no name, or nothing is bound to that name.
QString ChartHotkey(const QKeyEvent& key)
{
    if (IsChartFrameKey(key.key()))
        return {};
    const QString name = GetTradeHotkeys().TranslateKey(key);
    if (name.isEmpty() || GetClientConfig().hotkeys.GetCommand(name.toStdString()).empty())
        return {};
    return name;
}

// True means that the code was a data or history notice and is finished with, even if nothing was
// sent: a null request, or code 2 while `history` is false. For other codes false tells the caller
// to handle the notice itself.
bool SendChartRequest(int code, const chartlib::ChartDataRequest* request, bool history)
{
    if (code == 1 || (code == 2 && history)) {
        if (request)
            code == 1 ? chartreq::RequestData(*request) : chartreq::RequestHistory(*request);
        return true;
    }
    return code == 2;
}

// The number of live chart frames: the constructor adds one and the destructor takes it away.
int& frmChart::Count()
{
    static int count = 0;
    return count;
}

// Milliseconds for the refresh gap in ShowPanelLevel1. The default clock is steady, so setting the
// system time does not disturb the gap, and the returned reference lets a caller put another clock
// in its place.
std::function<int64_t()>& frmChart::TickCount()
{
    static std::function<int64_t()> clock = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    return clock;
}

frmChart::frmChart(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new QSplitter(Qt::Vertical))
{
    ++Count();
    // The cast relies on View() being the QSplitter handed to ScreenFrame above; another view type
    // there would break it.
    m_split = static_cast<QSplitter*>(View());
    m_split->setObjectName(QStringLiteral("splitter"));
    m_split->setHandleWidth(1);
    TellChartLanguage();
    m_chart = ChartFrameLibrary().Chart_CreateNew(m_split, this, kSplitterId);
    m_chart->setObjectName(QStringLiteral("chart"));

    m_panelArea = new QScrollArea(m_split);
    m_panelArea->setObjectName(QStringLiteral("panelArea"));
    m_panelArea->setFrameShape(QFrame::NoFrame);
    m_panelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel = new TradeWnd;
    m_panel->setObjectName(QStringLiteral("tradeWnd"));
    m_panel->SetOwnerFrame(this);
    m_panel->SetWindowIndex(theApp.Screens() ? theApp.Screens()->WindowSerial() : 0);
    m_panel->SetInChartFrame(true);
    // The panel follows the global default orders.
    m_panel->SetDefaultFlags(m_panel->GetDefaultFlags() | 0x10);
    m_panel->SetDefaultsNotStored(true);
    LoadDefaultOrders(*m_panel, "Global");
    m_panel->OnDefaultsLoaded();
    m_panel->resize(110, 100);
    m_panelArea->setWidget(m_panel);
    m_split->addWidget(m_panelArea);
    // Index 0 is the chart and 1 the panel area. The panel has to be collapsible, or the height of
    // 0 that SetPanelRows(false) gives it would turn into its minimum height.
    m_split->setCollapsible(0, false);
    m_split->setCollapsible(1, true);
    if (QSplitterHandle* bar = m_split->handle(1))
        bar->setEnabled(false); // the bar does not move
    m_split->installEventFilter(this);
    SetPanelRows(false);
    ArrangePanel();

    ChartFrameLibrary().Chart_SetVersion(QCoreApplication::applicationVersion().toLatin1().constData());
    EnableSymbolTyping(true);
    m_chart->setFocus();
    // Typed symbols reach the frame only from a widget inside it: a chart opened or
    // brought forward gives the keys to the chart unless one of its widgets has them.
    FocusOnActivation(SubWindow(), this, [this] {
        // With no focus widget at all isAncestorOf gets null and answers false, so the chart takes
        // the focus then too.
        if (m_chart && !isAncestorOf(QApplication::focusWidget()))
            m_chart->setFocus(Qt::ActiveWindowFocusReason);
    });
    GetActionLog().Write(0, "Open chart..");
    // The lambda holds `this`, so the registration must not outlive the frame. A collapsed panel
    // gets no updates; trade notices 1 and 7 hand it the record at hand when they open it.
    m_level1 = ListenerScope<const IssueInfo&, int>(GetMarketScreens().chartLevel1, [this](const IssueInfo& record, int mask) {
        if (!m_panelHidden)
            ShowPanelLevel1(record, mask);
    });
}

frmChart::~frmChart()
{
    GetActionLog().Write(0, "Close chart %s ..", Latin(FrameTitle()).c_str());
    UnsubscribeAll();
    --Count();
}

// Null when the chart is not detached and also when the detached frame is of another type, so
// callers need to test only the pointer.
frmChartDtc* frmChart::Twin() const
{
    return IsDetached() ? dynamic_cast<frmChartDtc*>(GetDetachFrame()) : nullptr;
}

// --- symbols ---

int frmChart::SetSymbol(const QString& symbol, int initiated)
{
    char scratch[100] = {};
    int type = 0;
    int interval = 0;
    // The present type and interval are read back and handed on, so the chart keeps them under the
    // new symbol. The symbol returned in `scratch` is not needed.
    ChartFrameLibrary().Chart_GetType(m_chart, scratch, &type, &interval);
    SetCurSymbol(symbol);
    // Only a nonzero `initiated` passes the symbol on through LinkSymbol.
    if (initiated)
        LinkSymbol(symbol);
    return SetChartSymbol(Latin(symbol), type, interval);
}

// Returns -1 for a refused symbol and 0 otherwise, also when there is nothing to do. An unchanged
// symbol stops early, so a caption notice that repeats it does not throw away the chart's data.
int frmChart::SetChartSymbol(const std::string& symbol, int type, int interval)
{
    if (RefuseChartSymbol(symbol))
        return -1;
    if (symbol.empty() || symbol == m_symbol)
        return 0;
    // What belongs to the old symbol goes first, so that none of it ends up in the new symbol's
    // chart.
    UnsubscribeAll();
    ChartFrameLibrary().Chart_RemoveData(m_chart);
    m_symbol = symbol;
    const QString name = QString::fromLatin1(symbol);
    Subscribe(name, 0);
    ChartFrameLibrary().Chart_SetType(m_chart, symbol.c_str(), type, interval);
    // Hands over the record already held, so the chart need not wait for the next update. Without
    // a visible record nothing is pushed.
    if (const IssueInfo* record = VisibleRecord(symbol))
        PushLevel1ToChart(*record, 0xFFFF);
    return 0;
}

// --- the chart's notices ---

void frmChart::OnChartNotify(int code, const chartlib::ChartDataRequest* request)
{
    GetIssueInfo(m_symbol, 1);
    if (SendChartRequest(code, request, false))
        return; // history is the detached chart's
    switch (code) {
    case 3:
        OnCaptionNotice();
        break;
    case 4:
        // Symbol typing is on after an answer of 0 and off after any other.
        EnableSymbolTyping(ChartFrameLibrary().Chart_LoadInfoFromTradePanel(m_chart) == 0);
        break;
    default:
        break;
    }
}

// Here the chart leads and the frame follows: title and symbol are read from it and taken over,
// and the symbol is passed on to linked windows. The push and the subscription at the end also run
// when SetSymbol found the symbol unchanged.
void frmChart::OnCaptionNotice()
{
    char title[1000] = {};
    ChartFrameLibrary().Chart_GetTitle(m_chart, title);
    SetCaptionText(QString::fromLatin1(title));
    char symbol[100] = {};
    int type = 0;
    int interval = 0;
    ChartFrameLibrary().Chart_GetType(m_chart, symbol, &type, &interval);
    SetSymbol(QString::fromLatin1(symbol), 1);
    if (const IssueInfo* record = VisibleRecord(m_symbol))
        PushLevel1ToChart(*record, 0xFFFF);
    if (!m_symbol.empty())
        Subscribe(QString::fromLatin1(m_symbol), 0);
}

void frmChart::OnChartOrdersRequest(const chartlib::ChartDataRequest& request)
{
    if (!chartreq::IsOrderListAsked(request))
        return;
    // A request that passed the check is answered even when no order matches, with a count of 0.
    const std::vector<chartlib::ChartOrderInfo> list = chartreq::OrderList(request);
    ChartFrameLibrary().Chart_GetOrder(request.symbol, request.kind, request.passOn, request.from, request.to,
                                       list.data(), static_cast<int>(list.size()));
}

void frmChart::OnChartRequest(int code, const char* symbol, const chartlib::ChartWatchRequest* watch)
{
    // Codes 1 and 2 do nothing when their pointer is null; 3 and 5 use neither pointer.
    switch (code) {
    case 1:
        if (symbol)
            theApp.OpenNewsForSymbol(symbol, GetLinkID());
        break;
    case 2:
        if (watch)
            theApp.OpenMarketMinder(watch->section, {chartlib::TextOf(watch->symbol)}, GetLinkID());
        break;
    case 3:
        SendAccountList();
        break;
    case 5:
        SendRouteInfo();
        break;
    default:
        break;
    }
}

void frmChart::SendAccountList()
{
    const std::vector<chartlib::ChartAccountInfo> list = chartreq::AccountList();
    ChartFrameLibrary().Chart_SetAccountName(Latin(m_panel->GetAccountText().left(12)).c_str());
    ChartFrameLibrary().Chart_SetAccount(list.data(), static_cast<int>(list.size()));
}

void frmChart::SendRouteInfo()
{
    const std::string route = Latin(m_panel->GetRoute().left(9));
    const chartlib::ChartRouteInfo info = chartreq::RouteTypes(GetClientConfig().GetRouteCfg(0), 'E');
    ChartFrameLibrary().Chart_SetRoute(m_chart, route.c_str(), info);
}

// --- the panel ---

void frmChart::OnChartTrade(int code, const chartlib::ChartOrderPrefill* prefill)
{
    // Notice 1 opens the panel with a prepared order, 7 opens it without one, 8 collapses it and 9
    // switches the price range on or off.
    switch (code) {
    case 1: {
        if (Count() >= ChartWindowsAllowed) {
            ShowMessage(ChartLimitText(ChartWindowsAllowed));
            return;
        }
        if (!prefill)
            return;
        m_panelOpen = true;
        OpenPanel(true);
        chartlib::ChartOrderPrefill order = *prefill;
        const std::string symbol = chartlib::TextOf(order.symbol).substr(0, 25);
        // ShowPanelLevel1 ignores a record that is not the chart's own symbol, so for another
        // symbol this line shows nothing.
        if (const IssueInfo* record = GetIssueInfo(symbol, 0))
            ShowPanelLevel1(*record, 0xFFFF);
        m_panel->RequestSymbol(QString::fromLatin1(symbol));
        m_panel->SelectAccount(QString::fromLatin1(chartlib::TextOf(order.account)));
        // Rounds to the nearest cent: 12.346 becomes 1235.1 before floor, 1235 after it, and so
        // 12.35. The second and third prices go on as given.
        order.price = std::floor(order.price * 100 + 0.5) / 100;
        m_panel->SelectOrderTypeByIndex(order.orderType);
        m_panel->SetPricesFromChart(order.price, order.secondPrice, order.thirdPrice, order.orderType, order.rangeFlag,
                                    QString::fromLatin1(chartlib::TextOf(order.marker)));
        break;
    }
    case 7:
        OpenPanel(false);
        // A panel shown on its own trades the chart's symbol.
        if (const IssueInfo* record = VisibleRecord(m_symbol))
            m_panel->ShowLevel1(*record, 0xFFFF);
        break;
    case 8:
        // m_panelHidden stops the level-1 updates and keeps a resize from opening the row again;
        // clearing m_panelOpen makes OnHotkey refuse commands.
        m_panelHidden = true;
        m_panelOpen = false;
        m_panel->SetDarkBoxes(false);
        SetPanelRows(false);
        break;
    case 9: {
        if (!prefill)
            return;
        QWidget* box = m_panel->Control(tradewnd::kImplementRange);
        // Each notice flips the range. When it goes off, or the panel has no such control, the two
        // price boxes keep their text.
        const bool on = !m_panel->IsImplementRange();
        m_panel->SetImplementRange(on);
        if (!on || !box)
            return;
        auto put = [this](int id, double price) {
            // Both bounds are excluded: a price of 0 or 10000 leaves the box as it was.
            if (price > 0 && price < 10000)
                if (auto* edit = m_panel->ControlAs<QLineEdit>(id)) {
                    // %g keeps six significant digits and drops trailing zeros: 12.50 shows as
                    // 12.5 and 1234.567 as 1234.57.
                    edit->setText(QString::asprintf("%g", price));
                    edit->setCursorPosition(static_cast<int>(edit->text().size()));
                }
        };
        put(tradewnd::kRangeLowBox, prefill->secondPrice);
        put(tradewnd::kRangeHighBox, prefill->thirdPrice);
        break;
    }
    default:
        break;
    }
}

void frmChart::OpenPanel(bool)
{
    m_panelHidden = false;
    m_panel->SetDarkBoxes(true);
    SetPanelRows(true);
}

int frmChart::PanelRow() const
{
    // A panel that scrolls keeps the standard row; any other is shown whole.
    return m_panel->ChartScrollBar() ? kPanelRow : std::max(kPanelRow, m_panel->height());
}

void frmChart::SetPanelRows(bool open)
{
    const int height = std::max(m_split->height(), 1);
    if (!open) {
        // Lifts the minimum set while the panel was open. With the panel at 0 the splitter then
        // gives its whole height to the chart, whatever the first number is.
        m_chart->setMinimumHeight(0);
        m_split->setSizes({kCollapsedChartRow, 0});
        return;
    }
    const int row = PanelRow();
    if (height >= row) {
        // Keeps the chart from being squeezed below 30 percent. With a height of 600 and a row of
        // 200 its minimum is 180 and the rows become 400 and 200.
        m_chart->setMinimumHeight(height * 30 / 100);
        m_split->setSizes({height - row, row});
    } else {
        // The panel's row does not fit. The chart asks for nothing, but as a pane that may not
        // collapse it still gets its minimum height.
        m_split->setSizes({0, row});
    }
}

// Places the controls for the present width first and measures them afterwards, since the placing
// decides where the lowest one ends. PanelRow reads the height set here.
void frmChart::ArrangePanel()
{
    const int width = std::max(m_split->width(), 1);
    m_panel->ArrangeControls(QRect(0, 0, width, m_split->height()));
    // The panel is as tall as its lowest visible control.
    int bottom = 0;
    // isHidden() is asked rather than isVisible(), which is false for every child while the panel
    // itself is not on screen. bottom() is the last row inside a widget, hence the + 1.
    for (QObject* child : m_panel->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    // Leaves 16 pixels for the scroll bar when there is one. A lowest control ending at 300 makes
    // the panel 304 high, unless kPanelRow is more.
    m_panel->resize(width - (m_panel->ChartScrollBar() ? 16 : 0), std::max(bottom + 4, kPanelRow));
    m_panelArea->setVerticalScrollBarPolicy(m_panel->ChartScrollBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void frmChart::ShowPanelLevel1(const IssueInfo& record, int mask)
{
    if (m_symbol != record.symbol || !record.IsQuoteAllowed())
        return;
    const int64_t now = TickCount()();
    // A record without a positive last price, or a clock not past the last refresh, clears the
    // mark instead: this record is shown and the next one is not held back.
    if (now > m_lastRefresh && record.last > 0) {
        // An update inside the gap is dropped, not postponed; a later one brings the record as it
        // is by then. A mark of 0 means there is no refresh to measure from.
        if (m_lastRefresh != 0 && now - m_lastRefresh < kRefreshMs)
            return;
        m_lastRefresh = now;
    } else {
        m_lastRefresh = 0;
    }
    UpdateCaption(&record);
    m_panel->ShowLevel1(record, mask);
}

// Market code 'I' gets the last price and its change from the previous close, so 101.5 after 100
// gives a change of 1.5. Other records show the company description, and no record gives a fixed
// word.
QString ChartCaption(const char* title, const IssueInfo* record)
{
    if (!record)
        return QStringLiteral("Trading");
    if (record->marketCode == 'I')
        return QString::asprintf("%s %s %s [%s]", title, FormatNumber(record->last).c_str(),
                                 FormatNumber(record->last - record->prevClose).c_str(), record->symbol);
    // The length is bounded by the field, which may be filled to its last byte without a
    // terminator.
    const std::string description(record->companyDescription, strnlen(record->companyDescription, sizeof record->companyDescription));
    return QString::asprintf("%s  %s", title, description.c_str());
}

void frmChart::UpdateCaption(const IssueInfo* record)
{
    char title[52] = {};
    ChartFrameLibrary().Chart_GetTitle(m_chart, title);
    const QString caption = ChartCaption(title, record);
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
}

// --- keys ---

void frmChart::OnHotkey(const QString& command)
{
    m_lastHotkey = command;
    if (command.isEmpty())
        return;
    // Trade notice 1 sets m_panelOpen and notice 8 clears it; a panel shown by notice 7 alone does
    // not set it.
    if (!m_panelOpen) {
        ShowMessage("Please enable your chart entry first!");
        GetClientConfig().hotkeys.ResetKeyState();
        return;
    }
    if (!TradeHotkeys::Instance().ExecuteForChart(command, *m_panel))
        m_panel->OnCommand(0);
}

bool frmChart::eventFilter(QObject* watched, QEvent* event)
{
    // ArrangePanel comes first because SetPanelRows takes the panel's new height through PanelRow.
    // Returning false lets the splitter handle the resize as well.
    if (watched == m_split && event->type() == QEvent::Resize) {
        ArrangePanel();
        if (!m_panelHidden)
            SetPanelRows(true);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return ScreenFrame::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Keys for widgets outside this frame are left to the base class.
    if (widget != this && !isAncestorOf(widget))
        return ScreenFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Hotkeys are tried before the typing rules below, so a bound key works even from a text box
    // of the panel. Returning true keeps the key from the widget.
    if (const QString command = ChartHotkey(*key); !command.isEmpty()) {
        OnHotkey(command);
        return true;
    }
    if (key->text().isEmpty())
        return ScreenFrame::eventFilter(watched, event);
    // The widget gets the character, and ScreenFrame's filter does not see it.
    if (KeepsCharacter())
        return false;
    // Anywhere else a character names a symbol for the chart.
    if (!m_chart->hasFocus())
        m_chart->setFocus();
    return ScreenFrame::eventFilter(watched, event);
}

bool frmChart::KeepsCharacter() const
{
    // Under the mouse: the panel takes its characters, and so does a control of the
    // chart's own (id 1) that has the focus.
    const QPoint cursor = QCursor::pos();
    // A hidden area keeps its old rectangle, so visibility is checked too. The cursor is mapped
    // because rect() is in the area's own coordinates.
    auto under = [&](const QWidget* area) {
        return area->isVisible() && area->rect().contains(area->mapFromGlobal(cursor));
    };
    if (under(m_panelArea))
        return true;
    const QWidget* focus = QApplication::focusWidget();
    return under(m_chart) && focus && m_chart->isAncestorOf(focus) && focus->objectName() == QLatin1String("1");
}

// --- detach and layout ---

void frmChart::Detach()
{
    if (IsDetached())
        return;
    GetActionLog().Write(1, "Detach chart %s..", m_symbol.c_str());
    QByteArray settings;
    ChartFrameLibrary().Chart_SaveSettingToBuffer(m_chart, settings);
    frmChartDtc* twin = CreateDetachFrame<frmChartDtc>(FrameScreenRect());
    ShowDetachFrame();
    // The symbol goes in before the settings, so what the settings hold has the last word in the
    // twin.
    twin->SetSymbol(QString::fromLatin1(m_symbol), 0);
    ChartFrameLibrary().Chart_LoadSettingFromBuffer(twin->GetChartHandle(), settings);
}

void frmChart::TakeTwinSettings()
{
    if (frmChartDtc* twin = Twin()) {
        QByteArray settings;
        ChartFrameLibrary().Chart_SaveSettingToBuffer(twin->GetChartHandle(), settings);
        ChartFrameLibrary().Chart_LoadSettingFromBuffer(m_chart, settings);
    }
}

// `b` needs room for ChartLayout::kMaxSize, 57 bytes, which a detached chart fills.
int frmChart::SaveLayout(uint8_t* b, int)
{
    // SaveLayoutBlock saves m_chart alone, so the twin's settings must be copied into it first.
    // Call SaveLayout before SaveLayoutBlock for the block to hold them.
    TakeTwinSettings();
    ChartLayout layout;
    layout.rect = FrameRect();
    layout.serial = GetWindowSerial();
    layout.linkGroup = GetLinkID();
    layout.symbol = m_symbol;
    if (frmChartDtc* twin = Twin()) {
        layout.detached = true;
        layout.twinRect = twin->geometry();
    }
    return layout.Write(b);
}

// The settings block that belongs behind the record from SaveLayout. The 1 is the value
// LoadLayoutWithBlock passes for current files; for older ones it passes 0.
QByteArray frmChart::SaveLayoutBlock()
{
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    ChartFrameLibrary().Chart_SaveSetting(m_chart, file, 1);
    return bytes;
}

int frmChart::LoadLayout(const uint8_t* b, int length)
{
    return LoadLayoutWithBlock(b, length, nullptr);
}

// Returns the length of the record without the settings block. At 0 the frame is left untouched.
int frmChart::LoadLayoutWithBlock(const uint8_t* b, int length, const QByteArray* block)
{
    const bool current = ScreenFileVersion == 1;
    ChartLayout layout;
    const int used = layout.Read(b, length, current);
    if (used == 0)
        return 0;
    PlaceFromLayout(layout.rect);
    SetWindowSerial(layout.serial);
    // The link group comes before the symbol, because SetSymbol with 1 passes the symbol on and
    // should do so under the restored group.
    SetLinkID(layout.linkGroup);
    SetSymbol(QString::fromLatin1(layout.symbol), 1);
    if (layout.hasBlock && block) {
        // QBuffer needs an array it may change, so it works on a copy. Loading after SetSymbol
        // lets the stored settings apply to the restored symbol.
        QByteArray copy = *block;
        QBuffer file(&copy);
        file.open(QIODevice::ReadOnly);
        ChartFrameLibrary().Chart_LoadSetting(m_chart, file, current ? 1 : 0);
    }
    // Detach copies this chart's settings to the twin, so it has to wait until the block above is
    // loaded.
    if (layout.detached) {
        Detach();
        // An empty stored rectangle is skipped, and the twin stays where Detach put it.
        if (frmChartDtc* twin = Twin(); twin && layout.twinRect.isValid()) {
            twin->setGeometry(layout.twinRect);
            twin->update();
        }
    }
    return used;
}
