#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

namespace kinetra
{
struct Human;
struct HumanPose;
struct SkeletonPose;

// The goal pass over a retargeted pose: each limb, in the order left foot, right foot, left
// hand, right hand, reaches for its goal position (stretching a little when the goal lies
// beyond it), turns its plane towards its hint and turns its end bone to the goal rotation, by
// the goal's weights. The pose is the work pose of the retargeting step, its goals already
// scaled and placed. Limbs the human does not map are skipped.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch);
// Turns the limb end bone of the goal to a global rotation.
// The rotation that turns the look vector (lookPoint - pivot, the look direction scaled to the
// target's distance when the look point is the pivot) onto target - pivot, scaled by weight;
// identity when either vector is degenerate.
float4 ComputeLookRotation(const float4& pivot, const float4& target, const float4& lookPoint,
                           const float4& lookDirection, float weight);
void SetGoalRotation(const Human& human, const float4& target, int goal, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch);
// Keeps the end bone's rotation relative to the middle bone's parent while its twist is handed
// to the middle bone, for the given number of passes or until the twist left is below the
// threshold in degrees.
void TransferEndRotation(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone,
                         int passes, float thresholdDegrees);
// Spreads the roll of hands and feet along the forearms and lower legs by the human's twist
// factors; the hands' and feet's orientations stay as they were.
void ApplyHumanTwist(const Human& human, SkeletonPose& local, SkeletonPose& global);
void TwistSegment(const Human& human, SkeletonPose& local, SkeletonPose& global, int parentBone, int childBone,
                  float factor);
} // namespace kinetra
