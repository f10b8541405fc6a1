#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Writes the CSV file of a list whose rows are records, a part per turn of the event
// loop, laid out as WriteGridCsv lays out a grid: the header line, then one line per row.
// Each row's line is taken from its record when its part is written, never from grid
// cells, which a row below the top of a long list does not hold. The rows are those of
// the list when the write begins; a row whose record is gone by its part is left out.
// The file replaces the earlier one whole once every line is made (ReplaceFileContent).
class ListCsvWriter
{
public:
    // The texts of the record's line, column by column; false when its record is gone.
    using RecordTexts = std::function<bool(uint32_t id, QStringList& texts)>;
    // The list to write, as it stands when the write begins.
    struct Rows
    {
        QStringList header;
        std::vector<uint32_t> ids; // top to bottom
        RecordTexts texts;
    };
    // The end of a write: true when the file holds every line, else false with the reason.
    using Done = std::function<void(bool written, const QString& reason)>;
    // The rows made in one turn.
    static constexpr size_t kRowsPerTurn = 5000;

    ListCsvWriter() = default;
    // A write still under way is dropped, the earlier file left whole, and the log says so.
    ~ListCsvWriter();
    ListCsvWriter(const ListCsvWriter&) = delete;
    ListCsvWriter& operator=(const ListCsvWriter&) = delete;

    // Writes `rows` into `path`: the first part at once (a short list's file is written
    // before this returns), the rest a part per turn; then `done`. A list without rows
    // gives an empty file. False, with nothing started, while a write is under way.
    bool Write(const QString& path, Rows rows, Done done);
    bool IsWriting() const { return m_run != nullptr; }

private:
    struct Run
    {
        QString path;
        Rows rows;
        Done done;
        size_t next = 0;
        QByteArray bytes;
        QStringList texts;
    };
    void WritePart();
    void Finish();

    std::unique_ptr<Run> m_run;
    // The context of the turns to come: they go with the writer.
    QObject m_turns;
};
