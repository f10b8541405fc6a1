#pragma once

#include "client/shell/ScreenFrame.h"

class IStrategyDisplay;
class IStrategyLegs;
class IStrategyPicker;
class IssueInfo;
class OptInfo;
class QSplitter;

// The option-strategy screen: the strategy picker, the strategy display and the legs
// form stacked in one splitter. The frame owns the underlying symbol and its quote
// subscriptions and passes quotes and a 500 ms step to the panes. One at a time.
class frmTradeOptionStrategy : public ScreenFrame
{
public:
    static constexpr int kSymbolMax = 25;
    static constexpr int kStepTimerId = 100;
    static constexpr int kStepTimerMs = 500;

    frmTradeOptionStrategy(const ScreenDef& def, QMdiArea* mdi);
    ~frmTradeOptionStrategy() override;

    // Changes the underlying: the old symbol's subscriptions go, level 1 (0) and the
    // option chain (5) of the new one are asked for. Returns 0.
    int SetStrategySymbol(const QString& symbol);
    const QString& Symbol() const { return m_symbol; }
    QSize InitialSize() const override { return m_initialSize; }

    void ShowLevel1(const IssueInfo& record, int mask);
    void ShowOptionData(const OptInfo& record, int kind);

    IStrategyPicker& Picker() const { return *m_picker; }
    IStrategyDisplay& Display() const { return *m_display; }
    IStrategyLegs& Legs() const { return *m_legs; }
    // The step timer (Qt's id).
    int StepTimer() const { return m_timer; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QSplitter* m_splitter;
    IStrategyPicker* m_picker;
    IStrategyDisplay* m_display;
    IStrategyLegs* m_legs;
    QSize m_initialSize;
    QString m_symbol;
    int m_timer = 0;
    int m_level1Listener = 0;
    int m_optionListener = 0;
};
