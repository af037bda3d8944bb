#include "ScriptApi/VeltaEngine/Mesh.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;
using Channel = Mesh::InternalShaderChannel;
using ChannelType = Mesh::InternalVertexChannelType;

std::int32_t Code(Channel channel)
{
    return static_cast<std::int32_t>(channel);
}

Quenix::Array<std::int32_t> AsIntArray(const ObjectResult& result)
{
    return Quenix::Array<std::int32_t>(
        Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(result.Get())));
}
} // namespace

Ref<Mesh> Mesh::Create()
{
    Ref<Mesh> mesh = Quenix::New<Mesh>();
    Internal_Create(mesh.Get());
    return mesh;
}

void Mesh::Internal_Create(Mesh* self)
{
    InternalCall<"VeltaEngine.Mesh::Internal_Create(VeltaEngine.Mesh)", void(Self)>::Invoke(self);
}

std::int32_t Mesh::ComponentCountForChannel(Channel channel)
{
    switch (channel)
    {
    case Channel::Vertex:
    case Channel::Normal:
        return 3;
    case Channel::Color:
    case Channel::Tangent:
        return 4;
    case Channel::TexCoord0:
    case Channel::TexCoord1:
    case Channel::TexCoord2:
    case Channel::TexCoord3:
        return 2;
    }
    Quenix::Throw<System::ArgumentException>("Unknown vertex channel"_qs, "channel"_qs);
}

Channel Mesh::TexCoordChannelFor(std::int32_t setIndex)
{
    if (static_cast<std::uint32_t>(setIndex) > 3u)
        Quenix::Throw<System::ArgumentException>("The texture coordinate set must be 0 to 3"_qs,
                                                 "uvIndex"_qs);
    return static_cast<Channel>(setIndex + Code(Channel::TexCoord0));
}

std::int32_t Mesh::ArrayLengthOrZero(Quenix::ArrayObject* array)
{
    return array != nullptr ? static_cast<std::int32_t>(array->Length()) : 0;
}

template <class T>
Quenix::Array<T> Mesh::ReadChannel(Channel channel, ChannelType type, std::int32_t dimension)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessMesh(channel);
        return Quenix::Array<T>::New(0);
    }
    if (!HasChannel(channel))
        return Quenix::Array<T>::New(0);
    ObjectResult values = GetAllocArrayFromChannelImpl(channel, type, dimension);
    if (!values)
        return nullptr;
    return Quenix::Array<T>(CheckedArrayCast(static_cast<ObjectResult&&>(values), Quenix::ClassOf<T>()));
}

void Mesh::WriteChannelArray(Channel channel, Quenix::ArrayObject* values)
{
    SetChannelData(channel, ChannelType::Float, ComponentCountForChannel(channel), values,
                   ArrayLengthOrZero(values));
}

void Mesh::WriteChannelList(Channel channel, ChannelType type, std::int32_t dimension,
                            Quenix::Object* list, std::int32_t count)
{
    Ref<Quenix::ArrayObject> items = ExtractArrayFromList(list);
    SetChannelData(channel, type, dimension, items.Get(), count);
}

Quenix::Array<Vector3> Mesh::get_vertexPositions()
{
    return ReadChannel<Vector3>(Channel::Vertex, ChannelType::Float, 3);
}

void Mesh::set_vertexPositions(const Quenix::Array<Vector3>& value)
{
    WriteChannelArray(Channel::Vertex, value.Get());
}

Quenix::Array<Vector3> Mesh::get_vertexNormals()
{
    return ReadChannel<Vector3>(Channel::Normal, ChannelType::Float, 3);
}

void Mesh::set_vertexNormals(const Quenix::Array<Vector3>& value)
{
    WriteChannelArray(Channel::Normal, value.Get());
}

Quenix::Array<Vector4> Mesh::get_vertexTangents()
{
    return ReadChannel<Vector4>(Channel::Tangent, ChannelType::Float, 4);
}

void Mesh::set_vertexTangents(const Quenix::Array<Vector4>& value)
{
    WriteChannelArray(Channel::Tangent, value.Get());
}

Quenix::Array<Vector2> Mesh::get_texCoords0()
{
    return ReadChannel<Vector2>(Channel::TexCoord0, ChannelType::Float, 2);
}

void Mesh::set_texCoords0(const Quenix::Array<Vector2>& value)
{
    WriteChannelArray(Channel::TexCoord0, value.Get());
}

Quenix::Array<Vector2> Mesh::get_texCoords1()
{
    return ReadChannel<Vector2>(Channel::TexCoord1, ChannelType::Float, 2);
}

void Mesh::set_texCoords1(const Quenix::Array<Vector2>& value)
{
    WriteChannelArray(Channel::TexCoord1, value.Get());
}

Quenix::Array<Vector2> Mesh::get_texCoords2()
{
    return ReadChannel<Vector2>(Channel::TexCoord2, ChannelType::Float, 2);
}

Quenix::Array<Vector2> Mesh::get_texCoords3()
{
    return ReadChannel<Vector2>(Channel::TexCoord3, ChannelType::Float, 2);
}

Quenix::Array<Color> Mesh::get_vertexColors()
{
    return ReadChannel<Color>(Channel::Color, ChannelType::Float, 4);
}

void Mesh::set_vertexColors(const Quenix::Array<Color>& value)
{
    WriteChannelArray(Channel::Color, value.Get());
}

Quenix::Array<Color32> Mesh::get_vertexColors32()
{
    return ReadChannel<Color32>(Channel::Color, ChannelType::Color, 1);
}

void Mesh::SetVertexPositions(const Quenix::List<Vector3>& values)
{
    WriteChannelList(Channel::Vertex, ChannelType::Float, 3, values.Get(), values.Count());
}

void Mesh::SetVertexNormals(const Quenix::List<Vector3>& values)
{
    WriteChannelList(Channel::Normal, ChannelType::Float, 3, values.Get(), values.Count());
}

void Mesh::SetVertexTangents(const Quenix::List<Vector4>& values)
{
    WriteChannelList(Channel::Tangent, ChannelType::Float, 4, values.Get(), values.Count());
}

void Mesh::SetVertexColors32(const Quenix::List<Color32>& values)
{
    WriteChannelList(Channel::Color, ChannelType::Color, 1, values.Get(), values.Count());
}

void Mesh::SetTexCoords(std::int32_t setIndex, const Quenix::List<Vector2>& values)
{
    if (static_cast<std::uint32_t>(setIndex) > 3u)
    {
        Debug::LogError("The texture coordinate set index must be 0 to 3."_qs.Get());
        return;
    }
    WriteChannelList(TexCoordChannelFor(setIndex), ChannelType::Float, 2, values.Get(), values.Count());
}

void Mesh::set_triangles(const Quenix::Array<std::int32_t>& value)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessMeshForIndices();
        return;
    }
    SetTrianglesImpl(-1, value.Get(), ArrayLengthOrZero(value.Get()), true);
}

Quenix::Array<std::int32_t> Mesh::TrianglesOf(std::int32_t subMesh)
{
    return AsIntArray(InternalCall<"VeltaEngine.Mesh::GetTrianglesImpl(System.Int32)",
                                   ObjectResult(Self, std::int32_t)>::Invoke(this, subMesh));
}

Quenix::Array<std::int32_t> Mesh::get_triangles()
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessMeshForIndices();
        return Quenix::Array<std::int32_t>::New(0);
    }
    return TrianglesOf(-1);
}

Quenix::Array<std::int32_t> Mesh::GetTriangles(std::int32_t subMesh)
{
    if (!CheckSubMeshForTriangles(subMesh))
        return Quenix::Array<std::int32_t>::New(0);
    return TrianglesOf(subMesh);
}

Quenix::Array<std::int32_t> Mesh::GetIndices(std::int32_t subMesh)
{
    if (!CheckSubMeshForIndices(subMesh))
        return Quenix::Array<std::int32_t>::New(0);
    return AsIntArray(InternalCall<"VeltaEngine.Mesh::GetIndicesImpl(System.Int32)",
                                   ObjectResult(Self, std::int32_t)>::Invoke(this, subMesh));
}

void Mesh::SetTriangles(const Quenix::Array<std::int32_t>& triangles, std::int32_t subMesh,
                        bool calculateBounds)
{
    if (CheckSubMeshForTriangles(subMesh))
        SetTrianglesImpl(subMesh, triangles.Get(), ArrayLengthOrZero(triangles.Get()), calculateBounds);
}

void Mesh::SetTriangles(const Quenix::List<std::int32_t>& triangles, std::int32_t subMesh,
                        bool calculateBounds)
{
    if (!CheckSubMeshForTriangles(subMesh))
        return;
    Ref<Quenix::ArrayObject> items = ExtractArrayFromList(triangles.Get());
    SetTrianglesImpl(subMesh, items.Get(), triangles.IsNull() ? 0 : triangles.Count(), calculateBounds);
}

bool Mesh::CheckSubMeshIndex(std::int32_t subMesh, bool forTriangles)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessMeshForIndices();
        return false;
    }
    if (subMesh >= 0 && subMesh < get_subMeshCount())
        return true;
    if (forTriangles)
        PrintErrorBadSubmeshIndexTriangles();
    else
        PrintErrorBadSubmeshIndexIndices();
    return false;
}

void Mesh::SetChannelData(Channel channel, ChannelType type, std::int32_t dimension,
                          Quenix::ArrayObject* values, std::int32_t length)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessMesh(channel);
        return;
    }
    InternalCall<"VeltaEngine.Mesh::SetArrayForChannelImpl(VeltaEngine.Mesh/InternalShaderChannel,"
                 "VeltaEngine.Mesh/InternalVertexChannelType,System.Int32,System.Array,System.Int32)",
                 void(Self, std::int32_t, std::int32_t, std::int32_t, Self, std::int32_t)>::
        Invoke(this, Code(channel), static_cast<std::int32_t>(type), dimension, values, length);
}

ObjectResult Mesh::GetAllocArrayFromChannelImpl(Channel channel, ChannelType type, std::int32_t dimension)
{
    return InternalCall<"VeltaEngine.Mesh::GetAllocArrayFromChannelImpl(VeltaEngine.Mesh/"
                        "InternalShaderChannel,VeltaEngine.Mesh/InternalVertexChannelType,System.Int32)",
                        ObjectResult(Self, std::int32_t, std::int32_t, std::int32_t)>::
        Invoke(this, Code(channel), static_cast<std::int32_t>(type), dimension);
}

Ref<Quenix::ArrayObject> Mesh::ExtractArrayFromList(Quenix::Object* list)
{
    ObjectResult items = InternalCall<"VeltaEngine.Mesh::ExtractArrayFromList(System.Object)",
                                      ObjectResult(Self)>::Invoke(list);
    return Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(items.Get()));
}

bool Mesh::SetTrianglesImpl(std::int32_t subMesh, Quenix::ArrayObject* triangles, std::int32_t count,
                            bool calculateBounds)
{
    return InternalCall<"VeltaEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,"
                        "System.Boolean)",
                        bool(Self, std::int32_t, Self, std::int32_t, bool)>::
        Invoke(this, subMesh, triangles, count, calculateBounds);
}

void Mesh::Clear(bool keepVertexLayout)
{
    InternalCall<"VeltaEngine.Mesh::Clear(System.Boolean)", void(Self, bool)>::Invoke(this,
                                                                                    keepVertexLayout);
}

bool Mesh::get_canAccess()
{
    return InternalCall<"VeltaEngine.Mesh::get_canAccess()", bool(Self)>::Invoke(this);
}

bool Mesh::HasChannel(Channel channel)
{
    return InternalCall<"VeltaEngine.Mesh::HasChannel(VeltaEngine.Mesh/InternalShaderChannel)",
                        bool(Self, std::int32_t)>::Invoke(this, Code(channel));
}

void Mesh::RecalculateBounds()
{
    InternalCall<"VeltaEngine.Mesh::RecalculateBounds()", void(Self)>::Invoke(this);
}

void Mesh::MarkDynamic()
{
    InternalCall<"VeltaEngine.Mesh::MarkDynamic()", void(Self)>::Invoke(this);
}

std::int32_t Mesh::get_vertexCount()
{
    return InternalCall<"VeltaEngine.Mesh::get_vertexCount()", std::int32_t(Self)>::Invoke(this);
}

std::int32_t Mesh::get_subMeshCount()
{
    return InternalCall<"VeltaEngine.Mesh::get_subMeshCount()", std::int32_t(Self)>::Invoke(this);
}

void Mesh::set_subMeshCount(std::int32_t value)
{
    InternalCall<"VeltaEngine.Mesh::set_subMeshCount(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, value);
}

void Mesh::PrintErrorCantAccessMesh(Channel channel)
{
    InternalCall<"VeltaEngine.Mesh::PrintErrorCantAccessMesh(VeltaEngine.Mesh/InternalShaderChannel)",
                 void(Self, std::int32_t)>::Invoke(this, Code(channel));
}

void Mesh::PrintErrorCantAccessMeshForIndices()
{
    InternalCall<"VeltaEngine.Mesh::PrintErrorCantAccessMeshForIndices()", void(Self)>::Invoke(this);
}

void Mesh::PrintErrorBadSubmeshIndexTriangles()
{
    InternalCall<"VeltaEngine.Mesh::PrintErrorBadSubmeshIndexTriangles()", void(Self)>::Invoke(this);
}

void Mesh::PrintErrorBadSubmeshIndexIndices()
{
    InternalCall<"VeltaEngine.Mesh::PrintErrorBadSubmeshIndexIndices()", void(Self)>::Invoke(this);
}

const Quenix::ClassInfo& Mesh::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Mesh>("VeltaEngine", "Mesh");
    return info;
}
} // namespace VeltaEngine
