#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"

#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kinetra
{
namespace
{
// Both records are five (count, pointer) pairs over one data block; their order is the
// record's own.
template <class Record, class T>
Record* CreateFiveKinds(const std::uint32_t (&counts)[5], memory::Allocator& allocator)
{
    Record* record = new (allocator.Allocate(sizeof(Record), 8)) Record();
    std::uint32_t total = 0;
    for (std::uint32_t count : counts)
        total += count;
    T* data = nullptr;
    if (total != 0)
    {
        data = static_cast<T*>(allocator.Allocate(sizeof(T) * total, alignof(T)));
        std::memset(data, 0, sizeof(T) * total);
    }
    auto* pairs = reinterpret_cast<std::uint8_t*>(record);
    for (int kind = 0; kind < 5; ++kind)
    {
        auto* count = reinterpret_cast<std::uint32_t*>(pairs + 16 * kind);
        auto* pointer = reinterpret_cast<OffsetPtr<T>*>(pairs + 16 * kind + 8);
        *count = counts[kind];
        pointer->Set(counts[kind] == 0 ? nullptr : data);
        if (data != nullptr)
            data += counts[kind];
    }
    return record;
}

template <class Record>
void DestroyFiveKinds(Record* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    // The first kind with values points at the data block.
    auto* pairs = reinterpret_cast<std::uint8_t*>(record);
    for (int kind = 0; kind < 5; ++kind)
    {
        auto* pointer = reinterpret_cast<OffsetPtr<std::uint8_t>*>(pairs + 16 * kind + 8);
        if (!pointer->IsNull())
        {
            allocator.Deallocate(pointer->Get());
            break;
        }
    }
    allocator.Deallocate(record);
}

struct MaskKind
{
    std::uint32_t ValuePresenceMask::*count;
    OffsetPtr<std::uint8_t> ValuePresenceMask::*flags;
};
const MaskKind kMaskKinds[] = {
    {&ValuePresenceMask::m_PositionCount, &ValuePresenceMask::m_PositionValues},
    {&ValuePresenceMask::m_QuaternionCount, &ValuePresenceMask::m_QuaternionValues},
    {&ValuePresenceMask::m_ScaleCount, &ValuePresenceMask::m_ScaleValues},
    {&ValuePresenceMask::m_FloatCount, &ValuePresenceMask::m_FloatValues},
    {&ValuePresenceMask::m_IntCount, &ValuePresenceMask::m_IntValues},
};
} // namespace

ValuePresenceMask* CreateValuePresenceMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueKindCounts c = CountValueKinds(constant);
    const std::uint32_t counts[5] = {c.positions, c.rotations, c.scales, c.floats, c.ints};
    return CreateFiveKinds<ValuePresenceMask, std::uint8_t>(counts, allocator);
}

void DestroyValuePresenceMask(ValuePresenceMask* mask, memory::Allocator& allocator)
{
    DestroyFiveKinds(mask, allocator);
}

ValueWeightArray* CreateValueWeightArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueKindCounts c = CountValueKinds(constant);
    const std::uint32_t counts[5] = {c.positions, c.rotations, c.scales, c.ints, c.floats};
    return CreateFiveKinds<ValueWeightArray, float>(counts, allocator);
}

void DestroyValueWeightArray(ValueWeightArray* weights, memory::Allocator& allocator)
{
    DestroyFiveKinds(weights, allocator);
}

void FillValuePresenceMask(ValuePresenceMask& mask, std::uint8_t flag)
{
    for (const MaskKind& kind : kMaskKinds)
        std::fill_n((mask.*kind.flags).Get(), mask.*kind.count, flag);
}

void CopyValuePresenceMask(ValuePresenceMask& destination, const ValuePresenceMask& source)
{
    for (const MaskKind& kind : kMaskKinds)
        if (destination.*kind.count != 0)
            std::memcpy((destination.*kind.flags).Get(), (source.*kind.flags).Get(),
                        destination.*kind.count);
}

void AndValuePresenceMask(ValuePresenceMask& mask, const ValuePresenceMask& other)
{
    for (const MaskKind& kind : kMaskKinds)
    {
        std::uint8_t* flags = (mask.*kind.flags).Get();
        const std::uint8_t* others = (other.*kind.flags).Get();
        for (std::uint32_t i = 0; i < mask.*kind.count; ++i)
            flags[i] = flags[i] != 0 && others[i] != 0 ? 1 : 0;
    }
}

void InvertValuePresenceMask(ValuePresenceMask& mask)
{
    for (const MaskKind& kind : kMaskKinds)
    {
        std::uint8_t* flags = (mask.*kind.flags).Get();
        for (std::uint32_t i = 0; i < mask.*kind.count; ++i)
            flags[i] ^= 1;
    }
}

void FillValueWeightArray(ValueWeightArray& weights, float weight)
{
    std::fill_n(weights.m_PositionValues.Get(), weights.m_PositionCount, weight);
    std::fill_n(weights.m_QuaternionValues.Get(), weights.m_QuaternionCount, weight);
    std::fill_n(weights.m_ScaleValues.Get(), weights.m_ScaleCount, weight);
    std::fill_n(weights.m_IntValues.Get(), weights.m_IntCount, weight);
    std::fill_n(weights.m_FloatValues.Get(), weights.m_FloatCount, weight);
}
} // namespace kinetra
