#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

namespace kinetra
{
struct ClipMuscleConstant;
struct ClipTimeInput;
struct MotionFrame;

// The motion of a clip between the previous and the current evaluation: the motion
// transforms now, at the clip's start and stop, the delta as velocities, the root relative to
// the motion and, for humanoid clips, the feet. The motion comes from the clip's motion curves
// or, without them, from its root curves reduced to planar motion by the clip's settings.
// The value arrays hold valueCount sampled values each.
void EvaluateClipMotion(const ClipMuscleConstant& constant, const ClipTimeInput& input, const float* previousValues,
                        const float* currentValues, unsigned valueCount, MotionFrame& frame, bool isHuman);
// x composed with itself n times, translation and rotation only; identity for n <= 0.
xform XFormPower(const xform& x, int n);
// x carried over cycles whole loops of the start-to-stop motion (backwards for negative cycles
// or speed).
xform ApplyLoopCycles(const xform& x, const xform& start, const xform& stop, float cycles, float speed);
} // namespace kinetra
