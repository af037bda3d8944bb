#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Camera/CameraTargetPixelFixture.h"
#include "tests/Runtime/Meshes/Renderers/RendererPixelFixture.h"
#include "tests/Runtime/Meshes/Renderers/SkinnedArmFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Red: how far the vertex moved since the last frame (the extra stream, read as the normal,
// holds last frame's positions); green: no last positions were supplied.
const char* const kMovedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
uniform float _HasLastPositionData;
out float v_Moved;
void main()
{
    v_Moved = _HasLastPositionData * length(in_POSITION0.xyz - in_NORMAL0);
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform float _HasLastPositionData;
in float v_Moved;
out vec4 o_Colour;
void main() { o_Colour = vec4(v_Moved, 1.0 - _HasLastPositionData, 0.0, 1.0); }
#endif
)";

class MotionVectorRenderLoopTest : public RendererPixelTest
{
protected:
    void TearDown() override
    {
        m_Queue.Clear();
        RendererPixelTest::TearDown();
    }

    // A shader whose only pass is a MOTIONVECTORS pass (or an ordinary one).
    Shader* BuildMotionShader(bool motionPass)
    {
        Object* object =
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Scene.m_Assets.push_back(object);
        auto* shader = static_cast<Shader*>(object);
        SerializedShader parsed =
            OnePassShader(motionPass ? "Test/Moved" : "Test/Plain", kMovedProgram, false);
        for (int stage = 1; stage <= 2; ++stage)
            parsed.m_SubShaders[0].m_Passes[0].m_Programs[stage].m_SubPrograms[0].AddVectorParam(
                "_HasLastPositionData", 0, 0, 0, 1);
        if (motionPass)
            parsed.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
                ShaderTagNameToId("MotionVectors");
        *shader->GetParsedForm() = parsed;
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
        return shader;
    }

    Material* MaterialOf(Shader* shader)
    {
        Material* material = Material::CreateWithShader(shader, 0);
        m_Scene.m_Assets.push_back(material);
        return material;
    }

    // A hand-made node of one material whose world matrix moved by `moved` along x since the
    // last frame.
    std::uint32_t AddNode(Material* material, std::uint32_t mode, float moved, bool lastPositions)
    {
        const std::uint32_t index = m_Queue.AddNode();
        QueuedRenderNode& node = m_Queue.GetNode(index);
        node.transform.worldMatrix.m_Data[12] = moved;
        node.block.settings = mode << RendererSettingsBits::kMotionVectorsShift;
        if (lastPositions)
            node.block.settings |= RendererSettingsBits::kHasLastPositionData;
        GiveNodeOneMaterial(m_Queue, node, *material);
        AppendOpaqueEntry(m_Entries, material->GetShader(), index);
        return index;
    }

    // The ribbon arm of the mesh pixel tests, drawn in the moved-distance material; its node
    // after a frame at rest and a frame with the elbow bent up.
    void BuildBentRibbonNode(bool skinnedMotionVectors)
    {
        Mesh* mesh = MakeRibbonArmMesh(m_Scene.m_Assets);
        SkinnedArm arm = MakeSkinnedArm(m_Scene, mesh, 0.5f);
        arm.renderer->SetSkinnedMotionVectors(skinnedMotionVectors);
        arm.renderer->SetMaterialCount(1);
        arm.renderer->SetMaterialSlot(MaterialOf(BuildMotionShader(true))->GetInstanceID(), 0);
        arm.renderer->SetQuality(4);
        RenderNodeBuildArgs args;
        args.renderer = arm.renderer;
        // Visible renderers are skinned each frame after the transforms are brought up to date.
        arm.renderer->BecameVisible();
        m_Scene.PrepareForCulling();
        SkinnedMeshRenderer::SkinVisibleRenderers();
        ASSERT_GE(arm.renderer->BuildRenderQueueNode(m_Queue, args), 0);
        m_Queue.Clear();
        GetRendererSceneManager().AdvanceFrame();
        arm.Bend(90.0f);
        m_Scene.PrepareForCulling();
        SkinnedMeshRenderer::SkinVisibleRenderers();
        const int index = arm.renderer->BuildRenderQueueNode(m_Queue, args);
        ASSERT_GE(index, 0);
        const auto& record = *static_cast<const SharedMeshBuffers*>(
            m_Queue.GetNode(std::uint32_t(index)).customData);
        ASSERT_EQ(record.extraStream != nullptr, skinnedMotionVectors);
        AppendOpaqueEntry(m_Entries,
                          m_Queue.GetNode(std::uint32_t(index)).materials[0].data->shader,
                          std::uint32_t(index));
    }

    void DrawRecords()
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
        std::vector<MotionVectorRecord> records;
        CollectMotionVectorRecords(m_Queue, m_Entries, MotionVectorPass(), MotionVectorMatrices(),
                                   records);
        ASSERT_EQ(records.size(), 1u);
        PassContext context;
        DrawMotionVectorRecords(m_Queue, m_Entries, records.data(), records.size(), context);
    }

    // The pixel over world (x, y) under the fixture's view.
    static const std::uint8_t* PixelAt(const RgbaImage& image, float x, float y)
    {
        const int column = int((1.5f * (x - 0.5f) + 1.0f) * 0.5f * float(image.width));
        const int rowFromBottom = int((1.5f * (y - 0.5f) + 1.0f) * 0.5f * float(image.height));
        const int row = image.height - 1 - rowFromBottom;
        return &image.pixels[(std::size_t(row) * std::size_t(image.width) + std::size_t(column)) *
                             4];
    }

    RenderNodeQueue m_Queue{kMemTempAlloc};
    std::vector<RenderQueueEntry> m_Entries;
};
} // namespace

// The bent ribbon redrawn by the motion-vector pass: with skinned motion vectors its node draws
// last frame's deformed vertices as the extra stream, so the shoulder (which did not move)
// shows no motion and the bent tip shows much; without them the node has no last positions.
TEST_F(MotionVectorRenderLoopTest, SkinnedNodesDrawLastFramesVerticesAsTheExtraStream)
{
    struct Case
    {
        bool skinnedMotionVectors;
        int shoulderRedMax, tipRedMin, greenMin, greenMax;
    };
    for (const Case& c : {Case{true, 24, 64, 0, 8}, Case{false, 8, 0, 247, 255}})
    {
        SCOPED_TRACE(c.skinnedMotionVectors);
        BuildBentRibbonNode(c.skinnedMotionVectors);
        if (HasFatalFailure())
            return;
        DrawRecords();
        const RgbaImage image = Read();
        const std::uint8_t* shoulder = PixelAt(image, 0.04f, 0.04f);
        const std::uint8_t* tip = PixelAt(image, 0.54f, 0.375f);
        EXPECT_LE(shoulder[0], c.shoulderRedMax);
        EXPECT_GE(tip[0], c.tipRedMin);
        for (const std::uint8_t* pixel : {shoulder, tip})
        {
            EXPECT_GE(pixel[1], c.greenMin);
            EXPECT_LE(pixel[1], c.greenMax);
        }
        m_Queue.Clear();
        m_Entries.clear();
    }
}

// Which opaque objects the pass redraws, and with which material.
TEST_F(MotionVectorRenderLoopTest, RecordsKeepMovingObjectsAndThoseThatMustWriteMotion)
{
    Material* plain = MaterialOf(BuildMotionShader(false));
    Material* own = MaterialOf(BuildMotionShader(true));
    MotionVectorPass builtin;
    builtin.material = plain->AcquireSharedData();
    ShaderPass* plainPass = plain->GetShader()->GetRuntimeForm()->subShaders[0]->passes[0];
    builtin.pass = plainPass;
    builtin.passIndex = 0;
    struct Case
    {
        const char* what;
        Material* material;
        std::uint32_t mode;
        float moved;
        bool lastPositions;
        bool redrawn;
        bool ownPass;
    };
    const Case cases[] = {
        {"camera motion only", plain, kMotionVectorsCameraOnly, 1.0f, false, false, false},
        {"still", plain, kMotionVectorsPerObject, 0.0f, false, false, false},
        {"moved within the tolerance", plain, kMotionVectorsPerObject, 1e-5f, false, false, false},
        {"moved beyond the tolerance", plain, kMotionVectorsPerObject, 2e-5f, false, true, false},
        {"still but forced to no motion", plain, kMotionVectorsForceNoMotion, 0.0f, false, true,
         false},
        {"still with last positions", plain, kMotionVectorsPerObject, 0.0f, true, true, false},
        {"still with its own pass", own, kMotionVectorsPerObject, 0.0f, false, true, true},
        {"own pass, camera motion only", own, kMotionVectorsCameraOnly, 0.0f, false, false, true},
    };
    for (const Case& c : cases)
        AddNode(c.material, c.mode, c.moved, c.lastPositions);
    MotionVectorMatrices matrices;
    matrices.previousViewProjection.m_Data[0] = 2.0f;
    std::vector<MotionVectorRecord> records;
    CollectMotionVectorRecords(m_Queue, m_Entries, builtin, matrices, records);
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const bool found = next < records.size() && records[next].entryIndex == std::int32_t(i);
        EXPECT_EQ(found, c.redrawn);
        if (!found)
            continue;
        const MotionVectorRecord& record = records[next++];
        EXPECT_EQ(record.pass.material, c.ownPass
                                            ? m_Queue.GetNode(std::uint32_t(i)).materials[0].data
                                            : builtin.material);
        EXPECT_EQ(record.pass.pass == plainPass, !c.ownPass);
        EXPECT_EQ(record.previousViewProjection.m_Data[0], 2.0f);
        EXPECT_EQ(record.previousWorld.m_Data[12], 0.0f);
    }
    EXPECT_EQ(next, records.size());
    const_cast<SharedMaterialData*>(builtin.material)->Release();
}

// Records sort by render queue first, then nearer mesh keys first, then by entry.
TEST_F(MotionVectorRenderLoopTest, RecordsSortByQueueThenMeshKeyThenEntry)
{
    Material* own = MaterialOf(BuildMotionShader(true));
    for (int i = 0; i < 4; ++i)
        AddNode(own, kMotionVectorsPerObject, 0.0f, false);
    m_Entries[0].renderQueue = 2450;
    m_Entries[1].meshKey = 5;
    m_Entries[2].meshKey = 9;
    std::vector<MotionVectorRecord> records;
    CollectMotionVectorRecords(m_Queue, m_Entries, MotionVectorPass(), MotionVectorMatrices(),
                               records);
    ASSERT_EQ(records.size(), 4u);
    SortMotionVectorRecords(m_Queue, m_Entries, records);
    std::vector<std::int32_t> order;
    for (const MotionVectorRecord& record : records)
        order.push_back(record.entryIndex);
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3, 0}));
}
