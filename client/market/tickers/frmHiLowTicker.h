#pragma once

#include "client/shell/ScreenFrame.h"
#include "ui/ColorRef.h"

#include <cstdint>
#include <set>
#include <string>

class CGridCtrl;
class dlgCfgHiLowTicker;
class watchInfo;

// The settings all high/low tickers share (section "HiLowTIKER").
struct HiLowTickerSettings
{
    static constexpr const char* kSection = "HiLowTIKER";

    COLORREF hi = 0;
    COLORREF low = 0;
    COLORREF hi52 = 0;
    COLORREF low52 = 0;
    COLORREF background = 0;
    COLORREF header = 0;
    std::string font;
    int32_t flag = 0; // bits 0-1 grid lines

    static HiLowTickerSettings Read();
    // Writes the keys whose value differs from `old`.
    void Write(const HiLowTickerSettings& old) const;
    // The text colour of a watch type (1 day high, 2 day low, 3 and 4 the 52-week ones).
    COLORREF ForType(int type) const;
};

// A tape of the high/low events (day and 52-week) of the symbols of one named list,
// newest on top. Not part of screen layouts.
class frmHiLowTicker : public ScreenFrame
{
public:
    static constexpr int kGridId = 0xE900;
    static constexpr int kColumns = 4;

    frmHiLowTicker(const ScreenDef& def, QMdiArea* mdi);
    ~frmHiLowTicker() override;

    CGridCtrl* Grid() const { return m_grid; }
    const QString& ListName() const { return m_list; }
    const HiLowTickerSettings& Settings() const { return m_settings; }
    const std::set<std::string>& Symbols() const { return m_symbols; }

    // Shows the list `name`: subscribes its new symbols, releases the ones it lost.
    void LoadList(const QString& name);
    // Takes the shared colours, font and lines.
    void ApplySettings(const HiLowTickerSettings& settings);
    // An event of a listed symbol: a row on top. Returns 1.
    int AddWatch(const watchInfo& event);
    // The right click on the grid: the settings dialog filled from this window.
    void OnGridRightClick();
    // After the dialog's OK: this window shows the chosen list and every open ticker
    // takes the settings.
    void ApplyDialog(const dlgCfgHiLowTicker& dialog);

    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override {}

    static std::vector<frmHiLowTicker*> OpenWindows();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyAppearance();
    void ReleaseAll();

    CGridCtrl* m_grid;
    QString m_list;
    HiLowTickerSettings m_settings;
    std::set<std::string> m_symbols;
    int m_eventListener = 0;
};
