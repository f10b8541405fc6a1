#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

// What updates changed in the settings file since the version kept for a roll back, so
// that Roll Back Updates reverses exactly that on the settings as they then are, and
// every other change any user saved since stays:
//
//   <SettingsUndo>
//     <Section name="DEMOUPDATE"/>
//     <Key section="ZONE" name="z"><Before><z>1</z></Before><After><z>9</z></After></Key>
//     <Attributes section="IDConfig"><Before Date=""/><After Date="x"/></Attributes>
//   </SettingsUndo>
//
// A Section is one the updates added; Attributes are a section's own, before and after.
// A Key holds every element of that name in its
// section as it was before the first update's patches (Before) and as the last one left
// it (After); either is empty where the updates added or removed the key.
namespace settings_undo {

// Adds to `undo` (a SettingsUndo element) what differs between `before` and `after`,
// the settings root before and after one update's patches. A key already recorded keeps
// its Before, takes the new After, and is dropped when the two are the same again; keys
// of a section the updates added are not recorded, since the section goes whole.
void Record(const pugi::xml_node& before, const pugi::xml_node& after, pugi::xml_node undo);

// Reverses `undo` on the settings root `settings`. What the updates
// added goes: a section, a key. A key they changed or removed gets its old elements back
// where it still holds what they left; where a user has saved something else since, the
// user's value stays, and its "section/key" is in the result.
std::vector<std::string> Reverse(const pugi::xml_node& undo, pugi::xml_node settings);

// `undo` records a change.
inline bool HasChanges(const pugi::xml_node& undo) { return static_cast<bool>(undo.first_child()); }

} // namespace settings_undo
