#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

struct TransformHierarchy;

// One changed node handed to a consuming system.
struct TransformAccess
{
    TransformHierarchy* hierarchy;
    std::int32_t index;
};

// Engine systems that keep data per transform register here and later collect, once per frame
// and in parallel jobs, the nodes that changed since they last asked. A change costs only
// bit operations on the node arrays; no system is called at the moment of the change.
class TransformChangeDispatch
{
public:
    enum ChangeKind : std::uint32_t
    {
        kKindPosition = 0,
        kKindRotation = 1,
        kKindScale = 2,
        kKindMarker = 3,
    };
    static constexpr std::uint32_t kMaxSystems = 32;
    static constexpr int kBatchSize = 32;

    using BatchCallback = void (*)(void* userData, int jobIndex, const TransformAccess* entries,
                                   int count);
    using CompletionCallback = void (*)(void* userData);

    TransformChangeDispatch();

    // kinds: bit k for change kind k. Answers the system's index, or -1 after reporting an
    // error when all 32 are taken.
    std::int32_t RegisterSystem(std::uint32_t kinds);
    std::uint32_t KindSystems(std::uint32_t kinds) const;
    std::uint32_t HasChangedMask() const { return m_HasChangedMask; }
    std::uint32_t UsedSystems() const { return m_UsedSystems; }

    void SetSystemInterest(TransformHierarchy& store, std::int32_t node, std::uint32_t system,
                           bool on);
    bool IsSystemInterested(const TransformHierarchy& store, std::int32_t node,
                            std::uint32_t system) const;
    void QueueHierarchy(TransformHierarchy& store);
    // Leaves the queue; the last queued store takes the freed position.
    void RemoveFromQueue(TransformHierarchy& store);
    void CopyKindMasksInto(TransformHierarchy& store) const;

    void GetAndClearChangedAsBatchedJobs(std::uint32_t system, BatchCallback batch, void* userData,
                                         CompletionCallback completion);

    std::size_t QueuedCount() const { return m_Queued.size(); }
    TransformHierarchy* QueuedAt(std::size_t index) const { return m_Queued[index]; }

    // Marks the subtree of node changed for the systems in mask (and interested in the node).
    static void MarkSubtree(TransformHierarchy& store, std::int32_t node, std::uint32_t mask);

private:
    struct JobRecord;
    static void RunJob(void* argument);
    void CompactSurvivors(JobRecord& record);

    dynamic_array<TransformHierarchy*> m_Queued;
    std::uint32_t m_KindSystems[4];
    std::uint32_t m_UsedSystems;
    std::uint32_t m_HasChangedMask;
};

// The one dispatch; null outside the transform class's lifetime.
TransformChangeDispatch* GetTransformChangeDispatch();
void CreateTransformChangeDispatch();
void DestroyTransformChangeDispatch();
