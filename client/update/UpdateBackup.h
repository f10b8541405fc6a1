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

    std::string m_programDirectory;
};
