#pragma once

#include <string>
#include <vector>

// The present version kept for a roll-back. Before an install hands over to the
// updater, the files the install may change (the settings file, the program file and
// every file the manifest names) are copied into the backup folder, and a contents
// file there lists them together with the names the update adds. A roll-back copies
// the kept files back byte for byte, deletes what the update added (and the updater's
// copies of it), and removes the folder.
class UpdateBackup
{
public:
    // `programDirectory` ends with '/'.
    explicit UpdateBackup(std::string programDirectory);

    // Keeps the present version of `names` (relative, already checked) and of the
    // settings and program files. Any earlier backup is replaced. False when a file
    // cannot be copied or the contents cannot be written; the folder is then removed.
    bool Keep(const std::string& programFile, const std::vector<std::string>& names);
    // A complete backup is there: its contents file reads and names safe files.
    bool Exists() const;
    // Puts the kept version back. False, with the program directory as far as it got,
    // when a file cannot be written; the backup stays for another try.
    bool Restore();
    // The backup holds the present version (an install that never happened): every
    // kept file has the bytes of the file in the program directory, and nothing the
    // update adds is there. Then Drop removes it, so that Roll Back offers no same version.
    bool HoldsThePresentVersion() const;
    bool Drop() { return RemoveFolder(); }
    // Neither removes, makes nor writes anything through a link in the backup folder's
    // place or on the way to a file: Keep and Restore refuse instead.
    // Why the last Keep or Restore failed (a path and a reason); empty when it did not.
    const std::string& Problem() const { return m_problem; }

    // The contents file in the backup folder, and the folder of the kept copies there.
    static constexpr const char* kContentsFile = "Contents.txt";
    static constexpr const char* kKeptFolder = "Files/";

private:
    struct Contents
    {
        std::vector<std::string> kept;
        std::vector<std::string> added;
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
