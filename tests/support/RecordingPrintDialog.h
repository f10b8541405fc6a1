#pragma once

#include "ui/IPrintDialog.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <functional>
#include <vector>

// A print dialog that never shows: it answers OK by sending the print-out to a PDF
// file on A4 paper, or Cancel when no file is set, and records whom it was opened for.
// Installed while it lives.
class RecordingPrintDialog final : public IPrintDialog
{
public:
    RecordingPrintDialog() { SetPrintDialog(this); }
    ~RecordingPrintDialog() override { SetPrintDialog(nullptr); }
    RecordingPrintDialog(const RecordingPrintDialog&) = delete;
    RecordingPrintDialog& operator=(const RecordingPrintDialog&) = delete;

    // The PDF file the next print goes to; empty: the user cancels.
    QString outputFile;
    std::vector<QWidget*> openedFor;
    // What happens while the dialog is open (records arriving); nothing when unset.
    std::function<void()> whileOpen;

    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override
    {
        openedFor.push_back(parent);
        if (whileOpen)
            whileOpen();
        if (outputFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        return true;
    }
};
