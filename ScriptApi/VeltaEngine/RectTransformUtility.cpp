#include "ScriptApi/VeltaEngine/RectTransformUtility.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/Canvas.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Plane.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;

Vector2 SwapComponents(const Vector2& v)
{
    return Vector2(v.y, v.x);
}

// Children first, each a rect transform by exact class; plain transforms and what lies below
// them are skipped.
template <class Operation>
void ForEachRectChild(RectTransform* rect, Operation operation)
{
    const std::int32_t count = rect->get_childCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const Ref<RectTransform> child = AsRectTransform(rect->GetChild(i));
        if (VeltaEngine::Object::IsAlive(child.Get()))
            operation(child.Get());
    }
}
} // namespace

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, const Vector2& screenPoint)
{
    if (VeltaEngine::Object::IsDifferentObject(cam, nullptr))
        return cam->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
}

bool RectTransformUtility::ScreenToWorldInRect(RectTransform* rect, const Vector2& screenPoint, Camera* cam,
                                               Vector3& worldPoint)
{
    worldPoint = Vector3(0.0f, 0.0f, 0.0f);
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    if (rect == nullptr)
        Quenix::detail::ThrowNullReference();
    const Vector3 normal =
        Vector3::ToUnitLength(Quaternion::RotateVector(rect->get_rotation(), Vector3(0.0f, 0.0f, -1.0f)));
    const Plane plane(normal, -Vector3::Dot(normal, rect->get_position()));
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPointAt(enter);
    return true;
}

bool RectTransformUtility::ScreenToLocalInRect(RectTransform* rect, const Vector2& screenPoint, Camera* cam,
                                               Vector2& localPoint)
{
    localPoint = Vector2(0.0f, 0.0f);
    Vector3 world;
    if (!ScreenToWorldInRect(rect, screenPoint, cam, world))
        return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, const Vector2& screenPoint, Camera* cam)
{
    Vector2 point = screenPoint;
    return InternalCall<"VeltaEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                        "VeltaEngine.RectTransform,VeltaEngine.Vector2&,VeltaEngine.Camera)",
                        bool(Self, Vector2*, Self)>::Invoke(rect, &point, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(const Vector2& point, Transform* elementTransform, Canvas* canvas)
{
    Vector2 local = point;
    return InternalCall<"VeltaEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(VeltaEngine.Vector2&,"
                        "VeltaEngine.Transform,VeltaEngine.Canvas,VeltaEngine.Vector2&)",
                        void(Vector2*, Self, Self, Vector2*)>::InvokeReturningValue(&local, elementTransform, canvas);
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    return InternalCall<"VeltaEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(VeltaEngine.RectTransform,"
                        "VeltaEngine.Canvas,VeltaEngine.Rect&)",
                        void(Self, Self, Rect*)>::InvokeReturningValue(rectTransform, canvas);
}

void RectTransformUtility::MirrorLayoutOnAxis(RectTransform* rect, std::int32_t axis, bool keepPositioning,
                                              bool recursive)
{
    if (VeltaEngine::Object::IsSameObject(rect, nullptr))
        return;
    if (recursive)
        ForEachRectChild(rect, [&](RectTransform* child) { MirrorLayoutOnAxis(child, axis, false, true); });
    Vector2 pivot = rect->get_pivot();
    pivot.SetByIndex(axis, 1.0f - pivot.GetByIndex(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 anchored = rect->get_anchoredPosition();
    anchored.SetByIndex(axis, -anchored.GetByIndex(axis));
    rect->set_anchoredPosition(anchored);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    const float oldMin = anchorMin.GetByIndex(axis);
    anchorMin.SetByIndex(axis, 1.0f - anchorMax.GetByIndex(axis));
    anchorMax.SetByIndex(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (VeltaEngine::Object::IsSameObject(rect, nullptr))
        return;
    if (recursive)
        ForEachRectChild(rect, [&](RectTransform* child) { SwapLayoutAxes(child, false, true); });
    rect->set_pivot(SwapComponents(rect->get_pivot()));
    rect->set_sizeDelta(SwapComponents(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(SwapComponents(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapComponents(rect->get_anchorMin()));
    rect->set_anchorMax(SwapComponents(rect->get_anchorMax()));
}

const Quenix::ClassInfo& RectTransformUtility::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<RectTransformUtility>("VeltaEngine", "RectTransformUtility");
    return info;
}
} // namespace VeltaEngine
