#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/AsyncOperation.h"

#include <atomic>
#include <cstdint>

class PreloadManager;

// Nanoseconds of the monotonic clock.
std::uint64_t MonotonicNanoseconds();
double NanosecondsToMilliseconds(std::uint64_t nanoseconds);

// Everything that loads asynchronously: queued on the preload manager, its background stage
// (Perform) runs on the loading thread, one operation at a time; the main thread then
// integrates it, in the order the loading thread took the operations. Every other operation
// runs on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State : std::int32_t
    {
        // Queued, or its background stage is running.
        kStateQueued = 0,
        kStateBackgroundDone = 1,
        kStateIntegrated = 2,
    };

    PreloadManagerOperation() = default;

    bool IsDone() const override { return GetState() == kStateIntegrated; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    std::int32_t GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(std::int32_t priority) override
    {
        m_Priority.store(priority, std::memory_order_relaxed);
    }

    // Durations in milliseconds: background stage, main-thread integration, time-sliced
    // integration, total since the background stage began.
    virtual void ReportTiming(double backgroundMs, double integrationMs, double timeSlicedMs,
                              double totalMs);
    // The background stage, on the loading thread.
    virtual void Perform() = 0;
    // Main thread, every frame while the operation is first in line (also while its background
    // stage still runs); true when it has nothing left to do before IntegrateMainThread.
    virtual bool IntegrateTimeSliced(int budgetMs);
    // Main thread, once, after the background stage.
    virtual void IntegrateMainThread() = 0;
    virtual bool MustCompleteNextFrame() const { return false; }
    // False holds the loading thread back from the next background stage until this
    // operation is integrated.
    virtual bool CanLoadWhileIntegrating() const { return true; }
    virtual basic_string GetDebugName() const { return basic_string(); }

    State GetState() const { return static_cast<State>(m_State.load(std::memory_order_seq_cst)); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

    std::uint64_t BackgroundStartNanoseconds() const { return m_BackgroundStart; }
    std::uint64_t BackgroundDurationNanoseconds() const { return m_BackgroundDuration; }
    std::uint64_t TimeSlicedTotalNanoseconds() const { return m_TimeSlicedTotal; }

protected:
    ~PreloadManagerOperation() override = default;

    // For IntegrateTimeSliced: the monotonic time from which its budget counts. In the loading
    // queue's frame step that is when the step's remaining budget was measured, so the queue's
    // own work in the frame uses up budget too; otherwise the time of this call.
    std::uint64_t TimeSliceStart() const
    {
        return m_TimeSliceStart != 0 ? m_TimeSliceStart : MonotonicNanoseconds();
    }

private:
    friend class PreloadManager;

    // A full barrier, then the store: whoever reads the new state sees all that came before.
    void SetState(State state);

    std::atomic<std::int32_t> m_State{kStateQueued};
    std::uint64_t m_BackgroundStart = 0;
    std::uint64_t m_TimeSlicedTotal = 0;
    std::uint64_t m_BackgroundDuration = 0;
    std::uint64_t m_TimeSliceStart = 0;
    std::atomic<std::int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
