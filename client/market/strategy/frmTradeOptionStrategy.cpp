/*
 * Stacks the picker, display and legs panes in a vertical splitter and routes data to them.
 * SetStrategySymbol subscribes to the underlying, whose level-1 records go to the picker; option
 * records and timer steps go to the display. The panes must exist before the timer and listeners
 * start, since the handlers use them unchecked.
 */
#include "client/market/strategy/frmTradeOptionStrategy.h"

#include "client/market/strategy/StrategyStandIns.h"
#include "core/ActionLog.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/OptInfo.h"
#include "records/OptionDecoders.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStyle>
#include <QTimerEvent>

namespace {

constexpr int kAllFields = 0xFFFF;
constexpr int kClientHeight = 700;
constexpr int kRowHeight = 260;

} // namespace

frmTradeOptionStrategy::frmTradeOptionStrategy(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new QSplitter(Qt::Vertical))
{
    GetActionLog().Write(0, "Open trading strategy..");
    m_splitter = static_cast<QSplitter*>(View());
    m_splitter->setChildrenCollapsible(false);
    m_picker = StrategyPickers::Create(m_splitter);
    m_picker->SetOwnerFrame(this);
    m_splitter->addWidget(m_picker->Widget());
    m_display = StrategyDisplays::Create(m_splitter);
    m_splitter->addWidget(m_display->Widget());
    m_legs = StrategyLegsForms::Create(m_splitter);
    m_legs->SetOwnerFrame(this);
    m_splitter->addWidget(m_legs->Widget());

    const int frame = QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // With a picker width of 640 and a frame width of 4 this gives 640 + 16 - 20 = 636. The next
    // line adds what the window takes up around its contents.
    const QSize client(m_picker->TotalWidth() + 4 * frame - 20, kClientHeight);
    m_initialSize = client + (SubWindow()->size() - SubWindow()->contentsRect().size());
    // The legs pane gets the rest: 700 - 2 * 260 = 180.
    m_splitter->setSizes({kRowHeight, kRowHeight, std::max(0, kClientHeight - 2 * kRowHeight)});
    // Possible only now, as the legs form is created after the display.
    m_display->SetPartner(m_legs);
    m_timer = startTimer(kStepTimerMs);

    m_level1Listener = GetMarketScreens().strategyLevel1.Add([this](const IssueInfo& record, int mask) { ShowLevel1(record, mask); });
    m_optionListener = GetOptionScreens().strategyQuote.Add([this](const OptInfo& record, int kind) { ShowOptionData(record, kind); });
}

frmTradeOptionStrategy::~frmTradeOptionStrategy()
{
    // The listeners capture this, so they must be removed before the window is gone.
    GetMarketScreens().strategyLevel1.Remove(m_level1Listener);
    GetOptionScreens().strategyQuote.Remove(m_optionListener);
    GetActionLog().Write(0, "Close trading strategy..");
    UnsubscribeAll();
}

int frmTradeOptionStrategy::SetStrategySymbol(const QString& text)
{
    const QString symbol = text.left(kSymbolMax);
    if (symbol == m_symbol)
        return 0;
    UnsubscribeAll();
    // Left empty until the new symbol is in place, and for good when that is empty; ShowLevel1
    // drops records meanwhile.
    m_symbol.clear();
    SetCurSymbol(symbol);
    if (symbol.isEmpty())
        return 0;
    m_symbol = symbol;
    Subscribe(symbol, 0);
    Subscribe(symbol, 5);
    // Holds the bytes that the string_view below points into, so it must outlive the lookup.
    const QByteArray name = symbol.toUtf8();
    if (IssueInfo* record = GetIssueInfo(std::string_view(name.constData(), static_cast<size_t>(name.size())), 0))
        ShowLevel1(*record, kAllFields);
    return 0;
}

void frmTradeOptionStrategy::ShowLevel1(const IssueInfo& record, int)
{
    if (!m_symbol.isEmpty() && m_symbol == QString::fromUtf8(record.symbol))
        m_picker->ShowLevel1(record);
}

void frmTradeOptionStrategy::ShowOptionData(const OptInfo& record, int kind)
{
    // Passed on without comparing the record's symbol with m_symbol.
    m_display->ShowOptionData(record, kind);
}

void frmTradeOptionStrategy::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        m_display->OnTimerStep();
    // The base class gets every timer event, including this window's own step.
    ScreenFrame::timerEvent(event);
}
