#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

// The settings changes that go in with an install (the update's configuration patches)
// or with a roll back (their reversal): the file update_files::kSettingsPatches, staged
// by the client like every other file of the update, put in place by the updater under
// its journal, and applied by the first start of the program after that to the
// settings file as it then is. The changes so always belong to the version whose files
// are there, and whatever another program of the folder saved before is kept.
//
//   <SettingsPatches version="4.0.1.0"><Node action="add" level="1">...</Node>...</SettingsPatches>
//   <SettingsPatches version="4.0.0.0" rollBack="1"><SettingsUndo>...</SettingsUndo></SettingsPatches>
namespace pending_settings {

// The file's text for an install of `version` with the manifest's patches, in order.
std::string InstallText(const std::string& version, const std::vector<pugi::xml_node>& nodes);
// The file's text for a roll back to `version`: the reversal of `undo` (SettingsUndo.h).
std::string RollBackText(const std::string& version, const pugi::xml_node& undo);

// At start, with no install or roll back unfinished: applies the file of
// `programDirectory`, if there is one, while holding the updater's lock (an updater at
// work, or another start applying it, leaves it to them). An install's patches are
// applied in order, and what they change is recorded beside the backup for a roll back
// (SettingsUndo.h); a roll back's reversal is applied and its backup dropped once the
// program directory holds the kept version again. The settings are saved; the file is
// removed once they are, so that a start cut short applies it again. Returns what to
// tell the user, or empty.
std::string Apply(const std::string& programDirectory);

} // namespace pending_settings
