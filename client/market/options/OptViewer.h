#pragma once

#include "client/market/options/ChainSettings.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class CGridCtrl;
class IssueInfo;
class OptInfo;
class QTabBar;

// The option chain of one underlying: a grid of one row per strike (or per expiry),
// the calls on the left, the row key in the middle, the puts on the right, and tabs
// along the bottom that split the chain by expiry date (grouping mode 1) or by strike
// (mode 2). Cells are rewritten on every quote; the rows to repaint are collected and
// painted by the owner's timer.
class OptViewer : public QWidget
{
public:
    enum Column
    {
        kCallSymbol = 0,
        kLast = 1,
        kChange = 2,
        kBid = 3,
        kAsk = 4,
        kVolume = 5,
        kOpenInterest = 6,
        kStrike = 7,
        kPutSymbol = 8,
        kColumns = 15,
    };
    static constexpr COLORREF kRed = 0x0000FF;
    static constexpr COLORREF kGreen = 0x00FF00;

    explicit OptViewer(QWidget* parent = nullptr);

    CGridCtrl* Grid() const { return m_grid; }
    QTabBar* Tabs() const { return m_tabs; }

    void SetSettings(const ChainSettings& settings) { m_settings = settings; }
    const ChainSettings& Settings() const { return m_settings; }
    int GroupingMode() const { return m_mode; }
    // Grouping mode from the flags, then the chain again.
    void Regroup();

    // Lists the options of another underlying (empty: none).
    void SetSymbol(const std::string& underlying);
    const std::string& Symbol() const { return m_symbol; }
    // The tabs of the options that pass the filter, then the selected tab's rows.
    void Rebuild();
    void ShowTab();
    // A quote of one of the underlying's options.
    void AddOption(const OptInfo& option, int mask);
    bool PassesFilter(const OptInfo& option) const;
    // Shades the rows again when the underlying's last moved by a tenth or more.
    void SetUnderlyingPrice(const IssueInfo* record);
    // Repaints the rows changed since the last call (row 0: the whole grid).
    void FlushRedraws();
    const std::set<int>& PendingRows() const { return m_pending; }
    // The call with the largest open interest, else the largest volume; null when
    // every call has neither.
    const OptInfo* PickMostActive() const;
    // Columns sized to their texts, then stretched over the grid.
    void AutoFit();

    // The options a row holds; null outside the rows.
    const OptInfo* CallAt(int row) const;
    const OptInfo* PutAt(int row) const;
    const OptInfo* RowOptionAt(int row) const;

    // The trading panel's side letter, kept in the window layout.
    char SideLetter() const { return m_sideLetter; }
    void SetSideLetter(char letter) { m_sideLetter = letter; }

    // A click on an option's symbol cell; the "Config" entry of the pop-up.
    std::function<void(const std::string& optionSymbol)> onSelect;
    std::function<void()> onConfig;

private:
    struct Row
    {
        const OptInfo* key = nullptr; // the first option placed in the row
        const OptInfo* call = nullptr;
        const OptInfo* put = nullptr;
    };

    void CutToHeader();
    // The tab key of an option in the present mode.
    int64_t KeyOf(const OptInfo& option) const;
    QString TabLabel(int64_t key) const;
    QString RowKeyText(const OptInfo& option) const;
    // 1 when the option comes after the row's option, 0 when it shares the row, -1 before.
    int CompareRow(const OptInfo& option, const OptInfo& rowOption) const;
    void UpdateRow(const OptInfo& option);
    void ShadeRow(int row);
    COLORREF SideShade(int row, bool call) const;
    void OnClick(int row, int col);
    void OnRightClick();

    CGridCtrl* m_grid;
    QTabBar* m_tabs;
    ChainSettings m_settings;
    int m_mode = 1;
    std::vector<int64_t> m_keys;
    std::string m_symbol;
    std::vector<Row> m_rows; // grid row - 1
    int m_underlyingKey = kNoPrice;
    char m_sideLetter = 'C';
    std::set<int> m_pending;

    static constexpr int kNoPrice = -2147483647 - 1;
};
