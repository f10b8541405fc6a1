#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The web link of a story: from its first "http:", when that starts within the first
// 100 characters, to the nearer of the first blank and the first line feed after it;
// empty when there is no such start or either end is missing.
QString NewsStoryLink(const QString& text);

// What opens a story's link; the system's web browser by default.
using NewsUrlOpener = std::function<bool(const QUrl&)>;
// Replaces the opener (tests record with it) and returns the one it replaces.
NewsUrlOpener SetNewsUrlOpener(NewsUrlOpener opener);

// Opens the story's link when it is a well-formed http or https address; nothing else
// is handed on. True when it was opened.
bool OpenNewsStoryLink(const QString& text);
