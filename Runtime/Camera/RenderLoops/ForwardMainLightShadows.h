#pragma once

#include <memory>
#include <vector>

class ForwardAdditionalLights;
class RenderLoopContext;
class SceneCullingOutput;
struct ActiveLight;
struct PassContext;
struct QualitySetting;
struct QueuedRenderNode;
struct RenderQueueEntry;

// The shadows of the forward loop's lights: the main directional light's and those of the
// objects' additional per-pixel lights that cast shadows (a spot light's single map, a point
// light's cube of distances). Made before the opaque passes, the frame's nodes drawing their
// shadow caster passes into the maps, then bound for the passes of the objects that receive
// shadows (renderer setting bit 8). Without a
// shadowing light, a quality level with shadows and a shadow distance, nothing is rendered
// and nothing is bound.
// Whether the node's renderer takes shadows from the maps (renderer setting bit 8).
bool ReceivesShadows(const QueuedRenderNode& node);

class ForwardMainLightShadows
{
public:
    ForwardMainLightShadows(RenderLoopContext& context,
                            const std::vector<RenderQueueEntry>& receivers,
                            const SceneCullingOutput& culling, const QualitySetting* quality,
                            const ForwardAdditionalLights* additional);
    ~ForwardMainLightShadows();

    // Binds the map for a forward base pass of an object that receives shadows; clears the
    // shadow keywords for other objects and passes.
    void BindForPass(int lightMode, bool receives, PassContext& context) const;
    // Binds the map of an additional light for its forward add draw of an object that receives
    // shadows; clears the shadow keywords when the light has none or the object receives none.
    void BindForAddLight(const ActiveLight& light, bool receives, PassContext& context) const;
    bool Rendered() const { return m_State != nullptr; }

private:
    struct State;
    std::unique_ptr<State> m_State;
};
