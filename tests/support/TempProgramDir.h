#pragma once

#include <string>
#include <vector>

// A fresh temporary program directory, made the one in force through VARENTA_HOME
// for the fixture's lifetime and removed afterwards.
class TempProgramDir
{
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    // Ends with '/'.
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + name; }

    // Writes bytes to a file of the directory (folders made as needed).
    void WriteFile(const std::string& name, const std::string& bytes) const;
    // Whole content of a file of the directory; empty when it does not exist.
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The names in a folder of the directory (the directory itself by default), sorted.
    std::vector<std::string> Names(const std::string& folder = {}) const;
    // Every line the action log wrote in the directory: its day files, oldest first (a
    // test that runs past midnight has two), whatever day it is now.
    std::string ActionLogText() const;

private:
    std::string m_path;
    std::string m_previousHome;
    bool m_hadHome = false;
};
