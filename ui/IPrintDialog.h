#pragma once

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
