#pragma once

#include <cstdint>

class RenderTexture;
class ShadowMapJobHeader;
struct ShadowCasterEntry;

// The render loop's side of drawing casters: each caster is drawn with the shadow caster pass
// of its materials, with the device's view and projection already set for the cascade.
class ShadowCasterDrawer
{
public:
    virtual ~ShadowCasterDrawer() = default;
    virtual void DrawShadowCaster(const ShadowMapJobHeader& header, const ShadowCasterEntry& caster,
                                  int cascade) = 0;
};

// Renders the light's casters into a temporary shadow map, each valid cascade into its tile;
// the caller hands the texture back to the temporary pool. Null when no texture can be made,
// reported once: the light then stays without shadows.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShadowCasterDrawer& drawer,
                               std::uint32_t bindFlags = 0);
// Back to the pool; nothing for null.
void ReleaseShadowMap(RenderTexture* shadowMap);
