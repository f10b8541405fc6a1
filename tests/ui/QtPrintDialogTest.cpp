#include "ui/IPrintDialog.h"

#include "tests/support/RecordingUserNotify.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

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

// Qt's own check of the output file opens it for writing, which waits for good on a
// pipe: a pipe named as the output file is refused with a message first, and the
// dialog stays; a new file name is taken.
TEST(QtPrintDialog, APipeAsTheOutputFileIsRefusedWithoutWaiting)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    RecordingUserNotify notify;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pipe);
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(file && buttons);
            file->setText(pipe);
            buttons->button(QDialogButtonBox::Ok)->click();
            stayed = dialog->isVisible();
            file->setText(dir.filePath(QStringLiteral("new.pdf")));
            buttons->button(QDialogButtonBox::Ok)->click();
        }
    });
    EXPECT_TRUE(PrintDialog().ChoosePrinter(printer, nullptr));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The print-out cannot be written: "
                                                       + QFile::encodeName(pipe).toStdString() + " is not a plain file."});
    EXPECT_EQ(printer.outputFileName(), dir.filePath(QStringLiteral("new.pdf")));
}

} // namespace
