#include "Runtime/Meshes/SkinDeformJob.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/BoneInfluence.h"
#include "Runtime/Meshes/SharedMeshData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Vertices of position and normal (24 bytes), vertex i at (i, 0, 0) with normal (0, 1, 0).
std::vector<float> Vertices(int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.insert(v.end(), {float(i), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
    return v;
}

SkinDeformJob* MakeJob(std::int32_t bones, std::int32_t channels, const std::vector<float>& source,
                       std::vector<float>& destination, bool needMatrix = false)
{
    SkinDeformJob* job = SkinDeformJob::Create(bones, channels, needMatrix);
    job->source = reinterpret_cast<const std::uint8_t*>(source.data());
    destination.assign(source.size(), -99.0f);
    job->destination = reinterpret_cast<std::uint8_t*>(destination.data());
    job->sourceStride = job->destinationStride = 24;
    job->normalOffset = 12;
    job->hasNormals = 1;
    job->vertexCount = std::uint32_t(source.size() / 6);
    return job;
}

// One channel whose frames move vertex 1 by (1, 0, 0) and (0, 2, 0) at the full weights given.
BlendShapeData TwoFrameChannel(std::vector<float> fullWeights)
{
    BlendShapeData data;
    for (std::size_t f = 0; f < fullWeights.size(); ++f)
    {
        BlendShapeVertex v;
        v.index = 1;
        v.vertex = f == 0 ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 2.0f, 0.0f);
        v.normal = Vector3f(0.0f, 0.0f, 1.0f);
        data.vertices.PushBack(v);
        MeshBlendShape shape;
        shape.firstVertex = std::uint32_t(f);
        shape.vertexCount = 1;
        shape.hasNormals = true;
        data.shapes.PushBack(shape);
        data.fullWeights.PushBack(fullWeights[f]);
    }
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = std::int32_t(fullWeights.size());
    data.channels.PushBack(channel);
    return data;
}

TEST(SkinDeformJob, BlendShapeChannelsPickAndWeighTheirFrames)
{
    const struct
    {
        std::vector<float> frames;
        float weight;
        float dx, dy;
    } cases[] = {
        {{100.0f}, 50.0f, 0.5f, 0.0f},        {{100.0f}, 150.0f, 1.0f, 0.0f},
        {{50.0f, 100.0f}, 75.0f, 0.5f, 1.0f}, {{50.0f, 100.0f}, 25.0f, 0.5f, 0.0f},
        {{50.0f, 100.0f}, 100.0f, 0.0f, 2.0f}, {{50.0f, 100.0f}, 150.0f, 0.0f, 2.0f},
        {{100.0f}, 0.0001f, 0.0f, 0.0f},
    };
    const std::vector<float> source = Vertices(3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames.size() << " frames, weight " << c.weight);
        const BlendShapeData data = TwoFrameChannel(c.frames);
        std::vector<float> out;
        SkinDeformJob* job = MakeJob(0, 1, source, out);
        job->blendShapes = &data;
        job->blendWeights[0] = c.weight;
        SkinDeformJob::Execute(job);
        EXPECT_FLOAT_EQ(out[6], 1.0f + c.dx);
        EXPECT_FLOAT_EQ(out[7], c.dy);
        EXPECT_EQ(out[0], 0.0f) << "other vertices are copied";
        EXPECT_EQ(out[12], 2.0f);
    }
}

TEST(SkinDeformJob, FourVertexEvaluationMatchesTheChannelWeights)
{
    const BlendShapeData data = TwoFrameChannel({50.0f, 100.0f});
    const std::vector<float> source = Vertices(3);
    std::vector<float> out;
    SkinDeformJob* job = MakeJob(0, 1, source, out);
    job->blendShapes = &data;
    job->blendWeights[0] = 75.0f;
    float positions[12] = {};
    float normals[12] = {};
    data.ApplyToVertices(*job, {0, 1, 2, 1}, positions, normals);
    EXPECT_FLOAT_EQ(positions[1], 0.5f);  // x of vertex 1
    EXPECT_FLOAT_EQ(positions[5], 1.0f);  // y of vertex 1
    EXPECT_FLOAT_EQ(positions[7], 1.0f);  // y of the fourth entry, vertex 1 again
    EXPECT_EQ(positions[0], 0.0f);
    EXPECT_FLOAT_EQ(normals[9], 1.0f);    // z: both frames' normal deltas at 0.5
    job->Release();
}

TEST(SkinDeformJob, BlendDataOutsideItsArraysIsSkipped)
{
    BlendShapeData data = TwoFrameChannel({100.0f});
    data.vertices[0].index = 7; // past the vertex count
    data.channels.PushBack(MeshBlendShapeChannel());
    data.channels[1].frameIndex = 3; // past the shapes
    data.channels[1].frameCount = 1;
    const std::vector<float> source = Vertices(3);
    std::vector<float> out;
    SkinDeformJob* job = MakeJob(0, 2, source, out);
    job->blendShapes = &data;
    job->blendWeights[0] = 100.0f;
    job->blendWeights[1] = 100.0f;
    SkinDeformJob::Execute(job);
    EXPECT_EQ(out, source);
}

Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m;
    m.SetIdentity();
    m[12] = x;
    m[13] = y;
    return m;
}

TEST(SkinDeformJob, BonesMoveVerticesByTheirWeightedMatrices)
{
    const std::vector<float> source = Vertices(2);
    // One bone per vertex.
    {
        std::vector<float> out;
        SkinDeformJob* job = MakeJob(2, 0, source, out);
        const std::uint32_t indices[2] = {1, 0};
        job->bonesPerVertex = 1;
        job->influences = indices;
        job->boneMatrices[0] = Translation(10.0f, 0.0f);
        job->boneMatrices[1] = Translation(0.0f, 5.0f);
        SkinDeformJob::Execute(job);
        EXPECT_EQ((std::vector<float>(out.begin(), out.begin() + 3)), (std::vector<float>{0, 5, 0}));
        EXPECT_EQ(out[6], 11.0f);
        EXPECT_EQ(out[10], 1.0f) << "normals ignore translation";
    }
    // Two and four bones blend the matrices.
    {
        std::vector<float> out;
        SkinDeformJob* job = MakeJob(2, 0, source, out);
        BoneInfluence2 two[2];
        two[0] = {{0.5f, 0.5f}, {0, 1}};
        two[1] = {{1.0f, 0.0f}, {1, 0}};
        job->bonesPerVertex = 2;
        job->influences = two;
        job->boneMatrices[0] = Translation(10.0f, 0.0f);
        job->boneMatrices[1] = Translation(0.0f, 5.0f);
        SkinDeformJob::Execute(job);
        EXPECT_EQ(out[0], 5.0f);
        EXPECT_EQ(out[1], 2.5f);
        EXPECT_EQ(out[7], 5.0f);
    }
    {
        std::vector<float> out;
        SkinDeformJob* job = MakeJob(1, 0, source, out);
        BoneInfluence four[2];
        four[0].weight[0] = 0.25f;
        four[1].weight[0] = 1.0f;
        four[1].boneIndex[1] = 9; // out of range and weightless: ignored
        job->bonesPerVertex = 4;
        job->influences = four;
        job->boneMatrices[0] = Translation(4.0f, 0.0f);
        SkinDeformJob::Execute(job);
        EXPECT_EQ(out[0], 1.0f) << "a quarter of the translated position";
        EXPECT_EQ(out[6], 5.0f);
    }
}

TEST(SkinDeformJob, AReservedMatrixWithoutBonesTurnsPositionsWithoutTranslation)
{
    const std::vector<float> source = Vertices(2);
    std::vector<float> out;
    SkinDeformJob* job = MakeJob(0, 0, source, out, true);
    ASSERT_NE(job->boneMatrices, nullptr);
    Matrix4x4f turn; // a quarter turn about z with a translation that is not applied
    turn.SetIdentity();
    turn(0, 0) = 0.0f;
    turn(0, 1) = -1.0f;
    turn(1, 0) = 1.0f;
    turn(1, 1) = 0.0f;
    turn[12] = 50.0f;
    job->boneMatrices[0] = turn;
    SkinDeformJob::Execute(job);
    EXPECT_EQ(out[6], 0.0f);
    EXPECT_EQ(out[7], 1.0f);
    EXPECT_EQ(out[10], 1.0f) << "normals stay as copied";
}

TEST(SkinDeformJob, WithoutADestinationNothingIsWrittenAndTheRecordIsReleased)
{
    SharedMeshData* mesh = SharedMeshData::Create(kMemDefault);
    mesh->Retain();
    SkinDeformJob* job = SkinDeformJob::Create(0, 0, false);
    EXPECT_EQ(job->boneMatrices, nullptr);
    EXPECT_EQ(job->blendWeights, nullptr);
    job->mesh = mesh;
    job->refCount.fetch_add(1);
    SkinDeformJob::Execute(job); // still held by the second reference
    EXPECT_EQ(mesh->RefCount(), 2);
    job->Release();
    EXPECT_EQ(mesh->RefCount(), 1);
    mesh->Release();
}
} // namespace

// The vector kernels of packed streams give what the generic kernels give, for every bones-per-
// vertex and layout, the last vertex included.
TEST(SkinDeformJob, PackedKernelsMatchTheGenericKernels)
{
    for (int bones : {1, 2, 4})
        for (int attributes : {1, 2, 3})
        {
            SCOPED_TRACE(::testing::Message() << bones << " bones, " << attributes << " attributes");
            const int floats = attributes == 1 ? 3 : (attributes == 2 ? 6 : 10);
            const std::uint32_t vertices = 5;
            std::vector<float> source;
            for (std::uint32_t v = 0; v < vertices * std::uint32_t(floats); ++v)
                source.push_back(0.25f * float(v % 7) - 0.5f);
            std::vector<BoneInfluence> four(vertices);
            std::vector<BoneInfluence2> two(vertices);
            std::vector<std::uint32_t> one(vertices);
            for (std::uint32_t v = 0; v < vertices; ++v)
            {
                four[v] = {{0.4f, 0.3f, 0.2f, 0.1f}, {std::int32_t(v % 3), 2, 1, v == 4 ? 9 : 0}};
                two[v] = {{0.75f, 0.25f}, {std::int32_t(v % 3), 1}};
                one[v] = v % 3;
            }
            std::vector<float> packed, generic;
            SkinDeformJob* job = MakeJob(3, 0, source, packed);
            job->sourceStride = job->destinationStride = std::uint32_t(floats * 4);
            job->hasNormals = attributes >= 2;
            job->hasTangents = attributes == 3;
            job->tangentOffset = 24;
            job->vertexCount = vertices;
            job->bonesPerVertex = bones;
            job->influences = bones == 4 ? static_cast<const void*>(four.data())
                                         : bones == 2 ? static_cast<const void*>(two.data())
                                                      : static_cast<const void*>(one.data());
            for (int b = 0; b < 3; ++b)
            {
                Matrix4x4f m;
                m.SetTRS(Vector3f(float(b), 1.0f, -float(b)), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f),
                         Vector3f(1.0f, 2.0f, 0.5f));
                job->boneMatrices[b] = m;
            }
            job->Run();
            generic.assign(source.size(), -99.0f);
            job->destination = reinterpret_cast<std::uint8_t*>(generic.data());
            job->SkinVertices(reinterpret_cast<const std::uint8_t*>(source.data()));
            job->Release();
            for (std::size_t i = 0; i < source.size(); ++i)
                EXPECT_NEAR(packed[i], generic[i], 1e-5f) << "float " << i;
        }
}
