#pragma once

#include <cstdint>

class AnimationClip;

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct Clip;
struct ValueArrayConstant;

// One clip of an animation set: how its curves map onto the set's output slots. Each table
// holds one entry per slot of its kind: the clip's curve index for that slot, or -1.
struct AnimationSetClip
{
    AnimationClip* clip = nullptr;
    const Clip* curves = nullptr;
    std::uint32_t curveCount = 0;
    std::int16_t* positions = nullptr;
    std::int16_t* rotations = nullptr;
    std::int16_t* eulers = nullptr;
    std::int16_t* eulerOrders = nullptr;
    std::int16_t* scales = nullptr;
    std::int16_t* floats = nullptr;
    std::int16_t* references = nullptr;
    const std::int32_t* referenceMapping = nullptr;
    std::uint32_t referenceMappingCount = 0;
};

// The clips evaluated together into one value array.
struct AnimationSet
{
    std::uint32_t clipCount = 0;
    AnimationSetClip* clips = nullptr;
    ValueArrayConstant* values = nullptr;
    std::int32_t builtinPropertyIndex = -1;
    std::int32_t layerKind = 4;
    bool hasRootMotion = false;
};

AnimationSet* CreateAnimationSet(std::uint32_t clipCount, memory::Allocator& allocator);
// Frees the set, its clip tables and its value-array constant; null does nothing.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
} // namespace kinetra
