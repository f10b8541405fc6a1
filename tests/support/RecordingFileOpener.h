#pragma once

#include "platform/FileOpener.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Records what the program asked the desktop to open, opens nothing, and answers
// `result`. In force for its lifetime; the previous opener comes back afterwards.
class RecordingFileOpener : public FileOpener
{
public:
    RecordingFileOpener() : m_previous(SetFileOpener(this)) {}
    ~RecordingFileOpener() override { SetFileOpener(m_previous); }
    RecordingFileOpener(const RecordingFileOpener&) = delete;
    RecordingFileOpener& operator=(const RecordingFileOpener&) = delete;

    bool OpenFile(const QString& path) override
    {
        files.push_back(path);
        return result;
    }
    bool OpenWebPage(const QUrl& url) override
    {
        pages.push_back(url.toString());
        return result;
    }

    QStringList files;
    QStringList pages;
    bool result = true;

private:
    FileOpener* m_previous;
};
