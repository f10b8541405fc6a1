#pragma once

#include <string>

class TiXmlDocument;

// Writes the whole document to a temporary file beside `path`, forces it to the disk
// and renames it over `path`, so that a crash leaves either the old file or the new
// one, never a half-written one. Returns false, leaving `path` as it was, when any
// step fails.
bool SaveXmlFile(const TiXmlDocument& document, const std::string& path);
