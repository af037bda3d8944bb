#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

namespace kinetra
{
struct ClipMuscleConstant;
struct ClipTimeInput;
struct HumanPose;

// Slots of the muscle clip's index table: seven per transform (t x, y, z, q x, y, z, w).
inline constexpr int kMotionSlot = 0;
inline constexpr int kRootSlot = 7;
inline constexpr int kFirstGoalSlot = 14;
inline constexpr int kFirstMuscleSlot = 42;
inline constexpr int kLeftFingerSlot = 97;
inline constexpr int kRightFingerSlot = 117;
inline constexpr int kFirstTranslationSlot = 137;

// A transform from seven slots of sampled values: a missing translation lane is 0, a missing
// rotation lane that of identity; the rotation normalised, the scale one. values may hold
// fewer entries than a slot names (valueCount), which count as missing.
xform XFormFromValues(const ClipMuscleConstant& constant, const float* values, unsigned valueCount, int firstSlot);
// The same from the start or stop values of the clip's value deltas.
xform XFormFromDeltaStart(const ClipMuscleConstant& constant, int firstSlot);
xform XFormFromDeltaStop(const ClipMuscleConstant& constant, int firstSlot);
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// Fills the root, the goal transforms, the muscles, fingers and translation values of the
// pose from sampled values (or from reference-pose floats, indexed alike); a missing slot
// gives 0. Goal weights, hints, look-at and grab keep what the caller set.
void HumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, unsigned valueCount,
                         HumanPose& pose);
void HumanPoseFromDeltaStarts(const ClipMuscleConstant& constant, HumanPose& pose);

// The clip's humanoid pose at the input's time: the sampled pose, the loop mismatch spread
// over the cycle when the clip blends its loop, mirrored on request, the root set to
// rootInMotion and the goals carried into its space.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipTimeInput& input, const float* values,
                           unsigned valueCount, const xform& rootInMotion, HumanPose& pose);
} // namespace kinetra
