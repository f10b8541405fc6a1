/*
 * Takes the lock by lowering 1 to 0, else undoes that and yields.
 */
#include "core/mem/SpinLock.h"

#include <thread>

void SpinLock::Lock()
{
    while (m_word.fetch_sub(1, std::memory_order_acquire) - 1 < 0) {
        m_word.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::yield();
    }
}
