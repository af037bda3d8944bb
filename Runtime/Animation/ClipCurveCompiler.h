#pragma once

#include "Runtime/Core/Math/Curves/AnimationCurve.h"

#include <cstdint>
#include <vector>

namespace kinetra
{
struct Clip;
namespace memory
{
class Allocator;
}
} // namespace kinetra

// How a varying curve is stored in a clip's muscle constant.
enum class ClipCurveForm
{
    kStreamed, // its Hermite segments, key by key
    kDense,    // sampled at the clip's sample rate, interpolated linearly
};

struct ClipCurveCompileInput
{
    std::vector<const AnimationCurve*> curves;
    // One per curve; curves whose value never changes go to the constant part whatever
    // their form.
    std::vector<ClipCurveForm> forms;
    float sampleRate = 60.0f;
    // The time range the dense part covers (and the streamed part starts at).
    float startTime = 0.0f;
    float stopTime = 1.0f;
    // Keeps constant curves in the form asked for, so that the values keep the curves' order
    // (for bindings whose components must stay together).
    bool keepConstantCurvesInForm = false;
};

// A curve whose keys all hold one value with flat slopes (or that has a single key).
bool IsConstantCurve(const AnimationCurve& curve);

// Builds the sampled curves of a clip from its curves, all from the allocator. Values come
// out streamed first, then dense, then constant; outValueIndex[i] is the value index of
// curve i. Within [startTime, stopTime] the streamed values are the curves' own values, the
// dense ones agree with them at the sample times, the constant ones everywhere.
kinetra::Clip* CompileClipCurves(const ClipCurveCompileInput& input,
                                 kinetra::memory::Allocator& allocator,
                                 std::vector<std::uint32_t>& outValueIndex);
