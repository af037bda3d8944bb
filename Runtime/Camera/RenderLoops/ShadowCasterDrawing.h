#pragma once

#include "Runtime/Shadows/ShadowMapRender.h"
#include "Runtime/Shadows/ShadowCullData.h"

#include <vector>

class Camera;
class RenderNodeQueue;
struct PassContext;
struct ShadowCasterCandidate;

// One candidate per node of the queue, in node order: its bounds, layer and whether its
// renderer casts shadows.
void GatherShadowCasterCandidates(const RenderNodeQueue& nodes, std::vector<ShadowCasterCandidate>& candidates);

// The camera values the shadow code reads.
ShadowCameraData ShadowCameraDataOf(const Camera& camera);

// Draws a caster (a node of the queue) with the shadow caster pass of each of its materials;
// materials without one draw nothing.
class RenderNodeShadowCasterDrawer final : public ShadowCasterDrawer
{
public:
    RenderNodeShadowCasterDrawer(const RenderNodeQueue& nodes, PassContext& context) : m_Nodes(nodes), m_Context(context) {}
    void DrawShadowCaster(const ShadowMapJobHeader& header, const ShadowCasterEntry& caster, int cascade) override;
    int DrawCount() const { return m_DrawCount; }

private:
    const RenderNodeQueue& m_Nodes;
    PassContext& m_Context;
    int m_DrawCount = 0;
};
