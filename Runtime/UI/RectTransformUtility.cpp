#include "Runtime/UI/RectTransformUtility.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
Vector3f Minus(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

bool RayHitsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f e1 = Minus(b, a), e2 = Minus(c, a);
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inverse = 1.0f / det;
    const Vector3f s = Minus(ray.m_Origin, a);
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    return Dot(e2, q) * inverse >= 0.0f;
}

float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}

bool InsideQuad(const Vector2f& p, const Vector2f (&quad)[4])
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f& a = quad[i];
        const Vector2f& b = quad[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    if (inside)
        return true;
    float nearest = DistanceToSegment(p, quad[3], quad[0]);
    for (int i = 0; i < 3; ++i)
        nearest = std::min(nearest, DistanceToSegment(p, quad[i], quad[i + 1]));
    return nearest == 0.0f;
}

Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f r = m * Vector4f(p.x, p.y, p.z, 1.0f);
    if (std::fabs(r.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
}

bool SnappingApplies(const Canvas* canvas)
{
    return canvas != nullptr && canvas->GetRenderMode() != RenderModeWorld &&
           canvas->GetEffectiveScaleFactor() != 0.0f && canvas->GetEffectivePixelPerfect();
}

const Canvas* SnapCanvas(const Canvas* canvas)
{
    const Canvas* last = canvas;
    for (int guard = 0; canvas != nullptr && guard < 4096; ++guard, canvas = canvas->m_ParentCanvas)
    {
        if (!canvas->GetEffectivePixelPerfect())
            break;
        last = canvas;
    }
    return last;
}

// Snaps points given in `transform`'s space to the snap canvas's pixel grid.
struct Snapper
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Vector2f origin;
    float scale;

    Vector2f Snap(const Vector2f& point) const
    {
        const Vector3f c = ProjectPoint(toCanvas, Vector3f(point.x, point.y, 0));
        const float x = origin.x + std::floor(scale * (c.x - origin.x) + 0.5f) / scale;
        const float y = origin.y + std::floor(scale * (c.y - origin.y) + 0.5f) / scale;
        const Vector3f back = ProjectPoint(fromCanvas, Vector3f(x, y, c.z));
        return Vector2f(back.x, back.y);
    }
};

bool MakeSnapper(const Transform& transform, const Canvas& canvas, Snapper& out)
{
    const Canvas* snap = SnapCanvas(&canvas);
    RectTransform* snapRect = snap->GetRectTransform();
    if (snapRect == nullptr)
        return false;
    out.toCanvas = snapRect->WorldToLocalMatrix() * transform.LocalToWorldMatrix();
    if (!out.toCanvas.InvertFull(out.fromCanvas))
        return false;
    const Rectf& rect = snapRect->GetRect();
    out.origin = Vector2f(rect.x, rect.y);
    out.scale = canvas.GetEffectiveScaleFactor();
    return true;
}
} // namespace

bool RectTransformUtility::ContainsScreenPoint(const Vector2f& point, RectTransform* rect, Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = rect->GetRect();
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                               Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
    Vector3f world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = rect->TransformPointToWorld(local[i]);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(point);
        return RayHitsTriangle(ray, world[0], world[1], world[2]) ||
               RayHitsTriangle(ray, world[0], world[2], world[3]);
    }
    const Vector2f quad[4] = {Vector2f(world[0].x, world[0].y), Vector2f(world[1].x, world[1].y),
                              Vector2f(world[2].x, world[2].y), Vector2f(world[3].x, world[3].y)};
    return InsideQuad(point, quad);
}

Vector2f RectTransformUtility::PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    Snapper snapper;
    if (transform == nullptr || !SnappingApplies(canvas) || !MakeSnapper(*transform, *canvas, snapper))
        return point;
    return snapper.Snap(point);
}

Rectf RectTransformUtility::PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf();
    const Rectf r = rect->GetRect();
    Snapper snapper;
    if (!SnappingApplies(canvas) || !MakeSnapper(*rect, *canvas, snapper))
        return r;
    const Vector2f left = snapper.Snap(Vector2f(r.x, r.y + r.height / 2));
    const Vector2f bottom = snapper.Snap(Vector2f(r.x + r.width / 2, r.y));
    const Vector2f right = snapper.Snap(Vector2f(r.x + r.width, r.y + r.height / 2));
    const Vector2f top = snapper.Snap(Vector2f(r.x + r.width / 2, r.y + r.height));
    return Rectf{left.x, bottom.y, right.x - left.x, top.y - bottom.y};
}
} // namespace UI
