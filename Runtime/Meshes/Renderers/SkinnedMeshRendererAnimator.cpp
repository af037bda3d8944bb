// Skinning from the skeleton pose of an animator whose bones have no transforms.
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinningPoseJobData.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SkinDeformJob.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectEventListener.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Web/Crc32.h"

#include <string>
#include <vector>

namespace
{
// The hierarchy is acyclic; the walk up is bounded all the same.
constexpr int kMaxAncestorSteps = 1 << 16;

Object* FindAnimatorAbove(const Transform& start, const Transform*& holder)
{
    const TypeRecord* animatorType = FindTypeByName("Animator");
    if (animatorType == nullptr)
        return nullptr;
    int steps = 0;
    for (const Transform* at = &start; at != nullptr && steps < kMaxAncestorSteps; at = at->GetParent(), ++steps)
    {
        const GameObject* gameObject = at->GetGameObject();
        if (gameObject == nullptr)
            continue;
        if (Object* animator = gameObject->QueryComponentOfType(*animatorType))
        {
            holder = at;
            return animator;
        }
    }
    return nullptr;
}

// The CRC-32 of the names below the animator's transform down to the renderer's, joined by "/".
std::uint32_t PathHashBelow(const Transform& holder, const Transform& renderer)
{
    std::vector<const char*> names;
    for (const Transform* at = &renderer; at != nullptr && at != &holder && names.size() < kMaxAncestorSteps;
         at = at->GetParent())
        names.push_back(at->GetGameObject() != nullptr ? at->GetGameObject()->GetName() : "");
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path += (path.empty() ? "" : "/") + std::string(*name);
    return Crc32Final(Crc32Update(Crc32Initial(), path.data(), path.size()));
}
} // namespace

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int event)
{
    if (event == kAnimatorEventBindingsDropped || event == kObjectEventWillDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindAnimator();
}

bool SkinnedMeshRenderer::BindAnimator()
{
    UnbindAnimator();
    Mesh* mesh = m_CachedMesh;
    IAnimation* animation = GetIAnimationInterface();
    const Transform* own =
        GetGameObject() != nullptr ? static_cast<const Transform*>(GetGameObject()->QueryTransform()) : nullptr;
    const Transform* holder = nullptr;
    // Renderers without any animator above stay silent.
    Object* animator =
        mesh != nullptr && own != nullptr && animation != nullptr ? FindAnimatorAbove(*own, holder) : nullptr;
    if (animator == nullptr)
        return false;
    if (mesh->m_BoneNameHashes.size() != mesh->GetBindPoseCount())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    m_BoundAnimator = animator;
    CompleteJobFence(m_AnimatorSkinFence);
    animator->AddEventListener(&OnAnimatorEvent, this);
    m_RootSkeletonIndex = 0;
    if (holder != own)
    {
        std::uint32_t rootHash = mesh->m_RootBoneNameHash;
        if (rootHash == 0)
            rootHash = PathHashBelow(*holder, *own);
        if (rootHash == 0 || !animation->GetSkeletonBoneIndices(*animator, &rootHash, 1, &m_RootSkeletonIndex))
            return false;
    }
    m_SkeletonIndices.Resize(mesh->m_BoneNameHashes.size(), true);
    if (!animation->GetSkeletonBoneIndices(*animator, mesh->m_BoneNameHashes.data(),
                                           static_cast<int>(m_SkeletonIndices.size()), m_SkeletonIndices.data()))
        m_SkeletonIndices.Clear();
    return HasAnimatorSkinning();
}

void SkinnedMeshRenderer::UnbindAnimator()
{
    if (m_BoundAnimator == nullptr)
        return;
    m_BoundAnimator->RemoveEventListener(&OnAnimatorEvent, this);
    CompleteJobFence(m_AnimatorSkinFence);
    m_SkeletonIndices.Clear();
    m_BoundAnimator = nullptr;
    MarkTransformDirty();
}

bool SkinnedMeshRenderer::UsesAnimatorSkinning()
{
    if (!m_Bones.empty() || m_CachedMesh == nullptr || m_CachedMesh->GetBindPoseCount() == 0)
        return false;
    return HasAnimatorSkinning() || (m_BoundAnimator == nullptr && BindAnimator());
}

bool SkinnedMeshRenderer::ScheduleAnimatorSkin(SkinDeformJob& job)
{
    IAnimation* animation = GetIAnimationInterface();
    JobFence* animatorFence = animation != nullptr ? animation->GetAnimatorJobFence(*m_BoundAnimator) : nullptr;
    SkinningPoseJobData* data = animatorFence != nullptr ? NewSkinningPoseJobData() : nullptr;
    if (data == nullptr || m_SkeletonIndices.size() < std::size_t(job.boneCount))
    {
        FreeSkinningPoseJobData(data);
        return false;
    }
    data->animator = m_BoundAnimator;
    data->boneIndices = m_SkeletonIndices.data();
    data->rootIndex = m_RootSkeletonIndex;
    data->boneCount = std::uint32_t(job.boneCount);
    data->bindPoses = m_CachedMesh->AcquireSharedData();
    data->ownsData = 1;
    data->output = job.boneMatrices;
    ScheduleJobWithDependency(m_AnimatorSkinFence, GetSkinningPoseJob(), data, *animatorFence);
    *animatorFence = m_AnimatorSkinFence;
    job.fence = m_AnimatorSkinFence;
    return true;
}
