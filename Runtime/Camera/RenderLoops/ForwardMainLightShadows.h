#pragma once

#include <memory>
#include <vector>

class RenderLoopContext;
class SceneCullingOutput;
struct PassContext;
struct QualitySetting;
struct RenderQueueEntry;

// The main directional light's shadows in the forward loop: made before the opaque passes, the
// frame's nodes drawing their shadow caster passes into the map, then bound for the passes
// that receive the light. Without a shadowing main light, a quality level with shadows and a
// shadow distance, nothing is rendered and nothing is bound.
class ForwardMainLightShadows
{
public:
    ForwardMainLightShadows(RenderLoopContext& context,
                            const std::vector<RenderQueueEntry>& receivers,
                            const SceneCullingOutput& culling, const QualitySetting* quality);
    ~ForwardMainLightShadows();

    // Binds the map for a forward base pass; clears the shadow keywords for the other passes.
    void BindForPass(int lightMode, PassContext& context) const;
    bool Rendered() const { return m_State != nullptr; }

private:
    struct State;
    std::unique_ptr<State> m_State;
};
