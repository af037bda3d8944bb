#include "Runtime/GfxDevice/Services/InstancedBatchDrawing.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Records the arrays applied and the instanced draws.
class InstancingDevice : public GfxDeviceNull
{
public:
    struct Draw
    {
        std::uint32_t instances;
        float baseInstance;
        std::uint32_t firstIndexByte;
    };
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override
    {
        int count = 0;
        if (const std::uint8_t* value = sheet.FindValue(PropertyIdForName("velta_BaseInstanceID"),
                                                        ShaderPropertySheet::kSectionFloats,
                                                        &count))
            std::memcpy(&m_BaseInstance, value, sizeof(float));
    }
    void ApplyPropertySheetShared(const ShaderPropertySheet& sheet) override
    {
        int count = 0;
        const std::uint8_t* value = sheet.FindValue(PropertyIdForName("velta_ObjectToWorldArray"),
                                                    ShaderPropertySheet::kSectionMatrices, &count);
        sets.push_back(count);
        if (value != nullptr)
            firstTranslations.push_back(reinterpret_cast<const float*>(value)[12]);
    }
    void SetMirroredWinding(bool mirrored) override { this->mirrored = mirrored; }
    void DrawBufferRanges(GfxBuffer*, GfxBuffer* const*, const std::uint32_t*, int,
                          const DrawBufferRange* ranges, int, VertexDeclaration*) override
    {
        draws.push_back({ranges[0].instanceCount, m_BaseInstance, ranges[0].firstIndexByte});
    }

    std::vector<int> sets;
    std::vector<float> firstTranslations;
    std::vector<Draw> draws;
    bool mirrored = false;

private:
    float m_BaseInstance = -1;
};

// The node's mesh id becomes the range's first index byte, so a draw shows whose mesh it used;
// mesh 99 cannot be drawn.
bool TestDrawRange(const RenderNodeQueue& queue, std::uint32_t nodeIndex, std::uint32_t, int,
                   MeshBuffers&, DrawBufferRange& range)
{
    range.firstIndexByte = queue.GetNode(nodeIndex).meshId;
    return queue.GetNode(nodeIndex).meshId != 99;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.m_Data[12] = x;
    return matrix;
}

class InstancedBatchTest : public testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override
    {
        m_Queue.Clear();
        SetGfxDevice(nullptr);
    }

    void BuildLayout(int arrayLength, bool worldToObject, bool lodFade,
                     std::vector<InstancingParameter> extra = {})
    {
        InstancingStageLayout vertex;
        std::vector<InstancingParameter> parameters = {
            {PropertyIdForName("velta_ObjectToWorldArray"), "velta_ObjectToWorldArray",
             arrayLength, 4, true}};
        if (worldToObject)
            parameters.push_back({PropertyIdForName("velta_WorldToObjectArray"),
                                  "velta_WorldToObjectArray", arrayLength, 4, true});
        if (lodFade)
            parameters.push_back({PropertyIdForName("velta_LODFadeArray"), "velta_LODFadeArray",
                                  arrayLength, 1, false});
        parameters.insert(parameters.end(), extra.begin(), extra.end());
        vertex.constantBuffers.push_back({true, parameters});
        const InstancingStageLayout* stages[6] = {&vertex, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr};
        m_Layout.Build(stages);
    }

    std::uint32_t AddNode(float x, std::uint32_t mesh, ShaderPropertySheet* block = nullptr)
    {
        const std::uint32_t index = m_Queue.AddNode();
        QueuedRenderNode& node = m_Queue.GetNode(index);
        node.transform.worldMatrix = Translation(x);
        node.meshId = mesh;
        node.drawRange = &TestDrawRange;
        node.customProperties = block;
        m_Entries.push_back({index, 0});
        return index;
    }

    static ShaderPropertySheet* Block(float tint)
    {
        ShaderPropertySheet* block = CreateTemporaryPropertySheet();
        block->SetVectorValue(PropertyIdForName("_Tint"), Vector4f(tint, 0, 0, 1));
        return block;
    }

    InstancingDevice m_Device;
    InstancingLayout m_Layout;
    RenderNodeQueue m_Queue{kMemTempAlloc};
    std::vector<InstancedBatchEntry> m_Entries;
};
} // namespace

TEST_F(InstancedBatchTest, InstancesFillTheirArraysFromTheirNodesAndTheDefaults)
{
    const std::int32_t tint = PropertyIdForName("_Tint");
    const std::int32_t strength = PropertyIdForName("_Strength");
    BuildLayout(8, true, true, {{tint, "_Tint", 8, 4, false}, {strength, "_Strength", 8, 1, false}});
    ShaderPropertySheet* defaults = CreateTemporaryPropertySheet();
    defaults->SetFloatValue(strength, 0.75f);
    m_Layout.SetDefaults(defaults);
    AddNode(1, 5, Block(0.25f));
    AddNode(2, 5, Block(0.5f));
    m_Queue.GetNode(0).lodFade = 1.0f;
    m_Queue.GetNode(1).lodFade = -0.25f;
    ShaderPropertySheet* sheet = m_Layout.CreateInstanceSheet(4);
    ASSERT_NE(sheet, nullptr);
    m_Layout.FillInstanceData(*sheet, 1, m_Entries.data(), 2, m_Queue);

    int count = 0;
    const auto* matrices = reinterpret_cast<const Matrix4x4f*>(sheet->FindValue(
        PropertyIdForName("velta_ObjectToWorldArray"), ShaderPropertySheet::kSectionMatrices, &count));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(matrices[0].m_Data[12], 0.0f) << "element 0 is left alone";
    EXPECT_EQ(matrices[1].m_Data[12], 1.0f);
    EXPECT_EQ(matrices[2].m_Data[12], 2.0f);
    const auto* inverses = reinterpret_cast<const Matrix4x4f*>(sheet->FindValue(
        PropertyIdForName("velta_WorldToObjectArray"), ShaderPropertySheet::kSectionMatrices, &count));
    EXPECT_EQ(inverses[2].m_Data[12], -2.0f);
    const auto* fades = reinterpret_cast<const float*>(sheet->FindValue(
        PropertyIdForName("velta_LODFadeArray"), ShaderPropertySheet::kSectionFloats, &count));
    EXPECT_EQ(fades[1], 15.0f / 16.0f);
    EXPECT_EQ(fades[2], 0.25f);
    const auto* tints = reinterpret_cast<const Vector4f*>(
        sheet->FindValue(tint, ShaderPropertySheet::kSectionVectors, &count));
    EXPECT_EQ(tints[1].x, 0.25f);
    EXPECT_EQ(tints[2].x, 0.5f);
    const auto* strengths = reinterpret_cast<const float*>(
        sheet->FindValue(strength, ShaderPropertySheet::kSectionFloats, &count));
    EXPECT_EQ(strengths[1], 0.75f) << "no block holds it: the material's value";
    EXPECT_EQ(strengths[2], 0.75f);
    sheet->Release();
    defaults->Release();
}

TEST_F(InstancedBatchTest, SetsOfMaxInstancesAndOneDrawPerMeshRun)
{
    // 600 instances, 250 per set; the mesh changes inside the first set.
    BuildLayout(250, false, false);
    for (int i = 0; i < 600; ++i)
        AddNode(float(i), i < 100 ? 1u : 2u);
    DrawInstancedBatch(m_Layout, m_Queue, m_Entries.data(), std::uint32_t(m_Entries.size()), 0);
    EXPECT_EQ(m_Device.sets, (std::vector<int>{250, 250, 100}));
    EXPECT_EQ(m_Device.firstTranslations, (std::vector<float>{0, 250, 500}));
    ASSERT_EQ(m_Device.draws.size(), 4u);
    const struct
    {
        std::uint32_t instances;
        float base;
        std::uint32_t mesh;
    } expected[] = {{100, 0.5f, 1}, {150, 100.5f, 2}, {250, 0.5f, 2}, {100, 0.5f, 2}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Device.draws[i].instances, expected[i].instances);
        EXPECT_EQ(m_Device.draws[i].baseInstance, expected[i].base);
        EXPECT_EQ(m_Device.draws[i].firstIndexByte, expected[i].mesh);
    }
}

TEST_F(InstancedBatchTest, AMeshThatCannotBeDrawnSkipsItsRunAndMirroringFollowsTheFirstNode)
{
    BuildLayout(16, false, false);
    AddNode(0, 99);
    AddNode(1, 99);
    AddNode(2, 3);
    m_Queue.GetNode(0).transform.transformType = 4;
    DrawInstancedBatch(m_Layout, m_Queue, m_Entries.data(), 3, 0);
    EXPECT_TRUE(m_Device.mirrored);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_EQ(m_Device.draws[0].instances, 1u);
    EXPECT_EQ(m_Device.draws[0].baseInstance, 2.5f);
    EXPECT_EQ(m_Device.sets, (std::vector<int>{3}));
}

TEST_F(InstancedBatchTest, ALayoutThatCannotInstanceDrawsNothing)
{
    BuildLayout(0, false, false);
    AddNode(0, 1);
    DrawInstancedBatch(m_Layout, m_Queue, m_Entries.data(), 1, 0);
    EXPECT_TRUE(m_Device.draws.empty());
    EXPECT_TRUE(m_Device.sets.empty());
}

namespace
{
// Records every sheet applied shared: whether it was the block, its first matrix translation,
// whether it held inverses, and its first tint.
class BlockDrawDevice : public InstancingDevice
{
public:
    struct Applied
    {
        const ShaderPropertySheet* sheet;
        float firstTranslation;
        float firstInverseTranslation;
        float firstTint;
    };
    void ApplyPropertySheetShared(const ShaderPropertySheet& sheet) override
    {
        Applied applied{&sheet, -1, -1, -1};
        if (const std::uint8_t* value = sheet.FindValue(PropertyIdForName("velta_ObjectToWorldArray"),
                                                        ShaderPropertySheet::kSectionMatrices, nullptr))
            applied.firstTranslation = reinterpret_cast<const float*>(value)[12];
        if (const std::uint8_t* value = sheet.FindValue(PropertyIdForName("velta_WorldToObjectArray"),
                                                        ShaderPropertySheet::kSectionMatrices, nullptr))
            applied.firstInverseTranslation = reinterpret_cast<const float*>(value)[12];
        if (const std::uint8_t* value = sheet.FindValue(PropertyIdForName("_Tint"),
                                                        ShaderPropertySheet::kSectionVectors, nullptr))
            applied.firstTint = reinterpret_cast<const float*>(value)[0];
        applied_.push_back(applied);
    }
    std::vector<Applied> applied_;
};
} // namespace

TEST(InstancedMeshFromBlock, ChunksOfMaxInstancesFromTheBlockWithDefaultsForWhatItLacks)
{
    BlockDrawDevice device;
    SetGfxDevice(&device);
    InstancingStageLayout vertex;
    const std::int32_t tint = PropertyIdForName("_Tint");
    const std::int32_t strength = PropertyIdForName("_Strength");
    vertex.constantBuffers.push_back(
        {true,
         {{PropertyIdForName("velta_ObjectToWorldArray"), "velta_ObjectToWorldArray", 250, 4, true},
          {PropertyIdForName("velta_WorldToObjectArray"), "velta_WorldToObjectArray", 250, 4, true},
          {tint, "_Tint", 250, 4, false},
          {strength, "_Strength", 250, 1, false}}});
    const InstancingStageLayout* stages[6] = {&vertex, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(stages);
    ShaderPropertySheet* defaults = CreateTemporaryPropertySheet();
    defaults->SetFloatValue(strength, 2.0f);
    layout.SetDefaults(defaults);

    // 600 matrices and 300 tints: the block covers the first chunk; the third chunk's tints run
    // past the block's array and take the default (none: zero).
    std::vector<Matrix4x4f> matrices;
    std::vector<Vector4f> tints;
    for (int i = 0; i < 600; ++i)
        matrices.push_back(Translation(float(i)));
    for (int i = 0; i < 300; ++i)
        tints.push_back(Vector4f(float(i), 0, 0, 1));
    ShaderPropertySheet* block = CreateTemporaryPropertySheet();
    block->SetArrayValue(PropertyIdForName("velta_ObjectToWorldArray"), ShaderPropertySheet::kSectionMatrices,
                         matrices.data(), 600);
    block->SetArrayValue(tint, ShaderPropertySheet::kSectionVectors, tints.data(), 300);
    DrawMeshInstancedFromBlock(layout, *block, MeshBuffers(), DrawBufferRange());

    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[0].instances, 250u);
    EXPECT_EQ(device.draws[2].instances, 100u);
    EXPECT_EQ(device.draws[0].baseInstance, 0.5f);
    // The lacking strength once, the block with the first chunk's inverses, then two chunks.
    ASSERT_EQ(device.applied_.size(), 5u);
    EXPECT_EQ(device.applied_[1].sheet, block);
    EXPECT_EQ(device.applied_[2].firstInverseTranslation, -0.0f);
    EXPECT_EQ(device.applied_[3].firstTranslation, 250.0f);
    EXPECT_EQ(device.applied_[3].firstInverseTranslation, -250.0f);
    EXPECT_EQ(device.applied_[3].firstTint, 250.0f);
    EXPECT_EQ(device.applied_[4].firstTranslation, 500.0f);
    EXPECT_EQ(device.applied_[4].firstTint, 0.0f);
    block->Release();
    defaults->Release();

    // No matrices: nothing is drawn.
    device.draws.clear();
    ShaderPropertySheet* empty = CreateTemporaryPropertySheet();
    DrawMeshInstancedFromBlock(layout, *empty, MeshBuffers(), DrawBufferRange());
    EXPECT_TRUE(device.draws.empty());
    empty->Release();
    SetGfxDevice(nullptr);
}

namespace
{
// Sprite nodes whose geometry, index count, UV transform, colour and flips the test sets; the
// draw's first index byte shows whose geometry it drew.
struct TestSprite
{
    int geometry;
    std::uint32_t indexCount;
    float parameter;
    float red;
    bool flipX;
};
std::vector<TestSprite> g_Sprites;
const int g_Geometries[3] = {};

void TestSpriteInstance(const RenderNodeQueue&, std::uint32_t nodeIndex, RenderNodeSpriteInstance& out)
{
    const TestSprite& sprite = g_Sprites[nodeIndex];
    out.geometry = &g_Geometries[sprite.geometry];
    out.indexCount = sprite.indexCount;
    out.geometryParameters[0] = sprite.parameter;
    out.color[0] = sprite.red;
    out.flipX = sprite.flipX;
}

bool TestSpriteRange(const RenderNodeQueue&, std::uint32_t nodeIndex, std::uint32_t, int,
                     MeshBuffers&, DrawBufferRange& range)
{
    range.firstIndexByte = nodeIndex;
    return true;
}

// Records each draw's instance count and first index byte, and the colour and flip arrays.
class SpriteInstancingDevice : public InstancingDevice
{
public:
    void ApplyPropertySheetShared(const ShaderPropertySheet& sheet) override
    {
        int count = 0;
        if (const std::uint8_t* value = sheet.FindValue(PropertyIdForName("velta_SpriteRendererColorArray"),
                                                        ShaderPropertySheet::kSectionVectors, &count))
            for (int i = 0; i < count; ++i)
                reds.push_back(reinterpret_cast<const Vector4f*>(value)[i].x);
        if (const std::uint8_t* value = sheet.FindValue(PropertyIdForName("velta_SpriteFlipArray"),
                                                        ShaderPropertySheet::kSectionVectors, &count))
            for (int i = 0; i < count; ++i)
                flipsX.push_back(reinterpret_cast<const Vector4f*>(value)[i].x);
    }
    std::vector<float> reds;
    std::vector<float> flipsX;
};
} // namespace

TEST(InstancedSpriteBatch, DrawsEndWhereTheSpriteGeometryChangesAndTheArraysHoldTheSprites)
{
    SpriteInstancingDevice device;
    SetGfxDevice(&device);
    InstancingStageLayout vertex;
    vertex.constantBuffers.push_back(
        {true,
         {{PropertyIdForName("velta_ObjectToWorldArray"), "velta_ObjectToWorldArray", 16, 4, true},
          {PropertyIdForName("velta_SpriteRendererColorArray"), "velta_SpriteRendererColorArray", 16, 4, false},
          {PropertyIdForName("velta_SpriteFlipArray"), "velta_SpriteFlipArray", 16, 4, false}}});
    const InstancingStageLayout* stages[6] = {&vertex, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(stages);
    ASSERT_TRUE(layout.HasSpriteColor() && layout.HasSpriteFlip());

    // A parameter apart by 1e-6 (1e-12 in squares) keeps the draw; 1e-3 ends it, as do another
    // index count and other buffers with everything else alike.
    g_Sprites = {{0, 6, 1.0f, 0.1f, false}, {0, 6, 1.000001f, 0.2f, true}, {0, 6, 1.001f, 0.3f, false},
                 {0, 12, 1.001f, 0.4f, false}, {1, 12, 1.001f, 0.5f, true}};
    RenderNodeQueue queue(kMemTempAlloc);
    std::vector<InstancedBatchEntry> entries;
    for (std::size_t i = 0; i < g_Sprites.size(); ++i)
    {
        const std::uint32_t index = queue.AddNode();
        queue.GetNode(index).drawRange = &TestSpriteRange;
        queue.GetNode(index).spriteInstance = &TestSpriteInstance;
        entries.push_back({index, 0});
    }
    DrawInstancedSpriteBatch(layout, queue, entries.data(), std::uint32_t(entries.size()), 0);
    ASSERT_EQ(device.draws.size(), 4u);
    const struct
    {
        std::uint32_t instances;
        float base;
        std::uint32_t firstNode;
    } expected[] = {{2, 0.5f, 0}, {1, 2.5f, 2}, {1, 3.5f, 3}, {1, 4.5f, 4}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(device.draws[i].instances, expected[i].instances);
        EXPECT_EQ(device.draws[i].baseInstance, expected[i].base);
        EXPECT_EQ(device.draws[i].firstIndexByte, expected[i].firstNode);
    }
    EXPECT_EQ(device.reds, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_EQ(device.flipsX, (std::vector<float>{1, -1, 1, 1, -1}));
    queue.Clear();
    g_Sprites.clear();
    SetGfxDevice(nullptr);
}
