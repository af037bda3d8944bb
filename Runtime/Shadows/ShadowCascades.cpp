#include "Runtime/Shadows/ShadowCascades.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Geometry/PolygonClipping.h"
#include "Runtime/Core/Math/Geometry/Sphere.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kUnsetRadius = -1e9f;

Matrix4x4f TextureScaleBias()
{
    Matrix4x4f m;
    m.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        m(i, i) = 0.5f;
        m(i, 3) = 0.5f;
    }
    return m;
}

bool InsidePlanes(const MinMaxAABB& box, const Plane planes[6])
{
    const Vector3f centre = box.GetCenter();
    const Vector3f extent = box.GetExtent();
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        const float reach = std::fabs(extent.x * n.x) + std::fabs(extent.y * n.y) + std::fabs(extent.z * n.z);
        if (Dot(centre, n) + planes[i].m_Distance + reach < 0.0f)
            return false;
    }
    return true;
}

// The box of the casters seen by the camera, or of all casters when none is.
void ComputeTightCasterBounds(ShadowMapJobHeader& header)
{
    MinMaxAABB local = EmptyBounds();
    for (const ShadowCasterEntry& caster : header.casters)
    {
        const bool seen = header.lightType == kLightDirectional &&
                          InsidePlanes(caster.bounds, header.cullData.shadowPlanes);
        UnionBounds(&caster.bounds, 1, seen ? header.tightCasterBounds : local);
    }
    if (IsEmptyBounds(header.tightCasterBounds))
        UnionBounds(&local, 1, header.tightCasterBounds);
}

void SetDefaultCamera(ShadowCascadeInfo& cascade)
{
    cascade.worldToView.SetIdentity();
    cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cascade.valid = false;
}

// How far along the view the stable sphere may reach so that the far corner of the shadow
// distance just touches the fade sphere.
float StableDistanceScale(const ShadowMapJobHeader& header)
{
    Matrix4x4f inverse;
    header.stableProjection.InvertFull(inverse);
    const Vector4f corner = inverse.MultiplyVector4(Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    if (std::fabs(corner.w) <= 1e-7f)
        return 1.0f;
    const Vector3f point(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
    const float k = Magnitude(point) / header.cullData.projectionFar;
    const float s = StableFitFadeShare(header.cullData.orthographic, header.cullData.fieldOfView);
    return (s + std::sqrt(s * s + k * k * (1.0f - 2.0f * s))) / (k * k);
}

struct LightFrame
{
    Vector3f right;
    Vector3f up;
    Vector3f direction;
};

// The light-space box of one cascade, relative to origin; false when the slice gives none.
bool FitCascadeBox(ShadowMapJobHeader& header, ShadowCascadeInfo& cascade, const Vector3f slice[8],
                   const LightFrame& frame, const Vector3f& origin, MinMaxAABB& box)
{
    if (header.projectionMode == kShadowProjectionStableFit)
    {
        const Sphere sphere = BoundingSphereOfFrustum(slice);
        cascade.farDistance = std::min(header.cullData.shadowDistance,
                                       sphere.m_Radius + std::fabs(sphere.m_Center.z));
        const Vector3f centre = header.stableCameraToWorld.MultiplyPoint3(sphere.m_Center);
        cascade.sphereCenter = centre;
        cascade.sphereRadius = sphere.m_Radius;
        const Vector3f relative = centre - origin;
        const Vector3f projected(Dot(relative, frame.right), Dot(relative, frame.up),
                                 Dot(relative, frame.direction));
        const Vector3f radius(sphere.m_Radius, sphere.m_Radius, sphere.m_Radius);
        box = MinMaxAABB(projected - radius, projected + radius);
        return true;
    }
    dynamic_array<Vector3f> points(kMemTempAlloc);
    ClipFrustumByBoxAndExtrude(slice, frame.direction, header.casterBounds, points);
    if (points.empty())
        return false;
    box = EmptyBounds();
    for (const Vector3f& p : points)
    {
        const Vector3f relative = p - origin;
        box.Encapsulate(Vector3f(Dot(relative, frame.right), Dot(relative, frame.up),
                                 Dot(relative, frame.direction)));
    }
    return true;
}

void FinishCascadeCamera(ShadowMapJobHeader& header, ShadowCascadeInfo& cascade,
                         const LightFrame& frame, const Vector3f& origin, const MinMaxAABB& box)
{
    float w = box.m_Max.x - box.m_Min.x;
    float h = box.m_Max.y - box.m_Min.y;
    const float d = box.m_Max.z - box.m_Min.z;
    if (header.cascadeCount > 1)
    {
        // Ten texels of border keep filtering inside each tile.
        w += w / float(header.tileWidth) * 10.0f;
        h += h / float(header.tileHeight) * 10.0f;
    }
    cascade.texelSizeX = w / float(header.tileWidth);
    cascade.texelSizeY = h / float(header.tileHeight);
    const Vector3f boxCentre = box.GetCenter();
    const Vector3f centre = origin + frame.right * boxCentre.x + frame.up * boxCentre.y +
                            frame.direction * boxCentre.z;
    // Whole texels only, so that the map does not shimmer as the camera moves.
    const float sx = float(std::fmod(double(Dot(centre, frame.right)), double(cascade.texelSizeX)));
    const float sy = float(std::fmod(double(Dot(centre, frame.up)), double(cascade.texelSizeY)));
    const float t = d * 0.5f;
    const Vector3f finalOrigin = centre - frame.right * sx - frame.up * sy - frame.direction * (1.2f * t);

    cascade.nearPlane = 0.1f * t - 10.0f * std::max(header.nearPlaneOffset, 0.0f);
    cascade.farPlane = 2.3f * t;
    cascade.projection.SetOrtho(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, cascade.nearPlane,
                                cascade.farPlane);
    cascade.lightToWorld.SetAxesAndPosition(finalOrigin, frame.right, frame.up, frame.direction);
    Matrix4x4f viewToWorld = cascade.lightToWorld;
    for (int row = 0; row < 3; ++row)
        viewToWorld(row, 2) = -viewToWorld(row, 2);
    viewToWorld.InvertAffine(cascade.worldToView);
    Matrix4x4f projection;
    ApplyReversedDepth(header.reversedDepth, cascade.projection, projection);
    cascade.worldToClip = projection * cascade.worldToView;
    cascade.worldToShadow = TextureScaleBias() * cascade.worldToClip;
    cascade.valid = true;
}

void FitCascade(ShadowMapJobHeader& header, int index, const LightFrame& frame)
{
    ShadowCascadeInfo& cascade = header.cascades[index];
    cascade = ShadowCascadeInfo();
    cascade.worldToShadow.SetIdentity();
    if (IsEmptyBounds(header.tightCasterBounds))
        return SetDefaultCamera(cascade);
    const ShadowCullData& cull = header.cullData;
    const float nearDistance = cull.projectionNear;
    const float farDistance = cull.projectionFar;
    const bool stable = header.projectionMode == kShadowProjectionStableFit;
    const float scale = stable ? StableDistanceScale(header) : 1.0f;
    const float c = (cull.shadowDistance * scale - nearDistance) / (farDistance - nearDistance);
    if (!(c > 1e-5f))
        return SetDefaultCamera(cascade);

    Matrix4x4f clipToSpace;
    if (stable)
        header.stableProjection.InvertFull(clipToSpace);
    else
        clipToSpace = cull.cullingClipToWorld;
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(clipToSpace, corners);
    const float from = c * header.splitFractions[index];
    const float to = c * header.splitFractions[index + 1];
    Vector3f slice[8];
    GetFrustumSliceCorners(corners, from, to, slice);
    cascade.nearDistance = nearDistance + (farDistance - nearDistance) * from;
    cascade.farDistance = nearDistance + (farDistance - nearDistance) * to;

    const MinMaxAABB& tight = header.tightCasterBounds;
    const float halfDiagonal = Magnitude(tight.m_Max - tight.m_Min) * 0.5f;
    const Vector3f origin = tight.GetCenter() - frame.direction * (1.2f * halfDiagonal);
    MinMaxAABB box;
    if (!FitCascadeBox(header, cascade, slice, frame, origin, box))
        return SetDefaultCamera(cascade);
    FinishCascadeCamera(header, cascade, frame, origin, box);
    if (stable)
        header.splitSpheres[index] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y,
                                              cascade.sphereCenter.z,
                                              cascade.sphereRadius * cascade.sphereRadius);
}

// Stable cascades are circles across the light: a caster farther from a circle than its
// radius plus the caster's own reach cannot shadow anything in that cascade.
void ComputeCasterCascadeMasks(ShadowMapJobHeader& header, const LightFrame& frame)
{
    const int all = (1 << header.filledCascades) - 1;
    const bool stable = header.projectionMode == kShadowProjectionStableFit;
    for (ShadowCasterEntry& caster : header.casters)
    {
        caster.cascadeMask = all;
        if (!stable)
            continue;
        const Vector3f centre = caster.bounds.GetCenter();
        const float reach = Magnitude(caster.bounds.GetExtent());
        for (int k = 0; k < header.filledCascades; ++k)
        {
            const ShadowCascadeInfo& cascade = header.cascades[k];
            if (!cascade.valid)
                continue;
            const Vector3f offset = centre - cascade.sphereCenter;
            const float dx = Dot(offset, frame.right);
            const float dy = Dot(offset, frame.up);
            const float limit = cascade.sphereRadius + reach;
            if (dx * dx + dy * dy > limit * limit)
                caster.cascadeMask &= ~(1 << k);
        }
    }
}

void ComputeDirectionalCascades(ShadowMapJobHeader& header)
{
    header.cascadeColumns = header.cascadeCount == 4 || header.cascadeCount == 2 ? 2 : 1;
    header.cascadeRows = header.cascadeCount == 4 ? 2 : 1;
    header.tileWidth = header.width / header.cascadeColumns;
    header.tileHeight = header.height / header.cascadeRows;
    header.filledCascades = 0;
    const Matrix4x4f& lightToWorld = header.light->m_LightToWorld;
    const LightFrame frame{lightToWorld.GetAxisX(), lightToWorld.GetAxisY(), header.lightDirection};
    for (int row = 0; row < header.cascadeRows; ++row)
        for (int column = 0; column < header.cascadeColumns; ++column)
            FitCascade(header, header.filledCascades++, frame);
    ComputeCasterCascadeMasks(header, frame);

    for (int row = 0, index = 0; row < header.cascadeRows; ++row)
        for (int column = 0; column < header.cascadeColumns; ++column, ++index)
        {
            if (!header.cascades[index].valid)
                continue;
            Matrix4x4f tile;
            tile.SetIdentity();
            tile(0, 0) = 1.0f / float(header.cascadeColumns);
            tile(1, 1) = 1.0f / float(header.cascadeRows);
            tile(0, 3) = float(column) / float(header.cascadeColumns);
            tile(1, 3) = float(row) / float(header.cascadeRows);
            header.worldToShadow[index] = tile * header.cascades[index].worldToShadow;
        }
}
// One perspective map from the spot light's position along its direction, covering its cone.
void ComputeSpotShadow(ShadowMapJobHeader& header)
{
    header.cascadeColumns = header.cascadeRows = 1;
    header.tileWidth = header.width;
    header.tileHeight = header.height;
    header.filledCascades = 1;
    const SharedLightData& light = *header.light;
    ShadowCascadeInfo& cascade = header.cascades[0];
    cascade = ShadowCascadeInfo();
    cascade.lightToWorld = light.m_LightToWorld;
    Matrix4x4f viewToWorld = cascade.lightToWorld;
    for (int row = 0; row < 3; ++row)
        viewToWorld(row, 2) = -viewToWorld(row, 2);
    viewToWorld.InvertAffine(cascade.worldToView);
    cascade.farPlane = light.m_Range;
    cascade.nearPlane = std::max(light.m_Shadows.m_NearPlane, light.m_Range * 0.001f);
    cascade.projection.SetPerspective(light.m_SpotAngle, 1.0f, cascade.nearPlane, cascade.farPlane);
    Matrix4x4f projection;
    ApplyReversedDepth(header.reversedDepth, cascade.projection, projection);
    cascade.worldToClip = projection * cascade.worldToView;
    cascade.worldToShadow = TextureScaleBias() * cascade.worldToClip;
    // A texel's size one unit in front of the light.
    const float across = 2.0f * std::tan(light.m_SpotAngle * 0.5f * 3.14159265f / 180.0f);
    cascade.texelSizeX = across / float(std::max(header.width, 1));
    cascade.texelSizeY = across / float(std::max(header.height, 1));
    cascade.valid = true;
    header.worldToShadow[0] = cascade.worldToShadow;
    for (ShadowCasterEntry& caster : header.casters)
        caster.cascadeMask = 1;
}

// The rows of each cube face's rotation; a face looks along its negated third row.
constexpr float kCubeFaceRows[ShadowMapJobHeader::kCubeFaceCount][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Six 90 degree cameras at the point light, reaching a little past its range so that a caster
// right at the range is not clipped.
void ComputePointShadowFaces(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    const float nearPlane =
        std::max(light.m_Shadows.m_NearPlane, std::min(0.1f, 0.01f * header.lightRange));
    const Vector3f& p = header.lightPosition;
    for (int face = 0; face < ShadowMapJobHeader::kCubeFaceCount; ++face)
    {
        Matrix4x4f& view = header.faceViews[face];
        view.SetIdentity();
        const float(&rows)[3][3] = kCubeFaceRows[face];
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
                view(row, column) = rows[row][column];
            view(row, 3) = -(rows[row][0] * p.x + rows[row][1] * p.y + rows[row][2] * p.z);
        }
        header.faceDirections[face] = Vector3f(-rows[2][0], -rows[2][1], -rows[2][2]);
        header.faceProjections[face].SetPerspective(90.0f, 1.0f, nearPlane,
                                                    header.lightRange * 1.01f);
    }
}
} // namespace

void ApplyReversedDepth(bool reversed, const Matrix4x4f& source, Matrix4x4f& destination)
{
    destination = source;
    if (!reversed)
        return;
    for (int column = 0; column < 4; ++column)
        destination(2, column) = -destination(2, column);
}

void ComputeCascadeSplits(ShadowMapJobHeader& header, float nearClip, float cascade2Split,
                          const float cascade4Split[3])
{
    const int count = header.cascadeCount;
    const float farDistance = header.cullData.shadowDistance;
    header.splitDistances[0] = nearClip;
    header.splitFractions[0] = 0.0f;
    const bool known = count == 1 || count == 2 || count == 4;
    const int last = known ? count : 1;
    header.splitDistances[last] = farDistance;
    header.splitFractions[last] = 1.0f;
    if (count == 4)
        for (int k = 1; k < 4; ++k)
            header.splitFractions[k] = cascade4Split[k - 1];
    if (count == 2)
        header.splitFractions[1] = cascade2Split;
    for (int k = 1; k < last; ++k)
        header.splitDistances[k] = nearClip + (farDistance - nearClip) * header.splitFractions[k];
    for (int k = last; k < ShadowMapJobHeader::kMaxCascades; ++k)
    {
        header.splitDistances[k + 1] = header.splitDistances[k] * 1.01f;
        header.splitFractions[k + 1] = header.splitFractions[k] * 1.01f;
    }
    const float unset = -std::numeric_limits<float>::infinity();
    for (Vector4f& sphere : header.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, unset);
    header.cascadeCount = last;
}

void ComputeShadowCascades(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    header.lightPosition = light.GetPosition();
    header.lightDirection = light.GetDirection();
    header.lightType = light.m_Type;
    header.lightRange = light.GetEffectiveRange();
    header.shadowType = light.m_Shadows.m_Type;
    header.shadowBias = light.m_Shadows.m_Bias;
    header.shadowNormalBias = light.m_Shadows.m_NormalBias;
    ComputeTightCasterBounds(header);
    for (Matrix4x4f& matrix : header.worldToShadow)
    {
        matrix.SetZero();
        if (header.reversedDepth)
            matrix(2, 3) = 1.0f;
    }
    if (header.casters.empty())
        return;
    if (header.lightType == kLightDirectional)
        ComputeDirectionalCascades(header);
    else if (header.lightType == kLightSpot)
        ComputeSpotShadow(header);
    else if (header.lightType == kLightPoint)
        ComputePointShadowFaces(header);
}
