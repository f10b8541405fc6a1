#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class CGridCtrl;
class dlgUpdateStockInforEdit;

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
    // Appends the fields of one import line; false when the line gives no row.
    void ImportLine(std::string_view line, int& wrongFormat, int& refused);

    CGridCtrl* m_grid;
};
