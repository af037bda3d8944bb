#include "Runtime/Core/Threads/CurrentThread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace
{
// Written by the static initialiser below and by engine start-up, read from every thread.
std::atomic<ThreadId> g_MainThreadId{pthread_self()};
} // namespace

ThreadId CurrentThreadId()
{
    return pthread_self();
}

void SetMainThreadId(ThreadId id)
{
    g_MainThreadId.store(id, std::memory_order_release);
}

ThreadId GetMainThreadId()
{
    return g_MainThreadId.load(std::memory_order_acquire);
}

bool IsMainThread()
{
    return pthread_equal(CurrentThreadId(), GetMainThreadId()) != 0;
}

void ThreadSleepSeconds(double seconds)
{
    // A negative or NaN duration would make nanosleep fail; it sleeps for zero instead, which
    // still gives the processor away once (the job workers rely on that).
    if (!(seconds > 0.0))
        seconds = 0.0;
    const float wholeSeconds = std::floor(static_cast<float>(seconds));
    // Rounding to single precision may put the whole part above the value.
    const double fraction = std::max(0.0, seconds - static_cast<double>(wholeSeconds));
    const long microseconds = std::min(999999L, static_cast<long>(fraction * 1e6));
    timespec request{static_cast<time_t>(wholeSeconds), microseconds * 1000L};
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

void CpuYield()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
