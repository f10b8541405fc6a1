#pragma once

#include "client/managers/accountgrids/AccountGridView.h"
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/grids/GridRowIndex.h"
#include "records/FigureMoves.h"
#include "records/Notifier.h"
#include "ui/ColorRef.h"

#include <cstdint>
#include <string>

struct itemAcctLink;
struct itemTrade;

// The account list manager: one row per account the trader is linked to, in name
// order, with its status, type, buying power, P&L and equity figures (the account
// manager's figures), recomputed every 400 ms and on the account's trades.
class viewMngAccount : public AccountGridView
{
public:
    static constexpr int kPeriodMs = 400;

    // ACCMGMT keys this screen reads and writes.
    struct Settings
    {
        std::string font;  // FONT
        COLORREF text = 0; // COLACCFG
        COLORREF back = 0; // COLACCBK
        int unrealize = 0; // UNREALIZE: shown and saved; the figures always use the after-hours rule

        static Settings Load();
        void Save() const;
    };

    explicit viewMngAccount(QWidget* parent = nullptr);

    const Settings& GetSettings() const { return m_settings; }

    void OnGridNotification(int code, int row, int col) override;
    // The stored column layout again, the header rebuilt, the rows refreshed.
    void OnReattach() override;

    // Every account link of the trader (links with flag word 0 lose their row).
    void RefreshAll();
    void UpdateAccountRow(const itemAcctLink& link);
    // The figures of the trade's account row, the equity-block columns excepted.
    void OnTradeChanged(const itemTrade& trade);
    void ApplyColours() override;

protected:
    void LoadSettings() override { m_settings = Settings::Load(); }
    COLORREF Background() const override { return m_settings.back; }
    const std::string& FontText() const override { return m_settings.font; }
    void Fill() override { RefreshAll(); }
    void OnPeriodic() override;
    void OnConfig() override;
    uint32_t AccountOfRow(int row) const override;

private:
    static Traits ScreenTraits();
    int FindAccountRow(uint32_t accid);
    // The row a new account's row is inserted before: the rows run by account text.
    int AccountInsertRow(int accountCol, const std::string& name) const;
    // The equity figures of `mask` and, with the account record, every live figure.
    void UpdateFigures(uint32_t accid, uint32_t mask, int row);

    Settings m_settings;
    bool m_written = false;
    // The row of each account, by the Account column's data.
    GridRowIndex<uint32_t> m_accountRows{[this](const CGridCtrl& grid, int row) {
        return static_cast<uint32_t>(grid.GetItemData(row, Col(accountcolumns::kAccount)));
    }};

    // What moved since the last tick: the accounts whose rows it rewrites.
    FigureMoves m_moves;
    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
};
