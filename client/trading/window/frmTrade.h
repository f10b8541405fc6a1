#pragma once

#include "client/shell/ScreenFrame.h"

#include <QString>

#include <optional>
#include <string_view>

class ITradePanel;
class IssueInfo;
class OptInfo;
class TradeWindowPanes;
class frmTradeDtc;

// The number of trading frames in existence.
extern int TradeWindowCount;

// A trading window: the order-entry panel over the bid and ask books of one symbol.
// The frame owns the symbol and its quote subscriptions, its slot among the open
// trading windows (which names its own default orders "id<slot>"), the caption with
// the level-1 quote, the hand-over to and from its twin, and its layout record.
class frmTrade : public ScreenFrame
{
public:
    static constexpr int kIconId = 135;
    static constexpr int kSymbolMax = 25;
    static constexpr int kLevel1TimerId = 101;
    static constexpr int kLevel1TimerMs = 200;
    static constexpr int kCaptionThrottleMs = 100;

    // The requests of the panel, hot keys and books to their trading window.
    enum TradeMessage
    {
        kRequestSymbol = 1, // text: the symbol
        kEcnFilter = 2,     // value 1 sets the books' ECN filter, others clear it
        kNextWindow = 3,
    };

    frmTrade(const ScreenDef& def, QMdiArea* mdi);
    ~frmTrade() override;

    ITradePanel& GetTradeWnd() const;
    TradeWindowPanes* Panes() const { return m_panes; }
    frmTradeDtc* Twin() const;
    const QString& Symbol() const { return m_symbol; }

    // Takes the slot and reads the window's default orders under its key.
    void AssignSlot(int slot) override;
    int SetSymbol(const QString& symbol, int initiated) override;
    int SetAccount(uint32_t accountId) override;
    void Detach() override;
    int GetIconID() const override { return kIconId; }
    QSize InitialSize() const override { return m_initialSize; }
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    void SetTradeState(const TradePanelState& state) override;
    void SetTradeStateEx(const TradePanelState& state) override;

    // Whether some trading window shows the symbol: the market model's quotes of any
    // other symbol are for no trading window.
    static bool AnyShows(std::string_view symbol);
    // Quotes of the window's symbol from the market model; the twin shows them first
    // while detached.
    void ShowLevel1(const IssueInfo& record, int mask);
    // A book side changed: 0 bid, 1 ask.
    void ShowBook(const IssueInfo& record, int bookSide);
    void ShowOptionBook(const OptInfo& record, int bookSide);
    void ShowOptionLevel1(const OptInfo& record, int mask);
    void FillFromBook(int flags, const QString& participant, double price, int shares);

    // Queues a request to the window, run after the caller returns.
    void PostTradeMessage(int message, const QString& text = {}, int value = 0);
    void OnTradeMessage(int message, const QString& text, int value);

    // Every open trading window, in slot order.
    static std::vector<frmTrade*> OpenWindows();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool IsOption() const { return m_symbol.startsWith('+'); }
    void ActivateNextWindow();

    TradeWindowPanes* m_panes;
    QSize m_initialSize;
    QString m_symbol;
    std::optional<int64_t> m_lastLevel1Tick;
    int m_timer = 0;
};
