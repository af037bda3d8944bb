#pragma once

#include "Runtime/Animation/BoundCurve.h"

#include <cstdint>

class Transform;
struct AnimationSetBindings;
namespace kinetra
{
struct AvatarConstant;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}
} // namespace kinetra

// One transform value of a value array bound to the transform on its path: the value's kind
// and its index among the values of that kind.
struct TransformValueBinding
{
    Transform* target = nullptr;
    std::uint32_t kind = 0; // kinetra::kPositionValueType, kQuaternionValueType or kScaleValueType
    std::uint32_t index = 0;
};

// The transform values of one animator's value array, bound to its hierarchy, and the
// per-node value indices that connect the values to the avatar skeleton.
struct AnimatorValueBindings
{
    std::uint32_t transformCount = 0;
    TransformValueBinding* transforms = nullptr;
    std::int32_t changeFlags = 0;
    std::int32_t rootPositionIndex = -1;
    std::int32_t rootRotationIndex = -1;
    std::int32_t rootScaleIndex = -1;
    // Three indices (position, rotation, scale) per avatar skeleton node; -1 when not animated.
    std::uint32_t nodeCount = 0;
    std::int32_t* nodeValueIndices = nullptr;
    // One curve per float binding of the clip set, in binding order (the i-th reads float
    // value i); zeroed when its property is not found or its object goes away.
    std::uint32_t floatCount = 0;
    BoundCurve* floats = nullptr;
    // The same per object-reference binding (the i-th reads integer value i, an instance id).
    std::uint32_t referenceCount = 0;
    BoundCurve* references = nullptr;
};

// Binds every position, rotation and scale value of the constant (its id the path hash of a
// transform below the root) to the first transform on that path; a bone the humanoid drives is
// left unbound. A binding reads the value at its entry's index among the values of its kind.
AnimatorValueBindings* BindAnimatorValues(const kinetra::ValueArrayConstant& values, Transform& root,
                                          const kinetra::AvatarConstant& constant,
                                          kinetra::memory::Allocator& allocator,
                                          const AnimationSetBindings* properties = nullptr);
void DestroyAnimatorValueBindings(AnimatorValueBindings* bindings, kinetra::memory::Allocator& allocator);
// The current value of every bound property into the floats of the defaults, and the current
// object of every bound reference into its integers.
void ReadPropertyDefaults(const AnimatorValueBindings& bindings, kinetra::ValueArray& defaults);
// The float values into their bound properties (main thread); each object whose values changed
// re-applies its data once per run of consecutive changes.
void WriteFloatValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values);
// The same for the object references, from the integer values.
void WriteReferenceValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values);
// The bound transform values into their transforms without sending their change
// notifications; the root's own values are left to WriteRootTransformValues.
void WriteTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values, Transform& root);
void WriteRootTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                              Transform& root, bool skipPositionAndRotation);
bool HasRootTransformBindings(const AnimatorValueBindings& bindings, bool scaleOnly);
// The animated values of the avatar skeleton's nodes into the skeleton pose: a node whose
// value is not animated keeps what the pose holds.
void SkeletonPoseFromAnimatorValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                                    kinetra::SkeletonPose& pose);
