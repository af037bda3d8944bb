#pragma once

#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"

#include <cstdint>
#include <vector>

class SharedLightData;
class ShadowJobSource;
class ShadowMapJobHeader;
class ShadowMapsByLight;
struct ActiveLight;
struct ActiveLights;
struct ShadowMapRecord;

// Stencil bits of the deferred paths.
inline constexpr std::uint8_t kStencilDeferredObject = 0x80;
inline constexpr std::uint8_t kStencilDynamicObject = 0x40;
inline constexpr std::uint8_t kStencilBeyondShadowDistance = 0x20;
inline constexpr std::uint8_t kStencilVolumeMarking = 0x10;

// The layers that some visible light leaves out, and the stencil bit (0 to 3) each of the
// first four of them is given; later ones get none (-1) and are lit regardless.
struct LayerStencilTable
{
    std::uint32_t excludedLayers = 0;
    std::int32_t bitOfLayer[32];
    std::int32_t count = 0;
};

// The layers that at least one visible light with a non-empty culling mask leaves out.
std::uint32_t ExcludedLightLayers(const ActiveLights& lights);
void BuildLayerStencilTable(LayerStencilTable& table, std::uint32_t excludedLayers);
// The reference a G-buffer draw writes for an object.
std::uint8_t GBufferStencilReference(bool dynamic, bool withinShadowDistance, std::int32_t layer,
                                     const LayerStencilTable& table);
// The stencil bits of the layers a light's culling mask leaves out.
std::uint8_t ExcludedLayerStencilBits(std::uint32_t cullingMask, const LayerStencilTable& table);

// The passes of a light by its lightmap mode: real-time lights light every deferred pixel,
// mixed lights only dynamic objects, baked lights draw twice.
struct DeferredLightPassPlan
{
    int passCount = 1;
    std::uint8_t references[2] = {kStencilDeferredObject, 0};
    std::uint8_t readMask = kStencilDeferredObject;
};
DeferredLightPassPlan PlanDeferredLightPasses(std::int32_t lightmapMode);

// The stencil state of the volume marking pass (reference: excluded bits | 0xC0).
GfxStencilState LightVolumeMarkingStencil(bool excludesLayers);
// The stencil state of a light pass; after a marking pass it also clears the marking bit.
GfxStencilState LightPassStencil(std::uint8_t baseMask, std::uint8_t excludedBits, bool afterMarking);
std::uint8_t LightPassStencilReference(std::uint8_t baseReference, bool afterMarking);

// "velta_WorldToLight" of a point, directional or spot light (cookie space); identity for others.
Matrix4x4f DeferredWorldToLight(const SharedLightData& light);
// Directional lights, and volumes that hold the camera and cross the far plane, are quads.
bool DrawsLightAsQuad(std::int32_t lightType, bool nearFlag, bool farFlag);
// Whether the volume's marking pass runs: real-time spot and point volumes away from both planes.
bool UsesLightVolumeMarking(std::int32_t lightType, std::int32_t lightmapMode, bool nearFlag,
                            bool farFlag);
// The built-in mesh of a light volume; null for quads.
const char* LightVolumeMeshName(std::int32_t lightType, float screenRectHeight);
// The world matrix the volume mesh is drawn with.
Matrix4x4f LightVolumeMatrix(const SharedLightData& light);

// Culling and depth test of a light's passes: a volume holding the camera (near flag) but not
// crossing the far plane draws its far side and lights the pixels in front of it.
struct LightPassRaster
{
    std::int32_t cullMode = kCullBack;
    std::int32_t depthFunc = kFuncLEqual;
};
LightPassRaster LightPassRasterFor(std::int32_t lightType, bool nearFlag, bool farFlag);

// The fade built-ins of pass `pass` from the shadow fade vector.
void DeferredLightFade(const Vector4f& fade, std::int32_t lightmapMode, int pass, float shadowStrength,
                       Vector4f& lightmapFade, Vector4f& lightShadowData);
// "_SrcBlend" and "_DstBlend": additive into an HDR target, multiplied into the encoded one.
void DeferredLightBlend(bool hdr, float& sourceBlend, float& destinationBlend);
// The light keyword of the type: "SPOT", "DIRECTIONAL"/"DIRECTIONAL_COOKIE",
// "POINT"/"POINT_COOKIE"; null for others.
const char* DeferredLightKeyword(std::int32_t lightType, bool hasCookie);
// "_LightPos" (position, 1 / range squared) and "_LightDir" (direction, 0).
Vector4f DeferredLightPosition(const SharedLightData& light);
Vector4f DeferredLightDirection(const SharedLightData& light);

// One light of the deferred light pass and where its shadow map comes from.
struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    ShadowMapJobHeader* jobHeader = nullptr;
    const ShadowMapRecord* cached = nullptr;
};

// The additional lights in order, then the main light's entry (empty without a main light).
struct DeferredLightList
{
    std::vector<DeferredLightEntry> additional;
    DeferredLightEntry main;
};

// A shadowed light without a cached map gets a job when the quality level has shadows.
void BuildDeferredLightList(DeferredLightList& list, const ActiveLights& lights,
                            ShadowMapsByLight& cache, ShadowJobSource& jobs,
                            const MinMaxAABB& receiverBounds, std::int32_t qualityShadows);
void ReleaseDeferredLightList(DeferredLightList& list);
