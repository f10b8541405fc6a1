#pragma once

#include <QString>
#include <QUrl>

// Hands written files and web pages to the desktop: a local file opens in the program
// the desktop keeps for its type, a web page in the browser. Nothing is ever run
// through a shell. The program uses the opener in force; tests set a recording one.
class FileOpener
{
public:
    virtual ~FileOpener() = default;

    // Opens an existing local file; false when it is no file or nothing opened it.
    virtual bool OpenFile(const QString& path);
    // Opens an http or https page; false for any other address or when nothing opened it.
    virtual bool OpenWebPage(const QUrl& url);
};

// The opener in force.
FileOpener& CurrentFileOpener();
// Makes `opener` the one in force (the caller keeps it) and gives back the one it
// replaces; null restores the desktop's.
FileOpener* SetFileOpener(FileOpener* opener);
