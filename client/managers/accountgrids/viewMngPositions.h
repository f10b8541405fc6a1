#pragma once

#include "client/managers/accountgrids/AccountGridView.h"
#include "client/managers/accountgrids/PositionManagerRows.h"
#include "client/managers/accounts/AcctMngSettings.h"
#include "client/managers/grids/GridRowIndex.h"
#include "records/FigureMoves.h"
#include "records/Notifier.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct itemAccount;
struct itemPosition;
struct itemTicket;
struct itemTrade;

// The position manager: one row per position (account, symbol, type) of the accounts
// the trader is linked to, with quotes, P&L, the day's bought and sold figures and the
// position value, in the order of account, symbol and type. Refreshed from the records
// every 600 ms, where only the positions whose quote or records moved since the last
// refresh are computed again and written; trades and tickets
// refresh a row's bought and sold figures in between. The rows of many positions new to
// the screen come kRowsPerTurn a turn of the event loop, from the turn after the refresh
// that found them.
class viewMngPositions : public AccountGridView
{
public:
    static constexpr int kPeriodMs = 600;
    // Show All: every linked account again (the family's commands are the base's).
    static constexpr int kShowAll = 33203;
    static constexpr size_t kRowsPerTurn = 2000;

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

    // Every position of the linked accounts (the filter's only), then a repaint: the
    // rows whose figures moved are written, the positions new to the screen get rows (up
    // to kRowsPerTurn now; more a part per turn from the next turn on).
    void RefreshAll();
    // Whether rows of new positions are still to come.
    bool IsListing() const { return m_unlistedNext < m_unlisted.size(); }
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
    uint32_t AccountOfRow(int row) const override;

private:
    static Traits ScreenTraits();

    using Key = std::tuple<uint32_t, std::string, int>;
    struct KeyHash
    {
        size_t operator()(const Key& key) const noexcept;
    };
    // A position without a row yet, at its place in the rows' order.
    struct Unlisted
    {
        positionrows::RowKey place;
        uint32_t accid = 0;
    };

    void Link(int row, bool symbol, bool account);
    // The key of a data row, from its Account and Type data and its Symbol text.
    Key KeyAt(const CGridCtrl& grid, int row) const;
    int FindRow(const Key& key);
    // The position's row as its figures stand: written when they moved, deleted when
    // the row no longer shows, made (with `insert`) when it has none. False when the
    // position shows but has no row and `insert` is off.
    bool UpdateRow(const itemPosition& position, const itemAccount* account, const std::string& accountText,
                   bool insert);
    // The next kRowsPerTurn rows of m_unlisted; the rest on the next turns.
    void ListUnlistedPart();
    void QueueListing();
    void WriteDayFigures(int row, uint32_t accid, const std::string& symbol, int type);
    void SetRowColours(int row);
    void ForgetRows();

    AcctMngSettings m_settings;
    COLORREF m_buyColour = 0;
    COLORREF m_sellColour = 0;
    uint32_t m_accountFilter = 0;
    GridRowIndex<Key, KeyHash> m_rows{[this](const CGridCtrl& grid, int row) { return KeyAt(grid, row); }};
    // The figures each row was written with; a row without an entry is written again.
    std::unordered_map<Key, accountfigures::PositionRowFigures, KeyHash> m_shown;
    std::vector<Unlisted> m_unlisted;
    size_t m_unlistedNext = 0;
    bool m_listingQueued = false;
    bool m_written = false;
    FigureMoves m_moves;

    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
    ListenerScope<const itemTicket&, uint32_t> m_ticketListener;
};
