#include "ui/IPrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

// Qt's print dialog: all pages, no selection or page range, no printing to a file;
// copies are the printer's business.
class QtPrintDialog final : public IPrintDialog
{
public:
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        return dialog.exec() == QDialog::Accepted;
    }
};

IPrintDialog* g_dialog = nullptr;

} // namespace

IPrintDialog& PrintDialog()
{
    static QtPrintDialog qtDialog;
    return g_dialog ? *g_dialog : qtDialog;
}

void SetPrintDialog(IPrintDialog* dialog)
{
    g_dialog = dialog;
}
