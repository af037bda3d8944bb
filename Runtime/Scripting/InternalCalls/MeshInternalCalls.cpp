#include "Runtime/Scripting/InternalCalls/MeshInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

// The Mesh family. The calls that move script arrays in and out of channels and index lists
// come with the script array marshalling of the canvas and widget code that uses them.
namespace
{
void CantAccess(const Mesh& mesh, const char* what)
{
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; "
                             "Read/Write must be enabled in import settings)",
                             what, mesh.GetName()));
}
} // namespace

Mesh& UnwrapMeshSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Mesh>())
        ThrowNullReferenceException();
    return *static_cast<Mesh*>(native);
}

void Mesh_Clear(ScriptingObject* self, bool keepVertexLayout)
{
    UnwrapMeshSelf(self).Clear(keepVertexLayout);
}

bool Mesh_get_canAccess(ScriptingObject* self)
{
    return UnwrapMeshSelf(self).IsReadable();
}

void Mesh_PrintErrorCantAccessMesh(ScriptingObject* self, std::int32_t channel)
{
    const Mesh& mesh = UnwrapMeshSelf(self);
    CantAccess(mesh, channel >= 0 && channel < kVertexChannelCount
                         ? kVertexChannelScriptNames[channel]
                         : "vertices");
}

void Mesh_PrintErrorCantAccessMeshForIndices(ScriptingObject* self)
{
    CantAccess(UnwrapMeshSelf(self), "triangles/indices");
}

void Mesh_PrintErrorBadSubmeshIndexTriangles(ScriptingObject* self)
{
    UnwrapMeshSelf(self);
    ErrorString("Failed getting triangles. Submesh index is out of bounds.");
}

void Mesh_PrintErrorBadSubmeshIndexIndices(ScriptingObject* self)
{
    UnwrapMeshSelf(self);
    ErrorString("Failed getting indices. Submesh index is out of bounds.");
}

bool Mesh_HasChannel(ScriptingObject* self, std::int32_t channel)
{
    const Mesh& mesh = UnwrapMeshSelf(self);
    return channel >= 0 && channel < kVertexChannelCount &&
           mesh.GetVertexData().GetChannel(channel).dimension != 0;
}

void Mesh_RecalculateBounds(ScriptingObject* self)
{
    Mesh& mesh = UnwrapMeshSelf(self);
    if (mesh.IsReadable())
        mesh.RecalculateBounds();
    else
        ErrorString(FormatString("Not allowed to call RecalculateBounds() on mesh '%s'",
                                 mesh.GetName()));
}

std::int32_t Mesh_get_vertexCount(ScriptingObject* self)
{
    return std::int32_t(UnwrapMeshSelf(self).GetVertexCount());
}

std::int32_t Mesh_get_subMeshCount(ScriptingObject* self)
{
    return std::int32_t(UnwrapMeshSelf(self).GetSubMeshCount());
}

void Mesh_set_subMeshCount(ScriptingObject* self, std::int32_t count)
{
    Mesh& mesh = UnwrapMeshSelf(self);
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return;
    }
    mesh.SetSubMeshCount(std::uint32_t(count), true);
}

void Mesh_MarkDynamic(ScriptingObject* self)
{
    Mesh& mesh = UnwrapMeshSelf(self);
    if (mesh.IsReadable())
        mesh.MarkDynamic();
}

void RegisterMeshInternalCalls()
{
    static const InternalCallEntry kMeshInternalCalls[] = {
        VELTA_INTERNAL_CALL("Mesh", "Clear", Mesh_Clear),
        VELTA_INTERNAL_CALL("Mesh", "get_canAccess", Mesh_get_canAccess),
        VELTA_INTERNAL_CALL("Mesh", "PrintErrorCantAccessMesh", Mesh_PrintErrorCantAccessMesh),
        VELTA_INTERNAL_CALL("Mesh", "PrintErrorCantAccessMeshForIndices",
                            Mesh_PrintErrorCantAccessMeshForIndices),
        VELTA_INTERNAL_CALL("Mesh", "PrintErrorBadSubmeshIndexTriangles",
                            Mesh_PrintErrorBadSubmeshIndexTriangles),
        VELTA_INTERNAL_CALL("Mesh", "PrintErrorBadSubmeshIndexIndices",
                            Mesh_PrintErrorBadSubmeshIndexIndices),
        VELTA_INTERNAL_CALL("Mesh", "HasChannel", Mesh_HasChannel),
        VELTA_INTERNAL_CALL("Mesh", "RecalculateBounds", Mesh_RecalculateBounds),
        VELTA_INTERNAL_CALL("Mesh", "get_vertexCount", Mesh_get_vertexCount),
        VELTA_INTERNAL_CALL("Mesh", "get_subMeshCount", Mesh_get_subMeshCount),
        VELTA_INTERNAL_CALL("Mesh", "set_subMeshCount", Mesh_set_subMeshCount),
        VELTA_INTERNAL_CALL("Mesh", "MarkDynamic", Mesh_MarkDynamic),
    };
    ScriptingAddInternalCalls(kMeshInternalCalls);
}
