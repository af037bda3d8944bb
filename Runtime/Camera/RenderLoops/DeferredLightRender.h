#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class GfxDevice;
class Material;
class Mesh;
class ShadowCasterDrawer;
class ShadowMapsByLight;
struct DeferredLightEntry;
struct LayerStencilTable;
struct PassContext;
struct ShadowCullData;

// What the light pass needs of the camera.
struct DeferredLightCamera
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool hdr = false;
};

// The settings of one deferred light pass over the G-buffer of a camera render.
struct DeferredLightPassSettings
{
    Material* lightMaterial = nullptr; // the deferred shading material
    DeferredLightCamera camera;
    const LayerStencilTable* layers = nullptr;
    Vector4f shadowFade;
    std::int32_t qualityShadows = 0;
    std::int32_t shadowProjection = 1;
    // Maps rendered here stay in the cache when forward-drawn objects receive them.
    bool forwardReceivers = false;
    ShadowMapsByLight* shadowMaps = nullptr;
    ShadowCasterDrawer* casterDrawer = nullptr;
    const ShadowCullData* shadowCullData = nullptr;
};

// Whether a light's volume reaches the camera's near plane, or crosses its far plane.
void ComputeLightVolumeFlags(const DeferredLightCamera& camera, const Vector3f& centre, float radius,
                             bool& nearFlag, bool& farFlag);

// Draws one light into the bound light target: its values, shadows and keywords, then one or
// two passes of the light material limited by the stencil the G-buffer wrote. The light
// target (colour and the camera's depth-stencil) is bound by the caller.
void RenderDeferredLight(const DeferredLightEntry& entry, const DeferredLightPassSettings& settings,
                         PassContext& context);

// A built-in vector of the device by name; unknown names are ignored.
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value);
// The box from min to max under the world matrix, its faces wound as front faces from outside.
void DrawVolumeBox(GfxDevice& device, const Matrix4x4f& world, const Vector3f& min, const Vector3f& max);
// A quad over the viewport just beyond the near plane, drawn with unit orthographic matrices
// (the caller restores its own); each corner carries the camera-space ray as its normal so
// that shaders rebuild positions from depth.
void DrawLightQuad(GfxDevice& device, const DeferredLightCamera& camera);
