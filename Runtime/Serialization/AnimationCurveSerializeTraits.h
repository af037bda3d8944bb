#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "Runtime/Core/Math/Curves/Keyframe.h"
#include "Runtime/Core/Math/Curves/CurveWrap.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <type_traits>

#include <cstdint>

// A float key: "time", "value", "inSlope", "outSlope", class version 2.
template <>
struct SerializeTraits<Keyframe> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Keyframe"; }
    template <class TransferFunction>
    static void Transfer(Keyframe& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// The stored wrap modes of a curve (pre-infinity and post-infinity), which the curve offers in
// the script numbering only; stored values outside the known modes come back as clamp.
std::int32_t StoredPreInfinity(const AnimationCurve& curve);
std::int32_t StoredPostInfinity(const AnimationCurve& curve);
void SetStoredPreInfinity(AnimationCurve& curve, std::int32_t storedWrap);
void SetStoredPostInfinity(AnimationCurve& curve, std::int32_t storedWrap);

// A float curve: class version 2; "m_Curve" (its keys), "m_PreInfinity", "m_PostInfinity",
// "m_RotationOrder". The evaluation caches are not stored; reading resets them.
template <>
struct SerializeTraits<AnimationCurve> : MathValueSerializeTraits
{
    static const char* TypeName() { return "AnimationCurve"; }
    template <class TransferFunction>
    static void Transfer(AnimationCurve& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        dynamic_array<Keyframe> keys(data.GetKeys());
        std::int32_t preInfinity = StoredPreInfinity(data);
        std::int32_t postInfinity = StoredPostInfinity(data);
        std::int32_t rotationOrder = data.GetRotationOrder();
        transfer.Transfer(keys, "m_Curve");
        transfer.Transfer(preInfinity, "m_PreInfinity");
        transfer.Transfer(postInfinity, "m_PostInfinity");
        transfer.Transfer(rotationOrder, "m_RotationOrder");
        if constexpr (TransferFunction::IsReading())
        {
            data.AssignKeys(keys.begin(), keys.end());
            SetStoredPreInfinity(data, preInfinity);
            SetStoredPostInfinity(data, postInfinity);
            data.SetRotationOrder(rotationOrder);
            data.ResetCaches();
        }
    }
};

// Vector and quaternion keys: the same fields with values of the curve's value type.
template <class T>
struct SerializeTraits<KeyframeTpl<T>, std::enable_if_t<!std::is_same_v<T, float>>>
    : MathValueSerializeTraits
{
    static const char* TypeName() { return "Keyframe"; }
    template <class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// Vector and quaternion curves: the layout of the float curve; the wrap modes are stored as
// held.
template <class T>
struct SerializeTraits<AnimationCurveTpl<T>, std::enable_if_t<!std::is_same_v<T, float>>>
    : MathValueSerializeTraits
{
    static const char* TypeName() { return "AnimationCurve"; }
    template <class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        dynamic_array<KeyframeTpl<T>> keys(data.GetKeys());
        std::int32_t preInfinity = data.GetPreInfinity();
        std::int32_t postInfinity = data.GetPostInfinity();
        std::int32_t rotationOrder = data.GetRotationOrder();
        transfer.Transfer(keys, "m_Curve");
        transfer.Transfer(preInfinity, "m_PreInfinity");
        transfer.Transfer(postInfinity, "m_PostInfinity");
        transfer.Transfer(rotationOrder, "m_RotationOrder");
        if constexpr (TransferFunction::IsReading())
        {
            data.AssignKeys(keys.begin(), keys.end());
            data.SetPreWrapMode(CurveWrapToScriptWrapMode(preInfinity));
            data.SetPostWrapMode(CurveWrapToScriptWrapMode(postInfinity));
            data.SetRotationOrder(rotationOrder);
            data.ResetCaches();
        }
    }
};
