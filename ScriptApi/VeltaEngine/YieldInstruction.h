#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

namespace VeltaEngine
{
// The common base of the yield instructions the coroutine scheduler recognises.
class YieldInstruction : public Quenix::Object
{
    QUENIX_CLASS(YieldInstruction, Quenix::Object);

public:
    YieldInstruction() = default;
};

// Resumes at the end of the frame, after rendering.
class WaitForEndOfFrame : public YieldInstruction
{
    QUENIX_CLASS(WaitForEndOfFrame, YieldInstruction);

public:
    WaitForEndOfFrame() = default;
};

// Resumes after the next fixed step's FixedUpdate calls.
class WaitForFixedUpdate : public YieldInstruction
{
    QUENIX_CLASS(WaitForFixedUpdate, YieldInstruction);

public:
    WaitForFixedUpdate() = default;
};

// Resumes once that many seconds of game time have passed; the scheduler reads the first field.
class WaitForSeconds : public YieldInstruction
{
    QUENIX_CLASS(WaitForSeconds, YieldInstruction);

public:
    WaitForSeconds() = default;
    explicit WaitForSeconds(float seconds) : delaySeconds(seconds) {}

    float delaySeconds = 0.0f;
};
} // namespace VeltaEngine
