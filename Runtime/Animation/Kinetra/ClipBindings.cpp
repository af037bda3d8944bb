#include "Runtime/Animation/Kinetra/ClipBindings.h"

#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kinetra
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

struct EulerSigns
{
    float4 a;
    float4 b;
};

constexpr EulerSigns kEulerOrderSigns[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}}, {{1, -1, 1, 1}, {1, 1, 1, -1}},
};

std::int16_t* NewCurveArray(std::uint32_t count, std::int16_t fill, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    auto* array = static_cast<std::int16_t*>(allocator.Allocate(count * sizeof(std::int16_t), 8));
    if (array != nullptr)
        std::fill(array, array + count, fill);
    return array;
}

void FreeCurveArray(std::int16_t*& array, memory::Allocator& allocator)
{
    if (array != nullptr)
        allocator.Deallocate(array);
    array = nullptr;
}

// The curve index when it names a sampled value with room for width values.
bool CurveReadable(std::int16_t curve, std::uint32_t width, std::uint32_t curveCount)
{
    return curve >= 0 && static_cast<std::uint32_t>(curve) + width <= curveCount;
}

float4 Vector3At(const float* values, std::int16_t curve)
{
    return {values[curve], values[curve + 1], values[curve + 2], 0.0f};
}
} // namespace

ClipBindingSet* CreateClipBindingSet(std::uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipBindingSet), 8);
    if (memory == nullptr)
        return nullptr;
    ClipBindingSet* set = new (memory) ClipBindingSet();
    if (count > 0)
    {
        void* tables = allocator.Allocate(count * sizeof(ClipBindings), 8);
        if (tables == nullptr)
        {
            allocator.Deallocate(set);
            return nullptr;
        }
        set->bindings = static_cast<ClipBindings*>(tables);
        for (std::uint32_t i = 0; i < count; ++i)
            new (&set->bindings[i]) ClipBindings();
        set->count = count;
    }
    return set;
}

void DestroyClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (std::uint32_t i = 0; i < set->count; ++i)
    {
        ClipBindings& bindings = set->bindings[i];
        for (std::int16_t** array : {&bindings.positionCurve, &bindings.quaternionCurve, &bindings.eulerCurve,
                                     &bindings.eulerOrder, &bindings.scaleCurve, &bindings.floatCurve,
                                     &bindings.intCurve})
            FreeCurveArray(*array, allocator);
    }
    if (set->bindings != nullptr)
        allocator.Deallocate(set->bindings);
    DestroyValueArrayConstant(set->valueConstant, allocator);
    allocator.Deallocate(set);
}

void AllocateClipBindingArrays(ClipBindings& bindings, const ValueArrayConstant& constant,
                               memory::Allocator& allocator)
{
    const ValueKindCounts counts = CountValueKinds(constant);
    bindings.positionCount = counts.positions;
    bindings.positionCurve = NewCurveArray(counts.positions, -1, allocator);
    bindings.rotationCount = counts.rotations;
    bindings.quaternionCurve = NewCurveArray(counts.rotations, -1, allocator);
    bindings.eulerCurve = NewCurveArray(counts.rotations, -1, allocator);
    bindings.eulerOrder = NewCurveArray(counts.rotations, 0, allocator);
    bindings.scaleCount = counts.scales;
    bindings.scaleCurve = NewCurveArray(counts.scales, -1, allocator);
    bindings.floatCount = counts.floats;
    bindings.floatCurve = NewCurveArray(counts.floats, -1, allocator);
    bindings.intCount = counts.ints;
    bindings.intCurve = NewCurveArray(counts.ints, -1, allocator);
}

float4 QuaternionFromEuler(const float3& degrees, int order)
{
    const EulerSigns& signs = kEulerOrderSigns[order >= 0 && order < 6 ? order : 0];
    const float hx = degrees.x * kDegreesToRadians * 0.5f;
    const float hy = degrees.y * kDegreesToRadians * 0.5f;
    const float hz = degrees.z * kDegreesToRadians * 0.5f;
    const float sx = KinetraSin(hx), cx = KinetraCos(hx);
    const float sy = KinetraSin(hy), cy = KinetraCos(hy);
    const float sz = KinetraSin(hz), cz = KinetraCos(hz);
    const float4 first{sx * cy * cz, sx * cy * sz, cx * cy * sz, cx * cy * cz};
    const float4 second{cx * sy * sz, cx * sy * cz, sx * sy * cz, sx * sy * sz};
    return signs.a * first + signs.b * second;
}

void ValuesFromClip(const ValueArray& defaults, const ClipValues& clipValues, std::uint32_t curveCount,
                    const ClipBindings& bindings, std::uint32_t referenceStride, ValueArray& out,
                    ValuePresenceMask& outMask, bool maskForDefault)
{
    const float* values = clipValues.values;
    const std::uint8_t defaultFlag = maskForDefault ? 1 : 0;

    const std::uint32_t positions = std::min({out.m_PositionCount, bindings.positionCount, outMask.m_PositionCount});
    for (std::uint32_t i = 0; i < positions; ++i)
    {
        const std::int16_t curve = bindings.positionCurve[i];
        const bool driven = CurveReadable(curve, 3, curveCount);
        out.m_PositionValues[i] = driven ? Vector3At(values, curve)
                                         : (i < defaults.m_PositionCount ? defaults.m_PositionValues[i] : float4{});
        outMask.m_PositionValues[i] = driven ? 1 : defaultFlag;
    }

    const std::uint32_t rotations =
        std::min({out.m_QuaternionCount, bindings.rotationCount, outMask.m_QuaternionCount});
    for (std::uint32_t i = 0; i < rotations; ++i)
    {
        const std::int16_t quaternion = bindings.quaternionCurve[i];
        const std::int16_t euler = bindings.eulerCurve[i];
        float4 rotation;
        bool driven = true;
        if (CurveReadable(quaternion, 4, curveCount))
        {
            const float4 q{values[quaternion], values[quaternion + 1], values[quaternion + 2],
                           values[quaternion + 3]};
            rotation = Dot4(q, q) > 1e-30f ? QuatNormalize(q) : kQuaternionIdentity;
        }
        else if (CurveReadable(euler, 3, curveCount))
        {
            rotation = QuaternionFromEuler({values[euler], values[euler + 1], values[euler + 2]},
                                           bindings.eulerOrder[i]);
        }
        else
        {
            driven = false;
            rotation = i < defaults.m_QuaternionCount ? defaults.m_QuaternionValues[i] : kQuaternionIdentity;
        }
        out.m_QuaternionValues[i] = rotation;
        outMask.m_QuaternionValues[i] = driven ? 1 : defaultFlag;
    }

    const std::uint32_t scales = std::min({out.m_ScaleCount, bindings.scaleCount, outMask.m_ScaleCount});
    for (std::uint32_t i = 0; i < scales; ++i)
    {
        const std::int16_t curve = bindings.scaleCurve[i];
        const bool driven = CurveReadable(curve, 3, curveCount);
        out.m_ScaleValues[i] = driven ? Vector3At(values, curve)
                                      : (i < defaults.m_ScaleCount ? defaults.m_ScaleValues[i] : float4{1, 1, 1, 0});
        outMask.m_ScaleValues[i] = driven ? 1 : defaultFlag;
    }

    const std::uint32_t floats = std::min({out.m_FloatCount, bindings.floatCount, outMask.m_FloatCount});
    for (std::uint32_t i = 0; i < floats; ++i)
    {
        const std::int16_t curve = bindings.floatCurve[i];
        const bool driven = CurveReadable(curve, 1, curveCount);
        out.m_FloatValues[i] = driven ? values[curve] : (i < defaults.m_FloatCount ? defaults.m_FloatValues[i] : 0.0f);
        outMask.m_FloatValues[i] = driven ? 1 : defaultFlag;
    }

    const std::uint32_t ints = std::min({out.m_IntCount, bindings.intCount, outMask.m_IntCount});
    for (std::uint32_t i = 0; i < ints; ++i)
    {
        const std::int16_t curve = bindings.intCurve[i];
        bool driven = CurveReadable(curve, 1, curveCount) && bindings.referenceMapping != nullptr;
        std::int32_t value = i < defaults.m_IntCount ? defaults.m_IntValues[i] : 0;
        if (driven)
        {
            // A sampled reference index outside the table (or not a number) leaves the value.
            const float sampled = values[curve];
            const std::uint32_t stride = referenceStride / sizeof(std::int32_t);
            if (sampled >= 0.0f && sampled < static_cast<float>(bindings.referenceCount) && stride > 0)
            {
                const auto entry = static_cast<std::uint32_t>(sampled) * stride;
                if (entry < bindings.referenceCount)
                    value = bindings.referenceMapping[entry];
            }
        }
        out.m_IntValues[i] = value;
        outMask.m_IntValues[i] = driven ? 1 : defaultFlag;
    }
}
} // namespace kinetra
