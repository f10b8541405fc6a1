#pragma once

#include <string>

// How busy the processor is, for the program's own health figures. Readings come from
// the kernel's statistics file ("/proc/stat"): the aggregate "cpu" line's idle and
// total times. Readings at least 500 ms apart become samples shared by the whole
// process; a reading sooner than that is measured against the sample before the last.
class CPUIfo
{
public:
    explicit CPUIfo(std::string statPath = "/proc/stat");
    virtual ~CPUIfo() = default;

    // Busy percentage 0-100 since the sample before; -1 when no reading is possible.
    // A statistics file that cannot be opened or is empty switches readings off for
    // good; one without the aggregate "cpu" line gives -1 and is read again next time.
    int GetCpuUsage();

private:
    std::string m_statPath;
    bool m_off = false;
};
