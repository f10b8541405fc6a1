#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Takes one capability from this thread's effective set for the object's lifetime (the
// tests may run as root), so that root meets the refusals an ordinary user meets:
// CAP_DAC_OVERRIDE for read-only files and folders, CAP_CHOWN for giving a file away.
class ScopedCapabilityDrop
{
public:
    explicit ScopedCapabilityDrop(int capability)
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[capability / 32].effective &= ~(1u << (capability % 32));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~ScopedCapabilityDrop() { syscall(SYS_capset, &m_header, m_saved); }
    ScopedCapabilityDrop(const ScopedCapabilityDrop&) = delete;
    ScopedCapabilityDrop& operator=(const ScopedCapabilityDrop&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};
