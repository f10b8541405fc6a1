#pragma once

#include "records/backoffice/RouteReplaceTable.h"

#include <QGroupBox>

class CGridCtrl;
class QPushButton;

// The "Route Replace" box of the dialogs that write outside files: an editable grid of
// ten entries (route, replacement, type) under a heading row, and its "Save" (1503).
// The lookup reads the grid as it stands, so unsaved edits count for the file being
// written.
class RouteReplaceGrid : public QGroupBox
{
public:
    explicit RouteReplaceGrid(QWidget* parent = nullptr);

    // The grid's entries as they stand.
    RouteReplaceTable Table() const;
    // Writes the entries to the settings (the "Save" button); a cell holding a comma, the
    // stored entry's separator, is named and nothing is written.
    void Save();

    CGridCtrl* Grid() const { return m_grid; }

private:
    void Fill(const RouteReplaceTable& table);

    CGridCtrl* m_grid;
    QPushButton* m_save;
};
