#pragma once

#include "client/shell/ScreenFrame.h"
#include "client/shell/frame/CDetachFrame.h"
#include "records/Notifier.h"

class ITimeSellPane;
class IssueInfo;
class frmTimeSellDtc;
struct TradePrint;

// A time-and-sales window: the prints of its symbol to its view (and to the twin's
// view while detached); the view holds the symbol's subscriptions. Its layout blob
// keeps the symbol, which a restored window shows again and publishes to its link
// group, then the view's part.
class frmTimeSell : public ScreenFrame
{
public:
    static constexpr int kSymbolBytes = 26;

    frmTimeSell(const ScreenDef& def, QMdiArea* mdi);

    ITimeSellPane& Pane() const { return *m_pane; }
    frmTimeSellDtc* Twin() const;
    void AddTimeSale(const IssueInfo& record, const TradePrint& print);
    void ReplaceTimeSales(const IssueInfo& record);
    void ApplySettings();

    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    // Its default height, and wide enough for every column of a day's print.
    QSize InitialSize() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmTimeSell(const ScreenDef& def, QMdiArea* mdi, ITimeSellPane* pane);
    bool Shows(const IssueInfo& record) const;

    ITimeSellPane* m_pane;
    ListenerScope<const IssueInfo&, const TradePrint&> m_prints;
    ListenerScope<const IssueInfo&> m_printLists;
    bool m_closed = false;
};

class frmTimeSellDtc : public CDetachFrame
{
public:
    ITimeSellPane& Pane() const { return *m_pane; }
    int SetSymbol(const QString& symbol, int initiated) override;
    void AttachBack() override;

protected:
    void OnCreateClient() override;

private:
    ITimeSellPane* m_pane = nullptr;
};

// Gives `pane` the prints already held for the symbol (to that pane only: other windows
// of the symbol hold them already).
void ReplayStoredPrints(ITimeSellPane& pane, const QString& symbol);
