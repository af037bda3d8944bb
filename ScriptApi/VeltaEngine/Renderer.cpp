#include "ScriptApi/VeltaEngine/Renderer.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Material.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;
using MaterialArray = Quenix::Array<Ref<Material>>;

Ref<Material> AsMaterial(const ObjectResult& result)
{
    return Ref<Material>(static_cast<Material*>(result.Get()));
}

MaterialArray AsMaterials(ObjectResult result)
{
    return MaterialArray(CheckedArrayCast(static_cast<ObjectResult&&>(result), Material::StaticClass()));
}
} // namespace

bool Renderer::get_enabled()
{
    return InternalCall<"VeltaEngine.Renderer::get_enabled()", bool(Self)>::Invoke(this);
}

void Renderer::set_enabled(bool value)
{
    InternalCall<"VeltaEngine.Renderer::set_enabled(System.Boolean)", void(Self, bool)>::Invoke(this, value);
}

ShadowCastingMode Renderer::get_shadowCastingMode()
{
    return static_cast<ShadowCastingMode>(
        InternalCall<"VeltaEngine.Renderer::get_shadowCastingMode()", std::int32_t(Self)>::Invoke(this));
}

void Renderer::set_shadowCastingMode(ShadowCastingMode value)
{
    InternalCall<"VeltaEngine.Renderer::set_shadowCastingMode(VeltaEngine.Rendering.ShadowCastingMode)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

bool Renderer::get_receiveShadows()
{
    return InternalCall<"VeltaEngine.Renderer::get_receiveShadows()", bool(Self)>::Invoke(this);
}

void Renderer::set_receiveShadows(bool value)
{
    InternalCall<"VeltaEngine.Renderer::set_receiveShadows(System.Boolean)", void(Self, bool)>::Invoke(
        this, value);
}

bool Renderer::get_isVisible()
{
    return InternalCall<"VeltaEngine.Renderer::get_isVisible()", bool(Self)>::Invoke(this);
}

Ref<Material> Renderer::get_material()
{
    return AsMaterial(InternalCall<"VeltaEngine.Renderer::get_material()", ObjectResult(Self)>::Invoke(this));
}

Ref<Material> Renderer::get_sharedMaterial()
{
    return AsMaterial(
        InternalCall<"VeltaEngine.Renderer::get_sharedMaterial()", ObjectResult(Self)>::Invoke(this));
}

Quenix::Array<Ref<Material>> Renderer::get_materials()
{
    return AsMaterials(
        InternalCall<"VeltaEngine.Renderer::get_materials()", ObjectResult(Self)>::Invoke(this));
}

void Renderer::set_materials(const Quenix::Array<Ref<Material>>& value)
{
    InternalCall<"VeltaEngine.Renderer::set_materials(VeltaEngine.Material[])", void(Self, Self)>::Invoke(
        this, value.Get());
}

Quenix::Array<Ref<Material>> Renderer::get_sharedMaterials()
{
    return AsMaterials(
        InternalCall<"VeltaEngine.Renderer::get_sharedMaterials()", ObjectResult(Self)>::Invoke(this));
}

void Renderer::set_sharedMaterials(const Quenix::Array<Ref<Material>>& value)
{
    InternalCall<"VeltaEngine.Renderer::set_sharedMaterials(VeltaEngine.Material[])",
                 void(Self, Self)>::Invoke(this, value.Get());
}

Quenix::String Renderer::get_sortingLayerName()
{
    ObjectResult name =
        InternalCall<"VeltaEngine.Renderer::get_sortingLayerName()", ObjectResult(Self)>::Invoke(this);
    return Quenix::String(static_cast<Quenix::StringObject*>(name.Get()));
}

void Renderer::set_sortingLayerName(const Quenix::String& value)
{
    InternalCall<"VeltaEngine.Renderer::set_sortingLayerName(System.String)", void(Self, Self)>::Invoke(
        this, value.Get());
}

std::int32_t Renderer::get_sortingLayerID()
{
    return InternalCall<"VeltaEngine.Renderer::get_sortingLayerID()", std::int32_t(Self)>::Invoke(this);
}

void Renderer::set_sortingLayerID(std::int32_t value)
{
    InternalCall<"VeltaEngine.Renderer::set_sortingLayerID(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, value);
}

std::int32_t Renderer::get_sortingOrder()
{
    return InternalCall<"VeltaEngine.Renderer::get_sortingOrder()", std::int32_t(Self)>::Invoke(this);
}

void Renderer::set_sortingOrder(std::int32_t value)
{
    InternalCall<"VeltaEngine.Renderer::set_sortingOrder(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, value);
}

const Quenix::ClassInfo& Renderer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Renderer>("VeltaEngine", "Renderer");
    return info;
}
} // namespace VeltaEngine
