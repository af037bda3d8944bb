#include "Runtime/Meshes/Sprites/SpriteRenderNode.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Meshes/DeclaringDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

constexpr std::uint32_t kPositionColorUV = 0x0D; // position, colour, UV0

// The recording device, also logging the property sheets, matrices and batch closes that the
// sprite drawing sends.
class SpriteRecordingDevice : public RecordingGfxDevice
{
public:
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override
    {
        std::string line = "ApplyPropertySheet";
        for (int p = 0; p < sheet.GetPropertyCount(); ++p)
        {
            const float* v = reinterpret_cast<const float*>(sheet.GetValueBytes() +
                                                            (sheet.GetDescriptor(p) &
                                                             ShaderPropertySheet::kOffsetMask));
            line += " " + std::to_string(sheet.GetNameId(p)) + "=" + Format(v[0]) + "," +
                    Format(v[1]) + "," + Format(v[2]) + "," + Format(v[3]);
        }
        Log(line);
    }
    void ApplyPropertySheetShared(const ShaderPropertySheet&) override { Log("ApplyNodeProperties"); }
    void SetWorldMatrixAndKind(const Matrix4x4f& matrix, int kind) override
    {
        Log("SetWorldMatrixAndKind " + Format(matrix[12]) + " " + std::to_string(kind));
        RecordingGfxDevice::SetWorldMatrixAndKind(matrix, kind);
    }

    static std::string Format(float v)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", v);
        return text;
    }
};

// Render data whose mesh is a fan of n vertices along x with n - 2 triangles, or one with the
// given triangle count.
std::unique_ptr<SpriteRenderData> MakeRenderData(std::uint32_t vertices, std::uint32_t triangles)
{
    auto data = std::make_unique<SpriteRenderData>();
    SharedMeshData& mesh = data->GetWritableMeshData();
    EXPECT_TRUE(SpriteMesh::ResizeVertices(mesh, vertices));
    SpriteMesh::ResizeIndices(mesh, triangles * 3);
    for (std::uint32_t i = 0; i < vertices; ++i)
    {
        const float position[3] = {float(i) + 1.0f, 2.0f, 0.0f};
        std::memcpy(SpriteMesh::Positions(mesh) + i * SpriteMesh::PositionStride(mesh), position, 12);
        const float uv[2] = {0.25f, 0.75f};
        std::memcpy(SpriteMesh::UVs(mesh) + i * SpriteMesh::UVStride(mesh), uv, 8);
    }
    std::uint16_t* indices = SpriteMesh::Indices(mesh);
    for (std::uint32_t t = 0; t < triangles; ++t)
    {
        indices[t * 3] = 0;
        indices[t * 3 + 1] = std::uint16_t((t + 1) % vertices);
        indices[t * 3 + 2] = std::uint16_t((t + 2) % vertices);
    }
    SpriteMesh::SetSingleSubMesh(mesh, triangles * 3, vertices);
    return data;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[12] = x;
    return matrix;
}

class SpriteRenderNodeTest : public testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override
    {
        for (SpriteRenderNode& record : m_Records)
            SpriteRenderNode::Cleanup(record);
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    // Queues sprites of the given vertex counts (triangles = vertices - 2 unless given).
    void Queue(const std::vector<std::uint32_t>& vertexCounts, std::uint32_t triangles = 0)
    {
        m_Records.reserve(vertexCounts.size() + m_Records.size());
        for (std::uint32_t vertices : vertexCounts)
        {
            m_Data.push_back(MakeRenderData(vertices, triangles != 0 ? triangles : vertices - 2));
            m_Records.emplace_back();
            ASSERT_TRUE(SpriteRenderNode::Fill(m_Records.back(), *m_Data.back(),
                                               ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), false, false));
        }
        m_Entries.clear();
        for (std::size_t i = 0; i < m_Records.size(); ++i)
        {
            SpriteRenderNode::BatchEntry entry;
            entry.record = &m_Records[i];
            entry.worldMatrix = Translation(float(i) * 10.0f);
            m_Entries.push_back(entry);
        }
    }

    Calls DrawCalls(const Calls& calls)
    {
        Calls kept;
        for (const std::string& call : calls)
        {
            if (call.rfind("DrawChunk ", 0) == 0) // without the chunk number
                kept.push_back("DrawChunk" + call.substr(call.find(' ', 10)));
            else if (call.rfind("Reserve", 0) == 0 || call.rfind("SetWorld", 0) == 0)
                kept.push_back(call);
        }
        return kept;
    }

    float VertexFloat(std::uint32_t vertex, std::uint32_t stride, std::uint32_t offset)
    {
        float value;
        std::memcpy(&value, &m_Device.Streaming()->m_Vertices[vertex * stride + offset], 4);
        return value;
    }

    SpriteRecordingDevice m_Device;
    std::vector<std::unique_ptr<SpriteRenderData>> m_Data;
    std::vector<SpriteRenderNode> m_Records;
    std::vector<SpriteRenderNode::BatchEntry> m_Entries;
};

TEST_F(SpriteRenderNodeTest, ASpriteDrawnAloneStreamsItsVerticesWithTheBakedColour)
{
    Queue({4});
    m_Records[0].color[0] = 0.5f;
    m_Records[0].flipX = 1;
    SpriteRenderNode::Draw(m_Device, m_Records[0], kPositionColorUV, nullptr);
    EXPECT_EQ(DrawCalls(m_Device.TakeCalls()), (Calls{"ReserveChunk 24 4 6 0", "DrawChunk 13 13 0"}));
    RecordingGfxDevice::RecordingDynamicVBO* buffer = m_Device.Streaming();
    EXPECT_EQ(buffer->m_Indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(VertexFloat(2, 24, 0), -3.0f) << "flipX mirrors x";
    EXPECT_EQ(VertexFloat(2, 24, 4), 2.0f);
    EXPECT_EQ(VertexFloat(2, 24, 16), 0.25f) << "UV0 follows the colour";
    const std::uint8_t* colour = &buffer->m_Vertices[2 * 24 + 12];
    EXPECT_EQ(colour[0], 128);
    EXPECT_EQ(colour[3], 255);
    EXPECT_EQ(SpriteVertexChannelMask(0), kPositionColorUV);
}

TEST_F(SpriteRenderNodeTest, NormalsAndTangentsTheShaderReadsAreGeneratedFacingTheViewer)
{
    Queue({4});
    // Position, normal, colour, UV0, tangent: 12 + 12 + 4 + 8 + 16.
    SpriteRenderNode::Draw(m_Device, m_Records[0], 0x8F, nullptr);
    EXPECT_EQ(DrawCalls(m_Device.TakeCalls()), (Calls{"ReserveChunk 52 4 6 0", "DrawChunk 143 143 0"}));
    EXPECT_EQ(VertexFloat(1, 52, 20), -1.0f) << "normal z";
    EXPECT_EQ(VertexFloat(1, 52, 36), 1.0f) << "tangent x";
}

TEST_F(SpriteRenderNodeTest, AFailedReservationDrawsNothing)
{
    Queue({4});
    m_Device.m_FailReservations = true;
    SpriteRenderNode::Draw(m_Device, m_Records[0], kPositionColorUV, nullptr);
    EXPECT_EQ(DrawCalls(m_Device.TakeCalls()), (Calls{"ReserveChunk 24 4 6 0"}));
}

TEST_F(SpriteRenderNodeTest, SmallSpritesShareBatchesWithinTheLimits)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> vertices;
        std::uint32_t triangles;
        std::uint32_t shaderChannels;
        Calls draws;
    } cases[] = {
        {"three of 200 join one batch", {200, 200, 200}, 0, kPositionColorUV,
         {"ReserveChunk 24 600 1782 0", "SetWorldMatrixAndKind 0 0", "DrawChunk 13 9 0"}},
        {"250 vertices times 4 channels pass 900", {200, 250}, 0, 0x1D,
         {"ReserveChunk 24 200 594 0", "SetWorldMatrixAndKind 0 0", "DrawChunk 29 9 0",
          "SetWorldMatrixAndKind 10 0", "ReserveChunk 24 250 744 0", "DrawChunk 29 13 0"}},
        // 9999 indices each: the fourth would pass 32000.
        {"the index total stops the batch", {100, 100, 100, 100}, 3333, kPositionColorUV,
         {"ReserveChunk 24 300 29997 0", "SetWorldMatrixAndKind 0 0", "DrawChunk 13 9 0",
          "ReserveChunk 24 100 9999 0", "SetWorldMatrixAndKind 0 0", "DrawChunk 13 9 0"}},
        {"more than 300 vertices is drawn alone", {301}, 0, kPositionColorUV,
         {"SetWorldMatrixAndKind 0 0", "ReserveChunk 24 301 897 0", "DrawChunk 13 13 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (SpriteRenderNode& record : m_Records)
            SpriteRenderNode::Cleanup(record);
        m_Records.clear();
        m_Data.clear();
        Queue(c.vertices, c.triangles);
        m_Device.TakeCalls();
        const std::uint8_t batching = 1;
        SpriteRenderNode::DrawBatch(m_Device, m_Entries.data(), std::uint32_t(m_Entries.size()),
                                    c.shaderChannels, batching);
        EXPECT_EQ(DrawCalls(m_Device.TakeCalls()), c.draws);
    }
}

TEST_F(SpriteRenderNodeTest, BatchesCarryFlipsInTheVerticesAndANeutralPropertySheet)
{
    // The property table starts as the engine does: the sprite names registered at load resolve.
    FastPropertyName::StaticInitialize();
    Queue({4, 4});
    m_Records[1].flipX = 1;
    const std::uint8_t batching = 1;
    SpriteRenderNode::DrawBatch(m_Device, m_Entries.data(), 2, kPositionColorUV, batching);
    FastPropertyName color;
    FastPropertyName::InitByName(color, "_RendererColor");
    FastPropertyName flip;
    FastPropertyName::InitByName(flip, "_Flip");
    const Calls calls = m_Device.TakeCalls();
    FastPropertyName::StaticCleanup();
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(color.index, -1);
    EXPECT_EQ(calls[0], "ApplyPropertySheet " + std::to_string(color.index) + "=1,1,1,1 " +
                            std::to_string(flip.index) + "=1,1,0,0");
    // The second sprite sits 10 units right and is mirrored: vertex 1 at x = 2 becomes 8.
    EXPECT_EQ(VertexFloat(4 + 1, 24, 0), 8.0f);
    EXPECT_EQ(VertexFloat(1, 24, 0), 2.0f);

    // Without batching every sprite is drawn alone at its own matrix.
    const std::uint8_t none = 0;
    SpriteRenderNode::DrawBatch(m_Device, m_Entries.data(), 2, kPositionColorUV, none);
    EXPECT_EQ(DrawCalls(m_Device.TakeCalls()),
              (Calls{"SetWorldMatrixAndKind 0 0", "ReserveChunk 24 4 6 0", "DrawChunk 13 13 0",
                     "SetWorldMatrixAndKind 10 0", "ReserveChunk 24 4 6 0", "DrawChunk 13 13 0"}));
}

TEST_F(SpriteRenderNodeTest, RecordsHoldTheMeshUntilCleanupAndRefuseIncompleteMeshes)
{
    Queue({4});
    SharedMeshData* mesh = m_Records[0].mesh;
    EXPECT_EQ(mesh->RefCount(), 2);
    m_Data[0]->GetWritableMeshData(); // the sprite rebuilds: the record keeps the old mesh
    EXPECT_EQ(mesh->RefCount(), 1);
    SpriteRenderNode::Cleanup(m_Records[0]);
    EXPECT_EQ(m_Records[0].mesh, nullptr);

    auto incomplete = MakeRenderData(4, 2);
    incomplete->GetWritableMeshData().m_SubMeshes.Clear();
    ScopedLogCapture capture;
    SpriteRenderNode record;
    EXPECT_FALSE(SpriteRenderNode::Fill(record, *incomplete, ColorRGBA(1, 1, 1, 1), false, false));
    EXPECT_TRUE(capture.Contains("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite."));
    EXPECT_EQ(record.mesh, nullptr);
    EXPECT_EQ(incomplete->GetMeshData().RefCount(), 1);
}

TEST(SpriteVertexColor, LinearSpaceBakesTheDecodedColour)
{
    const struct
    {
        float value;
        bool linear;
        std::uint8_t expected;
    } cases[] = {{0.5f, true, 55}, {0.5f, false, 128}, {1.0f, true, 255}, {0.02f, true, 0},
                 {2.0f, true, 255}};
    for (const auto& c : cases)
    {
        const std::uint32_t word =
            ColorToVertexColor32(ColorRGBA(c.value, c.value, c.value, 0.5f), c.linear);
        std::uint8_t bytes[4];
        std::memcpy(bytes, &word, 4);
        EXPECT_EQ(bytes[0], c.expected) << c.value << " " << c.linear;
        EXPECT_EQ(bytes[2], c.expected);
        EXPECT_EQ(bytes[3], 128) << "alpha stays";
    }
}
} // namespace

TEST_F(SpriteRenderNodeTest, InstancedStreamsAddFloatDefaultsForWhatTheSpriteLacks)
{
    ScopedDefaultVertexChannels defaults(0x86); // normal, colour, tangent
    DeclaringDevice<SpriteRecordingDevice> device;
    SetGfxDevice(&device);
    m_Data.push_back(MakeRenderData(4, 2));
    SpriteRenderNode notUploaded;
    ASSERT_TRUE(SpriteRenderNode::Fill(notUploaded, *m_Data.back(), ColorRGBA(1, 1, 1, 1),
                                       false, false));
    MeshBuffers buffers;
    buffers.streamCount = 2;
    EXPECT_FALSE(SpriteRenderNode::SetupVertexStreams(notUploaded, 0x8F, buffers));
    EXPECT_EQ(buffers.streamCount, 0u);
    EXPECT_EQ(buffers.declaration, nullptr);
    SpriteRenderNode::Cleanup(notUploaded);

    m_Data.back()->UploadBuffers();
    SpriteRenderNode record;
    ASSERT_TRUE(SpriteRenderNode::Fill(record, *m_Data.back(), ColorRGBA(1, 1, 1, 1), false,
                                       false));
    const SharedMeshRenderingData& data = *record.renderingData;
    ASSERT_NE(data.m_VertexFormat, nullptr);
    const std::uint32_t available = data.m_VertexFormat->GetAvailableChannels();
    EXPECT_EQ(available & 0x82u, 0u); // the sprite has neither normals nor tangents
    std::uint32_t meshStreams = 0;
    while (meshStreams < 4 && data.m_Streams[meshStreams].buffer != nullptr)
        ++meshStreams;

    EXPECT_TRUE(SpriteRenderNode::SetupVertexStreams(record, 0x8F, buffers));
    EXPECT_EQ(buffers.indexBuffer, data.m_IndexBuffer);
    const std::uint32_t added = (available & 0x04u) != 0 ? 1u : 2u;
    EXPECT_EQ(buffers.streamCount, meshStreams + added);
    // The normal comes first, so the float stream does; then the colour's when it is missing.
    EXPECT_EQ(buffers.strides[meshStreams], 28u);
    if (added == 2)
        EXPECT_EQ(buffers.strides[meshStreams + 1], 8u);
    // The declaration reads the float normal and tangent from that stream.
    if (buffers.declaration != nullptr)
    {
        const VertexChannelsInfo& channels = buffers.declaration->GetChannels();
        const ChannelInfo normal = channels.channels[kVertexChannelNormal];
        const ChannelInfo tangent = channels.channels[kVertexChannelTangent];
        EXPECT_EQ(normal.stream, meshStreams);
        EXPECT_EQ(tangent.stream, meshStreams);
        EXPECT_EQ(normal.offset, 0);
        EXPECT_EQ(normal.dimension, 3);
        EXPECT_EQ(tangent.offset, 12);
        EXPECT_EQ(tangent.dimension, 4);
    }
    else
    {
        ADD_FAILURE() << "no declaration";
    }
    SpriteRenderNode::Cleanup(record);
    m_Data.clear();
    CleanupMeshVertexFormatManager();
    SetGfxDevice(&m_Device);
}
