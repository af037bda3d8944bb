#pragma once

#include "Platform/Quenix/Object.h"

namespace VeltaEngineInternal
{
// The float limits of the script-side library. The statics are set once, by the first read,
// each float store after a full memory barrier so that another thread never sees a half-made
// set; denormals are taken to flush to zero.
class FloatLimits final : public Quenix::Object
{
    QUENIX_CLASS(FloatLimits, Quenix::Object);

public:
    static float MinNormal();
    static float MinDenormal();
    static bool FlushesToZero();

private:
    FloatLimits() = default;
    // The static constructor's work; runs once, before the first read of a static.
    static void EnsureStatics();

    static inline float s_MinNormal = 0.0f;
    static inline float s_MinDenormal = 0.0f;
    static inline bool s_FlushesToZero = false;
};
} // namespace VeltaEngineInternal
