#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// What a user may pick where a file is read that is no plain file: a pipe (whose open
// waits for a writer), a link to a device that never ends, a folder.
struct NotPlainFile
{
    const char* name;
    std::function<void(const std::string& path)> make;
};

inline const std::vector<NotPlainFile>& NotPlainFiles()
{
    static const std::vector<NotPlainFile> files = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
    };
    return files;
}
