#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Matrix3x3f;
class Transform;

// The local position, rotation and scale of one node; position and scale carry an unused
// fourth lane so that every field is 16-byte aligned.
struct alignas(16) TransformTRS
{
    float position[4];
    Quaternionf rotation;
    float scale[4];

    Vector3f Position() const { return Vector3f(position); }
    Vector3f Scale() const { return Vector3f(scale); }
    void SetPosition(const Vector3f& v);
    void SetScale(const Vector3f& v);
};

// The node store of one transform tree: one allocation holding a header and parallel arrays
// indexed by node. Used nodes are chained in depth-first pre-order from node 0 (the root);
// the other nodes form the free chain.
struct TransformHierarchy
{
    std::uint32_t capacity;
    std::uint32_t firstFree;
    TransformTRS* localTransforms;
    std::int32_t* parentIndices;
    std::uint32_t* subtreeSizes;
    std::uint32_t* messageInterest;
    Transform** transforms;
    std::uint8_t* pendingFlags;
    std::int32_t dispatchIndex;
    std::uint32_t changedUnion;
    std::uint32_t positionSystems;
    std::uint32_t rotationSystems;
    std::uint32_t scaleSystems;
    std::uint32_t* changedSystems;
    std::uint32_t* interestedSystems;
    std::uint32_t* hierarchyInterest;
    std::uint32_t* transformTypes;
    std::int32_t* next;
    std::int32_t* previous;

    static constexpr std::uint32_t kNoFreeNode = 0xFFFFFFFFu;

    static TransformHierarchy* Create(std::uint32_t capacity);
    static void Destroy(TransformHierarchy* store);

    bool HasMessageInterest(std::int32_t node) const;
    void SetMessageInterest(std::int32_t node, bool on);

    static void CopyNodeFresh(const TransformHierarchy& source, std::int32_t sourceNode,
                              TransformHierarchy& destination, std::int32_t destinationNode,
                              std::uint32_t bits);
    static void CopyNodeKeepBits(const TransformHierarchy& source, std::int32_t sourceNode,
                                 TransformHierarchy& destination, std::int32_t destinationNode,
                                 std::uint32_t extra);
    static void CopySubtree(const TransformHierarchy& source, std::int32_t subtreeRoot,
                            TransformHierarchy& destination, std::uint32_t bits, bool fresh);
    struct NodeRun
    {
        std::int32_t first;
        std::int32_t last;
    };
    // The destination must have at least the subtree's size of free nodes.
    static NodeRun CopySubtreeIntoFreeNodes(const TransformHierarchy& source,
                                            std::int32_t subtreeRoot,
                                            TransformHierarchy& destination, std::uint32_t bits,
                                            bool fresh);
    static void LinkAfter(TransformHierarchy& store, std::int32_t node, std::int32_t first,
                          std::int32_t last);
    // Joins the neighbours of first..last in the used chain.
    static void Unlink(TransformHierarchy& store, std::int32_t first, std::int32_t last);
    // Puts first..last (already unlinked) at the head of the free chain.
    static void PushFree(TransformHierarchy& store, std::int32_t first, std::int32_t last);
    static void AddToSubtreeSizes(TransformHierarchy& store, std::int32_t node, std::int32_t delta);
    static void RebindSubtree(TransformHierarchy& store, std::int32_t first);
    // For cloning: from first along the chain, each node's (new) transform takes its node, its
    // parent from the parent node and children mirroring sourceTransforms[node]'s children,
    // whose source node indices sourceToStoreNode maps to this store's nodes.
    static void RebindTransforms(TransformHierarchy& store, Transform* const* sourceTransforms,
                                 const std::int32_t* sourceToStoreNode, std::int32_t first);
    // The last node of node's subtree in chain order.
    static std::int32_t LastInSubtree(const TransformHierarchy& store, std::int32_t node);

    // Spatial reads and writes over the parent chain; world values are never cached.
    static Vector3f WorldPosition(const TransformHierarchy& store, std::int32_t node);
    static Quaternionf WorldRotation(const TransformHierarchy& store, std::int32_t node);
    static Vector3f InverseTransformPoint(const TransformHierarchy& store, std::int32_t node,
                                          const Vector3f& point);
    static Vector3f InverseTransformDirection(const TransformHierarchy& store, std::int32_t node,
                                              const Vector3f& direction);
    static Quaternionf InverseTransformRotation(const TransformHierarchy& store, std::int32_t node,
                                                const Quaternionf& rotation);
    static void InverseTransformPositionAndRotation(const TransformHierarchy& store,
                                                    std::int32_t node, Vector3f& position,
                                                    Quaternionf& rotation);
    // The upper 3x4 part of the world-to-local matrix, column-major (12 floats).
    static void WorldToLocalAffine(const TransformHierarchy& store, std::int32_t node,
                                   float out[12]);
    static std::uint32_t WorldTransformType(const TransformHierarchy& store, std::int32_t node);
    static void UpdateTransformType(TransformHierarchy& store, std::int32_t node);
    // Stores a world pose as local values under the node's parent; answers whether anything
    // changed. Sends no message and does not queue the store.
    static bool SetWorldPose(TransformHierarchy& store, std::int32_t node, const Vector3f& position,
                             const Quaternionf& rotation, const Matrix3x3f& rotationAndScale);

    // Records flags as pending on node, propagates them down the subtree and sends
    // "OnTransformChanged" to the interested nodes' game objects.
    static void SendTransformChanged(TransformHierarchy& store, std::int32_t node,
                                     std::uint32_t flags);

    static void SetInterestBit(TransformHierarchy& store, std::int32_t node, std::uint32_t system,
                               bool on);
};
