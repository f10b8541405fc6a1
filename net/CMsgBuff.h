#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct PkgBlock;

// A lock-protected list of received packet blocks, newest first. A block is known by
// the first packet it holds: its message code and the u16 behind it. The list does
// not own its blocks; whoever takes one out gives it back to the pool.
class CMsgBuff
{
public:
    CMsgBuff() = default;
    virtual ~CMsgBuff() = default;
    CMsgBuff(const CMsgBuff&) = delete;
    CMsgBuff& operator=(const CMsgBuff&) = delete;

    void Add(PkgBlock* block);
    // The first block whose first packet carries `code` and `second`; with `remove`
    // set it is also taken out of the list.
    PkgBlock* Find(uint16_t code, uint16_t second, bool remove);
    int GetCount() const { return m_count.load(); }

private:
    std::mutex m_lock;
    PkgBlock* m_head = nullptr;
    std::atomic<int> m_count{0};
};
