#pragma once

#include "records/RouteCfg.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CGridCtrl;
class CKWListBox;
class QPushButton;

// The route tables as an editable grid: the list picks the regular or the CFD table,
// the grid shows one row per (key, pair) and ends with an empty row. Save As writes the
// edited table to a route configuration file and makes it the client's live table; the
// hidden Save To Server uploads it to the order server.
class ViewRouteCfg : public QWidget
{
public:
    enum Column { kId, kSection, kRoute, kSubRoute, kType, kTimeForce, kStrategy, kColumns };
    enum class Command { SaveAs = 1949, SaveToServer = 1950, Cancel = 1545 };
    static constexpr int kListId = 1861, kGridId = 1948;
    // What the route table holds of a key and of each value.
    static constexpr int kMaxKey = 29, kMaxValue = 19;

    explicit ViewRouteCfg(QWidget* parent = nullptr);

    void OnInitialUpdate();
    // Ids arriving as ints; unknown ones are ignored.
    void OnCommand(int id);
    // The table of the list's choice (0 regular, 1 CFD) fills the grid.
    void OnSelectTable(int table);
    void OnEndEdit(int row, int col);
    void OnSaveAs();
    void OnSaveToServer();

    CGridCtrl& Grid() const { return *m_grid; }
    CKWListBox& List() const { return *m_list; }
    QPushButton* Button(Command id) const;
    int Table() const { return m_table; }

    // The file Save As writes; a save-file dialog unless set (tests).
    std::function<QString()> pickFile;
    // Cancel asks the frame to close.
    std::function<void()> closeRequested;

    // The grid's rows as the route table reads them (the last, empty row left out).
    std::vector<RouteCfg::Row> GridRows() const;
    // Why a grid row cannot be stored ("" when it can), naming the row and the column: a
    // cell holding a separator of the file (, ; :), a section other than E or O, a time in
    // force the order does not read, a key or a value too long.
    static std::string RowProblem(int row, const RouteCfg::Row& cells);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list grows in height, the grid in width and height; the buttons keep to the
    // right edge.
    void PlaceControls();
    // Fills the grid from a table, with the running ids and the empty last row.
    void Fill(const RouteCfg& table);
    void AppendEmptyRow();
    // The first row the table cannot hold, told to the user; false when there is one.
    bool CheckRows(const std::vector<RouteCfg::Row>& rows) const;

    CKWListBox* m_list;
    CGridCtrl* m_grid;
    QPushButton* m_buttons[3];
    int m_table = 0;
    bool m_initialised = false;
};
