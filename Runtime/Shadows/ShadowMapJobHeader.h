#pragma once

#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shadows/ShadowCullData.h"

#include <cstdint>
#include <vector>

class SharedLightData;

// One caster of a light's shadow map: its world box, its node in the render loop's caster
// list and the cascades it must be drawn into (bit k for cascade k).
struct ShadowCasterEntry
{
    MinMaxAABB bounds;
    std::int32_t nodeIndex = 0;
    std::int32_t cascadeMask = 1;
};

// The camera that renders one cascade, and what receivers sample it with.
struct ShadowCascadeInfo
{
    bool valid = false;
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToView;
    Matrix4x4f projection;
    Matrix4x4f worldToClip;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter;
    float sphereRadius = -1e9f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// Everything about one light's shadow map for one camera render: the inputs from the light,
// the camera and the quality level, and the cascades computed from them. Counted: the render
// loop and the shadow map renderer each hold it while they need it.
class ShadowMapJobHeader : public ThreadSharedObject
{
public:
    static constexpr int kMaxCascades = 4;
    static constexpr int kCubeFaceCount = 6;

    // Takes a reference to the light's record, released with the header.
    ShadowMapJobHeader(SharedLightData& light, const ShadowCullData& cullData);

    SharedLightData* light;
    ShadowCullData cullData;
    MinMaxAABB casterBounds;
    std::int32_t projectionMode = kShadowProjectionStableFit;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 3;
    bool isCube = false; // a point light's map: one face per axis direction
    float nearPlaneOffset = 0.0f;
    Matrix4x4f stableProjection;
    Matrix4x4f stableCameraToWorld;
    MinMaxAABB tightCasterBounds;
    std::vector<ShadowCasterEntry> casters;

    std::int32_t lightType = 1;
    float lightRange = 0.0f;
    std::int32_t shadowType = 1;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    Vector3f lightPosition;
    Vector3f lightDirection = Vector3f(0.0f, 0.0f, 1.0f);

    Matrix4x4f worldToShadow[kMaxCascades];
    ShadowCascadeInfo cascades[kMaxCascades];
    Vector4f splitSpheres[kMaxCascades];
    float splitDistances[kMaxCascades + 1] = {};
    float splitFractions[kMaxCascades + 1] = {};
    std::int32_t cascadeColumns = 1;
    std::int32_t cascadeRows = 1;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    std::int32_t filledCascades = 0;
    std::int32_t cascadeCount = 1;
    bool reversedDepth = false;

    // A point light's six face cameras; each face looks along its direction.
    Matrix4x4f faceViews[kCubeFaceCount];
    Matrix4x4f faceProjections[kCubeFaceCount];
    Vector3f faceDirections[kCubeFaceCount];

protected:
    ~ShadowMapJobHeader() override;
};
