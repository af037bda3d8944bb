#include "Runtime/Animation/SkeletonTransformBindings.h"

#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <cstring>
#include <new>

namespace
{
constexpr int kDestroyEvent = 2;
constexpr std::uint32_t kExtraChangeBit = 64;

const char* NameOf(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObject();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

std::int32_t NodeOfHash(const kinetra::AvatarConstant& constant, std::uint32_t hash, bool useSkeleton)
{
    if (useSkeleton)
    {
        const kinetra::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
        if (skeleton == nullptr)
            return -1;
        for (std::uint32_t i = 0; i < skeleton->m_Count; ++i)
            if (skeleton->m_ID[i] == hash)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    const std::uint32_t* names = constant.m_SkeletonNameIDArray.Get();
    for (std::uint32_t i = 0; names != nullptr && i < constant.m_SkeletonNameIDCount; ++i)
        if (names[i] == hash)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Pre-order without recursion, so that a deep hierarchy cannot exhaust the stack.
void Walk(Transform& root, const kinetra::AvatarConstant& constant, std::vector<TransformPathEntry>& entries,
          bool useSkeleton)
{
    struct Pending
    {
        Transform* transform;
        std::uint32_t pathRegister;
    };
    std::vector<Pending> stack{{&root, kEmptyPathRegister}};
    while (!stack.empty())
    {
        const Pending at = stack.back();
        stack.pop_back();
        const std::uint32_t hash = FinishPathRegister(at.pathRegister);
        entries.push_back({hash, at.transform, NodeOfHash(constant, hash, useSkeleton)});
        for (std::size_t c = at.transform->GetChildCount(); c-- > 0;)
        {
            Transform* child = at.transform->GetChild(c);
            stack.push_back({child, ExtendPathRegister(at.pathRegister, NameOf(*child))});
        }
    }
}

void OnBoundTransformEvent(void* userData, Object* object, int eventCode)
{
    if (eventCode != kDestroyEvent)
        return;
    auto* bindings = static_cast<SkeletonTransformBindings*>(userData);
    for (std::uint64_t i = 0; i < bindings->nodeCount; ++i)
        if (bindings->nodeTransforms[i] == object)
            bindings->nodeTransforms[i] = nullptr;
    for (std::uint64_t i = 0; i < bindings->exposedCount; ++i)
        if (bindings->exposed[i].transform == object)
            bindings->exposed[i].transform = nullptr;
}

SkinnedMeshRootBoneHashQuery g_RootBoneHashQuery = nullptr;

std::int32_t SkeletonNodeOfId(const kinetra::AvatarConstant& constant, std::uint32_t id)
{
    const kinetra::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    for (std::uint32_t i = 0; skeleton != nullptr && i < skeleton->m_Count; ++i)
        if (skeleton->m_ID[i] == id)
            return static_cast<std::int32_t>(i);
    return -1;
}

void Watch(Transform& transform, SkeletonTransformBindings& bindings)
{
    if (!transform.HasEventListener(&OnBoundTransformEvent, &bindings))
        transform.AddEventListener(&OnBoundTransformEvent, &bindings);
}
} // namespace

void CollectTransformPaths(Transform& root, const kinetra::AvatarConstant& constant,
                           std::vector<TransformPathEntry>& entries, bool useSkeleton)
{
    Walk(root, constant, entries, useSkeleton);
}

std::vector<char> MarkHumanDrivenNodes(const kinetra::AvatarConstant& constant)
{
    const kinetra::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const std::uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0u;
    std::vector<char> marked(count, 0);
    const std::int32_t* human = constant.m_HumanSkeletonIndexArray.Get();
    if (human == nullptr || constant.m_HumanSkeletonIndexCount == 0 || count == 0)
        return marked;
    // The human root's node and its ancestors; the walk up is bounded by the node count.
    std::int32_t node = human[0];
    for (std::uint32_t steps = 0; node >= 0 && static_cast<std::uint32_t>(node) < count && steps <= count; ++steps)
    {
        marked[static_cast<std::size_t>(node)] = 1;
        node = skeleton->m_Node[static_cast<std::uint32_t>(node)].m_ParentId;
    }
    for (std::uint32_t i = 0; i < constant.m_HumanSkeletonIndexCount; ++i)
        if (human[i] >= 0 && static_cast<std::uint32_t>(human[i]) < count)
            marked[static_cast<std::size_t>(human[i])] = 1;
    return marked;
}

SkeletonTransformBindings* BindSkeletonTransforms(Transform& root, const kinetra::AvatarConstant& constant,
                                                  kinetra::memory::Allocator& allocator)
{
    std::vector<TransformPathEntry> entries;
    CollectTransformPaths(root, constant, entries, true);
    auto* bindings = new (allocator.Allocate(sizeof(SkeletonTransformBindings), 8)) SkeletonTransformBindings();
    const GameObject* rootObject = root.GetGameObject();
    bindings->rootGameObjectId = rootObject != nullptr ? rootObject->GetInstanceID() : 0;
    const kinetra::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const std::uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0u;
    bindings->nodeCount = count;
    if (count == 0)
        return bindings;
    bindings->nodeTransforms = static_cast<Transform**>(allocator.Allocate(sizeof(Transform*) * count, 8));
    std::memset(bindings->nodeTransforms, 0, sizeof(Transform*) * count);
    bindings->defaultPose = kinetra::CreateSkeletonPose(*skeleton, allocator);

    const std::vector<char> marked = MarkHumanDrivenNodes(constant);
    for (const TransformPathEntry& entry : entries)
    {
        if (entry.node < 0 || marked[static_cast<std::size_t>(entry.node)] == 0 ||
            bindings->nodeTransforms[entry.node] != nullptr)
            continue;
        bindings->nodeTransforms[entry.node] = entry.transform;
        bindings->changeFlags = 3;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = bindings->nodeTransforms[i];
        if (transform == nullptr)
            continue;
        const Vector3f p = transform->LocalPosition();
        const Quaternionf q = transform->LocalRotation();
        bindings->defaultPose->m_X[i].t = {p.x, p.y, p.z, 0.0f};
        bindings->defaultPose->m_X[i].q = {q.x, q.y, q.z, q.w};
        Watch(*transform, *bindings);
    }
    return bindings;
}

void SetSkinnedMeshRootBoneHashQuery(SkinnedMeshRootBoneHashQuery query)
{
    g_RootBoneHashQuery = query;
}

SkeletonTransformBindings* BindExposedTransforms(Transform& root, const kinetra::AvatarConstant& constant,
                                                 kinetra::memory::Allocator& allocator)
{
    std::vector<TransformPathEntry> entries;
    CollectTransformPaths(root, constant, entries, false);
    auto* bindings = new (allocator.Allocate(sizeof(SkeletonTransformBindings), 8)) SkeletonTransformBindings();
    const GameObject* rootObject = root.GetGameObject();
    bindings->rootGameObjectId = rootObject != nullptr ? rootObject->GetInstanceID() : 0;
    std::vector<ExposedTransform> kept;
    for (const TransformPathEntry& entry : entries)
    {
        if (entry.transform == &root || entry.transform->GetParent() != &root)
            continue;
        ExposedTransform exposed{entry.transform, entry.node, entry.node};
        const GameObject* gameObject = entry.transform->GetGameObject();
        if (g_RootBoneHashQuery != nullptr && gameObject != nullptr)
        {
            const std::uint32_t rootBone = g_RootBoneHashQuery(*gameObject);
            const std::int32_t node = rootBone != 0 ? SkeletonNodeOfId(constant, rootBone) : -1;
            if (node != -1)
                exposed.skinningRootNode = node;
        }
        if (exposed.skinningRootNode != -1)
            kept.push_back(exposed);
    }
    if (!kept.empty())
    {
        bindings->exposed =
            static_cast<ExposedTransform*>(allocator.Allocate(sizeof(ExposedTransform) * kept.size(), 8));
        for (std::size_t i = 0; i < kept.size(); ++i)
            new (&bindings->exposed[i]) ExposedTransform(kept[i]);
        bindings->exposedCount = kept.size();
        for (const ExposedTransform& exposed : kept)
            Watch(*exposed.transform, *bindings);
    }
    return bindings;
}

void DestroySkeletonTransformBindings(SkeletonTransformBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (std::uint64_t i = 0; i < bindings->nodeCount; ++i)
        if (Transform* transform = bindings->nodeTransforms[i])
            while (transform->HasEventListener(&OnBoundTransformEvent, bindings))
                transform->RemoveEventListener(&OnBoundTransformEvent, bindings);
    for (std::uint64_t i = 0; i < bindings->exposedCount; ++i)
        if (Transform* transform = bindings->exposed[i].transform)
            while (transform->HasEventListener(&OnBoundTransformEvent, bindings))
                transform->RemoveEventListener(&OnBoundTransformEvent, bindings);
    if (bindings->nodeTransforms != nullptr)
        allocator.Deallocate(bindings->nodeTransforms);
    if (bindings->exposed != nullptr)
        allocator.Deallocate(bindings->exposed);
    if (bindings->defaultPose != nullptr)
        kinetra::DestroySkeletonPose(bindings->defaultPose, allocator);
    bindings->~SkeletonTransformBindings();
    allocator.Deallocate(bindings);
}

void WriteSkeletonPoseToTransforms(const SkeletonTransformBindings& bindings, const kinetra::SkeletonPose& pose,
                                   std::uint32_t firstNode)
{
    const std::uint64_t count = bindings.nodeCount < pose.m_Count ? bindings.nodeCount : pose.m_Count;
    for (std::uint64_t i = firstNode; i < count; ++i)
    {
        Transform* transform = bindings.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        const kinetra::xform& x = pose.m_X[static_cast<std::uint32_t>(i)];
        transform->SetLocalPositionDeferred(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationDeferred(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
    }
}

void DispatchAnimatorTransformChanges(Transform& root, bool extraFlag)
{
    root.FlushPendingChanges(extraFlag ? kExtraChangeBit : 0u);
}
