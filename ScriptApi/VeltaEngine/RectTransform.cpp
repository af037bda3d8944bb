#include "ScriptApi/VeltaEngine/RectTransform.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/EventAccessors.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;

Vector2 ComponentProduct(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x * b.x, a.y * b.y);
}

bool CornersFit(const Quenix::Array<Vector3>& corners, const char* message)
{
    if (!corners.IsNull() && corners.Length() >= 4)
        return true;
    Debug::LogError(Quenix::String::FromUtf8(message).Get());
    return false;
}
} // namespace

Ref<RectTransform> AsRectTransform(const Ref<Transform>& transform)
{
    if (transform.Get() == nullptr || transform->GetClass() != &RectTransform::StaticClass())
        return nullptr;
    return Ref<RectTransform>(static_cast<RectTransform*>(transform.Get()));
}

Rect RectTransform::get_rect()
{
    return InternalCall<"VeltaEngine.RectTransform::INTERNAL_get_rect(VeltaEngine.Rect&)", void(Self, Rect*)>::Get(
        this);
}

Vector2 RectTransform::get_anchorMin()
{
    return InternalCall<"VeltaEngine.RectTransform::INTERNAL_get_anchorMin(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void RectTransform::set_anchorMin(const Vector2& value)
{
    InternalCall<"VeltaEngine.RectTransform::INTERNAL_set_anchorMin(VeltaEngine.Vector2&)",
                 void(Self, Vector2*)>::Set(this, value);
}

Vector2 RectTransform::get_anchorMax()
{
    return InternalCall<"VeltaEngine.RectTransform::INTERNAL_get_anchorMax(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void RectTransform::set_anchorMax(const Vector2& value)
{
    InternalCall<"VeltaEngine.RectTransform::INTERNAL_set_anchorMax(VeltaEngine.Vector2&)",
                 void(Self, Vector2*)>::Set(this, value);
}

Vector2 RectTransform::get_anchoredPosition()
{
    return InternalCall<"VeltaEngine.RectTransform::INTERNAL_get_anchoredPosition(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void RectTransform::set_anchoredPosition(const Vector2& value)
{
    InternalCall<"VeltaEngine.RectTransform::INTERNAL_set_anchoredPosition(VeltaEngine.Vector2&)",
                 void(Self, Vector2*)>::Set(this, value);
}

Vector2 RectTransform::get_sizeDelta()
{
    return InternalCall<"VeltaEngine.RectTransform::INTERNAL_get_sizeDelta(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void RectTransform::set_sizeDelta(const Vector2& value)
{
    InternalCall<"VeltaEngine.RectTransform::INTERNAL_set_sizeDelta(VeltaEngine.Vector2&)",
                 void(Self, Vector2*)>::Set(this, value);
}

Vector2 RectTransform::get_pivot()
{
    return InternalCall<"VeltaEngine.RectTransform::INTERNAL_get_pivot(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void RectTransform::set_pivot(const Vector2& value)
{
    InternalCall<"VeltaEngine.RectTransform::INTERNAL_set_pivot(VeltaEngine.Vector2&)", void(Self, Vector2*)>::Set(
        this, value);
}

void RectTransform::set_minCornerOffset(const Vector2& value)
{
    const Vector2 pivot = get_pivot();
    const Vector2 corner = Vector2::Subtract(get_anchoredPosition(), ComponentProduct(get_sizeDelta(), pivot));
    const Vector2 offset = Vector2::Subtract(value, corner);
    set_sizeDelta(Vector2::Subtract(get_sizeDelta(), offset));
    const Vector2 one(1.0f, 1.0f);
    set_anchoredPosition(Vector2::Add(get_anchoredPosition(), ComponentProduct(offset, Vector2::Subtract(one, get_pivot()))));
}

void RectTransform::set_maxCornerOffset(const Vector2& value)
{
    const Vector2 one(1.0f, 1.0f);
    const Vector2 corner =
        Vector2::Add(get_anchoredPosition(), ComponentProduct(get_sizeDelta(), Vector2::Subtract(one, get_pivot())));
    const Vector2 offset = Vector2::Subtract(value, corner);
    set_sizeDelta(Vector2::Add(get_sizeDelta(), offset));
    set_anchoredPosition(Vector2::Add(get_anchoredPosition(), ComponentProduct(offset, get_pivot())));
}

void RectTransform::GetCornersInLocal(const Quenix::Array<Vector3>& corners)
{
    if (!CornersFit(corners, "Calling GetCornersInLocal with an array that is null or has less than 4 elements."))
        return;
    const Rect r = get_rect();
    const float x0 = r.get_x();
    const float y0 = r.get_y();
    const float x1 = r.get_x() + r.get_width();
    const float y1 = r.get_y() + r.get_height();
    corners[0] = Vector3(x0, y0, 0.0f);
    corners[1] = Vector3(x0, y1, 0.0f);
    corners[2] = Vector3(x1, y1, 0.0f);
    corners[3] = Vector3(x1, y0, 0.0f);
}

void RectTransform::GetCornersInWorld(const Quenix::Array<Vector3>& corners)
{
    if (!CornersFit(corners, "Calling GetCornersInWorld with an array that is null or has less than 4 elements."))
        return;
    GetCornersInLocal(corners);
    const Ref<Transform> transform = get_transform();
    for (std::int32_t i = 0; i < 4; ++i)
        corners[i] = transform->TransformPoint(corners[i]);
}

void RectTransform::PlaceAtParentEdge(std::int32_t edge, float inset, float size)
{
    const int axis = (edge == Top || edge == Bottom) ? 1 : 0;
    const bool far = edge == Right || edge == Top;
    const float anchor = far ? 1.0f : 0.0f;
    Vector2 anchorMin = get_anchorMin();
    anchorMin.SetByIndex(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.SetByIndex(axis, anchor);
    set_anchorMax(anchorMax);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.SetByIndex(axis, size);
    set_sizeDelta(sizeDelta);
    const float p = get_pivot().GetByIndex(axis);
    Vector2 anchored = get_anchoredPosition();
    anchored.SetByIndex(axis, far ? -inset - (1.0f - p) * size : inset + p * size);
    set_anchoredPosition(anchored);
}

void RectTransform::ResizeKeepingAnchors(std::int32_t axis, float size)
{
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentRectSize();
    const float anchorSpan = get_anchorMax().GetByIndex(axis) - get_anchorMin().GetByIndex(axis);
    sizeDelta.SetByIndex(axis, size - parentSize.GetByIndex(axis) * anchorSpan);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentRectSize()
{
    const Ref<RectTransform> parent = AsRectTransform(get_parent());
    if (!Object::IsAlive(parent.Get()))
        return Vector2(0.0f, 0.0f);
    const Rect rect = parent->get_rect();
    return Vector2(rect.get_width(), rect.get_height());
}

void RectTransform::add_reapplyRequested(const DrivenPropertiesReapplier& handler)
{
    AddEventHandler(reapplyRequested, handler);
}

void RectTransform::remove_reapplyRequested(const DrivenPropertiesReapplier& handler)
{
    RemoveEventHandler(reapplyRequested, handler);
}

void RectTransform::SendReapplyDrivenProperties(const Ref<RectTransform>& driven)
{
    const DrivenPropertiesReapplier handlers = reapplyRequested;
    if (handlers)
        handlers(driven);
}

const Quenix::ClassInfo& RectTransform::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&RectTransform::reapplyRequested, "reapplyRequested", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties"),
    };
    static const ClassInfo info = DescribeClass<RectTransform>("VeltaEngine", "RectTransform", fields, methods);
    return info;
}
} // namespace VeltaEngine
