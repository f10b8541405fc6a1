#pragma once

#include "client/shell/frame/CDetachFrame.h"

#include <QString>

#include <array>

class ITradePanel;
class IssueInfo;
class OptInfo;
class TradeWindowPanes;
class frmTradeDtc;
class frmTrade;

// The open twins by slot.
extern std::array<frmTradeDtc*, 30> DetachedTradeWindowSlots;

// The detached twin of a trading window: its own panel and books with the same
// entries; symbol, subscriptions and links go through its MDI frame, which passes it
// the quotes it receives.
class frmTradeDtc : public CDetachFrame
{
public:
    frmTradeDtc() = default;
    ~frmTradeDtc() override;

    TradeWindowPanes* Panes() const { return m_panes; }
    ITradePanel& GetTradeWnd() const;
    int SlotIndex() const { return m_slotIndex; }
    const QString& Symbol() const { return m_symbol; }

    void AttachBack() override;
    int SetSymbol(const QString& symbol, int initiated) override;
    int SetAccount(uint32_t accountId) override;
    void SetTradeState(const TradePanelState& state) override;
    void SetTradeStateEx(const TradePanelState& state) override;

    // What the MDI frame shows, shown here first.
    void ShowLevel1(const IssueInfo& record, int mask);
    void ShowBook(const IssueInfo& record, int bookSide);
    void ShowOptionBook(const OptInfo& record, int bookSide);
    void ShowOptionLevel1(const OptInfo& record, int mask);

    // The symbol request and the ECN filter (the next-window request is the MDI frame's).
    void OnTradeMessage(int message, const QString& text, int value);

protected:
    void OnCreateClient() override;

private:
    frmTrade* Frame() const;

    TradeWindowPanes* m_panes = nullptr;
    int m_slotIndex = -1;
    QString m_symbol;
};
