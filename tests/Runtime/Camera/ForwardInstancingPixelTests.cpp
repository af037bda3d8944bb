#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
// `_Color` (the material's red unless a block says otherwise) wherever a node's quad lands;
// placed by the node's world matrix, or by its element of the instance arrays in the instanced
// variant.
std::string PlacedProgram(bool instanced)
{
    const std::string placement =
        instanced ? "layout(std140) uniform VeltaDrawCallInfo { highp mat4 velta_ObjectToWorldArray[125]; };\n"
                    "uniform highp float velta_BaseInstanceID;\n"
                    "highp mat4 World() { return velta_ObjectToWorldArray[int(velta_BaseInstanceID) + gl_InstanceID]; }\n"
                  : "uniform highp mat4 velta_ObjectToWorld;\n"
                    "highp mat4 World() { return velta_ObjectToWorld; }\n";
    return "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp mat4 velta_MatrixVP;\n" +
           placement +
           "void main() { gl_Position = velta_MatrixVP * (World() * in_POSITION0); }\n#endif\n"
           "#ifdef FRAGMENT\nuniform highp vec4 _Color;\nout highp vec4 o_Colour;\n"
           "void main() { o_Colour = _Color; }\n#endif\n";
}

class ForwardInstancingTest;
ForwardInstancingTest* g_Test = nullptr;

class ForwardInstancingTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        g_Test = this;
        RegisterCameraClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        m_Camera = static_cast<Camera*>(
            ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Camera->ResetToDefaults();
        ShaderKeywordSet instancing;
        instancing.Enable(kKeywordInstancingOn);
        SerializedShader parsed = OnePassShader(
            "Test/Placed", {Variant(PlacedProgram(false)), Variant(PlacedProgram(true), instancing)});
        SerializedPass& pass = parsed.m_SubShaders[0].m_Passes[0];
        pass.m_HasInstancingVariant = true;
        pass.m_State.culling = {0.0f, -1};
        m_Material = Material::CreateWithShader(Build(parsed), 0);
        m_Material->SetColor(PropertyIdForName("_Color"), Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
        m_Device->StoreProjectionMatrix(Matrix4x4f::identity);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            DeleteObjectAndFree(m_Material);
            DeleteObjectAndFree(m_Camera);
        }
        g_Test = nullptr;
        ShaderDrawTest::TearDown();
    }

    static void DrawNode(const RenderNodeQueue& queue, std::uint32_t node, std::uint32_t mask, int subMesh)
    {
        MeshBuffers buffers;
        DrawBufferRange range;
        if (QuadRange(queue, node, mask, subMesh, buffers, range))
            g_Test->m_Device->DrawBufferRanges(nullptr, buffers.streams, buffers.strides, 1, &range, 1,
                                               buffers.declaration);
    }

    // A batch callback that knows nothing of blocks: each node drawn at its place.
    static void DrawNodes(const RenderNodeQueue& queue, const std::uint32_t* nodes, int count, std::uint32_t mask,
                          int subMesh)
    {
        for (int i = 0; i < count; ++i)
        {
            const QueuedRenderNode& node = queue.GetNode(nodes[i]);
            g_Test->m_Device->SetWorldMatrixAndKind(node.transform.worldMatrix, int(node.transform.transformType));
            DrawNode(queue, nodes[i], mask, subMesh);
        }
    }

    static bool QuadRange(const RenderNodeQueue&, std::uint32_t, std::uint32_t, int, MeshBuffers& buffers,
                          DrawBufferRange& range)
    {
        buffers.streamCount = 1;
        buffers.streams[0] = g_Test->m_Vertices;
        buffers.strides[0] = 12;
        buffers.declaration = g_Test->m_Declaration;
        range.vertexCount = 6;
        return true;
    }

    // A grid of small quads, one node each, over the left three quarters of the target.
    void AddGrid(int columns, int rows)
    {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
            {
                const std::uint32_t index = m_Nodes.AddNode();
                QueuedRenderNode& node = m_Nodes.GetNode(index);
                Matrix4x4f& world = node.transform.worldMatrix;
                world = Matrix4x4f::identity;
                const float size = 0.75f / float(columns);
                world.m_Data[0] = size;
                world.m_Data[5] = 1.0f / float(rows);
                world.m_Data[12] = -1.0f + size + 2.0f * size * float(x);
                world.m_Data[13] = -1.0f + world.m_Data[5] * (1.0f + 2.0f * float(y));
                node.block.lightmapIndex = 0xFFFF;
                node.materialCount = 1;
                node.materials = static_cast<RenderNodeMaterial*>(
                    m_Nodes.GetScratch().Allocate(sizeof(RenderNodeMaterial)));
                new (node.materials) RenderNodeMaterial();
                node.materials[0].data = m_Material->AcquireSharedData();
                node.meshId = 7;
                node.draw = &DrawNode;
                node.drawRange = &QuadRange;
                RenderQueueEntry entry;
                entry.shader = m_Material->GetShader();
                entry.nodeIndex = index;
                entry.renderQueue = 2000;
                m_Queue.push_back(entry);
            }
    }

    // Renders the queue and returns the red pixels, bottom row first, and the draws it took.
    std::vector<int> Render(int& draws, std::uint32_t jobFlags = 1)
    {
        ClearIf(true);
        RenderLoopContext* context = new RenderLoopContext();
        context->camera = m_Camera;
        context->nodeQueue = &m_Nodes;
        SceneCullingOutput culling;
        const std::int32_t before = m_Device->GetFrameStats().GetDrawStats().drawCalls;
        RenderForwardQueue(*context, m_Queue, culling, true, jobFlags, false, 0);
        draws = m_Device->GetFrameStats().GetDrawStats().drawCalls - before;
        context->nodeQueue = nullptr;
        context->Release();
        std::vector<std::uint8_t> texels(std::size_t(kWidth) * kHeight * 4);
        GLint drawTarget = 0;
        GL().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawTarget);
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawTarget));
        GL().glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        m_Texels = texels;
        std::vector<int> red;
        for (std::size_t i = 0; i < texels.size(); i += 4)
            red.push_back(texels[i]);
        return red;
    }

    Camera* m_Camera = nullptr;
    Material* m_Material = nullptr;
    RenderNodeQueue m_Nodes{kMemTempAlloc};
    std::vector<RenderQueueEntry> m_Queue;
    // The last render's pixels, RGBA, bottom row first.
    std::vector<std::uint8_t> m_Texels;
};
} // namespace

TEST_F(ForwardInstancingTest, InstancedDrawsCoverTheSamePixelsAsOneDrawPerNode)
{
    // 300 nodes: three sets of arrays of 125.
    AddGrid(20, 15);
    int plainDraws = 0;
    const std::vector<int> plain = Render(plainDraws);
    EXPECT_EQ(plainDraws, 300);
    m_Material->SetEnableInstancingVariants(true);
    for (std::uint32_t i = 0; i < m_Nodes.GetNodeCount(); ++i)
    {
        m_Nodes.GetNode(i).materials[0].data->Release();
        m_Nodes.GetNode(i).materials[0].data = m_Material->AcquireSharedData();
    }
    int instancedDraws = 0;
    const std::vector<int> instanced = Render(instancedDraws);
    EXPECT_EQ(instancedDraws, 3);
    int covered = 0;
    for (int value : plain)
        covered += value == 255 ? 1 : 0;
    EXPECT_GT(covered, kWidth * kHeight / 2);
    EXPECT_LT(covered, kWidth * kHeight);
    EXPECT_EQ(instanced, plain);
}

TEST_F(ForwardInstancingTest, EachNodeDrawsWithItsOwnPropertyBlockInEitherOrder)
{
    struct Case
    {
        bool blockFirst;
        bool batching;
    };
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    const std::int32_t colour = PropertyIdForName("_Color");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.blockFirst ? "block first" : "block second") +
                     (c.batching ? ", batching" : ", no batching"));
        m_Nodes.Clear();
        m_Queue.clear();
        // Two quads side by side, left node drawn first.
        AddGrid(2, 1);
        const std::uint32_t blockNode = c.blockFirst ? 0 : 1;
        auto* block = new ShaderPropertySheet(kMemShader);
        block->SetVectorValue(colour, Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
        m_Nodes.GetNode(blockNode).customProperties = block;
        for (std::uint32_t i = 0; i < 2; ++i)
            m_Nodes.GetNode(i).batchDraw = &DrawNodes;
        int draws = 0;
        Render(draws, c.batching ? 0 : 1);
        // The quads' centres: x at 3/16 and 9/16 of the width, mid height.
        const int row = kHeight / 2;
        const int columns[2] = {kWidth * 3 / 16, kWidth * 9 / 16};
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            const std::uint8_t* pixel = &m_Texels[(std::size_t(row) * kWidth + std::size_t(columns[i])) * 4];
            const bool green = i == blockNode;
            EXPECT_EQ(int(pixel[0]), green ? 0 : 255) << "node " << i;
            EXPECT_EQ(int(pixel[1]), green ? 255 : 0) << "node " << i;
        }
    }
}
