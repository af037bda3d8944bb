#pragma once

#include "Runtime/Objects/DelayedCallManagerClocks.h"

#include <cstdint>
#include <vector>

class DelayedCallManager;
class QuenixBehaviour;

namespace Quenix
{
struct ClassInfo;
}

// A running engine world for the behaviour benchmarks: the object model with the engine and
// behaviour classes, the script runtime with the script API and the benchmark's own classes
// in "Bench.dll", a scripting manager and a delayed-call manager, and clocks the benchmark
// steps itself.
class BehaviourWorld final : public DelayedCallManagerClocks
{
public:
    explicit BehaviourWorld(const std::vector<const Quenix::ClassInfo*>& benchClasses);
    ~BehaviourWorld() override;

    bool IsRunning() const { return m_Running; }
    // A game object with one behaviour of the named "Bench.dll" class, awake and enabled.
    QuenixBehaviour* AddBehaviour(const char* className);
    // One frame of the frame clock: the count goes up by one and the clock by the step.
    void AdvanceFrame(double step);
    DelayedCallManager& DelayedCalls() { return *m_DelayedCalls; }
    // Another manager, outside the manager slots, on the same clocks.
    DelayedCallManager* MakeDelayedCallManager();

    double FixedStepClock() const override { return m_Frame; }
    double FrameClock() const override { return m_Frame; }
    double CurrentClock() const override { return m_Frame; }
    std::int32_t FrameCount() const override { return m_FrameCount; }

private:
    bool m_Running = false;
    DelayedCallManager* m_DelayedCalls = nullptr;
    double m_Frame = 0;
    std::int32_t m_FrameCount = 0;
};
