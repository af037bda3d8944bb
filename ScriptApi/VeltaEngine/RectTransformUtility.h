#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Ray.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
class Camera;
class Canvas;
class RectTransform;
class Transform;

// Screen points against rect transforms: rays, points on a rectangle's plane and in its own
// space, containment and pixel snapping (in the engine), and mirroring or transposing a layout.
// A null camera means screen pixels map one to one onto world x and y.
class RectTransformUtility : public Quenix::Object
{
    QUENIX_CLASS(RectTransformUtility, Quenix::Object);

public:
    static Ray ScreenPointToRay(Camera* cam, const Vector2& screenPoint);
    static bool ScreenToWorldInRect(RectTransform* rect, const Vector2& screenPoint, Camera* cam, Vector3& worldPoint);
    static bool ScreenToLocalInRect(RectTransform* rect, const Vector2& screenPoint, Camera* cam, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2& screenPoint, Camera* cam);
    static Vector2 PixelAdjustPoint(const Vector2& point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    static void MirrorLayoutOnAxis(RectTransform* rect, std::int32_t axis, bool keepPositioning, bool recursive);
    static void SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
};
} // namespace VeltaEngine
