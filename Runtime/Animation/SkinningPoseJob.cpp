#include "Runtime/Animation/SkinningPoseJob.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/TransformKernels.h"
#include "Runtime/Meshes/Renderers/SkinningPoseJobData.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Objects/Transform/TransformMath.h"

namespace
{
// One node of the pose in the transform hierarchy's terms.
struct NodeTRS
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

NodeTRS NodeOf(const kinetra::SkeletonPose& pose, std::uint32_t node)
{
    const kinetra::xform& x = pose.m_X[node];
    return {Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z)};
}

// Parents below the pose's count, or -1; the walks up are bounded by the count as well.
std::int32_t ParentOf(const kinetra::Skeleton& skeleton, std::uint32_t count, std::uint32_t node)
{
    const std::int32_t parent = skeleton.m_Node[node].m_ParentId;
    return parent >= 0 && static_cast<std::uint32_t>(parent) < count ? parent : -1;
}

// The node's matrix in the skeleton root's space, composed from the node up like a bone's
// local-to-world matrix, so that both give the same bits for the same locals.
Matrix4x4f GlobalMatrix(const kinetra::Skeleton& skeleton, const kinetra::SkeletonPose& pose, std::uint32_t count,
                        std::uint32_t node)
{
    NodeTRS trs = NodeOf(pose, node);
    Matrix4x4f out;
    out.SetTRS(trs.position, trs.rotation, trs.scale);
    Matrix4x4f step;
    std::uint32_t steps = 0;
    for (std::int32_t a = ParentOf(skeleton, count, node); a >= 0 && ++steps <= count;
         a = ParentOf(skeleton, count, static_cast<std::uint32_t>(a)))
    {
        trs = NodeOf(pose, static_cast<std::uint32_t>(a));
        step.SetTRS(trs.position, trs.rotation, trs.scale);
        out = step * out;
    }
    return out;
}

// The inverse of the root node's position and rotation in the skeleton root's space: R of the
// conjugate rotation, translation -R t, composed as a bone's world position and rotation are.
Matrix4x4f RootSpace(const kinetra::Skeleton& skeleton, const kinetra::SkeletonPose& pose, std::uint32_t count,
                     std::uint32_t root)
{
    NodeTRS trs = NodeOf(pose, root);
    Vector3f position = trs.position;
    Quaternionf rotation = trs.rotation;
    std::uint32_t steps = 0;
    for (std::int32_t a = ParentOf(skeleton, count, root); a >= 0 && ++steps <= count;
         a = ParentOf(skeleton, count, static_cast<std::uint32_t>(a)))
    {
        trs = NodeOf(pose, static_cast<std::uint32_t>(a));
        position = trs.position + TransformMath::Rotate(trs.rotation, ::Scale(trs.scale, position));
        rotation = trs.rotation * TransformMath::Flip(rotation, trs.scale);
    }
    Matrix4x4f out;
    out.SetTRInverse(position, rotation);
    return out;
}

void FillMatrices(const SkinningPoseJobData& job, const kinetra::Skeleton& skeleton,
                  const kinetra::SkeletonPose& pose)
{
    const std::uint32_t count = skeleton.m_Count < pose.m_Count ? skeleton.m_Count : pose.m_Count;
    for (std::uint32_t i = 0; i < job.boneCount; ++i)
    {
        const std::uint32_t node = job.boneIndices[i];
        job.output[i] = node < count ? GlobalMatrix(skeleton, pose, count, node) : Matrix4x4f::identity;
    }
    if (job.skipRootSpace == 0)
    {
        const Matrix4x4f rootSpace =
            job.rootIndex < count ? RootSpace(skeleton, pose, count, job.rootIndex) : Matrix4x4f::identity;
        const SharedMeshData* bind = job.bindPoses;
        if (bind != nullptr && bind->m_BindPose.size() >= job.boneCount)
            MultiplyMatrixArrayWithBase4x4(rootSpace, job.output, bind->m_BindPose.data(), job.output,
                                           static_cast<int>(job.boneCount));
        else
            for (std::uint32_t i = 0; i < job.boneCount; ++i)
                job.output[i] = rootSpace * job.output[i];
    }
    for (std::uint32_t i = 0; i < job.boneCount; ++i)
    {
        job.output[i](3, 0) = 0.0f;
        job.output[i](3, 1) = 0.0f;
        job.output[i](3, 2) = 0.0f;
        job.output[i](3, 3) = 1.0f;
    }
}
} // namespace

void SkinningPoseJob(void* jobData)
{
    auto* job = static_cast<SkinningPoseJobData*>(jobData);
    const Animator* animator = job->animator != nullptr && job->animator->GetTypeRecord() == &Animator::s_TypeRecord
                                   ? static_cast<const Animator*>(job->animator)
                                   : nullptr;
    const kinetra::Skeleton* skeleton = nullptr;
    const kinetra::SkeletonPose* pose = nullptr;
    if (animator != nullptr && animator->GetSkinningPose(skeleton, pose))
        FillMatrices(*job, *skeleton, *pose);
    else
    {
        ErrorString("no animated pose. thread failure.");
        for (std::uint32_t i = 0; i < job->boneCount; ++i)
            job->output[i] = Matrix4x4f::identity;
    }
    if (job->ownsData != 0)
        FreeSkinningPoseJobData(job);
}
