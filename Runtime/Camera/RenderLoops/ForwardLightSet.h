#pragma once

#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

#include <cstdint>
#include <vector>

class ForwardAdditionalLights;
struct ActiveLight;
struct PassContext;
struct Vector3f;

// The lights one object's forward passes shade with: its own main light, its per-pixel lights
// (drawn by its add passes), up to four point or spot lights evaluated per vertex, and the
// scene's ambient light with the remaining lights folded into spherical harmonics as
// directional lights from the object.
struct ForwardLightSet
{
    static constexpr int kMaxVertexLights = 4;
    static constexpr int kMaxVertexLitLights = 8;

    const ActiveLight* mainLight = nullptr;
    std::vector<const ActiveLight*> pixelLights;
    const ActiveLight* vertexLights[kMaxVertexLights] = {};
    int vertexLightCount = 0;
    // The share of its colour the automatic pixel light that filled the pixel light count keeps
    // in its add pass; the rest reaches the base pass as the first vertex light (its colour
    // scaled by firstVertexFade), or through the harmonics for a directional light.
    float pixelFade = 1.0f;
    float firstVertexFade = 1.0f;
    SphericalHarmonicsL2 sh;
    // A vertex-lit pass's lights instead: the object's most important ones, all per vertex.
    std::vector<const ActiveLight*> vertexLitLights;
};

// The set of a node whose bounds are centred at `centre`; ambient: the scene's ambient light
// (null for none).
void BuildForwardLightSet(const ForwardAdditionalLights& lights, std::uint32_t node,
                          const Vector3f& centre, const SphericalHarmonicsL2* ambient,
                          ForwardLightSet& out);
// The set of a node drawn by vertex-lit passes.
void BuildVertexLitLightSet(const ForwardAdditionalLights& lights, std::uint32_t node,
                            ForwardLightSet& out);
// Two objects may share one draw's light state only when their sets are equal.
bool ForwardLightSetsEqual(const ForwardLightSet& a, const ForwardLightSet& b);

// The vertex lights ("velta_4LightPosX0", "velta_4LightPosY0", "velta_4LightPosZ0",
// "velta_4LightAtten0", "velta_LightColor0".."velta_LightColor3", keyword "VERTEXLIGHT_ON" when
// there are any) and harmonics ("velta_SHAr".."velta_SHC") of a loop's draws, uploaded only
// when they change.
class ForwardBaseLightState
{
public:
    // A forward base draw's lights.
    void Set(const ForwardLightSet& set, PassContext& context);
    // No vertex lights and zero harmonics, for the passes that are not forward base.
    void Clear(PassContext& context);

private:
    const ForwardLightSet* m_Uploaded = nullptr;
    bool m_Cleared = false;
};
