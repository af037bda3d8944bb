#pragma once

#include <memory>
#include <vector>

class ForwardAdditionalLights;
class RenderLoopContext;
class SceneCullingOutput;
struct ActiveLight;
struct PassContext;
struct QualitySetting;
struct RenderQueueEntry;

// The shadows of the forward loop's lights: the main directional light's and those of the
// objects' additional per-pixel lights that cast shadows (spot lights; point lights have no
// map yet). Made before the opaque passes, the frame's nodes drawing their shadow caster
// passes into the maps, then bound for the passes that receive each light. Without a
// shadowing light, a quality level with shadows and a shadow distance, nothing is rendered
// and nothing is bound.
class ForwardMainLightShadows
{
public:
    ForwardMainLightShadows(RenderLoopContext& context,
                            const std::vector<RenderQueueEntry>& receivers,
                            const SceneCullingOutput& culling, const QualitySetting* quality,
                            const ForwardAdditionalLights* additional);
    ~ForwardMainLightShadows();

    // Binds the map for a forward base pass; clears the shadow keywords for the other passes.
    void BindForPass(int lightMode, PassContext& context) const;
    // Binds the map of an additional light for its forward add draw; clears the shadow
    // keywords when the light has none.
    void BindForAddLight(const ActiveLight& light, PassContext& context) const;
    bool Rendered() const { return m_State != nullptr; }

private:
    struct State;
    std::unique_ptr<State> m_State;
};
