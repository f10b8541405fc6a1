#pragma once

#include <string>

class TiXmlDocument;

// Writes a document to a temporary file beside `path`, flushes it to the disk and
// renames it over `path`, so that a crash or a full disk never leaves a broken file:
// the old file stays whole until the new one is complete. The file keeps its
// permissions. False, with the old file untouched, when any step fails.
bool SaveXmlAtomically(const TiXmlDocument& document, const std::string& path);
