#include "Runtime/Scripting/InternalCalls/SkinnedMeshRendererInternalCalls.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <vector>

namespace
{
SkinnedMeshRenderer& UnwrapSkinnedMeshRenderer(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<SkinnedMeshRenderer>())
        ThrowNullReferenceException();
    return *static_cast<SkinnedMeshRenderer*>(native);
}

const ScriptingClass* TransformClass()
{
    const ScriptingClass* transform = LookUpEngineClass("VeltaEngine", "Transform", ScriptingEntryKind::Pending);
    return transform != nullptr ? transform : GetCoreScriptingClasses().object;
}
} // namespace

ScriptingObjectPtr SkinnedMeshRenderer_get_bones(ScriptingObject* self)
{
    const dynamic_array<PPtr<Transform>>& bones = UnwrapSkinnedMeshRenderer(self).GetBones();
    std::vector<ScriptingObject*> wrappers;
    wrappers.reserve(bones.size());
    for (const PPtr<Transform>& bone : bones)
        wrappers.push_back(GetOrCreateManagedWrapper(bone.Get()));
    return ScriptingArrayFromObjects(wrappers.data(), std::int32_t(wrappers.size()), TransformClass());
}

void SkinnedMeshRenderer_set_bones(ScriptingObject* self, ScriptingObject* bones)
{
    SkinnedMeshRenderer& renderer = UnwrapSkinnedMeshRenderer(self);
    const std::int32_t count = bones != nullptr ? ScriptingArrayLength(bones) : 0;
    std::vector<std::int32_t> ids;
    ids.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        Object* native = ManagedObjectNativePointer(ScriptingArrayGetReference(bones, i));
        ids.push_back(native != nullptr ? native->GetInstanceID() : 0);
    }
    renderer.SetBones(ids.data(), ids.size());
}

ScriptingObjectPtr SkinnedMeshRenderer_get_sharedMesh(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSkinnedMeshRenderer(self).GetMesh());
}

void SkinnedMeshRenderer_set_sharedMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    SkinnedMeshRenderer& renderer = UnwrapSkinnedMeshRenderer(self);
    Object* native = mesh != nullptr ? ManagedObjectNativePointer(mesh) : nullptr;
    renderer.SetMesh(native != nullptr && native->Is<Mesh>() ? static_cast<Mesh*>(native) : nullptr);
}

void SkinnedMeshRenderer_set_updateWhenOffscreen(ScriptingObject* self, bool update)
{
    UnwrapSkinnedMeshRenderer(self).SetUpdateWhenOffscreen(update);
}

void RegisterSkinnedMeshRendererInternalCalls()
{
    static const InternalCallEntry kSkinnedMeshRendererInternalCalls[] = {
        VELTA_INTERNAL_CALL("SkinnedMeshRenderer", "get_bones", SkinnedMeshRenderer_get_bones),
        VELTA_INTERNAL_CALL("SkinnedMeshRenderer", "set_bones", SkinnedMeshRenderer_set_bones),
        VELTA_INTERNAL_CALL("SkinnedMeshRenderer", "get_sharedMesh", SkinnedMeshRenderer_get_sharedMesh),
        VELTA_INTERNAL_CALL("SkinnedMeshRenderer", "set_sharedMesh", SkinnedMeshRenderer_set_sharedMesh),
        VELTA_INTERNAL_CALL("SkinnedMeshRenderer", "set_updateWhenOffscreen",
                            SkinnedMeshRenderer_set_updateWhenOffscreen),
    };
    ScriptingAddInternalCalls(kSkinnedMeshRendererInternalCalls);
}
