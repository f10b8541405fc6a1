#pragma once

#include "client/managers/grids/ListCsvWriter.h"

#include <QString>

#include <functional>
#include <string>

class CGridCtrl;
class QWidget;

// The CSV export of a manager grid, on demand (Export To CSV) and once a minute
// (AutoExport). Files are written whole (WriteWholeFile), so a write that fails leaves
// any earlier file whole. A list whose rows are records (a long list's rows may hold no
// cells) is written from its records instead, a part per turn (ListCsvWriter): both
// exports take the list as it is once the file is known, each line from its record.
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
    // The same for a list of records: `rows` gives the list once the file is chosen.
    // Nothing happens while an earlier export of the list is being written.
    void ExportByDialog(QWidget* parent, const std::function<ListCsvWriter::Rows()>& rows);
    // One minute tick of the automatic export. A failure writes a log line on every
    // tick and tells the user once, until a tick succeeds again.
    void Tick(const CGridCtrl& grid);
    // The same for a list of records; a tick while the last one is still being written
    // leaves that one to finish.
    void Tick(ListCsvWriter::Rows rows);
    // The question asked when AutoExport is checked; true on OK.
    bool AskToStart() const;
    QString MinutePath() const;

    // False on a failed write, with `reason` naming the file and why.
    static bool Write(const CGridCtrl& grid, const QString& path, QString* reason = nullptr);
    // A stored AutoExport switch: 1 is on, anything else off.
    static int ReadSwitch(const char* section, const char* key);
    static void StoreSwitch(const char* section, const char* key, bool on);

private:
    // The file the user picks; empty when none.
    QString PickPath(QWidget* parent) const;
    // How an export the user asked for went.
    static void TellExported(bool written, const QString& reason);
    // How a minute's export went.
    void MinuteWritten(bool written, const QString& path, const QString& reason);

    const char* m_fileName;
    bool m_failing = false;
    ListCsvWriter m_byDialog;
    ListCsvWriter m_minute;
};
