#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}

struct SkeletonNode
{
    std::int32_t m_ParentId = -1;
    std::int32_t m_AxesId = -1;
};

struct Limit
{
    float3 m_Min{1.0f, 1.0f, 1.0f, 1.0f};
    float3 m_Max{-1.0f, -1.0f, -1.0f, -1.0f};
};

// The space in which a bone's three muscle angles are measured. 96 bytes, alignment 16.
struct Axes
{
    float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};
    float3 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    std::uint32_t m_Type = 3;
};
static_assert(sizeof(Axes) == 96);

// A bone hierarchy: node 0 is the root and every parent index is below its child's. The node
// and id arrays share one count. 40 bytes, alignment 8.
struct Skeleton
{
    std::uint32_t m_Count = 0;
    OffsetPtr<SkeletonNode> m_Node;
    OffsetPtr<std::uint32_t> m_ID;
    std::uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
};
static_assert(sizeof(Skeleton) == 40);

// One xform per node, local (to the parent) or global (to the skeleton root).
struct SkeletonPose
{
    std::uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;
};

// A 3x4 affine matrix as four columns: rotation-scale 0 to 2, translation 3.
struct alignas(16) AffineX
{
    float4 c0{1.0f, 0.0f, 0.0f, 0.0f};
    float4 c1{0.0f, 1.0f, 0.0f, 0.0f};
    float4 c2{0.0f, 0.0f, 1.0f, 0.0f};
    float4 c3{0.0f, 0.0f, 0.0f, 0.0f};
};

struct AffinePose
{
    std::uint32_t m_Count = 0;
    OffsetPtr<AffineX> m_X;
};

Skeleton* CreateSkeleton(std::uint32_t nodeCount, std::uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// The destination was created with at least the source's counts.
void CopySkeleton(const Skeleton& source, Skeleton& destination);
int FindNodeById(const Skeleton& skeleton, std::uint32_t id);
// out[i] = the first node of b with node i's id in a, or -1.
void BuildNodeIndexMap(std::int32_t* out, const Skeleton& a, const Skeleton& b);
// out has one entry per target node: -1, or the source node whose index entry points there.
void BuildReverseIndex(std::int32_t* out, const std::int32_t* index, const Skeleton& source,
                       const Skeleton& target);
// The parent of node i, or -1 for a root or a parent that does not come before it.
int SkeletonParent(const Skeleton& skeleton, int node);

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
AffinePose* CreateAffinePose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroyAffinePose(AffinePose* pose, memory::Allocator& allocator);

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i < count; indices outside the destination are skipped.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, std::uint32_t count,
                         const std::int32_t* index);
void PoseToAffine(const SkeletonPose& source, AffinePose& destination);

void LocalToGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void LocalToGlobalAffine(const Skeleton& skeleton, const AffinePose& local, AffinePose& global);
// The global xform of bone from its ancestors' locals, taking the stop ancestor's global as
// it is.
void LocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                        int bone, int stop);
// The local xforms of bone and its ancestors up to the stop ancestor.
void GlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                        int bone, int stop);
void LocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                SkeletonPose& global, int bone, int stop);
void GlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                SkeletonPose& local, int bone, int stop);
// The global rotation of bone through its ancestors, mirroring by negative parent scales.
float4 GlobalRotationMirrored(const Skeleton& skeleton, const SkeletonPose& local, int bone);
} // namespace kinetra
