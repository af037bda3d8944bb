#include "Runtime/Scripting/InternalCalls/MeshInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

#include <cstring>

// The Mesh family, with the calls that move script arrays in and out of channels and index
// lists.
namespace
{
void CantAccess(const Mesh& mesh, const char* what)
{
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; "
                             "Read/Write must be enabled in import settings)",
                             what, mesh.GetName()));
}
// Element 0 of a script array, null for a null or empty array.
void* FirstElement(ScriptingObject* array)
{
    return array != nullptr && ScriptingArrayLength(array) > 0
               ? ScriptingArrayElementAddress(array, 0)
               : nullptr;
}

const ScriptingClass* VectorClassOfDimension(int dimension)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    switch (dimension)
    {
    case 2:
        return classes.vector2;
    case 3:
        return classes.vector3;
    case 4:
        return classes.vector4;
    default:
        return nullptr;
    }
}

ScriptingObjectPtr IntArray(const dynamic_array<std::int32_t>& values)
{
    ScriptingObjectPtr array =
        ScriptingArrayNew(GetCorlibTypes().int32, std::int32_t(values.size()));
    if (array.Get() != nullptr && !values.empty())
        std::memcpy(ScriptingArrayElementAddress(array.Get(), 0), values.data(),
                    values.size() * sizeof(std::int32_t));
    return array;
}
} // namespace

Mesh& UnwrapMeshSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Mesh>())
        ThrowNullReferenceException();
    return *static_cast<Mesh*>(native);
}

namespace
{
// The mesh's instance id as the message's context: 0 for a null or destroyed mesh, which these
// messages report without raising.
std::int32_t MeshInstanceIdOrZero(ScriptingObject* self)
{
    const Object* native = ManagedObjectNativePointer(self);
    return native != nullptr && native->Is<Mesh>() ? native->GetInstanceID() : 0;
}
} // namespace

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
    ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.",
                      MeshInstanceIdOrZero(self));
}

void Mesh_PrintErrorBadSubmeshIndexIndices(ScriptingObject* self)
{
    ErrorStringObject("Failed getting indices. Submesh index is out of bounds.",
                      MeshInstanceIdOrZero(self));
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

void Mesh_Internal_Create(ScriptingObject* scriptObject)
{
    Object* mesh = ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    mesh->ResetToDefaults();
    BindManagedWrapper(scriptObject, mesh);
    mesh->ActivateAfterLoad(kAwakeAddedOrCloned);
}

void Mesh_SetArrayForChannelImpl(ScriptingObject* self, std::int32_t channel, std::int32_t type,
                                 std::int32_t dimension, ScriptingObject* array,
                                 std::int32_t count)
{
    Mesh& mesh = UnwrapMeshSelf(self);
    void* data = FirstElement(array);
    const std::uint32_t n = data != nullptr && count > 0 ? std::uint32_t(count) : 0;
    switch (channel)
    {
    case kVertexChannelPosition:
        mesh.SetVertices(static_cast<const float*>(data), n);
        break;
    case kVertexChannelNormal:
        mesh.SetNormals(static_cast<const float*>(data), n);
        break;
    case kVertexChannelColor:
        if (type != 0)
            mesh.SetColors32(static_cast<const ColorRGBA32*>(data), n);
        else
            mesh.SetColors(static_cast<const float*>(data), n);
        break;
    case kVertexChannelTangent:
        mesh.SetTangents(static_cast<const float*>(data), n);
        break;
    default:
        if (channel >= kVertexChannelTexCoord0 && channel < kVertexChannelTangent &&
            dimension >= 2 && dimension <= 4)
            mesh.SetUVs(channel - kVertexChannelTexCoord0, static_cast<const float*>(data),
                        dimension, n);
        break;
    }
}

ScriptingObjectPtr Mesh_GetAllocArrayFromChannelImpl(ScriptingObject* self, std::int32_t channel,
                                                     std::int32_t type, std::int32_t dimension)
{
    Mesh& mesh = UnwrapMeshSelf(self);
    if (channel < 0 || channel >= kVertexChannelCount)
        return nullptr;
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    const ScriptingClass* elementClass = nullptr;
    VertexChannelFormat format;
    if (channel == kVertexChannelColor)
    {
        elementClass = type != 0 ? classes.color32 : classes.color;
        format = type != 0 ? VertexChannelFormat{kVertexFormatUNorm8, 4}
                           : VertexChannelFormat{kVertexFormatFloat, 4};
    }
    else
    {
        elementClass = VectorClassOfDimension(dimension);
        format = VertexChannelFormat{kVertexFormatFloat, std::uint8_t(dimension)};
    }
    if (elementClass == nullptr)
        return nullptr;
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    ScriptingObjectPtr array = ScriptingArrayNew(elementClass, std::int32_t(vertexCount));
    if (array.Get() == nullptr || vertexCount == 0)
        return array;
    VertexData destination;
    destination.WrapSingleChannel(ScriptingArrayElementAddress(array.Get(), 0), vertexCount,
                                  channel, format);
    VertexData::CopyChannels(vertexCount, 1u << channel, mesh.GetVertexData(), destination);
    return array;
}

ScriptingObjectPtr Mesh_ExtractArrayFromList(ScriptingObject* list)
{
    return ScriptingObjectFirstField<ScriptingObject*>(list);
}

ScriptingObjectPtr Mesh_GetTrianglesImpl(ScriptingObject* self, std::int32_t subMesh)
{
    const Mesh& mesh = UnwrapMeshSelf(self);
    dynamic_array<std::int32_t> triangles;
    if (subMesh == -1)
        mesh.GetAllTriangles(triangles);
    else
        mesh.GetTriangles(std::uint32_t(subMesh), triangles);
    return IntArray(triangles);
}

ScriptingObjectPtr Mesh_GetIndicesImpl(ScriptingObject* self, std::int32_t subMesh)
{
    const Mesh& mesh = UnwrapMeshSelf(self);
    dynamic_array<std::int32_t> indices;
    mesh.GetIndices(std::uint32_t(subMesh), indices);
    return IntArray(indices);
}

bool Mesh_SetTrianglesImpl(ScriptingObject* self, std::int32_t subMesh, ScriptingObject* array,
                           std::int32_t count, bool calculateBounds)
{
    Mesh& mesh = UnwrapMeshSelf(self);
    if (subMesh == -1)
    {
        mesh.SetSubMeshCount(1, true);
        subMesh = 0;
    }
    const auto* indices = static_cast<const std::uint32_t*>(
        array != nullptr ? ScriptingArrayElementAddress(array, 0) : nullptr);
    return mesh.SetTriangles(indices, count > 0 ? std::uint32_t(count) : 0,
                             std::uint32_t(subMesh), kPrimitiveTriangles, calculateBounds);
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
        VELTA_INTERNAL_CALL("Mesh", "Internal_Create", Mesh_Internal_Create),
        VELTA_INTERNAL_CALL("Mesh", "SetArrayForChannelImpl", Mesh_SetArrayForChannelImpl),
        VELTA_INTERNAL_CALL("Mesh", "GetAllocArrayFromChannelImpl",
                            Mesh_GetAllocArrayFromChannelImpl),
        VELTA_INTERNAL_CALL("Mesh", "ExtractArrayFromList", Mesh_ExtractArrayFromList),
        VELTA_INTERNAL_CALL("Mesh", "GetTrianglesImpl", Mesh_GetTrianglesImpl),
        VELTA_INTERNAL_CALL("Mesh", "GetIndicesImpl", Mesh_GetIndicesImpl),
        VELTA_INTERNAL_CALL("Mesh", "SetTrianglesImpl", Mesh_SetTrianglesImpl),
    };
    ScriptingAddInternalCalls(kMeshInternalCalls);
}
