#pragma once

#include "client/update/UpdateManifest.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// The present version kept for a roll-back. Before an install hands over to the
// updater, the files the install may change (the program file and every file the
// manifest names) are copied into the backup folder, and a contents file there lists
// them together with the names the update adds. What the update's patches change in
// the settings file is recorded there too, when the installed version first starts
// (SettingsUndo.h). A roll-back is an install of the kept version: the kept files that
// differ go back, what the update added goes, and the settings get the update's changes
// reversed on the file as it then is (PendingSettings.h); the folder goes once the kept
// version is in place.
class UpdateBackup
{
public:
    // `programDirectory` ends with '/'.
    explicit UpdateBackup(std::string programDirectory);

    // Keeps the present version, `version`, of `names` (relative, already checked) and
    // of the program file. Any earlier backup is replaced. False when a file cannot be
    // copied or the contents cannot be written; the folder is then removed.
    bool Keep(const std::string& programFile, const std::vector<std::string>& names, const std::string& version = {});
    // A complete backup is there: its contents file reads and names safe files.
    bool Exists() const;
    // The roll-back as an update for the updater: an entry "patch" (size, SHA-256) for
    // each kept file whose bytes differ from the file in place, then an entry "remove"
    // for each file the update added and each backup copy the updater made of a file
    // since; an entry's staged copy is made by StageKept. False, with Problem(), when the
    // backup cannot be read or holds a link on the way to a file.
    bool RollBackEntries(std::vector<UpdateFileEntry>& entries);
    // The version kept, as Keep was told it; empty when it was not.
    std::string KeptVersion() const;
    // Stages the kept copy of `name` under its staged name: a second name of the kept
    // copy, or a copy. False, with Problem(), when it cannot.
    bool StageKept(const std::string& name);
    // The backup holds the present version (an install that never happened, or a
    // roll-back done): every kept file has the bytes of the file in the program
    // directory, nothing the update adds is there and no settings change is recorded.
    // Then Drop removes it, so that Roll Back offers no same version.
    bool HoldsThePresentVersion() const;
    bool Drop() { return RemoveFolder(); }
    // What the updates changed in the settings since the kept version: `undo` holds its
    // SettingsUndo element, empty when nothing is recorded. Write replaces the record
    // (false, with Problem(), when it cannot); Remove deletes it.
    void ReadSettingsUndo(pugi::xml_document& undo) const;
    bool WriteSettingsUndo(const pugi::xml_document& undo);
    void RemoveSettingsUndo();
    // Neither removes, makes nor writes anything through a link in the backup folder's
    // place or on the way to a file: Keep and the roll-back's staging refuse instead.
    // Why the last Keep, staging or record failed (a path and a reason); empty when it did not.
    const std::string& Problem() const { return m_problem; }

    // The contents file in the backup folder, the folder of the kept copies there, and
    // the record of the settings changes.
    static constexpr const char* kContentsFile = "Contents.txt";
    static constexpr const char* kKeptFolder = "Files/";
    static constexpr const char* kSettingsUndoFile = "SettingsUndo.xml";

private:
    struct Contents
    {
        std::vector<std::string> kept;
        std::vector<std::string> added;
        std::string version;
    };
    bool ReadContents(Contents& contents) const;
    std::string Folder() const;
    std::string KeptFolder() const;
    // Notes and logs `problem`; false.
    bool Refuse(std::string problem);
    // Removes the backup folder, unless a link is in its place.
    bool RemoveFolder();

    std::string m_programDirectory;
    std::string m_problem;
};
