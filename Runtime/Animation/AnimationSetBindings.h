#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>
#include <vector>

class AnimationClip;
namespace kinetra
{
struct AnimationSet;
namespace memory
{
class Allocator;
}
} // namespace kinetra

// A Transform property that some clip of a set animates or keeps constant.
struct TransformBinding
{
    std::uint32_t path = 0;
    std::uint32_t attribute = 0;
};

// The union of the bindings of several clips, each distinct property with an output kind and
// slot, the per-clip tables from slot to curve, and the values of the Transform properties that
// every clip holds constant.
struct AnimationSetBindings
{
    std::uint64_t genericCount = 0;
    GenericBinding* genericBindings = nullptr;
    std::uint64_t referenceCount = 0;
    GenericBinding* referenceBindings = nullptr;
    std::int64_t animatedTransformCount = 0;
    std::uint64_t transformCount = 0;
    TransformBinding* transformBindings = nullptr;
    std::uint64_t defaultValueCount = 0;
    float* defaultValues = nullptr;
    kinetra::AnimationSet* animationSet = nullptr;

    static AnimationSetBindings* Create(const std::int32_t* clipInstanceIds, std::size_t count,
                                        kinetra::memory::Allocator& allocator);
    static AnimationSetBindings* Build(AnimationClip* const* clips, std::size_t count,
                                       kinetra::memory::Allocator& allocator);
    static void Destroy(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);
};

// How many floats a binding's curve takes: 4 for a Transform rotation, 3 for a position, scale
// or Euler rotation, 1 otherwise.
std::uint32_t BindingValueCount(const GenericBinding& binding);
