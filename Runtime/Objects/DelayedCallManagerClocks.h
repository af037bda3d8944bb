#pragma once

#include <cstdint>

// The time manager's clocks as the delayed-call manager reads them, in seconds: the fixed-step
// clock, the frame clock, the current clock (the fixed-step clock while fixed steps run, the
// frame clock otherwise) and the frame count. The time manager installs itself as the source;
// without one every clock reads 0.
class DelayedCallManagerClocks
{
public:
    virtual ~DelayedCallManagerClocks() = default;

    virtual double FixedStepClock() const = 0;
    virtual double FrameClock() const = 0;
    virtual double CurrentClock() const = 0;
    virtual std::int32_t FrameCount() const = 0;
};

// Null removes the source.
void SetDelayedCallManagerClocks(const DelayedCallManagerClocks* clocks);
const DelayedCallManagerClocks* GetDelayedCallManagerClocks();
