#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class CGridCtrl;
class dlgUpdateStockInforEdit;
struct StockChange;

// "Update Stock Information": a list of corporate actions (symbol changes, splits,
// reverse splits), typed in the editor or imported from a text file; Commit applies
// every row to the firm's positions of its old symbol on the order server.
class dlgUpdateStockInfor : public QDialog
{
public:
    enum Column { OrigSym, NewSym, OrigShr, NewShr, ColumnCount };

    explicit dlgUpdateStockInfor(QWidget* parent = nullptr);

    // A double click on a row (the header row or -1: a new row).
    void OnEditRow(int row);
    void OnImport();
    void OnCommit();

    CGridCtrl* Grid() const { return m_grid; }

    // Stand-ins for the file dialog and the editor's modal run (tests).
    std::function<QString()> pickImportFile;
    std::function<bool(dlgUpdateStockInforEdit&)> runEditor;

private:
    // Writes a change into a row: its texts, and its share counts as the cells' data.
    void SetRow(int row, const StockChange& change);

    CGridCtrl* m_grid;
};
