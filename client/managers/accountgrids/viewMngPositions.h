#pragma once

#include "client/managers/accountgrids/AccountGridView.h"
#include "client/managers/accounts/AcctMngSettings.h"
#include "records/Notifier.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct itemPosition;
struct itemTicket;
struct itemTrade;

// The position manager: one row per position (account, symbol, type) of the accounts
// the trader is linked to, with quotes, P&L, the day's bought and sold figures and the
// position value. Rebuilt from the records every 600 ms; trades and tickets refresh a
// row's bought and sold figures in between.
class viewMngPositions : public AccountGridView
{
public:
    static constexpr int kPeriodMs = 600;
    // Show All: every linked account again (the family's commands are the base's).
    static constexpr int kShowAll = 33203;

    explicit viewMngPositions(QWidget* parent = nullptr);

    const AcctMngSettings& Settings() const { return m_settings; }
    COLORREF BuyColour() const { return m_buyColour; }
    COLORREF SellColour() const { return m_sellColour; }
    // The account the rows are limited to; 0 for all linked accounts.
    uint32_t AccountFilter() const { return m_accountFilter; }

    bool OnCommand(int id) override;
    void OnGridNotification(int code, int row, int col) override;
    // The stored column layout again, the header rebuilt and the rows refilled.
    void OnReattach() override;

    // Every position of the linked accounts (the filter's only), then a repaint.
    void RefreshAll();
    void ApplyColours() override;
    void UpdatePositionRow(const itemPosition& position);
    // The ticket averages of the execution's row.
    void UpdateTicketAverages(const itemTrade& trade);
    void OnTicketChanged(const itemTicket& ticket);

protected:
    void LoadSettings() override;
    COLORREF Background() const override { return m_settings.positionBack; }
    const std::string& FontText() const override { return m_settings.font; }
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override { RefreshAll(); }
    void OnPeriodic() override;
    void OnConfig() override;

private:
    static Traits ScreenTraits();

    using Key = std::tuple<uint32_t, std::string, int>;
    struct KeyHash
    {
        size_t operator()(const Key& key) const noexcept;
    };

    void Link(int row, bool symbol, bool account);
    int FindRow(const Key& key);
    void WriteDayFigures(int row, uint32_t accid, const std::string& symbol, int type);
    void SetRowColours(int row);
    void ForgetRows();
    // The index after a row came (by 1) or went (by -1) at `from`.
    void ShiftRows(int from, int by);

    AcctMngSettings m_settings;
    COLORREF m_buyColour = 0;
    COLORREF m_sellColour = 0;
    uint32_t m_accountFilter = 0;
    // Row of each key; rebuilt after rows come or go, and whenever a row found through
    // it holds another key (a header click sorted the rows).
    std::unordered_map<Key, int, KeyHash> m_rows;
    bool m_rowsStale = true;
    bool m_written = false;

    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
    ListenerScope<const itemTicket&, uint32_t> m_ticketListener;
};
