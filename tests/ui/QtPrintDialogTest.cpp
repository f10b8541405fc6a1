#include "ui/IPrintDialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// On a computer without a printer the grids still print: to a PDF file.
TEST(QtPrintDialog, WithoutAPrinterItPrintsToAPdfFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    QPrinter printer;
    bool shown = false;
    bool toFile = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            shown = true;
            toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
            dialog->reject();
        }
    });
    EXPECT_FALSE(PrintDialog().ChoosePrinter(printer, nullptr));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(toFile);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(printer.outputFileName().endsWith(QStringLiteral(".pdf")));
}

} // namespace
