#include "Runtime/Scripting/InternalCalls/AnimationCurveInternalCalls.h"

#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
AnimationCurve& CurveOf(ScriptingObject* self)
{
    auto* curve = ScriptingObjectFirstField<AnimationCurve*>(self);
    if (curve == nullptr)
        RaiseNullReferenceException("GetRef");
    return *curve;
}

// The array's finite keys in time order; keys of equal time may come in either order.
std::vector<Keyframe> SortedFiniteKeys(ScriptingObject* keys)
{
    std::vector<Keyframe> sorted;
    const std::int32_t count = keys == nullptr ? 0 : ScriptingArrayLength(keys);
    if (count <= 0)
        return sorted;
    sorted.resize(static_cast<std::size_t>(count));
    std::memcpy(sorted.data(), ScriptingArrayElementAddress(keys, 0), sorted.size() * sizeof(Keyframe));
    std::erase_if(sorted, [](const Keyframe& key) {
        return !std::isfinite(key.time) || !std::isfinite(key.value);
    });
    std::sort(sorted.begin(), sorted.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return sorted;
}
} // namespace

void AnimationCurve_Init(ScriptingObject* self, ScriptingObject* keys)
{
    auto* curve = new AnimationCurve();
    SetScriptingObjectFirstField(self, curve);
    const std::vector<Keyframe> sorted = SortedFiniteKeys(keys);
    curve->AssignKeys(sorted.data(), sorted.data() + sorted.size());
}

void AnimationCurve_Cleanup(ScriptingObject* self)
{
    auto* curve = ScriptingObjectFirstField<AnimationCurve*>(self);
    if (curve == nullptr)
        return;
    delete curve;
    SetScriptingObjectFirstField<AnimationCurve*>(self, nullptr);
}

float AnimationCurve_Evaluate(ScriptingObject* self, float time)
{
    return CurveOf(self).Evaluate(time);
}

std::int32_t AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObject* self, const Keyframe* key)
{
    AnimationCurve& curve = CurveOf(self);
    return curve.AddKey(RequireNonNullReference(key));
}

std::int32_t AnimationCurve_get_length(ScriptingObject* self)
{
    return CurveOf(self).GetKeyCount();
}

void AnimationCurve_INTERNAL_CALL_GetKey_Internal(ScriptingObject* self, std::int32_t index,
                                                  Keyframe* key)
{
    // The index is checked before the curve, as script code has always seen it.
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    const AnimationCurve& curve = CurveOf(self);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    RequireNonNullReference(key) = curve.GetKey(index);
}

ScriptingObjectPtr AnimationCurve_GetKeys(ScriptingObject* self)
{
    const AnimationCurve& curve = CurveOf(self);
    const std::int32_t count = curve.GetKeyCount();
    ScriptingObjectPtr keys = ScriptingArrayNew(GetCoreScriptingClasses().keyframe, count);
    if (count > 0 && keys.Get() != nullptr)
        std::memcpy(ScriptingArrayElementAddress(keys.Get(), 0), curve.GetKeys().data(),
                    static_cast<std::size_t>(count) * sizeof(Keyframe));
    return keys;
}

std::int32_t AnimationCurve_get_preWrapMode(ScriptingObject* self)
{
    return CurveOf(self).GetPreWrapMode();
}

void AnimationCurve_set_preWrapMode(ScriptingObject* self, std::int32_t mode)
{
    CurveOf(self).SetPreWrapMode(mode);
}

std::int32_t AnimationCurve_get_postWrapMode(ScriptingObject* self)
{
    return CurveOf(self).GetPostWrapMode();
}

void AnimationCurve_set_postWrapMode(ScriptingObject* self, std::int32_t mode)
{
    CurveOf(self).SetPostWrapMode(mode);
}

namespace
{
const InternalCallEntry kAnimationCurveInternalCalls[] = {
    VELTA_INTERNAL_CALL("AnimationCurve", "Init", AnimationCurve_Init),
    VELTA_INTERNAL_CALL("AnimationCurve", "Cleanup", AnimationCurve_Cleanup),
    VELTA_INTERNAL_CALL("AnimationCurve", "Evaluate", AnimationCurve_Evaluate),
    VELTA_INTERNAL_CALL("AnimationCurve", "INTERNAL_CALL_AddKey_Internal",
                        AnimationCurve_INTERNAL_CALL_AddKey_Internal),
    VELTA_INTERNAL_CALL("AnimationCurve", "get_length", AnimationCurve_get_length),
    VELTA_INTERNAL_CALL("AnimationCurve", "INTERNAL_CALL_GetKey_Internal",
                        AnimationCurve_INTERNAL_CALL_GetKey_Internal),
    VELTA_INTERNAL_CALL("AnimationCurve", "GetKeys", AnimationCurve_GetKeys),
    VELTA_INTERNAL_CALL("AnimationCurve", "get_preWrapMode", AnimationCurve_get_preWrapMode),
    VELTA_INTERNAL_CALL("AnimationCurve", "set_preWrapMode", AnimationCurve_set_preWrapMode),
    VELTA_INTERNAL_CALL("AnimationCurve", "get_postWrapMode", AnimationCurve_get_postWrapMode),
    VELTA_INTERNAL_CALL("AnimationCurve", "set_postWrapMode", AnimationCurve_set_postWrapMode),
};
} // namespace

void RegisterAnimationCurveInternalCalls()
{
    ScriptingAddInternalCalls(kAnimationCurveInternalCalls);
}
