#include "ui/IPrintDialog.h"

#include "core/FolderLinks.h"
#include "core/IUserNotify.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <sys/stat.h>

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
        CheckOutputFileFirst(dialog);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    // Qt's own check of the output file opens it for writing, which waits for good on a
    // pipe: the file is checked here first, and Qt's check runs only for a plain file or
    // a name not yet taken.
    static void CheckOutputFileFirst(QPrintDialog& dialog)
    {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!buttons || !file)
            return;
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
            if (file->isEnabled()) {
                if (const QString problem = PrintFileProblem(file->text()); !problem.isEmpty()) {
                    ShowMessage(problem.toStdString());
                    return;
                }
            }
            if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
                dialog.accept();
        });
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

QString PrintFileProblem(const QString& path)
{
    if (path.isEmpty())
        return {};
    const std::string name = QFile::encodeName(path).toStdString();
    std::string problem = LinkRefusal(name);
    struct stat info{};
    if (problem.empty() && ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        problem = name + " is not a plain file";
    if (problem.empty())
        return {};
    return QStringLiteral("The print-out cannot be written: %1.").arg(QString::fromStdString(problem));
}
