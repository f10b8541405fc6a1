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
    std::string dir;
    if (const char* home = std::getenv("VARENTA_HOME"); home && *home)
        dir = home;
    else
        dir = std::filesystem::path(ExecutablePath()).parent_path().string();
    if (dir.empty())
        dir = ".";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}
