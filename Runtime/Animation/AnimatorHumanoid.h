#pragma once

#include "Runtime/Animation/Kinetra/AvatarEvaluation.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/RuntimeMemories.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <memory>
#include <vector>

class Transform;
struct SkeletonTransformBindings;
namespace kinetra
{
struct AvatarConstant;
struct PlayableEvaluationBuffer;
} // namespace kinetra

// The humanoid steps of one animator over its human avatar: the evaluated human pose is
// retargeted onto the human skeleton, the IK goals the states and scripts set are solved, and
// the human skeleton, twisted, is written onto the bones of the hierarchy. Poses and goals are
// in the space of the animator's own transform.
class AnimatorHumanoid
{
public:
    // Null when the avatar has no usable human.
    static std::unique_ptr<AnimatorHumanoid> Create(const kinetra::AvatarConstant& avatar, Transform& root);
    ~AnimatorHumanoid();
    AnimatorHumanoid(const AnimatorHumanoid&) = delete;
    AnimatorHumanoid& operator=(const AnimatorHumanoid&) = delete;

    // The playables' human pose onto the human skeleton; the working pose's IK weights are
    // cleared and, with foot IK, the feet are pinned to their goals. False when the result
    // holds no human pose.
    bool Retarget(const kinetra::PlayableEvaluationBuffer& result, bool footIK);
    // The pose the IK goals, hints and look-at are set on, between Retarget and SolveIK.
    kinetra::HumanPose& GetWorkingPose() { return *m_Output.secondHumanPose; }
    bool IsRetargeted() const { return m_Retargeted; }
    // Solves the goals set so far, then clears their weights.
    void SolveIK();
    // The human skeleton onto the bound bones (deferred changes; the caller dispatches them).
    void WriteBones();
    float GetHumanScale() const;
    // Keeps, from the next write on, the written skeleton pose for skinning without transforms.
    void KeepSkinningPose();
    // The last written skeleton pose, local, with each driven node's rotation as its transform
    // would hold it; null until one was written with the pose kept.
    const kinetra::SkeletonPose* GetSkinningPose() const { return m_HasSkinningPose ? m_SkinningPose : nullptr; }
    const kinetra::AvatarConstant& GetAvatar() const { return m_Avatar; }

private:
    AnimatorHumanoid(const kinetra::AvatarConstant& avatar);
    void StoreSkinningPose();

    const kinetra::AvatarConstant& m_Avatar;
    kinetra::memory::KinetraAllocator m_Allocator;
    std::unique_ptr<kinetra::AvatarMemory> m_Memory;
    std::unique_ptr<kinetra::HumanPose[]> m_Poses;
    kinetra::AvatarWorkspace m_Workspace;
    kinetra::AvatarOutput m_Output;
    kinetra::AvatarEvaluationInput m_Input;
    SkeletonTransformBindings* m_Bones = nullptr;
    bool m_Retargeted = false;
    kinetra::SkeletonPose* m_SkinningPose = nullptr;
    std::vector<char> m_Driven;
    bool m_HasSkinningPose = false;
};
