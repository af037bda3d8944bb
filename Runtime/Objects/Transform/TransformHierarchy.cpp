#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include "Runtime/Core/Memory/BatchAllocation.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"

#include <cstddef>

void TransformTRS::SetPosition(const Vector3f& v)
{
    position[0] = v.x;
    position[1] = v.y;
    position[2] = v.z;
    position[3] = 0.0f;
}

void TransformTRS::SetScale(const Vector3f& v)
{
    scale[0] = v.x;
    scale[1] = v.y;
    scale[2] = v.z;
    scale[3] = 0.0f;
}

namespace
{
template <class T>
void AddArray(BatchAllocation& batch, int header, std::size_t fieldOffset, std::size_t count,
              std::size_t alignment = alignof(T))
{
    batch.Add(reinterpret_cast<void*>(fieldOffset), header, sizeof(T), count, alignment);
}
} // namespace

TransformHierarchy* TransformHierarchy::Create(std::uint32_t capacity)
{
    TransformHierarchy* store = nullptr;
    BatchAllocation batch;
    const int header = batch.Add(store, 1);
    using H = TransformHierarchy;
    AddArray<TransformTRS>(batch, header, offsetof(H, localTransforms), capacity, 16);
    AddArray<std::int32_t>(batch, header, offsetof(H, parentIndices), capacity);
    AddArray<std::uint32_t>(batch, header, offsetof(H, subtreeSizes), capacity);
    AddArray<std::uint32_t>(batch, header, offsetof(H, messageInterest), (capacity + 31) / 32);
    AddArray<Transform*>(batch, header, offsetof(H, transforms), capacity);
    AddArray<std::uint8_t>(batch, header, offsetof(H, pendingFlags), capacity);
    AddArray<std::uint32_t>(batch, header, offsetof(H, changedSystems), capacity);
    AddArray<std::uint32_t>(batch, header, offsetof(H, interestedSystems), capacity);
    AddArray<std::uint32_t>(batch, header, offsetof(H, hierarchyInterest), capacity);
    AddArray<std::uint32_t>(batch, header, offsetof(H, transformTypes), capacity);
    AddArray<std::int32_t>(batch, header, offsetof(H, next), capacity);
    AddArray<std::int32_t>(batch, header, offsetof(H, previous), capacity);
    batch.Commit(kMemDefault);
    if (store == nullptr)
        return nullptr;

    store->capacity = capacity;
    store->firstFree = capacity > 0 ? 0 : kNoFreeNode;
    for (std::uint32_t i = 0; i < (capacity + 31) / 32; ++i)
        store->messageInterest[i] = 0;
    for (std::uint32_t k = 0; k < capacity; ++k)
    {
        const std::int32_t node = static_cast<std::int32_t>(k);
        store->next[k] = k + 1 < capacity ? node + 1 : -1;
        store->previous[k] = node - 1;
        store->parentIndices[k] = -1;
        store->subtreeSizes[k] = 0;
        store->transforms[k] = nullptr;
        store->pendingFlags[k] = 0;
        store->changedSystems[k] = 0;
        store->interestedSystems[k] = 0;
        store->hierarchyInterest[k] = 0;
        store->transformTypes[k] = 0;
    }
    store->dispatchIndex = -1;
    store->changedUnion = 0;
    store->positionSystems = store->rotationSystems = store->scaleSystems = 0;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->CopyKindMasksInto(*store);
    return store;
}

void TransformHierarchy::Destroy(TransformHierarchy* store)
{
    if (store == nullptr)
        return;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->RemoveFromQueue(*store);
    LabelFree(store, kMemDefault);
}

bool TransformHierarchy::HasMessageInterest(std::int32_t node) const
{
    return (messageInterest[node >> 5] >> (node & 31) & 1u) != 0;
}

void TransformHierarchy::SetMessageInterest(std::int32_t node, bool on)
{
    const std::uint32_t bit = 1u << (node & 31);
    if (on)
        messageInterest[node >> 5] |= bit;
    else
        messageInterest[node >> 5] &= ~bit;
}

namespace
{
void CopyNodeCommon(const TransformHierarchy& source, std::int32_t sourceNode,
                    TransformHierarchy& destination, std::int32_t destinationNode)
{
    destination.localTransforms[destinationNode] = source.localTransforms[sourceNode];
    destination.transformTypes[destinationNode] = source.transformTypes[sourceNode];
    destination.subtreeSizes[destinationNode] = source.subtreeSizes[sourceNode];
    destination.transforms[destinationNode] = source.transforms[sourceNode];
    destination.SetMessageInterest(destinationNode, source.HasMessageInterest(sourceNode));
    destination.pendingFlags[destinationNode] = 0;
}
} // namespace

void TransformHierarchy::CopyNodeFresh(const TransformHierarchy& source, std::int32_t sourceNode,
                                       TransformHierarchy& destination,
                                       std::int32_t destinationNode, std::uint32_t bits)
{
    CopyNodeCommon(source, sourceNode, destination, destinationNode);
    destination.changedSystems[destinationNode] = bits;
    destination.interestedSystems[destinationNode] = bits;
    destination.hierarchyInterest[destinationNode] = 0;
}

void TransformHierarchy::CopyNodeKeepBits(const TransformHierarchy& source, std::int32_t sourceNode,
                                          TransformHierarchy& destination,
                                          std::int32_t destinationNode, std::uint32_t extra)
{
    CopyNodeCommon(source, sourceNode, destination, destinationNode);
    const std::uint32_t changed =
        source.changedSystems[sourceNode] | (extra & source.interestedSystems[sourceNode]);
    destination.changedSystems[destinationNode] = changed;
    destination.interestedSystems[destinationNode] = source.interestedSystems[sourceNode];
    destination.hierarchyInterest[destinationNode] = source.hierarchyInterest[sourceNode];
    destination.changedUnion |= changed;
}

namespace
{
void CopyNode(const TransformHierarchy& source, std::int32_t sourceNode,
              TransformHierarchy& destination, std::int32_t destinationNode, std::uint32_t bits,
              bool fresh)
{
    if (fresh)
        TransformHierarchy::CopyNodeFresh(source, sourceNode, destination, destinationNode, bits);
    else
        TransformHierarchy::CopyNodeKeepBits(source, sourceNode, destination, destinationNode,
                                             bits);
}
} // namespace

void TransformHierarchy::CopySubtree(const TransformHierarchy& source, std::int32_t subtreeRoot,
                                     TransformHierarchy& destination, std::uint32_t bits,
                                     bool fresh)
{
    const std::uint32_t count = source.subtreeSizes[subtreeRoot];
    std::int32_t node = subtreeRoot;
    for (std::uint32_t i = 0; i < count; ++i, node = source.next[node])
        CopyNode(source, node, destination, static_cast<std::int32_t>(i), bits, fresh);
    const std::int32_t last = static_cast<std::int32_t>(count) - 1;
    const std::int32_t firstFree = destination.next[last];
    destination.firstFree = firstFree < 0 ? kNoFreeNode : static_cast<std::uint32_t>(firstFree);
    if (firstFree >= 0)
        destination.previous[firstFree] = -1;
    destination.next[last] = -1;
}

TransformHierarchy::NodeRun TransformHierarchy::CopySubtreeIntoFreeNodes(
    const TransformHierarchy& source, std::int32_t subtreeRoot, TransformHierarchy& destination,
    std::uint32_t bits, bool fresh)
{
    const std::uint32_t count = source.subtreeSizes[subtreeRoot];
    const std::int32_t first = static_cast<std::int32_t>(destination.firstFree);
    std::int32_t target = first;
    std::int32_t last = first;
    std::int32_t node = subtreeRoot;
    for (std::uint32_t i = 0; i < count; ++i, node = source.next[node])
    {
        CopyNode(source, node, destination, target, bits, fresh);
        last = target;
        target = destination.next[target];
    }
    const std::int32_t firstFree = destination.next[last];
    destination.firstFree = firstFree < 0 ? kNoFreeNode : static_cast<std::uint32_t>(firstFree);
    if (firstFree >= 0)
        destination.previous[firstFree] = -1;
    destination.next[last] = -1;
    destination.previous[first] = -1;
    return {first, last};
}

void TransformHierarchy::LinkAfter(TransformHierarchy& store, std::int32_t node, std::int32_t first,
                                   std::int32_t last)
{
    const std::int32_t after = store.next[node];
    store.next[node] = first;
    store.previous[first] = node;
    store.next[last] = after;
    if (after >= 0)
        store.previous[after] = last;
}

void TransformHierarchy::Unlink(TransformHierarchy& store, std::int32_t first, std::int32_t last)
{
    const std::int32_t before = store.previous[first];
    const std::int32_t after = store.next[last];
    if (before >= 0)
        store.next[before] = after;
    if (after >= 0)
        store.previous[after] = before;
    store.previous[first] = -1;
    store.next[last] = -1;
}

void TransformHierarchy::PushFree(TransformHierarchy& store, std::int32_t first, std::int32_t last)
{
    const std::int32_t head =
        store.firstFree == kNoFreeNode ? -1 : static_cast<std::int32_t>(store.firstFree);
    store.next[last] = head;
    if (head >= 0)
        store.previous[head] = last;
    store.previous[first] = -1;
    store.firstFree = static_cast<std::uint32_t>(first);
    for (std::int32_t node = first;; node = store.next[node])
    {
        store.transforms[node] = nullptr;
        if (node == last)
            break;
    }
}

void TransformHierarchy::AddToSubtreeSizes(TransformHierarchy& store, std::int32_t node,
                                           std::int32_t delta)
{
    for (; node >= 0; node = store.parentIndices[node])
        store.subtreeSizes[node] += static_cast<std::uint32_t>(delta);
}

void TransformHierarchy::RebindSubtree(TransformHierarchy& store, std::int32_t first)
{
    const std::uint32_t count = store.subtreeSizes[first];
    std::int32_t node = first;
    for (std::uint32_t i = 0; i < count; ++i, node = store.next[node])
    {
        Transform& transform = *store.transforms[node];
        transform.BindToNode(&store, node);
        const Transform* father = transform.GetParent();
        store.parentIndices[node] =
            (father == nullptr || (node == first && node == 0)) ? -1 : father->GetNodeIndex();
    }
}

void TransformHierarchy::RebindTransforms(TransformHierarchy& store,
                                          Transform* const* sourceTransforms,
                                          const std::int32_t* sourceToStoreNode, std::int32_t first)
{
    for (std::int32_t node = first; node >= 0; node = store.next[node])
    {
        Transform& transform = *store.transforms[node];
        transform.BindToNode(&store, node);
        const std::int32_t parent = store.parentIndices[node];
        transform.m_Father = parent >= 0 ? store.transforms[parent] : nullptr;
        const Transform& source = *sourceTransforms[node];
        transform.m_Children.Resize(source.m_Children.size());
        for (std::size_t i = 0; i < source.m_Children.size(); ++i)
            transform.m_Children[i] =
                store.transforms[sourceToStoreNode[source.m_Children[i]->m_Index]];
    }
}

std::int32_t TransformHierarchy::LastInSubtree(const TransformHierarchy& store, std::int32_t node)
{
    for (std::uint32_t i = 1; i < store.subtreeSizes[node]; ++i)
        node = store.next[node];
    return node;
}

void TransformHierarchy::SetInterestBit(TransformHierarchy& store, std::int32_t node,
                                        std::uint32_t system, bool on)
{
    if (on)
        store.hierarchyInterest[node] |= 1u << system;
    else
        store.hierarchyInterest[node] &= ~(1u << system);
}
