#include "core/ProgramDir.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

std::string ProgramFileOfLink(std::string link)
{
    // Once the program file was replaced (an install or a roll-back), the link names the
    // old file with this mark; the program file is the new one at the same path.
    constexpr std::string_view kReplaced = " (deleted)";
    if (link.ends_with(kReplaced))
        link.resize(link.size() - kReplaced.size());
    return link;
}

std::string ExecutablePath()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : ProgramFileOfLink(exe.string());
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
