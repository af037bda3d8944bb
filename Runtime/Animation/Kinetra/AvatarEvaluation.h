#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/RuntimeMemories.h"

namespace kinetra
{
struct AvatarConstant;
struct HumanPose;
struct MotionFrame;
struct SkeletonPose;

// Scratch poses of the human skeleton (three) for one avatar.
struct AvatarWorkspace
{
    SkeletonPose* humanPoses[3] = {nullptr, nullptr, nullptr};
};

// The result of the playable graph for the avatar, and the avatar skeleton pose written.
struct AvatarOutput
{
    MotionFrame* motion = nullptr;
    HumanPose* humanPose = nullptr;       // what playback produced
    HumanPose* secondHumanPose = nullptr; // the working pose of the avatar steps
    SkeletonPose* avatarPose = nullptr;
};

struct AvatarEvaluationInput
{
    bool applyFootIK = true;
    float feetPivotWeight = 1.0f;
};

// Moves the avatar by the frame's root motion, scaled by the human's scale for a humanoid.
void ApplyRootMotionToAvatar(const AvatarConstant& constant, const AvatarOutput& output, AvatarMemory& memory);
// Keeps the feet planted across frames by moving the motion's pivot between them; next receives
// the avatar transform moved by the corrected motion. Humanoid only.
void ComputeFeetPivot(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarMemory& memory,
                      xform& next, AvatarOutput& output);
// Retargets the working human pose onto the human skeleton (workspace pose 0) and clears the
// working pose's IK weights; with foot IK the feet goals are prepared.
void RetargetAvatarPose(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarOutput& output,
                        const AvatarMemory& memory, AvatarWorkspace& workspace, bool fromPlayback);
void PrepareFootGoal(int side, const AvatarConstant& constant, AvatarOutput& output, const AvatarMemory& memory);
// Solves the IK goals the working pose asks for, then remembers the feet and clears the weights.
void RunAvatarIK(const AvatarConstant& constant, AvatarMemory& memory, AvatarOutput& output,
                 AvatarWorkspace& workspace);
// The human skeleton pose, twisted, written into the avatar skeleton pose. Humanoid only.
void WriteHumanToAvatarSkeleton(const AvatarConstant& constant, const AvatarMemory& memory, AvatarOutput& output,
                                AvatarWorkspace& workspace);
// The first evaluation ends once time has passed.
void ClearFirstEval(AvatarMemory& memory, float deltaTime);
} // namespace kinetra
