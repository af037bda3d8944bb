#include "Runtime/Scripting/InternalCalls/RendererInternalCalls.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/LightingInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/SkinnedMeshRendererInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/Material.h"

#include <vector>

// The Renderer family: renderers' switches, materials and sorting, and the mesh filter's mesh.
namespace
{
template <class T>
T& UnwrapSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<T>())
        ThrowNullReferenceException();
    return *static_cast<T*>(native);
}

const ScriptingClass* MaterialClass()
{
    const ScriptingClass* material =
        LookUpEngineClass("VeltaEngine", "Material", ScriptingEntryKind::Pending);
    return material != nullptr ? material : GetCoreScriptingClasses().object;
}

ScriptingObjectPtr MaterialArray(Renderer& renderer, bool instantiate)
{
    std::vector<ScriptingObject*> wrappers;
    for (int i = 0; i < renderer.MaterialCount(); ++i)
        wrappers.push_back(GetOrCreateManagedWrapper(
            instantiate ? renderer.GetMaterialAt(i, false) : renderer.GetSharedMaterialAt(i)));
    return ScriptingArrayFromObjects(wrappers.data(), std::int32_t(wrappers.size()),
                                     MaterialClass());
}

void SetMaterials(Renderer& renderer, ScriptingObject* materials)
{
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    const std::int32_t count = ScriptingArrayLength(materials);
    renderer.SetMaterialCount(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        Object* native = ManagedObjectNativePointer(ScriptingArrayGetReference(materials, i));
        renderer.SetMaterialSlot(native != nullptr ? native->GetInstanceID() : 0, i);
    }
}

std::int32_t MeshIdOf(ScriptingObject* mesh)
{
    Object* native = mesh != nullptr ? ManagedObjectNativePointer(mesh) : nullptr;
    return native != nullptr && native->Is<Mesh>() ? native->GetInstanceID() : 0;
}
} // namespace

bool Renderer_get_enabled(ScriptingObject* self)
{
    return UnwrapSelf<Renderer>(self).GetEnabled();
}
void Renderer_set_enabled(ScriptingObject* self, bool enabled)
{
    UnwrapSelf<Renderer>(self).SetEnabled(enabled);
}
std::int32_t Renderer_get_shadowCastingMode(ScriptingObject* self)
{
    return UnwrapSelf<Renderer>(self).GetCastShadows();
}
void Renderer_set_shadowCastingMode(ScriptingObject* self, std::int32_t mode)
{
    UnwrapSelf<Renderer>(self).SetShadowCastingMode(mode);
}
bool Renderer_get_receiveShadows(ScriptingObject* self)
{
    return UnwrapSelf<Renderer>(self).GetReceiveShadows();
}
void Renderer_set_receiveShadows(ScriptingObject* self, bool receive)
{
    UnwrapSelf<Renderer>(self).SetReceiveShadows(receive);
}
ScriptingObjectPtr Renderer_get_material(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<Renderer>(self).GetMaterialAt(0, false));
}
ScriptingObjectPtr Renderer_get_sharedMaterial(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<Renderer>(self).GetSharedMaterialAt(0));
}
ScriptingObjectPtr Renderer_get_materials(ScriptingObject* self)
{
    return MaterialArray(UnwrapSelf<Renderer>(self), true);
}
ScriptingObjectPtr Renderer_get_sharedMaterials(ScriptingObject* self)
{
    return MaterialArray(UnwrapSelf<Renderer>(self), false);
}
void Renderer_set_materials(ScriptingObject* self, ScriptingObject* materials)
{
    SetMaterials(UnwrapSelf<Renderer>(self), materials);
}
void Renderer_set_sharedMaterials(ScriptingObject* self, ScriptingObject* materials)
{
    SetMaterials(UnwrapSelf<Renderer>(self), materials);
}
bool Renderer_get_isVisible(ScriptingObject* self)
{
    return UnwrapSelf<Renderer>(self).IsVisibleInScene();
}
ScriptingObjectPtr Renderer_get_sortingLayerName(ScriptingObject* self)
{
    return ScriptingStringNew(UnwrapSelf<Renderer>(self).GetSortingLayerName());
}
void Renderer_set_sortingLayerName(ScriptingObject* self, ScriptingObject* name)
{
    Renderer& renderer = UnwrapSelf<Renderer>(self);
    renderer.SetSortingLayerName(ScriptingStringTobasic_string(name).c_str());
}
std::int32_t Renderer_get_sortingLayerID(ScriptingObject* self)
{
    return UnwrapSelf<Renderer>(self).GetSortingLayerID();
}
void Renderer_set_sortingLayerID(ScriptingObject* self, std::int32_t id)
{
    UnwrapSelf<Renderer>(self).SetSortingLayerID(id);
}
std::int32_t Renderer_get_sortingOrder(ScriptingObject* self)
{
    return UnwrapSelf<Renderer>(self).GetSortingOrder();
}
void Renderer_set_sortingOrder(ScriptingObject* self, std::int32_t order)
{
    UnwrapSelf<Renderer>(self).SetSortingOrder(order);
}

ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<MeshFilter>(self).GetInstantiatedMesh());
}
void MeshFilter_set_mesh(ScriptingObject* self, ScriptingObject* mesh)
{
    UnwrapSelf<MeshFilter>(self).SetSharedMesh(MeshIdOf(mesh));
}
ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<MeshFilter>(self).GetSharedMesh());
}
void MeshFilter_set_sharedMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    UnwrapSelf<MeshFilter>(self).SetSharedMesh(MeshIdOf(mesh));
}

void RegisterRendererInternalCalls()
{
    static const InternalCallEntry kRendererInternalCalls[] = {
        VELTA_INTERNAL_CALL("Renderer", "get_enabled", Renderer_get_enabled),
        VELTA_INTERNAL_CALL("Renderer", "set_enabled", Renderer_set_enabled),
        VELTA_INTERNAL_CALL("Renderer", "get_shadowCastingMode", Renderer_get_shadowCastingMode),
        VELTA_INTERNAL_CALL("Renderer", "set_shadowCastingMode", Renderer_set_shadowCastingMode),
        VELTA_INTERNAL_CALL("Renderer", "get_receiveShadows", Renderer_get_receiveShadows),
        VELTA_INTERNAL_CALL("Renderer", "set_receiveShadows", Renderer_set_receiveShadows),
        VELTA_INTERNAL_CALL("Renderer", "get_material", Renderer_get_material),
        VELTA_INTERNAL_CALL("Renderer", "get_sharedMaterial", Renderer_get_sharedMaterial),
        VELTA_INTERNAL_CALL("Renderer", "get_materials", Renderer_get_materials),
        VELTA_INTERNAL_CALL("Renderer", "set_materials", Renderer_set_materials),
        VELTA_INTERNAL_CALL("Renderer", "get_sharedMaterials", Renderer_get_sharedMaterials),
        VELTA_INTERNAL_CALL("Renderer", "set_sharedMaterials", Renderer_set_sharedMaterials),
        VELTA_INTERNAL_CALL("Renderer", "get_isVisible", Renderer_get_isVisible),
        VELTA_INTERNAL_CALL("Renderer", "get_sortingLayerName", Renderer_get_sortingLayerName),
        VELTA_INTERNAL_CALL("Renderer", "set_sortingLayerName", Renderer_set_sortingLayerName),
        VELTA_INTERNAL_CALL("Renderer", "get_sortingLayerID", Renderer_get_sortingLayerID),
        VELTA_INTERNAL_CALL("Renderer", "set_sortingLayerID", Renderer_set_sortingLayerID),
        VELTA_INTERNAL_CALL("Renderer", "get_sortingOrder", Renderer_get_sortingOrder),
        VELTA_INTERNAL_CALL("Renderer", "set_sortingOrder", Renderer_set_sortingOrder),
        VELTA_INTERNAL_CALL("MeshFilter", "get_mesh", MeshFilter_get_mesh),
        VELTA_INTERNAL_CALL("MeshFilter", "set_mesh", MeshFilter_set_mesh),
        VELTA_INTERNAL_CALL("MeshFilter", "get_sharedMesh", MeshFilter_get_sharedMesh),
        VELTA_INTERNAL_CALL("MeshFilter", "set_sharedMesh", MeshFilter_set_sharedMesh),
    };
    ScriptingAddInternalCalls(kRendererInternalCalls);
    RegisterLightInternalCalls();
    RegisterSkinnedMeshRendererInternalCalls();
}
