#pragma once

#include "client/market/toplist/TopListSettings.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QString>

#include <functional>

// The grid of the top-list screen, shared by the MDI frame and its twin: 21 rows by
// 7 columns (row 0 the headers, column 0 the row numbers), the six lists of one price
// band side by side, in the look of the TOPLST settings. It turns clicks into intents
// for its owner.
class TopListGrid : public CGridCtrlEx
{
public:
    static constexpr int kRows = 21;
    static constexpr int kColumns = 7;
    static constexpr int kControlId = 0xE900;

    // `twin`: the detached twin's look (dark background until the settings apply,
    // focus-cell highlighting in place of the focus frame).
    TopListGrid(QWidget* parent, bool twin);

    TopListSettings settings;

    // Reads the TOPLST settings (the look applies with ApplySettings).
    void LoadSettings() { settings.Load(); }
    void SaveSettings() const { settings.Save(); }
    // Font, grid lines and colours from `settings`, then the lists of its level.
    // Returns what FillLists returns.
    bool ApplySettings();
    // The six lists of `band` from the market model when it is the level shown;
    // lists the model lacks keep their cells. Returns false for another band.
    bool FillLists(int band);

    // Fit in Screen: the window holding the grid grows, as far as the room around it
    // allows, until every row and every column at its fitted width shows whole; then
    // the columns are spread over the grid's width.
    void FitInScreen();

    // The caption of the level shown: "Top 20             ", "Top 20  [$1 to $10]" or
    // "Top 20  [$10 to ~ ]".
    static QString Caption(int level);

    // A symbol cell picked by the mouse as the mouse-click mode says (trimmed, not empty).
    std::function<void(const QString& symbol)> onSymbolClicked;
    // A key pressed on a symbol cell (trimmed, not empty).
    std::function<void(const QString& symbol)> onSymbolKey;
    // A right click on the headers, the row numbers or outside the cells, at a screen point.
    std::function<void(QPoint screenPoint)> onMenu;

private:
    void OnNotification(int code, int row, int col);
    QString SymbolAt(int row, int col) const;
};
