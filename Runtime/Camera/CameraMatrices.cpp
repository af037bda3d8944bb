#include "Runtime/Camera/Camera.h"

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/VR/IVRDevice.h"

#include <algorithm>
#include <cmath>

// The matrix cache, the pixel viewport and the conversions between world, screen and viewport
// coordinates.
namespace
{
constexpr float kTinyW = 1e-7f;

const Transform* TransformOf(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObject();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform())
                                 : nullptr;
}

Vector4f Unproject(const Matrix4x4f& inverse, float x, float y, float z)
{
    return inverse.MultiplyVector4(Vector4f(x, y, z, 1.0f));
}

bool IsAffineLastRow(const Matrix4x4f& m)
{
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}
} // namespace

Matrix4x4f Camera::BuildProjection(float fieldOfView) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
        projection.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                            -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    else
        projection.SetPerspective(fieldOfView, m_Aspect, m_NearClip, m_FarClip);
    return projection;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // Rebuilt on every read while implicit: transform changes need no notification to reach it.
    if (m_ImplicitView)
    {
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Transform* transform = TransformOf(*this);
        m_WorldToCamera = transform != nullptr ? flip * transform->WorldToLocalMatrix() : flip;
        m_DirtyView = false;
    }
    return m_WorldToCamera;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    if (!GetWorldToCameraMatrix().InvertFull(inverse))
        inverse.SetIdentity();
    return inverse;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        m_Projection = BuildProjection(GetFieldOfView());
        m_DirtyProjection = false;
    }
    return m_Projection;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    m_WorldToClip = GetProjectionMatrix() * GetWorldToCameraMatrix();
    m_DirtyWorldToClip = false;
    return m_WorldToClip;
}

Matrix4x4f Camera::GetCullingMatrix() const
{
    return m_ImplicitCulling ? GetWorldToClipMatrix() : m_CullingMatrix;
}

const Matrix4x4f& Camera::GetNonJitteredProjectionMatrix() const
{
    return m_HasNonJitteredProjection ? m_NonJitteredProjection : GetProjectionMatrix();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ImplicitView = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitView = true;
    MarkViewDirty();
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_SkyboxProjection = matrix;
        m_ImplicitSkybox = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ImplicitSkybox = true;
    MarkProjectionDirty();
}

void Camera::SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix)
{
    m_NonJitteredProjection = matrix;
    m_HasNonJitteredProjection = true;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCulling = false;
}

void Camera::ResetCullingMatrix()
{
    m_ImplicitCulling = true;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearDistance) const
{
    if (m_DirtySkybox && m_ImplicitSkybox)
    {
        m_SkyboxProjection = BuildProjection(GetFieldOfView());
        m_DirtySkybox = false;
    }
    Matrix4x4f m = m_SkyboxProjection;
    const float farDistance = m_FarClip;
    if (IsAffineLastRow(m))
    {
        m[10] = -2.0f / (farDistance - nearDistance);
        m[14] = -(farDistance + nearDistance) / (farDistance - nearDistance);
        return m;
    }
    if (m[0] == 0.0f || m[5] == 0.0f || m_NearClip == 0.0f)
        return m;
    // The frustum's edges at the near field, from m0 = 2n / (r - l) and m8 = (r + l) / (r - l),
    // scaled to the new near distance so that the angles and the off-centre shift stay.
    const float scale = nearDistance / m_NearClip;
    const float width = 2.0f * m_NearClip / m[0] * scale;
    const float height = 2.0f * m_NearClip / m[5] * scale;
    const float centreX = (m[8] + 1.0f) * 0.5f;
    const float centreY = (m[9] + 1.0f) * 0.5f;
    const float l = width * (centreX - 1.0f);
    const float r = width * centreX;
    const float b = height * (centreY - 1.0f);
    const float t = height * centreY;
    Matrix4x4f result;
    result.SetFrustum(l, r, b, t, nearDistance, farDistance);
    return result;
}

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    const bool offDiagonal = m[1] != 0 || m[2] != 0 || m[4] != 0 || m[6] != 0 || m[8] != 0 ||
                             m[9] != 0;
    if (m_ImplicitProjection || offDiagonal)
        return m_NearClip;
    const float length = Magnitude(Vector3f(m[3] + m[2], m[7] + m[6], m[11] + m[10]));
    return length > 0 ? -(m[15] + m[14]) / length : m_NearClip;
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    const bool offDiagonal = m[1] != 0 || m[2] != 0 || m[4] != 0 || m[6] != 0 || m[8] != 0 ||
                             m[9] != 0;
    if (m_ImplicitProjection || offDiagonal)
        return m_FarClip;
    const float length = Magnitude(Vector3f(m[3] - m[2], m[7] - m[6], m[11] - m[10]));
    return length > 0 ? (m[15] - m[14]) / length : m_FarClip;
}

Rectf Camera::GetRenderTargetRect() const
{
    if (const RenderTexture* texture = GetTargetTexture())
        return Rectf{0, 0, float(texture->DataWidth()), float(texture->DataHeight())};
    const RenderSurfaceBase* colour = m_TargetColorBuffers[0];
    if (colour == nullptr || colour->backBuffer != 0)
    {
        const IVRDevice* device = GetIVRDeviceInterface();
        if (device != nullptr && device->IsActive() && IsStereoEnabled())
            return Rectf{0, 0, float(device->GetEyeTextureWidth()),
                         float(device->GetEyeTextureHeight())};
        const ScreenManager* screen = GetScreenManagerPointer();
        if (colour == nullptr || screen != nullptr)
            return screen != nullptr ? Rectf{0, 0, float(screen->GetWidth()),
                                             float(screen->GetHeight())}
                                     : Rectf{};
    }
    return Rectf{0, 0, float(colour->width), float(colour->height)};
}

Rectf Camera::ComputePixelViewport(bool useTarget) const
{
    Rectf target;
    if (useTarget)
    {
        target = GetRenderTargetRect();
    }
    else if (const ScreenManager* screen = GetScreenManagerPointer())
    {
        target = Rectf{0, 0, float(screen->GetWidth()), float(screen->GetHeight())};
    }
    const Rectf& v = m_NormalizedViewportRect;
    const Rectf rect{target.x + target.width * v.x, target.y + target.height * v.y,
                     target.width * v.width, target.height * v.height};
    return RectClampToRect(rect, target);
}

RectInt Camera::GetRoundedPixelRect() const
{
    return RectToPixelRectRounded(ComputePixelViewport());
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = TransformOf(*this);
    if (m_ImplicitView && transform != nullptr)
        return transform->WorldPosition();
    return GetCameraToWorldMatrix().GetPosition();
}

Vector3f Camera::GetForward() const
{
    const Vector3f axis = -GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(axis);
    return length > 1e-5f ? axis / length : Vector3f();
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* visible) const
{
    const Vector4f clip = GetWorldToClipMatrix().MultiplyVector4(Vector4f(world.x, world.y, world.z, 1));
    if (std::fabs(clip.w) <= kTinyW)
    {
        if (visible != nullptr)
            *visible = false;
        return Vector3f();
    }
    if (visible != nullptr)
        *visible = true;
    const RectInt r = GetRoundedPixelRect();
    const float x = float(r.x) + (clip.x / clip.w + 1.0f) * float(r.width) * 0.5f;
    const float y = float(r.y) + (clip.y / clip.w + 1.0f) * float(r.height) * 0.5f;
    const float z = Dot(world - GetPosition(), GetForward());
    return Vector3f(x, y, z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf p = ComputePixelViewport();
    const float x = p.width != 0 ? (screen.x - p.x) / p.width : 0.0f;
    const float y = p.height != 0 ? (screen.y - p.y) / p.height : 0.0f;
    return Vector3f(x, y, screen.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& viewport) const
{
    const Rectf p = ComputePixelViewport();
    return Vector3f(p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen, bool* success) const
{
    if (success != nullptr)
        *success = false;
    const RectInt r = GetRoundedPixelRect();
    if (r.width == 0 || r.height == 0)
        return Vector3f();
    const float ndcX = (screen.x - float(r.x)) * 2.0f / float(r.width) - 1.0f;
    const float ndcY = (screen.y - float(r.y)) * 2.0f / float(r.height) - 1.0f;
    Matrix4x4f inverse;
    if (!GetWorldToClipMatrix().InvertFull(inverse))
        return Vector3f();
    const Vector4f p = Unproject(inverse, ndcX, ndcY, 0.95f);
    if (std::fabs(p.w) <= kTinyW)
        return Vector3f();
    const Vector3f point(p.x / p.w, p.y / p.w, p.z / p.w);
    const Vector3f position = GetPosition();
    const Vector3f forward = GetForward();
    const float d = Dot(point - position, forward);
    if (std::fabs(d) < 1e-6f)
        return Vector3f();
    if (success != nullptr)
        *success = true;
    if (!IsAffineLastRow(inverse))
        return position + (point - position) * (screen.z / d);
    return point + forward * (screen.z - d);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Ray Camera::ScreenPointToRay(const Vector2f& screen) const
{
    const Ray fallback(GetPosition(), Vector3f(0, 0, 1));
    bool ok = false;
    const Vector3f origin = ScreenToWorldPoint(Vector3f(screen.x, screen.y, m_NearClip), &ok);
    if (!ok)
        return fallback;
    if (m_Orthographic)
        return Ray(origin, GetForward());
    const Vector3f far =
        ScreenToWorldPoint(Vector3f(screen.x, screen.y, m_NearClip + 1000.0f), &ok);
    if (!ok)
        return fallback;
    return Ray(origin, NormalizeSafe(far - origin, Vector3f(0, 0, 1)));
}

Ray Camera::ViewportPointToRay(const Vector2f& viewport) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(viewport.x, viewport.y, 0));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    Matrix4x4f inverse;
    if (!GetProjectionMatrix().InvertFull(inverse))
        return Vector3f();
    const float d = 2.0f * ((viewport.z - m_NearClip) / m_FarClip) - 1.0f;
    const Vector4f p = Unproject(inverse, 2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f, d);
    if (std::fabs(p.w) <= kTinyW)
        return Vector3f();
    return Vector3f(p.x / p.w, p.y / p.w, viewport.z);
}

float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf p = ComputePixelViewport();
    const Vector3f left = ScreenToWorldPoint(Vector3f(p.x, p.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(p.x + p.width, p.y, m_FarClip));
    return Magnitude(right - left);
}

void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip,
                                    float& farBase, bool force, float farDistance) const
{
    ExtractFrustumPlanes(worldToClip, planes);
    if (!m_ImplicitView && !force)
    {
        farBase = planes[5].m_Distance - farDistance;
        return;
    }
    const Vector3f forward = GetForward();
    const Vector3f position = GetPosition();
    planes[4] = Plane(forward, -Dot(forward, position) - m_NearClip);
    farBase = Dot(forward, position);
    planes[5] = Plane(-forward, farBase + farDistance);
}

void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    const Vector4f row0 = m.GetRow(0);
    const Vector4f row1 = m.GetRow(1);
    const Vector4f row2 = m.GetRow(2);
    const Vector4f row3 = m.GetRow(3);
    const Vector4f sums[6] = {row3 + row0, row3 - row0, row3 + row1,
                              row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f normal(sums[i].x, sums[i].y, sums[i].z);
        const float length = Magnitude(normal);
        planes[i] = length > 0 ? Plane(normal / length, sums[i].w / length)
                               : Plane(normal, sums[i].w);
    }
}

RectInt RectToPixelRectRounded(const Rectf& rect)
{
    RectInt result;
    result.x = static_cast<std::int32_t>(std::floor(rect.x + 0.5f));
    result.y = static_cast<std::int32_t>(std::floor(rect.y + 0.5f));
    result.width = static_cast<std::int32_t>(std::trunc(rect.x + rect.width + 0.5f)) - result.x;
    result.height = static_cast<std::int32_t>(std::trunc(rect.y + rect.height + 0.5f)) - result.y;
    return result;
}

Rectf RectClampToRect(const Rectf& rect, const Rectf& bounds)
{
    const float x0 = std::max(rect.x, bounds.x);
    const float y0 = std::max(rect.y, bounds.y);
    const float x1 = std::min(rect.x + rect.width, bounds.x + bounds.width);
    const float y1 = std::min(rect.y + rect.height, bounds.y + bounds.height);
    return Rectf{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
