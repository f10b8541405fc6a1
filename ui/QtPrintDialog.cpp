#include "ui/IPrintDialog.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Qt's print dialog: all pages, no selection or page range; copies are the printer's
// business. A computer without a printer prints to a PDF file instead.
class QtPrintDialog final : public IPrintDialog
{
public:
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override
    {
        const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
        if (noPrinter && printer.outputFileName().isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir::home().filePath(QStringLiteral("print.pdf")));
        }
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, noPrinter);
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
