#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"

#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace
{
template <class T>
void CopyFirst(const T* source, std::uint32_t sourceCount, T* destination, std::uint32_t destinationCount)
{
    const std::uint32_t count = std::min(sourceCount, destinationCount);
    if (count != 0)
        std::memcpy(destination, source, sizeof(T) * count);
}

// Copies one value of a kind between slots; false for kinds without storage. Slots outside
// either array are not touched.
bool CopyValue(std::uint32_t type, const ValueArray& source, std::uint32_t sourceSlot,
               ValueArray& destination, std::uint32_t destinationSlot)
{
    auto copy = [&](auto* to, std::uint32_t toCount, const auto* from, std::uint32_t fromCount) {
        if (sourceSlot < fromCount && destinationSlot < toCount)
            to[destinationSlot] = from[sourceSlot];
    };
    switch (type)
    {
    case kFloatValueType:
        copy(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
        return true;
    case kIntValueType:
        copy(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
        return true;
    case kBoolValueType:
    case kTriggerValueType:
        copy(destination.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolValues.Get(), source.m_BoolCount);
        return true;
    case kPositionValueType:
        copy(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(), source.m_PositionCount);
        return true;
    case kQuaternionValueType:
        copy(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(), source.m_QuaternionCount);
        return true;
    case kScaleValueType:
        copy(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
        return true;
    default:
        return false;
    }
}

void CopyMappedEntry(const ValueConstant& from, const ValueArray& source, const ValueConstant& to,
                     ValueArray& destination)
{
    if (from.m_Type == to.m_Type)
        CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
}

float4 Zero4()
{
    return {0.0f, 0.0f, 0.0f, 0.0f};
}
} // namespace

void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    CopyFirst(source.m_PositionValues.Get(), source.m_PositionCount, destination.m_PositionValues.Get(), destination.m_PositionCount);
    CopyFirst(source.m_QuaternionValues.Get(), source.m_QuaternionCount, destination.m_QuaternionValues.Get(), destination.m_QuaternionCount);
    CopyFirst(source.m_ScaleValues.Get(), source.m_ScaleCount, destination.m_ScaleValues.Get(), destination.m_ScaleCount);
    CopyFirst(source.m_FloatValues.Get(), source.m_FloatCount, destination.m_FloatValues.Get(), destination.m_FloatCount);
    CopyFirst(source.m_IntValues.Get(), source.m_IntCount, destination.m_IntValues.Get(), destination.m_IntCount);
    CopyFirst(source.m_BoolValues.Get(), source.m_BoolCount, destination.m_BoolValues.Get(), destination.m_BoolCount);
}

void CopyValuesFromMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const std::int32_t* map)
{
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    for (std::uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const std::int32_t j = map[i];
        if (j >= 0 && static_cast<std::uint32_t>(j) < sourceConstant.m_Count)
            CopyMappedEntry(from[j], source, to[i], destination);
    }
}

void CopyValuesToMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                        const ValueArrayConstant& destinationConstant, ValueArray& destination,
                        const std::int32_t* map)
{
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    for (std::uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const std::int32_t j = map[i];
        if (j >= 0 && static_cast<std::uint32_t>(j) < destinationConstant.m_Count)
            CopyMappedEntry(from[i], source, to[j], destination);
    }
}

void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValuePresenceMask& mask)
{
    auto copy = [](auto* to, std::uint32_t count, const auto* from, const std::uint8_t* flags) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (flags[i])
                to[i] = from[i];
    };
    copy(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(), mask.m_PositionValues.Get());
    copy(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get());
    copy(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), mask.m_ScaleValues.Get());
    copy(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), mask.m_FloatValues.Get());
    copy(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), mask.m_IntValues.Get());
}

void AccumulateValues(ValueArray& output, ValueWeightArray& weights, ValuePresenceMask& written,
                      const ValueArray& input, const ValuePresenceMask& inputPresence, float w)
{
    auto vectors = [&](float4* out, std::uint32_t count, float* weight, std::uint8_t* done,
                       const float4* in, const std::uint8_t* present, bool rotation) {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!present[i])
                continue;
            if (!done[i])
                out[i] = Zero4(), weight[i] = 0.0f, done[i] = 1;
            weight[i] += w;
            const float s = rotation ? HemisphereSign(in[i], out[i]) : 1.0f;
            out[i] = out[i] + (s * w) * in[i];
        }
    };
    vectors(output.m_PositionValues.Get(), output.m_PositionCount, weights.m_PositionValues.Get(),
            written.m_PositionValues.Get(), input.m_PositionValues.Get(), inputPresence.m_PositionValues.Get(), false);
    vectors(output.m_QuaternionValues.Get(), output.m_QuaternionCount, weights.m_QuaternionValues.Get(),
            written.m_QuaternionValues.Get(), input.m_QuaternionValues.Get(), inputPresence.m_QuaternionValues.Get(), true);
    vectors(output.m_ScaleValues.Get(), output.m_ScaleCount, weights.m_ScaleValues.Get(),
            written.m_ScaleValues.Get(), input.m_ScaleValues.Get(), inputPresence.m_ScaleValues.Get(), false);

    float* floats = output.m_FloatValues.Get();
    for (std::uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!inputPresence.m_FloatValues[i])
            continue;
        if (!written.m_FloatValues[i])
            floats[i] = 0.0f, weights.m_FloatValues[i] = 0.0f, written.m_FloatValues[i] = 1;
        weights.m_FloatValues[i] += w;
        floats[i] += w * input.m_FloatValues[i];
    }
    // Integers: the heaviest input wins; ties keep the earlier one.
    std::int32_t* ints = output.m_IntValues.Get();
    for (std::uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (!inputPresence.m_IntValues[i])
            continue;
        if (!written.m_IntValues[i])
            ints[i] = 0, weights.m_IntValues[i] = -1.0f, written.m_IntValues[i] = 1;
        if (w > weights.m_IntValues[i])
            weights.m_IntValues[i] = w, ints[i] = input.m_IntValues[i];
    }
}

void FinishValueBlend(ValueArray& output, const ValuePresenceMask& written,
                      const ValueWeightArray& weights, const ValueArray* defaults)
{
    if (defaults != nullptr)
    {
        auto complete = [](float4* out, std::uint32_t count, const float* weight, const std::uint8_t* done,
                           const float4* base, bool rotation) {
            for (std::uint32_t i = 0; i < count; ++i)
                if (done[i] && weight[i] < 1.0f)
                {
                    const float s = rotation ? HemisphereSign(base[i], out[i]) : 1.0f;
                    out[i] = out[i] + (s * (1.0f - weight[i])) * base[i];
                }
        };
        complete(output.m_PositionValues.Get(), output.m_PositionCount, weights.m_PositionValues.Get(),
                 written.m_PositionValues.Get(), defaults->m_PositionValues.Get(), false);
        complete(output.m_QuaternionValues.Get(), output.m_QuaternionCount, weights.m_QuaternionValues.Get(),
                 written.m_QuaternionValues.Get(), defaults->m_QuaternionValues.Get(), true);
        complete(output.m_ScaleValues.Get(), output.m_ScaleCount, weights.m_ScaleValues.Get(),
                 written.m_ScaleValues.Get(), defaults->m_ScaleValues.Get(), false);
        for (std::uint32_t i = 0; i < output.m_FloatCount; ++i)
            if (written.m_FloatValues[i] && weights.m_FloatValues[i] < 1.0f)
                output.m_FloatValues[i] += (1.0f - weights.m_FloatValues[i]) * defaults->m_FloatValues[i];
    }
    for (std::uint32_t i = 0; i < output.m_QuaternionCount; ++i)
        if (written.m_QuaternionValues[i])
            output.m_QuaternionValues[i] = QuatNormalize(output.m_QuaternionValues[i]);
}

void BlendValueLayer(const ValueArray& defaults, const ValueArray& layer,
                     const ValuePresenceMask& layerPresence, bool additive, ValueArray& output,
                     ValuePresenceMask& unwritten, float w)
{
    auto vectors = [&](float4* out, const float4* base, const float4* in, std::uint32_t count,
                       const std::uint8_t* present, std::uint8_t* open, bool rotation) {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!present[i])
                continue;
            const float4 b = open[i] ? base[i] : out[i];
            if (additive)
                out[i] = rotation ? QuatMul(b, QuatWeighted(in[i], w)) : b + w * in[i];
            else if (w >= 1.0f)
                out[i] = in[i];
            else if (rotation)
                out[i] = QuatNormalize(b + w * (HemisphereSign(in[i], b) * in[i] - b));
            else
                out[i] = b + w * (in[i] - b);
            open[i] = 0;
        }
    };
    vectors(output.m_PositionValues.Get(), defaults.m_PositionValues.Get(), layer.m_PositionValues.Get(),
            layer.m_PositionCount, layerPresence.m_PositionValues.Get(), unwritten.m_PositionValues.Get(), false);
    vectors(output.m_QuaternionValues.Get(), defaults.m_QuaternionValues.Get(), layer.m_QuaternionValues.Get(),
            layer.m_QuaternionCount, layerPresence.m_QuaternionValues.Get(), unwritten.m_QuaternionValues.Get(), true);
    vectors(output.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), layer.m_ScaleValues.Get(),
            layer.m_ScaleCount, layerPresence.m_ScaleValues.Get(), unwritten.m_ScaleValues.Get(), false);
    for (std::uint32_t i = 0; i < layer.m_FloatCount; ++i)
    {
        if (!layerPresence.m_FloatValues[i])
            continue;
        const float b = unwritten.m_FloatValues[i] ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float v = layer.m_FloatValues[i];
        output.m_FloatValues[i] = additive ? b + w * v : (w >= 1.0f ? v : w * v + (1.0f - w) * b);
        unwritten.m_FloatValues[i] = 0;
    }
    for (std::uint32_t i = 0; i < layer.m_IntCount; ++i)
    {
        if (!layerPresence.m_IntValues[i])
            continue;
        const std::int32_t b = unwritten.m_IntValues[i] ? defaults.m_IntValues[i] : output.m_IntValues[i];
        output.m_IntValues[i] = w > 0.5f ? layer.m_IntValues[i] : b;
        unwritten.m_IntValues[i] = 0;
    }
}

void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValuePresenceMask& presence)
{
    for (std::uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (presence.m_PositionValues[i])
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    for (std::uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (presence.m_QuaternionValues[i])
            values.m_QuaternionValues[i] =
                QuatNormalize(QuatMul(QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    for (std::uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (presence.m_ScaleValues[i])
            values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i];
    for (std::uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (presence.m_FloatValues[i])
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void AddValueDifference(const ValueArray& a, const ValueArray& b, ValueArray& target,
                        const ValuePresenceMask& presence, float w)
{
    for (std::uint32_t i = 0; i < target.m_PositionCount; ++i)
        if (presence.m_PositionValues[i])
            target.m_PositionValues[i] = target.m_PositionValues[i] + w * (a.m_PositionValues[i] - b.m_PositionValues[i]);
    for (std::uint32_t i = 0; i < target.m_QuaternionCount; ++i)
        if (presence.m_QuaternionValues[i])
        {
            const float4 delta = QuatNormalize(QuatMul(QuatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]));
            target.m_QuaternionValues[i] = QuatNormalize(QuatMul(target.m_QuaternionValues[i], QuatWeighted(delta, w)));
        }
    for (std::uint32_t i = 0; i < target.m_ScaleCount; ++i)
        if (presence.m_ScaleValues[i])
            target.m_ScaleValues[i] = target.m_ScaleValues[i] + w * (a.m_ScaleValues[i] - b.m_ScaleValues[i]);
    for (std::uint32_t i = 0; i < target.m_FloatCount; ++i)
        if (presence.m_FloatValues[i])
            target.m_FloatValues[i] += w * (a.m_FloatValues[i] - b.m_FloatValues[i]);
}
} // namespace kinetra
