#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct ValueArrayConstant;

// The generic animated values of one value set, laid out by its value-array constant: each
// entry's m_Index places it in the array of its kind. 96 bytes, alignment 8.
struct ValueArray
{
    std::uint32_t m_PositionCount = 0;
    OffsetPtr<float4> m_PositionValues;
    std::uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    std::uint32_t m_ScaleCount = 0;
    OffsetPtr<float4> m_ScaleValues;
    std::uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    std::uint32_t m_IntCount = 0;
    OffsetPtr<std::int32_t> m_IntValues;
    std::uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
};
static_assert(sizeof(ValueArray) == 96);

// Values per kind of a constant: positions (6), rotations (7), scales (8), floats (1),
// integers (3), booleans (4 and 9); other kinds take no storage.
struct ValueKindCounts
{
    std::uint32_t positions = 0;
    std::uint32_t rotations = 0;
    std::uint32_t scales = 0;
    std::uint32_t floats = 0;
    std::uint32_t ints = 0;
    std::uint32_t bools = 0;
};
ValueKindCounts CountValueKinds(const ValueArrayConstant& constant);

// One block (alignment 64) holding the header and every array; positions (0, 0, 0, 0),
// rotations identity, scales (1, 1, 1, 0), the rest 0 or false.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
} // namespace kinetra
