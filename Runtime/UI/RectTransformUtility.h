#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Screen tests and pixel snapping of rect transforms.
namespace RectTransformUtility
{
// Whether the screen point falls inside the rect transform's rectangle: through the camera's
// ray, or in the world x-y plane without a camera (points on an edge are inside).
bool ContainsScreenPoint(const Vector2f& point, RectTransform* rect, Camera* camera);
// The point (in the transform's space) snapped to the pixel grid of a pixel-perfect canvas.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
} // namespace RectTransformUtility
} // namespace UI
