#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstdint>

// One vertex moved by a blend shape: position, normal and tangent deltas.
struct BlendShapeVertex
{
    Vector3f vertex{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f tangent{0.0f, 0.0f, 0.0f};
    std::uint32_t index = 0;

    static const char* TypeName() { return "BlendShapeVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex");
        transfer.Transfer(normal, "normal");
        transfer.Transfer(tangent, "tangent");
        transfer.Transfer(index, "index");
    }
};

// One frame of a blend shape: a range of the shape vertices.
struct MeshBlendShape
{
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* TypeName() { return "MeshBlendShape"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

// A named blend shape: a range of frames.
struct MeshBlendShapeChannel
{
    basic_string name{kMemString};
    std::uint32_t nameHash = 0;
    std::int32_t frameIndex = 0;
    std::int32_t frameCount = 0;

    static const char* TypeName() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct SkinDeformJob;

struct BlendShapeData
{
    // Adds the shape's deltas times weight (not above 1; nothing at 0.0001 or less) to the
    // destination vertices laid out as the job's source.
    static void ApplyShape(const MeshBlendShape& shape, const BlendShapeData& data,
                           const SkinDeformJob& job, std::uint8_t* destination, float weight);
    // Copies the job's source vertices to the destination and applies every channel at the
    // job's weights.
    void ApplyAll(const SkinDeformJob& job, std::uint8_t* destination) const;
    // The same evaluation for four vertices, accumulating delta x weight into x[4], y[4], z[4]
    // arrays of positions and normals.
    void ApplyToVertices(const SkinDeformJob& job, const std::uint32_t (&vertices)[4],
                         float (&positions)[12], float (&normals)[12]) const;

    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<MeshBlendShape> shapes;
    dynamic_array<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights;

    void Clear()
    {
        vertices.Clear();
        shapes.Clear();
        channels.Clear();
        fullWeights.Clear();
    }

    static const char* TypeName() { return "BlendShapeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};
