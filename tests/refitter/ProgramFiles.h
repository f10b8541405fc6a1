#pragma once

#include "refitter/UpdateFileNames.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace program_files_detail {

inline bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

inline bool IsUpdateCycleFile(const std::string& name)
{
    return EndsWith(name, update_files::kStagedSuffix) || EndsWith(name, update_files::kBackupSuffix)
           || EndsWith(name, update_files::kVerifiedSuffix) || name == update_files::kManifest
           || name == update_files::kInstallJournal || name == update_files::kUpdaterLock || name.rfind("Log/", 0) == 0;
}

} // namespace program_files_detail

// The files that make up an installed version in a program directory, name -> bytes:
// every file below it except the update cycle's own (staged, backup and verified
// copies, manifest, journal, lock and log).
inline std::map<std::string, std::string> ProgramFiles(const std::string& directory)
{
    using program_files_detail::IsUpdateCycleFile;
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = fs::relative(entry.path(), directory).generic_string();
        if (IsUpdateCycleFile(name))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}
