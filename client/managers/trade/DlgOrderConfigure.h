#pragma once

#include "ui/ColorRef.h"

#include <QDialog>

#include <array>
#include <string>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;

// "Order Configure": the grid font, eight colours and the display flags of the trade
// manager and the order and execution managers. The opener fills the values, runs the
// dialog and, after OK, reads them back and stores them under its own keys.
class DlgOrderConfigure : public QDialog
{
public:
    // In the order of the ORDERMGMT keys COLBUY, COLSELL, COLBKOD, COLBKTD, COLBKLOG,
    // COLBKSYM, COLLOG, COLSYMB.
    enum Colour { BuyText, SellText, OrdersBack, TradesBack, LogBack, SymbolsBack, LogText, SymbolsText, ColourCount };
    // Display flags bit 0: the add/remove-liquidity flag after the route.
    static constexpr int kShowLiquidity = 1;

    explicit DlgOrderConfigure(QWidget* parent = nullptr);

    void SetFontText(const std::string& text) { m_font = text; }
    const std::string& GetFontText() const { return m_font; }
    void SetColour(Colour which, COLORREF colour) { m_colours[which] = colour; }
    COLORREF GetColour(Colour which) const { return m_colours[which]; }
    void SetDisplayFlags(int flags) { m_displayFlags = flags; }
    int GetDisplayFlags() const { return m_displayFlags; }

    // Fills the controls from the values; run by exec, and by tests before they drive
    // the controls.
    void InitDialog();
    int exec() override;
    // Takes the values from the controls and closes with OK.
    void accept() override;

private:
    std::string m_font;
    std::array<COLORREF, ColourCount> m_colours{};
    int m_displayFlags = 0;
    bool m_initialised = false;

    CFontPickStatic* m_fontSample;
    std::array<CColorPickStatic*, ColourCount> m_swatches{};
    QCheckBox* m_liquidity;
};
