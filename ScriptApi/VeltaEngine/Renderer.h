#pragma once

#include "ScriptApi/VeltaEngine/Component.h"

#include <cstdint>

namespace VeltaEngine
{
class Material;

enum class ShadowCastingMode : std::int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};

// The script-side handle of an engine renderer: its materials (`material` and `materials` give
// the renderer its own copies on first read, the shared forms the assets as assigned), sorting,
// shadows and visibility.
class Renderer : public Component
{
    QUENIX_CLASS(Renderer, Component);

public:
    Renderer() = default;

    bool get_enabled();
    void set_enabled(bool value);
    ShadowCastingMode get_shadowCastingMode();
    void set_shadowCastingMode(ShadowCastingMode value);
    bool get_receiveShadows();
    void set_receiveShadows(bool value);
    bool get_isVisible();

    Quenix::Ref<Material> get_material();
    Quenix::Ref<Material> get_sharedMaterial();
    Quenix::Array<Quenix::Ref<Material>> get_materials();
    void set_materials(const Quenix::Array<Quenix::Ref<Material>>& value);
    Quenix::Array<Quenix::Ref<Material>> get_sharedMaterials();
    void set_sharedMaterials(const Quenix::Array<Quenix::Ref<Material>>& value);

    Quenix::String get_sortingLayerName();
    void set_sortingLayerName(const Quenix::String& value);
    std::int32_t get_sortingLayerID();
    void set_sortingLayerID(std::int32_t value);
    std::int32_t get_sortingOrder();
    void set_sortingOrder(std::int32_t value);
};
} // namespace VeltaEngine
