#include "Runtime/Animation/Kinetra/ValueArray.h"

#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kinetra
{
namespace
{
std::size_t AlignUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

template <class T>
T* Carve(std::uint8_t* block, std::size_t& offset, std::uint32_t count, std::size_t alignment)
{
    offset = AlignUp(offset, alignment);
    T* result = count == 0 ? nullptr : reinterpret_cast<T*>(block + offset);
    offset += sizeof(T) * count;
    return result;
}
} // namespace

ValueKindCounts CountValueKinds(const ValueArrayConstant& constant)
{
    ValueKindCounts counts;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (std::uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
        case kPositionValueType: ++counts.positions; break;
        case kQuaternionValueType: ++counts.rotations; break;
        case kScaleValueType: ++counts.scales; break;
        case kFloatValueType: ++counts.floats; break;
        case kIntValueType: ++counts.ints; break;
        case kBoolValueType:
        case kTriggerValueType: ++counts.bools; break;
        default: break;
        }
    }
    return counts;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueKindCounts counts = CountValueKinds(constant);
    std::size_t size = sizeof(ValueArray);
    size = AlignUp(size, 16) + 16 * (std::size_t(counts.positions) + counts.rotations + counts.scales);
    size += 4 * (std::size_t(counts.floats) + counts.ints) + counts.bools;
    auto* block = static_cast<std::uint8_t*>(allocator.Allocate(size, 64));
    std::memset(block, 0, size);
    ValueArray* values = new (block) ValueArray();
    std::size_t offset = sizeof(ValueArray);

    values->m_PositionCount = counts.positions;
    values->m_PositionValues.Set(Carve<float4>(block, offset, counts.positions, 16));
    values->m_QuaternionCount = counts.rotations;
    float4* rotations = Carve<float4>(block, offset, counts.rotations, 16);
    std::fill(rotations, rotations + counts.rotations, kQuaternionIdentity);
    values->m_QuaternionValues.Set(rotations);
    values->m_ScaleCount = counts.scales;
    float4* scales = Carve<float4>(block, offset, counts.scales, 16);
    std::fill(scales, scales + counts.scales, float4{1.0f, 1.0f, 1.0f, 0.0f});
    values->m_ScaleValues.Set(scales);
    values->m_FloatCount = counts.floats;
    values->m_FloatValues.Set(Carve<float>(block, offset, counts.floats, 4));
    values->m_IntCount = counts.ints;
    values->m_IntValues.Set(Carve<std::int32_t>(block, offset, counts.ints, 4));
    values->m_BoolCount = counts.bools;
    values->m_BoolValues.Set(Carve<bool>(block, offset, counts.bools, 1));
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}
} // namespace kinetra
