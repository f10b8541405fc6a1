#pragma once

#include "core/QuoteAnalyserEntries.h"

#include <QString>

class QEvent;
class QLibrary;
class QObject;
class QWidget;

// The quote-analysis plug-in's entry points, bound by their export names. The
// feeds (QAAddL1, QAAddQuote, QAAddTrade) sit in `feeds`, which the quote decoders
// reach through ClientConfig::analyserModule.
struct ZUDurPlugin
{
    // The plug-in's window as a child of `parent`; null when it makes none.
    using CreateWnd = QWidget* (*)(QWidget* parent, int childId);
    // Every event of the application before the client handles it; non-zero consumes it.
    using FilterDllMsg = int (*)(QObject* receiver, QEvent* event);
    using IsExist = int (*)();

    QLibrary* module = nullptr; // null when not loaded
    QuoteAnalyserEntries feeds;
    IsExist QAISExist = nullptr; // looked up, never called
    CreateWnd QACreateWnd = nullptr;
    FilterDllMsg QAFilterDllMsg = nullptr;

    // Loads the library at the absolute `path` and binds the six entries. A relative
    // path, a library that does not load, or one without an entry the client calls
    // (all but QAISExist) is refused with a log line and leaves everything null.
    // True when loaded.
    bool Load(const QString& path);
    // Unloads the library; every entry becomes null.
    void Unload();
};

ZUDurPlugin& GetZUDurPlugin();
