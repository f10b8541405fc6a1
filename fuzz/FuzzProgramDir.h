#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A temporary program directory with its Log folder for the whole run, made the one
// in force through VARENTA_HOME and removed at exit.
inline const std::string& FuzzProgramDir()
{
    struct Dir
    {
        Dir()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "varenta-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                std::abort();
            path = pattern + "/";
            std::filesystem::create_directory(path + "Log");
            setenv("VARENTA_HOME", path.c_str(), 1);
        }
        ~Dir()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    };
    static const Dir dir;
    return dir.path;
}

// Stops the run when a check fails, so that the fuzzer keeps the input.
inline void FuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}
