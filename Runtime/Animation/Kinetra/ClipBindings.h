#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct ClipMuscleConstant;
struct ClipValues;
struct ValueArray;
struct ValueArrayConstant;
struct ValuePresenceMask;

// Which sampled curve of one clip feeds each value of a value array; -1 means none. The
// arrays have one entry per value of their kind (rotations have three).
struct ClipBindings
{
    const ClipMuscleConstant* clip = nullptr;
    std::uint32_t neededCurveCount = 0;
    std::uint32_t positionCount = 0;
    std::int16_t* positionCurve = nullptr;
    std::uint32_t rotationCount = 0;
    std::int16_t* quaternionCurve = nullptr;
    std::int16_t* eulerCurve = nullptr;
    std::int16_t* eulerOrder = nullptr;
    std::uint32_t scaleCount = 0;
    std::int16_t* scaleCurve = nullptr;
    std::uint32_t floatCount = 0;
    std::int16_t* floatCurve = nullptr;
    std::uint32_t intCount = 0;
    std::int16_t* intCurve = nullptr;
    const std::int32_t* referenceMapping = nullptr;
    std::uint32_t referenceCount = 0;
};

// The values of a set of clips: one constant for all of them and per clip its curve table.
struct ClipBindingSet
{
    std::uint32_t count = 0;
    ClipBindings* bindings = nullptr;
    ValueArrayConstant* valueConstant = nullptr;
    std::int32_t gravityWeightIndex = -1;
    std::int32_t reserved = -1;
    bool hasRootMotion = false;
};

ClipBindingSet* CreateClipBindingSet(std::uint32_t count, memory::Allocator& allocator);
void DestroyClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator);
// Sizes the tables of one clip for the value constant, every entry -1 (rotation orders 0).
void AllocateClipBindingArrays(ClipBindings& bindings, const ValueArrayConstant& constant,
                               memory::Allocator& allocator);

// The quaternion of Euler angles in degrees, in one of the six rotation orders (0 to 5; any
// other order reads as 0).
float4 QuaternionFromEuler(const float3& degrees, int order);

// Writes the sampled curves into the values: a value without a curve takes the default and
// the mask flag maskForDefault, a driven one its curve and flag 1. Curve indices at or past
// curveCount read as no curve.
void ValuesFromClip(const ValueArray& defaults, const ClipValues& clipValues, std::uint32_t curveCount,
                    const ClipBindings& bindings, std::uint32_t referenceStride, ValueArray& out,
                    ValuePresenceMask& outMask, bool maskForDefault);
} // namespace kinetra
