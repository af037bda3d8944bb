#pragma once

#include <cstdint>
#include <vector>

class Transform;
namespace kinetra
{
struct AvatarConstant;
struct SkeletonPose;
namespace memory
{
class Allocator;
}
} // namespace kinetra

// A transform of the animator's hierarchy, the hash of its path below the root, and the
// skeleton node it stands for (-1 for none).
struct TransformPathEntry
{
    std::uint32_t pathHash = 0;
    Transform* transform = nullptr;
    std::int32_t node = -1;
};

struct ExposedTransform
{
    Transform* transform = nullptr;
    std::int32_t node = -1;
    std::int32_t skinningRootNode = -1;
};

// Which transform each avatar skeleton node drives, and the rest pose of the bound ones.
struct SkeletonTransformBindings
{
    std::uint64_t nodeCount = 0;
    Transform** nodeTransforms = nullptr;
    std::int32_t changeFlags = 0;
    std::int32_t rootGameObjectId = 0;
    std::uint64_t exposedCount = 0;
    ExposedTransform* exposed = nullptr;
    kinetra::SkeletonPose* defaultPose = nullptr;
};

// The root and every transform below it, pre-order in sibling order, with their path hashes;
// nodes by skeleton id (useSkeleton) or by position in the constant's name ids.
void CollectTransformPaths(Transform& root, const kinetra::AvatarConstant& constant,
                           std::vector<TransformPathEntry>& entries, bool useSkeleton);
// One flag per avatar skeleton node: the nodes the humanoid drives (the human root's node, its
// ancestors and every mapped node).
std::vector<char> MarkHumanDrivenNodes(const kinetra::AvatarConstant& constant);
// Binds the nodes the humanoid drives (the human root's node, its ancestors and every mapped
// node) to the first transform found for each; each bound transform is watched so that its
// destruction clears its slots.
SkeletonTransformBindings* BindSkeletonTransforms(Transform& root, const kinetra::AvatarConstant& constant,
                                                  kinetra::memory::Allocator& allocator);
// The optimized layout: the root's direct children that name a node of the constant's name
// ids, each with the node its skinned mesh takes as root bone (the named node when none).
SkeletonTransformBindings* BindExposedTransforms(Transform& root, const kinetra::AvatarConstant& constant,
                                                 kinetra::memory::Allocator& allocator);
// The root-bone name hash of the skinned mesh on a GameObject, 0 when it has none; installed
// by the module that owns skinned mesh renderers. Null: no GameObject has one.
class GameObject;
using SkinnedMeshRootBoneHashQuery = std::uint32_t (*)(const GameObject& gameObject);
void SetSkinnedMeshRootBoneHashQuery(SkinnedMeshRootBoneHashQuery query);
void DestroySkeletonTransformBindings(SkeletonTransformBindings* bindings, kinetra::memory::Allocator& allocator);
// The pose's local translations and rotations into the bound transforms from firstNode on,
// without sending their change notifications; scale is never written.
void WriteSkeletonPoseToTransforms(const SkeletonTransformBindings& bindings, const kinetra::SkeletonPose& pose,
                                   std::uint32_t firstNode);
// Sends the pending change notifications of the root's subtree now.
void DispatchAnimatorTransformChanges(Transform& root, bool extraFlag);
