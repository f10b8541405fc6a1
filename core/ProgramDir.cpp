#include "core/ProgramDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ExecutablePath()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string ProgramDirectory()
{
    const char* home = std::getenv("VARENTA_HOME");
    std::string dir = home && *home ? std::string(home)
                                    : std::filesystem::path(ExecutablePath()).parent_path().string();
    if (dir.empty())
        return "./";
    if (dir.back() != '/')
        dir.push_back('/');
    return dir;
}
