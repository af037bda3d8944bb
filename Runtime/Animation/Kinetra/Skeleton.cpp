#include "Runtime/Animation/Kinetra/Skeleton.h"

#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kinetra
{
namespace
{
template <class T>
T* NewArray(std::uint32_t count, memory::Allocator& allocator, std::size_t alignment)
{
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
    for (std::uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

template <class Pose, class Element>
Pose* CreatePose(std::uint32_t count, memory::Allocator& allocator)
{
    Pose* pose = new (allocator.Allocate(sizeof(Pose), 8)) Pose();
    pose->m_Count = count;
    pose->m_X.Set(NewArray<Element>(count, allocator, 16));
    return pose;
}

template <class Pose>
void DestroyPose(Pose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

float SignOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

AffineX AffineMul(const AffineX& p, const AffineX& c)
{
    auto apply = [&](const float4& v) { return v.x * p.c0 + v.y * p.c1 + v.z * p.c2; };
    AffineX r;
    r.c0 = apply(c.c0);
    r.c1 = apply(c.c1);
    r.c2 = apply(c.c2);
    r.c3 = apply(c.c3) + p.c3;
    return r;
}

// The walk from bone up to (and including) its root or stop ancestor, nearest first; parents
// strictly decrease, so it ends within the node count.
template <class F>
void WalkToStop(const Skeleton& skeleton, int bone, int stop, F&& step)
{
    for (int a = bone; a >= 0;)
    {
        const int parent = SkeletonParent(skeleton, a);
        step(a, parent);
        if (parent == -1 || a == stop)
            return;
        a = parent;
    }
}

// Visits the chain from bone up to its root or the stop ancestor, topmost first, so that each
// node's parent is final before the node; the stop ancestor's parent is taken as it is. A chain
// of up to kChainBuffer nodes is kept on the stack; a longer one is found again for each depth,
// which keeps the walk free of allocation.
constexpr int kChainBuffer = 64;

template <class F>
[[gnu::flatten]] void ComposeChainFromTop(const Skeleton& skeleton, int bone, int stop, F&& compose)
{
    int chain[kChainBuffer];
    int length = 0;
    WalkToStop(skeleton, bone, stop, [&](int a, int) {
        if (length < kChainBuffer)
            chain[length] = a;
        ++length;
    });
    if (length <= kChainBuffer)
    {
        for (int depth = length - 1; depth >= 0; --depth)
            compose(static_cast<std::uint32_t>(chain[depth]), SkeletonParent(skeleton, chain[depth]));
        return;
    }
    for (int depth = length - 1; depth >= 0; --depth)
    {
        int node = bone;
        for (int step = 0; step < depth; ++step)
            node = SkeletonParent(skeleton, node);
        compose(static_cast<std::uint32_t>(node), SkeletonParent(skeleton, node));
    }
}

bool InPose(const SkeletonPose& pose, int bone)
{
    return bone >= 0 && static_cast<std::uint32_t>(bone) < pose.m_Count;
}
} // namespace

Skeleton* CreateSkeleton(std::uint32_t nodeCount, std::uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = new (allocator.Allocate(sizeof(Skeleton), 8)) Skeleton();
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(NewArray<SkeletonNode>(nodeCount, allocator, 4));
    std::uint32_t* ids = NewArray<std::uint32_t>(nodeCount, allocator, 4);
    std::fill_n(ids, nodeCount, 0u);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(NewArray<Axes>(axesCount, allocator, 16));
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    if (!skeleton->m_Node.IsNull())
        allocator.Deallocate(skeleton->m_Node.Get());
    if (!skeleton->m_ID.IsNull())
        allocator.Deallocate(skeleton->m_ID.Get());
    if (!skeleton->m_AxesArray.IsNull())
        allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton);
}

void CopySkeleton(const Skeleton& source, Skeleton& destination)
{
    const std::uint32_t nodes = std::min(source.m_Count, destination.m_Count);
    const std::uint32_t axes = std::min(source.m_AxesCount, destination.m_AxesCount);
    destination.m_Count = nodes;
    destination.m_AxesCount = axes;
    std::copy_n(source.m_Node.Get(), nodes, destination.m_Node.Get());
    std::copy_n(source.m_ID.Get(), nodes, destination.m_ID.Get());
    std::copy_n(source.m_AxesArray.Get(), axes, destination.m_AxesArray.Get());
}

int FindNodeById(const Skeleton& skeleton, std::uint32_t id)
{
    for (std::uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == id)
            return static_cast<int>(i);
    return -1;
}

void BuildNodeIndexMap(std::int32_t* out, const Skeleton& a, const Skeleton& b)
{
    for (std::uint32_t i = 0; i < a.m_Count; ++i)
        out[i] = FindNodeById(b, a.m_ID[i]);
}

void BuildReverseIndex(std::int32_t* out, const std::int32_t* index, const Skeleton& source,
                       const Skeleton& target)
{
    std::fill_n(out, target.m_Count, -1);
    for (std::uint32_t i = 0; i < source.m_Count; ++i)
        if (index[i] >= 0 && static_cast<std::uint32_t>(index[i]) < target.m_Count)
            out[index[i]] = static_cast<std::int32_t>(i);
}

int SkeletonParent(const Skeleton& skeleton, int node)
{
    if (node <= 0 || static_cast<std::uint32_t>(node) >= skeleton.m_Count)
        return -1;
    const int parent = skeleton.m_Node[static_cast<std::uint32_t>(node)].m_ParentId;
    return parent >= 0 && parent < node ? parent : -1;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreatePose<SkeletonPose, xform>(skeleton.m_Count, allocator);
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

AffinePose* CreateAffinePose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreatePose<AffinePose, AffineX>(skeleton.m_Count, allocator);
}

void DestroyAffinePose(AffinePose* pose, memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    std::copy_n(source.m_X.Get(), std::min(source.m_Count, destination.m_Count), destination.m_X.Get());
}

void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, std::uint32_t count,
                         const std::int32_t* index)
{
    count = std::min(count, source.m_Count);
    for (std::uint32_t i = 0; i < count; ++i)
        if (index[i] >= 0 && static_cast<std::uint32_t>(index[i]) < destination.m_Count)
            destination.m_X[static_cast<std::uint32_t>(index[i])] = source.m_X[i];
}

void PoseToAffine(const SkeletonPose& source, AffinePose& destination)
{
    const std::uint32_t count = std::min(source.m_Count, destination.m_Count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const xform& x = source.m_X[i];
        const float4& q = x.q;
        AffineX& m = destination.m_X[i];
        m.c0 = x.s.x * float4{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y), 0};
        m.c1 = x.s.y * float4{2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x), 0};
        m.c2 = x.s.z * float4{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y), 0};
        m.c3 = float4{x.t.x, x.t.y, x.t.z, 0.0f};
    }
}

void LocalToGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const std::uint32_t count = std::min({skeleton.m_Count, local.m_Count, global.m_Count});
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const int parent = SkeletonParent(skeleton, static_cast<int>(i));
        global.m_X[i] = parent < 0 ? local.m_X[i] : XformMul(global.m_X[static_cast<std::uint32_t>(parent)], local.m_X[i]);
    }
}

void LocalToGlobalAffine(const Skeleton& skeleton, const AffinePose& local, AffinePose& global)
{
    const std::uint32_t count = std::min({skeleton.m_Count, local.m_Count, global.m_Count});
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const int parent = SkeletonParent(skeleton, static_cast<int>(i));
        global.m_X[i] = parent < 0 ? local.m_X[i] : AffineMul(global.m_X[static_cast<std::uint32_t>(parent)], local.m_X[i]);
    }
}

void LocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                        int bone, int stop)
{
    if (!InPose(local, bone) || !InPose(global, bone))
        return;
    ComposeChainFromTop(skeleton, bone, stop, [&](std::uint32_t i, int parent) {
        global.m_X[i] = parent == -1 ? local.m_X[i]
                                     : XformMul(global.m_X[static_cast<std::uint32_t>(parent)], local.m_X[i]);
    });
}

void GlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                        int bone, int stop)
{
    if (!InPose(local, bone) || !InPose(global, bone))
        return;
    WalkToStop(skeleton, bone, stop, [&](int a, int parent) {
        const std::uint32_t i = static_cast<std::uint32_t>(a);
        local.m_X[i] = parent == -1 ? global.m_X[i]
                                    : XformRelative(global.m_X[static_cast<std::uint32_t>(parent)], global.m_X[i]);
    });
}

void LocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                SkeletonPose& global, int bone, int stop)
{
    if (!InPose(local, bone) || !InPose(global, bone))
        return;
    ComposeChainFromTop(skeleton, bone, stop, [&](std::uint32_t i, int parent) {
        global.m_X[i].q = parent == -1
                              ? local.m_X[i].q
                              : QuatNormalize(QuatMul(global.m_X[static_cast<std::uint32_t>(parent)].q, local.m_X[i].q));
    });
}

void GlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                SkeletonPose& local, int bone, int stop)
{
    if (!InPose(local, bone) || !InPose(global, bone))
        return;
    WalkToStop(skeleton, bone, stop, [&](int a, int parent) {
        const std::uint32_t i = static_cast<std::uint32_t>(a);
        local.m_X[i].q = parent == -1
                             ? global.m_X[i].q
                             : QuatNormalize(QuatMul(QuatConj(global.m_X[static_cast<std::uint32_t>(parent)].q), global.m_X[i].q));
    });
}

float4 GlobalRotationMirrored(const Skeleton& skeleton, const SkeletonPose& local, int bone)
{
    if (!InPose(local, bone))
        return kQuaternionIdentity;
    float4 c = local.m_X[static_cast<std::uint32_t>(bone)].q;
    for (int p = SkeletonParent(skeleton, bone); p >= 0 && InPose(local, p); p = SkeletonParent(skeleton, p))
    {
        const xform& parent = local.m_X[static_cast<std::uint32_t>(p)];
        const float sx = SignOf(parent.s.x), sy = SignOf(parent.s.y), sz = SignOf(parent.s.z);
        c = {c.x * sy * sz, c.y * sx * sz, c.z * sx * sy, c.w};
        c = QuatMul(parent.q, c);
    }
    return c;
}
} // namespace kinetra
