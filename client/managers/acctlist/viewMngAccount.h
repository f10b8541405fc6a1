#pragma once

#include "client/managers/grids/TraderManagerView.h"
#include "core/ColumnsHelper.h"
#include "records/Notifier.h"
#include "ui/ColorRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGridCtrlEx;
class CQuoteInfoWatcher;
struct FigureCell;
struct itemAcctLink;
struct itemTrade;

// The account list manager: one row per account the trader is linked to, in name
// order, with its status, type, buying power, P&L and equity figures (the account
// manager's figures), recomputed every 400 ms and on the account's trades.
class viewMngAccount : public TraderManagerView
{
public:
    static constexpr int kPeriodMs = 400;
    static constexpr const char* kLayoutSection = "ACCTMGMT";
    static constexpr const char* kLayoutKey = "ACCOUNTGRID";

    // ACCMGMT keys this screen reads and writes.
    struct Settings
    {
        std::string font;      // FONT
        COLORREF text = 0;     // COLACCFG
        COLORREF back = 0;     // COLACCBK
        int unrealize = 0;     // UNREALIZE: shown and saved; the figures always use the after-hours rule

        static Settings Load();
        void Save() const;
    };

    explicit viewMngAccount(QWidget* parent = nullptr);
    ~viewMngAccount() override;

    ColumnsHelper& Columns() { return m_columns; }
    const Settings& GetSettings() const { return m_settings; }

    std::vector<MenuItem> ContextMenu(int row) const override;
    void OnGridNotification(int code, int row, int col) override;
    // The stored column layout again, the header rebuilt, the rows refreshed.
    void OnReattach() override;

    // Every account link of the trader (links with flag word 0 lose their row).
    void RefreshAll();
    void UpdateAccountRow(const itemAcctLink& link);
    // The figures of the trade's account row, the equity-block columns excepted.
    void OnTradeChanged(const itemTrade& trade);
    void ApplyColours() override;

    // Gives back the quotes and stores the column layout; once.
    void Shutdown();
    void SaveColumnLayout();

protected:
    void LoadSettings() override { m_settings = Settings::Load(); }
    COLORREF Background() const override { return m_settings.back; }
    const std::string& FontText() const override { return m_settings.font; }
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override { RefreshAll(); }
    void OnPeriodic() override;
    void OnConfig() override;

private:
    static Traits ScreenTraits();
    void RebuildHeader();
    int FindRow(uint32_t accid) const;
    int Col(const char* name) const { return m_columns.GetColumnIndex(name); }
    // Writes the equity figures of `mask` and, with the account record, every live figure.
    void UpdateFigures(uint32_t accid, uint32_t mask, int row);
    void WriteCells(int row, const std::vector<FigureCell>& cells);

    CGridCtrlEx* m_grid = nullptr; // the base's grid, once made
    ColumnsHelper m_columns;
    Settings m_settings;
    std::unique_ptr<CQuoteInfoWatcher> m_watcher;
    bool m_written = false;
    bool m_shutDown = false;

    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
};
