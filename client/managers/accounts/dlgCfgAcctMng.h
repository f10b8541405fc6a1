#pragma once

#include "ui/ColorRef.h"

#include <QDialog>

#include <array>
#include <string>

class CColorPickStatic;
class CFontPickStatic;
class ColumnsHelper;
class QCheckBox;
class QLabel;
class QListWidget;

// "Configuration": the grid font, eight colours, three switches and the column layout
// of one grid of the account screens. The caller hands in its values and the grid's
// column layout and reads the values back after OK; OK changes the layout in place.
// Modes: 'a' an account grid (Account first), 'p' the account manager's position grid,
// 'P' the position manager's grid (both: the blank column first).
class dlgCfgAcctMng : public QDialog
{
public:
    enum Colour { CashPosition, MarginPosition, ShortPosition, PositionBack, AccountText, AccountBack, BuyShares,
                  SellShares, ColourCount };
    enum Switch { Unrealize, OnlyIntra, ZeroShare, SwitchCount };

    explicit dlgCfgAcctMng(QWidget* parent = nullptr);

    void SetMode(char mode);
    char GetMode() const { return m_mode; }
    void SetFontText(const std::string& text) { m_font = text; }
    const std::string& GetFontText() const { return m_font; }
    void SetColour(Colour which, COLORREF colour) { m_colours[which] = colour; }
    COLORREF GetColour(Colour which) const { return m_colours[which]; }
    void SetSwitch(Switch which, int value) { m_switches[which] = value; }
    int GetSwitch(Switch which) const { return m_switches[which]; }
    void SetColumns(ColumnsHelper* columns) { m_columns = columns; }

    // Fills the controls from the values; run by exec, and by tests before they drive
    // the controls.
    void InitDialog();
    int exec() override;

    // The list buttons and OK, as the user presses them.
    void MoveToUsing();
    void MoveToRemain();
    void MoveUp();
    void MoveDown();
    void accept() override;

private:
    void FillColumnLists();
    // False, with the mode's message, when the first shown column breaks its rule.
    bool ApplyColumnLists();
    QListWidget* SelectedIn(QListWidget* list) const;
    void AddEntry(QListWidget* list, const std::string& name);
    static void MoveEntry(QListWidget* from, QListWidget* to);
    bool IsFixed(const std::string& name) const;

    char m_mode = 0;
    std::string m_font;
    std::array<COLORREF, ColourCount> m_colours{};
    std::array<int, SwitchCount> m_switches{};
    ColumnsHelper* m_columns = nullptr;
    bool m_initialised = false;

    CFontPickStatic* m_fontSample;
    std::array<QLabel*, ColourCount> m_labels{};
    std::array<CColorPickStatic*, ColourCount> m_swatches{};
    std::array<QCheckBox*, SwitchCount> m_checks{};
    QListWidget* m_remain;
    QListWidget* m_using;
};
