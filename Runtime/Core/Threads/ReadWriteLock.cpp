#include "Runtime/Core/Threads/ReadWriteLock.h"

namespace
{
constexpr int kCounterBits = 21;
constexpr std::uint64_t kCounterMask = (std::uint64_t(1) << kCounterBits) - 1;
constexpr int kActiveReadersShift = 0;
constexpr int kWaitingReadersShift = kCounterBits;
constexpr int kWritersShift = 2 * kCounterBits;
constexpr std::uint64_t kOneActiveReader = std::uint64_t(1) << kActiveReadersShift;
constexpr std::uint64_t kOneWaitingReader = std::uint64_t(1) << kWaitingReadersShift;
constexpr std::uint64_t kOneWriter = std::uint64_t(1) << kWritersShift;

std::uint64_t Counter(std::uint64_t state, int shift)
{
    return (state >> shift) & kCounterMask;
}

std::uint64_t ActiveReadersOf(std::uint64_t state)
{
    return Counter(state, kActiveReadersShift);
}

std::uint64_t WaitingReadersOf(std::uint64_t state)
{
    return Counter(state, kWaitingReadersShift);
}

std::uint64_t WritersOf(std::uint64_t state)
{
    return Counter(state, kWritersShift);
}
} // namespace

ReadWriteLock::ReadWriteLock() : m_State(0)
{
    m_ReadersSemaphore.Create();
    m_WritersSemaphore.Create();
}

ReadWriteLock::~ReadWriteLock()
{
    m_ReadersSemaphore.Destroy();
    m_WritersSemaphore.Destroy();
}

void ReadWriteLock::ReadLock()
{
    std::uint64_t old = m_State.load();
    std::uint64_t next;
    do
    {
        next = old + (WritersOf(old) == 0 ? kOneActiveReader : kOneWaitingReader);
    } while (!m_State.compare_exchange_weak(old, next));
    // The writer that leaves moves us into the active readers and signals once per reader.
    if (WritersOf(old) != 0)
        m_ReadersSemaphore.Wait();
}

void ReadWriteLock::ReadUnlock()
{
    const std::uint64_t old = m_State.fetch_sub(kOneActiveReader);
    if (ActiveReadersOf(old) == 1 && WritersOf(old) != 0)
        m_WritersSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    const std::uint64_t old = m_State.fetch_add(kOneWriter);
    if (ActiveReadersOf(old) != 0 || WritersOf(old) != 0)
        m_WritersSemaphore.Wait();
}

void ReadWriteLock::WriteUnlock()
{
    std::uint64_t old = m_State.load();
    std::uint64_t next;
    do
    {
        next = old - kOneWriter;
        const std::uint64_t waiting = WaitingReadersOf(next);
        if (waiting != 0)
            next = next - waiting * kOneWaitingReader + waiting * kOneActiveReader;
    } while (!m_State.compare_exchange_weak(old, next));

    const std::uint64_t readers = ActiveReadersOf(next);
    if (readers > 0)
    {
        for (std::uint64_t i = 0; i < readers; ++i)
            m_ReadersSemaphore.Signal();
    }
    else if (WritersOf(old) >= 2)
    {
        m_WritersSemaphore.Signal();
    }
}

std::uint32_t ReadWriteLock::ActiveReaders() const
{
    return static_cast<std::uint32_t>(ActiveReadersOf(m_State.load()));
}

std::uint32_t ReadWriteLock::WaitingReaders() const
{
    return static_cast<std::uint32_t>(WaitingReadersOf(m_State.load()));
}

std::uint32_t ReadWriteLock::Writers() const
{
    return static_cast<std::uint32_t>(WritersOf(m_State.load()));
}
