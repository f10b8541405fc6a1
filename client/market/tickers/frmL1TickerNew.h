#pragma once

#include "client/market/tickers/L1TickerSettings.h"
#include "client/shell/ScreenFrame.h"

#include <QString>

#include <set>
#include <string>
#include <utility>

class CGridCtrl;
class IssueInfo;
class QTimer;

// The level-1 ticker: a newest-first tape of one named group of symbols. In
// best-price mode a row comes with every level-1 message that brings a bid or an ask,
// in time-and-sales mode with every print that passes the share filter. Linked and
// dropped symbols are not followed.
class frmL1TickerNew : public ScreenFrame
{
public:
    static constexpr int kGridId = 0xE900;
    static constexpr int kColumns = 7;
    static constexpr int kLayoutSize = 54;
    static constexpr int kGroupNameSize = 10;
    // Quote kinds held.
    static constexpr int kLevel1 = 0;
    static constexpr int kTimeSales = 2;

    frmL1TickerNew(const ScreenDef& def, QMdiArea* mdi);
    ~frmL1TickerNew() override;

    CGridCtrl* Grid() const { return m_grid; }
    const QString& GroupName() const { return m_group; }
    const L1TickerSettings& Settings() const { return m_settings; }
    // The (symbol, kind) pairs this window holds at the quote connection.
    const std::set<std::pair<std::string, int>>& Pairs() const { return m_pairs; }

    // Shows the group `name`: subscribes its new symbols, releases the ones it lost.
    // 0 (nothing changes) when there is no such group.
    int LoadGroup(const QString& name);
    // Switches to `flag`'s mode on the group `name`; a missing group leaves the window
    // without subscriptions (0).
    int ReloadGroup(const QString& name, int32_t flag);
    // Takes the shared settings: a changed mode switches this window's subscriptions
    // and headers; colours, font and lines are applied again.
    void ApplySettings(const L1TickerSettings& settings);

    // What the settings dialog's OK does: this window takes the group (switching its
    // mode when that changed) and the share filter; every open ticker takes colours,
    // font, lines and mode.
    void ApplyDialog(const QString& group, const L1TickerSettings& settings);
    // Opens the settings dialog filled from this window.
    void OpenSettings();

    // A level-1 message that brought the bid or the ask; 1 when a row was added.
    int OnLevel1(const IssueInfo& issue, double previousBid, double previousAsk);
    // A print of the symbol; 1 when a row was added.
    int OnTradePrint(const IssueInfo& issue, double price, int32_t shares, uint32_t time);

    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    // Linked and dropped symbols are ignored.
    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override {}

    // Every open ticker window.
    static std::vector<frmL1TickerNew*> OpenWindows();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Right-click on the grid: the symbol of a single data row's symbol cell becomes
    // the pending symbol, anywhere else the settings open.
    virtual void OnGridRightClick(int row, int col);

private:
    void SetHeaders();
    void ApplyAppearance();
    void ColourRow(int row);
    bool Holds(const std::string& symbol) const;
    // Makes the held pairs those of `symbols` in `flag`'s mode, each change once.
    void HoldPairs(const std::set<std::string>& symbols, int32_t flag);
    void SetGroupCaption();
    void ReleaseAll();
    void HandPendingSymbol();

    CGridCtrl* m_grid;
    QString m_group;
    L1TickerSettings m_settings;
    std::set<std::string> m_symbols;
    std::set<std::pair<std::string, int>> m_pairs;
    QString m_pendingSymbol;
    QTimer* m_pendingTimer;
    int m_quoteListener = 0;
    int m_printListener = 0;
};
