#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <cmath>

namespace
{
constexpr float kSampleDegreesToRadians = 0.017453294f;

bool Usable(std::pair<float, float> range, int keyCount)
{
    return keyCount > 0 && std::isfinite(range.first) && std::isfinite(range.second);
}

Quaternionf Normalized(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        return Quaternionf(0, 0, 0, 1);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

Transform* Bind(Transform& root, const basic_string& path, const char* attribute)
{
    BoundCurve bound;
    if (!BindCurveKey(root, path.c_str(), &Transform::s_TypeRecord, attribute, 0, bound))
        return nullptr;
    return static_cast<Transform*>(bound.targetObject);
}

// The part of the curve in [start, end], moved to begin at 0; false when nothing is left.
template <class T>
bool CutCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start,
              float end, bool addLoopFrame, float loopTime)
{
    AnimationCurveTpl<T> cut;
    if (!source.ExtractTimeRange(cut, start, end))
        return false;
    dynamic_array<KeyframeTpl<T>> keys(cut.GetKeys());
    if (addLoopFrame)
    {
        KeyframeTpl<T> loop = keys[0];
        loop.time = loopTime;
        if constexpr (std::is_same_v<T, Quaternionf>)
        {
            const Quaternionf& previous = keys[keys.size() - 1].value;
            const float dot = previous.x * loop.value.x + previous.y * loop.value.y +
                              previous.z * loop.value.z + previous.w * loop.value.w;
            if (dot < 0)
                loop.value = -loop.value;
        }
        keys.PushBack(loop);
    }
    destination.AssignKeys(keys.begin(), keys.end());
    destination.SetPreWrapMode(0);
    destination.SetPostWrapMode(0);
    destination.SetRotationOrder(source.GetRotationOrder());
    return true;
}

template <class Record>
void CopyRecords(const std::vector<Record>& source, std::vector<Record>& destination, float start,
                 float end, bool addLoopFrame, float loopTime)
{
    for (const Record& record : source)
    {
        Record copy;
        if (!CutCurve(record.curve, copy.curve, start, end, addLoopFrame, loopTime))
            continue;
        copy.path = record.path;
        copy.hash = record.hash;
        if constexpr (std::is_same_v<Record, FloatCurve>)
        {
            copy.attribute = record.attribute;
            copy.classID = record.classID;
            copy.script = record.script;
        }
        destination.push_back(std::move(copy));
    }
}
} // namespace

void AnimationClip::SampleAnimation(GameObject& gameObject, AnimationClip& clip,
                                    std::int32_t wrapMode, float time)
{
    const std::pair<float, float> range = clip.GetRange();
    const float t = WrapTime(range.first, range.second, wrapMode, time);
    if (Animator* animator = gameObject.QueryComponent<Animator>(); animator != nullptr && animator->SampleClip(clip, time))
        return;
    Transform* root = static_cast<Transform*>(gameObject.QueryTransform());
    if (root == nullptr)
        return;
    for (const QuaternionCurve& c : clip.m_RotationCurves)
        if (Usable(c.curve.GetTimeRange(), c.curve.GetKeyCount()))
            if (Transform* target = Bind(*root, c.path, "m_LocalRotation"))
                target->SetLocalRotationDeferred(Normalized(c.curve.EvaluateClamped(nullptr, t)));
    for (const Vector3Curve& c : clip.m_EulerCurves)
        if (Usable(c.curve.GetTimeRange(), c.curve.GetKeyCount()))
            if (Transform* target = Bind(*root, c.path, "m_LocalRotation"))
                target->SetLocalRotationDeferred(
                    EulerToQuaternion(c.curve.EvaluateClamped(nullptr, t) * kSampleDegreesToRadians,
                                      RotationOrder(c.curve.GetRotationOrder())));
    for (const Vector3Curve& c : clip.m_PositionCurves)
        if (Usable(c.curve.GetTimeRange(), c.curve.GetKeyCount()))
            if (Transform* target = Bind(*root, c.path, "m_LocalPosition"))
                target->SetLocalPositionDeferred(c.curve.EvaluateClamped(nullptr, t));
    for (const Vector3Curve& c : clip.m_ScaleCurves)
        if (Usable(c.curve.GetTimeRange(), c.curve.GetKeyCount()))
            if (Transform* target = Bind(*root, c.path, "m_LocalScale"))
                target->SetLocalScaleDeferred(c.curve.EvaluateClamped(nullptr, t));
    for (const FloatCurve& c : clip.m_FloatCurves)
    {
        if (!Usable(c.curve.GetTimeRange(), c.curve.GetKeyCount()))
            continue;
        BoundCurve bound;
        if (!BindCurveKey(*root, c.path.c_str(), c.classID, c.attribute.c_str(),
                          c.script.GetInstanceID(), bound))
            continue;
        bound.SetValue(c.curve.Evaluate(t));
        if (bound.kind == kBindFloat || bound.kind == kBindFloatToBool)
            bound.targetObject->ActivateAfterLoad(16);
    }
    root->FlushPendingChanges();
}

void AnimationClip::CopyCurvesInRange(AnimationClip& source, AnimationClip& destination,
                                      bool addLoopFrame, float start, float end)
{
    if (start > end)
        std::swap(start, end);
    const float loopTime = end - start + 1.0f / source.m_SampleRate;
    CopyRecords(source.m_RotationCurves, destination.m_RotationCurves, start, end, addLoopFrame,
                loopTime);
    CopyRecords(source.m_EulerCurves, destination.m_EulerCurves, start, end, addLoopFrame,
                loopTime);
    CopyRecords(source.m_PositionCurves, destination.m_PositionCurves, start, end, addLoopFrame,
                loopTime);
    CopyRecords(source.m_ScaleCurves, destination.m_ScaleCurves, start, end, addLoopFrame,
                loopTime);
    CopyRecords(source.m_FloatCurves, destination.m_FloatCurves, start, end, addLoopFrame,
                loopTime);
}
