#pragma once

#include "Platform/Quenix/List.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <cstdint>

namespace VeltaEngine
{
// The script-side handle of an engine mesh. Vertex data crosses per channel as arrays or
// lists of value types, indices per sub-mesh. This side checks readability and sub-mesh bounds
// before it reaches the engine (which logs and refuses what is wrong) and answers "no data"
// with empty arrays, never null.
class Mesh : public Object
{
    QUENIX_CLASS(Mesh, Object);

public:
    enum class InternalShaderChannel : std::int32_t
    {
        Vertex = 0,
        Normal = 1,
        Color = 2,
        TexCoord0 = 3,
        TexCoord1 = 4,
        TexCoord2 = 5,
        TexCoord3 = 6,
        Tangent = 7,
    };
    enum class InternalVertexChannelType : std::int32_t
    {
        Float = 0,
        Color = 2,
    };

    // The unbound wrapper the bridge binds to an existing mesh.
    Mesh() = default;
    // `new Mesh()`: a new empty engine mesh bound to the returned object.
    static Quenix::Ref<Mesh> Create();
    static void Internal_Create(Mesh* self);

    // Codes 0 and 1 give 3, 2 and 7 give 4, 3 to 6 give 2; any other raises ArgumentException.
    static std::int32_t ComponentCountForChannel(InternalShaderChannel channel);
    // Sets 0 to 3 give channels 3 to 6; any other raises ArgumentException.
    static InternalShaderChannel TexCoordChannelFor(std::int32_t setIndex);
    static std::int32_t ArrayLengthOrZero(Quenix::ArrayObject* array);

    Quenix::Array<Vector3> get_vertexPositions();
    void set_vertexPositions(const Quenix::Array<Vector3>& value);
    Quenix::Array<Vector3> get_vertexNormals();
    void set_vertexNormals(const Quenix::Array<Vector3>& value);
    Quenix::Array<Vector4> get_vertexTangents();
    void set_vertexTangents(const Quenix::Array<Vector4>& value);
    Quenix::Array<Vector2> get_texCoords0();
    void set_texCoords0(const Quenix::Array<Vector2>& value);
    Quenix::Array<Vector2> get_texCoords1();
    void set_texCoords1(const Quenix::Array<Vector2>& value);
    Quenix::Array<Vector2> get_texCoords2();
    Quenix::Array<Vector2> get_texCoords3();
    Quenix::Array<Color> get_vertexColors();
    void set_vertexColors(const Quenix::Array<Color>& value);
    Quenix::Array<Color32> get_vertexColors32();

    void SetVertexPositions(const Quenix::List<Vector3>& values);
    void SetVertexNormals(const Quenix::List<Vector3>& values);
    void SetVertexTangents(const Quenix::List<Vector4>& values);
    void SetVertexColors32(const Quenix::List<Color32>& values);
    // Logs an error and writes nothing for a set outside 0 to 3.
    void SetTexCoords(std::int32_t setIndex, const Quenix::List<Vector2>& values);

    // Every sub-mesh's triangles in one list.
    Quenix::Array<std::int32_t> get_triangles();
    // The whole mesh as one triangle list (sub-mesh -1).
    void set_triangles(const Quenix::Array<std::int32_t>& value);
    Quenix::Array<std::int32_t> GetTriangles(std::int32_t subMesh);
    Quenix::Array<std::int32_t> GetIndices(std::int32_t subMesh);
    void SetTriangles(const Quenix::Array<std::int32_t>& triangles, std::int32_t subMesh)
    {
        SetTriangles(triangles, subMesh, true);
    }
    void SetTriangles(const Quenix::Array<std::int32_t>& triangles, std::int32_t subMesh,
                      bool calculateBounds);
    void SetTriangles(const Quenix::List<std::int32_t>& triangles, std::int32_t subMesh)
    {
        SetTriangles(triangles, subMesh, true);
    }
    void SetTriangles(const Quenix::List<std::int32_t>& triangles, std::int32_t subMesh,
                      bool calculateBounds);

    void Clear() { Clear(true); }
    void Clear(bool keepVertexLayout);
    bool get_isReadable() { return get_canAccess(); }
    bool get_canAccess();
    bool HasChannel(InternalShaderChannel channel);
    void RecalculateBounds();
    void MarkDynamic();
    std::int32_t get_vertexCount();
    std::int32_t get_subMeshCount();
    void set_subMeshCount(std::int32_t value);

    void PrintErrorCantAccessMesh(InternalShaderChannel channel);
    void PrintErrorCantAccessMeshForIndices();
    void PrintErrorBadSubmeshIndexTriangles();
    void PrintErrorBadSubmeshIndexIndices();
    bool CheckSubMeshIndex(std::int32_t subMesh, bool forTriangles);
    bool CheckSubMeshForTriangles(std::int32_t subMesh) { return CheckSubMeshIndex(subMesh, true); }
    bool CheckSubMeshForIndices(std::int32_t subMesh) { return CheckSubMeshIndex(subMesh, false); }

    void SetChannelData(InternalShaderChannel channel, InternalVertexChannelType type,
                        std::int32_t dimension, Quenix::ArrayObject* values, std::int32_t length);
    Quenix::Ref<Quenix::Object> GetAllocArrayFromChannelImpl(InternalShaderChannel channel,
                                                             InternalVertexChannelType type,
                                                             std::int32_t dimension);
    static Quenix::Ref<Quenix::ArrayObject> ExtractArrayFromList(Quenix::Object* list);
    bool SetTrianglesImpl(std::int32_t subMesh, Quenix::ArrayObject* triangles, std::int32_t count,
                          bool calculateBounds);

private:
    Quenix::Array<std::int32_t> TrianglesOf(std::int32_t subMesh);
    template <class T>
    Quenix::Array<T> ReadChannel(InternalShaderChannel channel, InternalVertexChannelType type,
                                 std::int32_t dimension);
    void WriteChannelArray(InternalShaderChannel channel, Quenix::ArrayObject* values);
    void WriteChannelList(InternalShaderChannel channel, InternalVertexChannelType type,
                          std::int32_t dimension, Quenix::Object* list, std::int32_t count);
};
} // namespace VeltaEngine
