#pragma once

#include "Runtime/Camera/Culling/ObjectLightLists.h"

#include <cstdint>
#include <vector>

class RenderNodeQueue;
struct ActiveLight;
struct ActiveLights;
struct PassContext;

// The per-pixel lights of each object beyond the main light: its forward add passes draw once
// per light. From the object's light list, most important first: lights forced to per-pixel
// always, automatic ones up to the quality level's pixel light count; lights forced to
// per-vertex, baked-only lights and the main light are left out.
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
    void LightsOf(std::uint32_t node, std::vector<const ActiveLight*>& out) const;

private:
    // Appends the node's lights to out (when given); true when it has any.
    bool Collect(std::uint32_t node, std::vector<const ActiveLight*>* out) const;

    const ActiveLights& m_Lights;
    ObjectLightLists m_Built;
    const ObjectLightLists* m_Lists;
    int m_PixelLightCount;
};

// Sets one light up for a forward add pass: its position ("_WorldSpaceLightPos0"; w 0 for a
// directional light, which gives its direction instead), colour ("_LightColor0"), world to
// light matrix ("velta_WorldToLight") and its type's keyword.
void SetupForwardAddLight(const ActiveLight& light, PassContext& context);
// Clears what SetupForwardAddLight set in the pass context (the type keywords and shadow
// keywords), so that later passes select their plain variants.
void ClearForwardAddLight(PassContext& context);
