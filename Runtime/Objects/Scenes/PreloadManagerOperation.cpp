#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"

#include <time.h>

std::uint64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(now.tv_nsec);
}

double NanosecondsToMilliseconds(std::uint64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1.0e6;
}

void PreloadManagerOperation::ReportTiming(double backgroundMs, double integrationMs,
                                           double timeSlicedMs, double totalMs)
{
    (void)backgroundMs;
    (void)integrationMs;
    (void)timeSlicedMs;
    (void)totalMs;
}

bool PreloadManagerOperation::IntegrateTimeSliced(int budgetMs)
{
    (void)budgetMs;
    return true;
}

void PreloadManagerOperation::SetState(State state)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_State.store(state, std::memory_order_seq_cst);
}
