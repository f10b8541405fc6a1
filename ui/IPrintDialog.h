#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The print dialog the grids ask for a printer: Qt's by default; tests put in one that
// prints to a file without asking.
class IPrintDialog
{
public:
    virtual ~IPrintDialog() = default;
    // Shows the dialog for `printer`; on OK the printer is set up as chosen and the
    // answer is true, on cancel it is false.
    virtual bool ChoosePrinter(QPrinter& printer, QWidget* parent) = 0;
};

// The dialog in use.
IPrintDialog& PrintDialog();
// Replaces the dialog (tests); null restores Qt's.
void SetPrintDialog(IPrintDialog* dialog);

// Why the print-out cannot go to the file `path` (something there that is not a plain
// file, such as a pipe whose open would wait for good, or a link another user may have
// put there), or empty when it can (also when there is no such file yet).
QString PrintFileProblem(const QString& path);
