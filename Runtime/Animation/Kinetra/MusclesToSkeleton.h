#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

namespace kinetra
{
struct Hand;
struct Human;
struct HumanPose;
struct Skeleton;
struct SkeletonPose;

// Retargets a human pose onto the human's own skeleton: the local pose receives every mapped
// bone's rotation from its muscles, the hips placed so that the body's centre of mass and
// orientation match the pose's root, the translation values, and the root at node 0. The
// work pose receives the scaled and placed root and goals. The global pose is scratch. The
// poses must hold the human skeleton's nodes; nothing is written otherwise.
void RetargetHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* ikPose,
                                 const xform& placement, HumanPose& work, SkeletonPose& local, SkeletonPose& global);
// Moves the muscles of optional bones the rig lacks onto their neighbours.
void RedistributeMissingMuscles(const Human& human, HumanPose& pose);
void SetBonesFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
void SetBoneFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone);
void SetFingersFromMuscles(const Hand& hand, const Skeleton& skeleton, const float* fingerMuscles, SkeletonPose& local);
void ApplyTranslationValues(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
} // namespace kinetra
