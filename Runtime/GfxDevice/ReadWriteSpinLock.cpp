#include "Runtime/GfxDevice/ReadWriteSpinLock.h"

#include <thread>

void ReadWriteSpinLock::LockRead()
{
    std::uint64_t seen = 0;
    while (!m_Value.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                          std::memory_order_relaxed))
    {
        if (seen == kWriterValue)
        {
            std::this_thread::yield();
            seen = 0;
        }
    }
}

void ReadWriteSpinLock::UnlockRead()
{
    m_Value.fetch_sub(1, std::memory_order_release);
}

void ReadWriteSpinLock::LockWrite()
{
    std::uint64_t expected = 0;
    while (!m_Value.compare_exchange_weak(expected, kWriterValue, std::memory_order_acquire,
                                          std::memory_order_relaxed))
    {
        expected = 0;
        std::this_thread::yield();
    }
}

void ReadWriteSpinLock::UnlockWrite()
{
    m_Value.store(0, std::memory_order_release);
}
