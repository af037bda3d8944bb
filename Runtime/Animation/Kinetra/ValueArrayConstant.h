#pragma once

#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}

// Value kinds of a value constant, and where a value array keeps each.
enum ValueType : std::uint32_t
{
    kFloatValueType = 1,
    kIntValueType = 3,
    kBoolValueType = 4,
    kPositionValueType = 6,
    kQuaternionValueType = 7,
    kScaleValueType = 8,
    kTriggerValueType = 9, // stored, copied and set like kBoolValueType
    kNoValueType = 10,     // no storage; what a new entry holds
};

// One animated value: the CRC-32 of its name, its kind and its slot in the value array of
// that kind.
struct ValueConstant
{
    std::uint32_t m_ID = 0;
    std::uint32_t m_Type = kNoValueType;
    std::uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    std::uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

// Entry i is {0, type, i}; the caller fills the ids.
ValueArrayConstant* CreateValueArrayConstant(std::uint32_t type, std::uint32_t count,
                                             memory::Allocator& allocator);
// A constant of count entries copied from the source's first count entries.
ValueArrayConstant* CloneValueArrayConstant(const ValueConstant* source, std::uint32_t count,
                                            memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The position of the first entry with the id; -1 for a null or empty constant or no match.
int FindValueIndex(const ValueArrayConstant* constant, std::uint32_t id);

// The CRC-32 of entry index (0 to 102) of the well-known value names; 0 for another index.
std::uint32_t GetWellKnownValueId(std::uint32_t index);
const char* GetWellKnownValueName(std::uint32_t index);
inline constexpr std::uint32_t kWellKnownValueCount = 103;
inline constexpr std::uint32_t kGravityWeightValueIndex = 43;
} // namespace kinetra
