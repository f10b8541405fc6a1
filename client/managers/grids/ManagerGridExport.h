#pragma once

#include "ui/grid/WriteGridCsv.h"

#include <QString>

#include <functional>
#include <string>

class CGridCtrl;
class QWidget;

// The CSV export of a manager grid, on demand (Export To CSV) and once a minute
// (AutoExport). Files are written whole (WriteWholeFile), so a write that fails leaves
// any earlier file whole.
class ManagerGridExport
{
public:
    // `fileName` is the minute file ("OrderManager.csv", ...), written in `directory`.
    explicit ManagerGridExport(const char* fileName) : m_fileName(fileName) {}

    // Where the minute file goes; the program directory unless a test sets another.
    std::string directory;
    // Where the user's export goes; asks with a save-file dialog unless set.
    std::function<QString()> pickFile;
    // How a failing minute export tells the user (once per failure streak).
    std::function<void(const QString&)> notify;

    // Export To CSV: asks for the file, writes the grid, and says how it went
    // ("Open File Error!", "Exporting successful!").
    void ExportByDialog(QWidget* parent, const CGridCtrl& grid);
    // One minute tick of the automatic export. A failure writes a log line on every
    // tick and tells the user once, until a tick succeeds again. Given `rowTexts`, the
    // rows' texts come from it (WriteGridCsv).
    void Tick(const CGridCtrl& grid, const GridRowTexts& rowTexts = {});
    // The question asked when AutoExport is checked; true on OK.
    bool AskToStart() const;
    QString MinutePath() const;

    // False on a failed write, with `reason` naming the file and why.
    static bool Write(const CGridCtrl& grid, const QString& path, const GridRowTexts& rowTexts = {},
                      QString* reason = nullptr);
    // A stored AutoExport switch: 1 is on, anything else off.
    static int ReadSwitch(const char* section, const char* key);
    static void StoreSwitch(const char* section, const char* key, bool on);

private:
    const char* m_fileName;
    bool m_failing = false;
};
