#pragma once

#include "Runtime/Camera/Culling/ObjectLightLists.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;
class RenderNodeQueue;
class SharedLightData;
struct ActiveLight;
struct ActiveLights;
struct PassContext;

// The per-pixel lights of each object beyond the main light: its forward add passes draw once
// per light. From the object's light list, most important first: lights forced to per-pixel
// always, automatic ones while the object has fewer per-pixel lights than the quality level's
// pixel light count; lights forced to per-vertex, baked-only lights and the main light are
// left out. The automatic light that fills the count fades out as the next light of the list
// comes close to it in importance, so that objects do not pop when their lights swap.
class ForwardAdditionalLights
{
public:
    // lists: the render's light lists of the nodes; null builds them here.
    ForwardAdditionalLights(const RenderNodeQueue& nodes, const ActiveLights& lights,
                            const ObjectLightLists* lists, int pixelLightCount);

    // The node's other lights, most important first: those its add passes do not draw (forced
    // to per-vertex, or automatic ones past the pixel light count), baked-only lights and the
    // main light left out.
    void VertexLightsOf(std::uint32_t node, std::vector<const ActiveLight*>& out) const;
    bool Any(std::uint32_t node) const;
    // The node's main light: the render's main light when it lights the node's layer and has
    // no cookie, else the node's most important directional light without a cookie that is not
    // forced to per-vertex; null when there is none. Its add passes and vertex lights leave it
    // out.
    const ActiveLight* MainLightOf(std::uint32_t node) const;
    // The node's first lights of its list, at most max of them (a vertex-lit pass's lights).
    void ListedLightsOf(std::uint32_t node, int max, std::vector<const ActiveLight*>& out) const;
    // The node's lights; fades (when given) gets each light's share of its colour: 1, or for
    // the automatic light that filled the count (I[e] - I[e+1]) / (I[e-1] - I[e+1] + 0.001),
    // clamped to 0..1, I being the importances of the list, when it has lights on both sides
    // and those differ by less than 1000.
    void LightsOf(std::uint32_t node, std::vector<const ActiveLight*>& out,
                  std::vector<float>* fades = nullptr) const;

private:
    // Appends the node's lights to out (when given) with their fades; true when it has any.
    bool Collect(std::uint32_t node, std::vector<const ActiveLight*>* out,
                 std::vector<float>* fades) const;

    // Whether the light at index of the render's lights stays out of the node's other lights.
    bool IsLeftOut(std::int32_t index, const ActiveLight* main) const;

    const RenderNodeQueue& m_Nodes;
    const ActiveLights& m_Lights;
    ObjectLightLists m_Built;
    const ObjectLightLists* m_Lists;
    int m_PixelLightCount;
};

// Sets one light up for a forward add pass: its position ("_WorldSpaceLightPos0"; w 0 for a
// directional light, which gives its direction instead), colour times fade ("_LightColor0"),
// world to light matrix ("velta_WorldToLight"), its light texture ("_LightTexture0": the
// cookie; without one the attenuation texture for a point light, the render settings' spot
// cookie for a spot light, none for a directional light) and its type's keyword.
void SetupForwardAddLight(const ActiveLight& light, PassContext& context, float fade = 1.0f);
// The world to light matrix of a forward add pass: light space scaled by the range for a point
// light, and projected through the cone for a spot light; a directional light's only with a
// cookie, tiled by the cookie size (false without one: the matrix is not used).
bool ForwardWorldToLight(const SharedLightData& light, Matrix4x4f& out);
// Clears what SetupForwardAddLight set in the pass context (the type keywords and shadow
// keywords), so that later passes select their plain variants.
void ClearForwardAddLight(PassContext& context);
