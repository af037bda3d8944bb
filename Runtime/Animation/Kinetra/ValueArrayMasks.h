#pragma once

#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct ValueArrayConstant;

// One flag (0 or 1) per value of the five blended kinds, in the order positions, rotations,
// scales, floats, integers; booleans have none.
struct ValuePresenceMask
{
    std::uint32_t m_PositionCount = 0;
    OffsetPtr<std::uint8_t> m_PositionValues;
    std::uint32_t m_QuaternionCount = 0;
    OffsetPtr<std::uint8_t> m_QuaternionValues;
    std::uint32_t m_ScaleCount = 0;
    OffsetPtr<std::uint8_t> m_ScaleValues;
    std::uint32_t m_FloatCount = 0;
    OffsetPtr<std::uint8_t> m_FloatValues;
    std::uint32_t m_IntCount = 0;
    OffsetPtr<std::uint8_t> m_IntValues;
};

// The weight accumulated so far per output value, in the order positions, rotations, scales,
// integers, floats.
struct ValueWeightArray
{
    std::uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    std::uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    std::uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    std::uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    std::uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
};

ValuePresenceMask* CreateValuePresenceMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValuePresenceMask(ValuePresenceMask* mask, memory::Allocator& allocator);
ValueWeightArray* CreateValueWeightArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueWeightArray(ValueWeightArray* weights, memory::Allocator& allocator);

void FillValuePresenceMask(ValuePresenceMask& mask, std::uint8_t flag);
// With the destination's counts.
void CopyValuePresenceMask(ValuePresenceMask& destination, const ValuePresenceMask& source);
void AndValuePresenceMask(ValuePresenceMask& mask, const ValuePresenceMask& other);
void InvertValuePresenceMask(ValuePresenceMask& mask);
void FillValueWeightArray(ValueWeightArray& weights, float weight);
} // namespace kinetra
