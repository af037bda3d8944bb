#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

namespace kinetra
{
struct Skeleton;
struct SkeletonPose;

// A bone's rotation measured in muscles (three values, normally -1 to 1, against the limits
// of the bone's axes) and back, and the limb operations of the humanoid solver. Every
// operation leaves the pose as it was where its inputs are not finite or its geometry is
// degenerate (zero-length bones, a goal on the limb's root, a straight limb without a bend
// axis), so the pose stays finite.
float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int bone);
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& muscles, int bone);
void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int bone);
void StretchLimb(int upper, int middle, int end, const float4& goal, float amount, SkeletonPose& local,
                 const SkeletonPose& global);
void SolveTwoBoneIK(const Skeleton& skeleton, int upper, int middle, int end, const float4& goal, SkeletonPose& local,
                    SkeletonPose& global, float weight);
void ApplyLimbHint(const Skeleton& skeleton, int upper, int middle, int end, const float4& hint, SkeletonPose& local,
                   SkeletonPose& global, float weight, float threshold);
} // namespace kinetra
