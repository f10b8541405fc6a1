#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// What can stand where the updater's lock file should be and make it unusable, with
// the cause the updater gives for each (the C library's reason in the process's
// language).
struct UnusableLock
{
    const char* name;
    std::function<void(const std::string& path)> make;
    std::string why;
};

inline const std::vector<UnusableLock>& UnusableLocks()
{
    static const std::vector<UnusableLock> locks = {
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, std::strerror(EISDIR)},
        {"a link", [](const std::string& path) { ASSERT_EQ(::symlink("/tmp/elsewhere", path.c_str()), 0); },
         std::strerror(ELOOP)},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a plain file"},
    };
    return locks;
}
