/*
 * Gives a test a fresh directory and points VARENTA_HOME at it, then restores the variable and
 * deletes the directory at the end. The variable belongs to the whole process, so objects that
 * overlap must go in the reverse order of their making. File names are simply appended to the
 * stored path, which therefore ends in a slash.
 */
#include "tests/support/TempProgramDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// The temporary folder, when every folder on its way lets others pass (the shared-folder
// tests play a second user there); /tmp otherwise (a private TMPDIR such as pam_tmpdir's
// /tmp/user/<uid>).
std::filesystem::path ReachableTempFolder()
{
    std::error_code ec;
    // Links are resolved first, so that the walk below checks the real parent folders.
    const std::filesystem::path temp = std::filesystem::canonical(std::filesystem::temp_directory_path(ec), ec);
    if (ec)
        return "/tmp";
    // For /tmp/user/1000 this checks that folder, /tmp/user, /tmp and the root; one without the
    // execute bit for others is enough to fall back.
    for (std::filesystem::path folder = temp; !folder.empty(); folder = folder.parent_path()) {
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return "/tmp";
        // The parent of the root is the root itself, so the loop would not end without this.
        if (folder == folder.root_path())
            break;
    }
    return temp;
}

} // namespace

TempProgramDir::TempProgramDir()
{
    // mkdtemp writes the chosen name over the X's in place, so the string must be writable and
    // holds the real path afterwards.
    std::string pattern = (ReachableTempFolder() / "varenta-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    m_path = pattern + "/";
    if (const char* home = std::getenv("VARENTA_HOME")) {
        m_hadHome = true;
        m_previousHome = home;
    }
    setenv("VARENTA_HOME", m_path.c_str(), 1);
}

TempProgramDir::~TempProgramDir()
{
    if (m_hadHome)
        setenv("VARENTA_HOME", m_previousHome.c_str(), 1);
    else
        unsetenv("VARENTA_HOME");
    std::error_code ec;
    // The error code form does not throw on a failed removal, which would end the program from a
    // destructor.
    std::filesystem::remove_all(m_path, ec);
}

void TempProgramDir::WriteFile(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = m_path + name;
    // The name may hold folders, such as "Log/a.txt"; opening the file would fail if they were not
    // there.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempProgramDir::ReadFile(const std::string& name) const
{
    // A file that cannot be opened reads as empty text; Exists() tells it from an empty file.
    std::ifstream in(m_path + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempProgramDir::Exists(const std::string& name) const
{
    return std::filesystem::exists(m_path + name);
}

std::vector<std::string> TempProgramDir::Names(const std::string& folder) const
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that is missing gives no names instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(m_path + folder, ec))
        names.push_back(entry.path().filename().string());
    // The file system lists entries in no set order; sorting makes the result comparable and fixes
    // the order in which ActionLogText() joins files.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TempProgramDir::ActionLogText() const
{
    std::string text;
    for (const std::string& name : Names("Log"))
        if (name.starts_with("LogAction") && name.ends_with(".txt"))
            text += ReadFile("Log/" + name);
    return text;
}
