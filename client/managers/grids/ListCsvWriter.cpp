/*
 * Builds a record list's CSV text in memory over several event-loop turns and puts it into the
 * file in one step at the end. Write fills a Run and calls WritePart, which queues itself again
 * until the ids are used up and then calls Finish. That Run is the state they share, and while it
 * exists a further Write is refused.
 */
#include "client/managers/grids/ListCsvWriter.h"

#include "core/ActionLog.h"
#include "core/FileReplace.h"
#include "ui/grid/WriteGridCsv.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>

ListCsvWriter::~ListCsvWriter()
{
    if (m_run)
        GetActionLog().Write(1, "Export to %s dropped: its list closed before every line was written.",
                             m_run->path.toStdString().c_str());
}

bool ListCsvWriter::Write(const QString& path, Rows rows, Done done)
{
    if (m_run)
        return false;
    m_run = std::make_unique<Run>();
    m_run->path = path;
    m_run->rows = std::move(rows);
    m_run->done = std::move(done);
    // As a grid of the header alone: an empty file.
    if (!m_run->rows.ids.empty())
        AppendCsvLine(m_run->bytes, m_run->rows.header);
    WritePart();
    return true;
}

void ListCsvWriter::WritePart()
{
    Run& run = *m_run;
    const size_t end = std::min(run.rows.ids.size(), run.next + kRowsPerTurn);
    for (; run.next < end; ++run.next) {
        run.texts = QStringList(run.rows.header.size());
        if (run.rows.texts(run.rows.ids[run.next], run.texts))
            AppendCsvLine(run.bytes, run.texts);
    }
    if (run.next < run.rows.ids.size()) {
        QTimer::singleShot(0, &m_turns, [this] { WritePart(); });
        return;
    }
    Finish();
}

void ListCsvWriter::Finish()
{
    // The run is taken out of m_run before done is called, so the writer is free again and done
    // may start another write.
    const std::unique_ptr<Run> run = std::move(m_run);
    std::string error;
    const bool written = ReplaceFileContent(QFile::encodeName(run->path).toStdString(),
                                            std::string_view(run->bytes.constData(), size_t(run->bytes.size())), &error);
    run->done(written, QString::fromStdString(error));
}
