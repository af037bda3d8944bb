#pragma once

namespace VeltaEngine
{
// The limits of single-precision floats that the maths functions build their tolerances on.
// Denormals are taken to flush to zero, so the smallest float that counts as positive is the
// smallest normal one.
struct FloatLimits
{
    static constexpr float MinNormal = 1.17549435e-38f;   // bits 0x00800000
    static constexpr float MinDenormal = 1.40129846e-45f; // bits 0x00000001
    static constexpr bool FlushesToZero = true;
};
} // namespace VeltaEngine
