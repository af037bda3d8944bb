#pragma once

#include <cstdint>

class Material;
class RenderTexture;
struct ActiveLight;
struct PassContext;
struct ShadowCullData;
struct ShadowMapRecord;

// Turns a directional light's bound shadow map into a screen-space shadow texture for the
// camera that renders.
class ScreenSpaceShadowCollector
{
public:
    virtual ~ScreenSpaceShadowCollector() = default;
    // A pooled texture of the light's shadowing per screen pixel; null when none could be made.
    virtual RenderTexture* Collect(const ShadowMapRecord& map, const ActiveLight& light, PassContext& context) = 0;
};

// Collects with pass 0 of a material drawn over a quad of the whole target (positions 0 to 1
// under unit orthographic matrices), the map's cascade values set first.
class MaterialShadowCollector final : public ScreenSpaceShadowCollector
{
public:
    MaterialShadowCollector(Material& material, const ShadowCullData& cullData, int width, int height)
        : m_Material(material), m_CullData(cullData), m_Width(width), m_Height(height)
    {
    }

    RenderTexture* Collect(const ShadowMapRecord& map, const ActiveLight& light, PassContext& context) override;

private:
    Material& m_Material;
    const ShadowCullData& m_CullData;
    int m_Width;
    int m_Height;
};
