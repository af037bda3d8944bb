#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "ScriptApi/VeltaEngine/CanvasRenderer.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Texture.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"

#include <cstdint>
#include <vector>

// The CanvasRenderer script class: what an element hands its native renderer, and the
// conversions between interleaved UIVertex lists and per-channel lists, filled in place.
namespace
{
using Quenix::List;
using Quenix::Ref;
using ScriptRenderer = VeltaEngine::CanvasRenderer;
using VeltaEngine::Color32;
using VeltaEngine::UIVertex;
using VeltaEngine::Vector2;
using VeltaEngine::Vector3;
using VeltaEngine::Vector4;

class CanvasRendererScriptTest : public UIScriptTest
{
protected:
    Ref<ScriptRenderer> MakeRenderer()
    {
        GameObject& canvas = MakeUI("Canvas", nullptr, "Canvas");
        GameObject& image = MakeUI("Image", &canvas, "CanvasRenderer");
        m_Native = &Get<UI::CanvasRenderer>(image);
        return Script<ScriptRenderer>(m_Native);
    }
    Ref<VeltaEngine::Material> MakeMaterial() { return Script<VeltaEngine::Material>(Produce<Material>()); }

    UI::CanvasRenderer* m_Native = nullptr;
};

// Vertex i: position (i, 2i, 3i), normal (0, 0, -i), colour (i, 10, 20, 30), uvs (i, 0.5) and
// (0.25, i), the further sets (7, 7), tangent (i, 0, 0, 1).
UIVertex NumberedVertex(int i)
{
    const float f = float(i);
    UIVertex vertex;
    vertex.vertexPosition = Vector3(f, 2 * f, 3 * f);
    vertex.vertexNormal = Vector3(0, 0, -f);
    vertex.vertexColor = Color32(std::uint8_t(i), 10, 20, 30);
    vertex.texCoord0 = Vector2(f, 0.5f);
    vertex.texCoord1 = Vector2(0.25f, f);
    vertex.texCoord2 = Vector2(7, 7);
    vertex.texCoord3 = Vector2(7, 7);
    vertex.vertexTangent = Vector4(f, 0, 0, 1);
    return vertex;
}

template <class T>
List<T> ListOf(int count, const T& value)
{
    List<T> list = List<T>::New(count);
    for (int i = 0; i < count; ++i)
        list.Add(value);
    return list;
}

TEST_F(CanvasRendererScriptTest, ColourClippingAndCullReachTheRenderer)
{
    Ref<ScriptRenderer> renderer = MakeRenderer();
    renderer->SetColor(VeltaEngine::Color(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_FLOAT_EQ(renderer->GetColor().g, 0.25f);
    EXPECT_FLOAT_EQ(m_Native->GetColor().a, 0.75f);
    EXPECT_TRUE((m_Native->GetDirtyMask() & 0x40) != 0);

    renderer->set_cull(true);
    EXPECT_TRUE(renderer->get_cull());
    // Never batched.
    EXPECT_EQ(renderer->get_absoluteDepth(), -1);

    renderer->EnableRectClipping(VeltaEngine::Rect(1, 2, 3, 4));
    EXPECT_TRUE((m_Native->GetDirtyMask() & 0x10) != 0);
    renderer->DisableRectClipping();
}

TEST_F(CanvasRendererScriptTest, MaterialSlotsRefuseIndicesOutsideTheCount)
{
    Ref<ScriptRenderer> renderer = MakeRenderer();
    Ref<VeltaEngine::Material> material = MakeMaterial();
    renderer->set_materialCount(2);
    EXPECT_EQ(renderer->get_materialCount(), 2);
    for (std::int32_t index : {-1, 2})
    {
        Logged().clear();
        renderer->SetMaterial(material.Get(), index);
        ASSERT_EQ(LoggedWith(kLogFlagError).size(), 1u) << index;
        EXPECT_EQ(LoggedWith(kLogFlagError)[0], "Failed setting material. Index is out of bounds.\n");
    }
    Logged().clear();
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(material.Get(), 1);
    EXPECT_EQ(LoggedWith(kLogFlagError).size(), 1u);
}

TEST_F(CanvasRendererScriptTest, MaterialAndTextureKeepsTheSlotCountOrMakesOne)
{
    struct Case
    {
        std::int32_t countBefore;
        std::int32_t countAfter;
    };
    for (const Case c : {Case{0, 1}, Case{3, 3}})
    {
        Ref<ScriptRenderer> renderer = MakeRenderer();
        Ref<VeltaEngine::Material> material = MakeMaterial();
        renderer->set_materialCount(c.countBefore);
        renderer->SetMaterialAndTexture(material.Get(), nullptr);
        EXPECT_EQ(renderer->get_materialCount(), c.countAfter) << c.countBefore;
    }
}

TEST_F(CanvasRendererScriptTest, ClearLeavesAWhiteRendererWithoutMaterials)
{
    Ref<ScriptRenderer> renderer = MakeRenderer();
    renderer->SetColor(VeltaEngine::Color(0, 0, 0, 0));
    renderer->set_materialCount(2);
    renderer->Clear();
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 1.0f);
    EXPECT_EQ(renderer->get_materialCount(), 0);
    EXPECT_TRUE(renderer->get_hasMoved());
}

TEST_F(CanvasRendererScriptTest, SplittingFillsEachChannelListInPlace)
{
    List<UIVertex> vertices = List<UIVertex>::New(4);
    for (int i = 0; i < 4; ++i)
        vertices.Add(NumberedVertex(i + 1));
    // Lists whose arrays already hold 10 elements keep them; the rest get arrays of exactly 4.
    List<Vector3> positions = ListOf(10, Vector3(-9, -9, -9));
    List<Color32> colors = List<Color32>::New();
    List<Vector2> uv0S = ListOf(10, Vector2(-9, -9));
    List<Vector2> uv1S = List<Vector2>::New();
    List<Vector3> normals = List<Vector3>::New();
    List<Vector4> tangents = List<Vector4>::New();
    List<std::int32_t> indices = ListOf<std::int32_t>(10, -1);
    const std::int32_t positionsVersion = positions.Get()->_version;

    ScriptRenderer::SplitIntoChannelLists(vertices, positions, colors, uv0S, uv1S, normals, tangents, indices);

    EXPECT_EQ(positions.Count(), 4);
    EXPECT_EQ(positions.Capacity(), 10);
    EXPECT_EQ(positions.Get()->_version, positionsVersion + 1);
    EXPECT_EQ(colors.Capacity(), 4);
    // Beyond the count an existing array keeps what it held.
    EXPECT_FLOAT_EQ(positions.Get()->_items[5].x, -9.0f);
    for (int i = 0; i < 4; ++i)
    {
        const UIVertex expected = NumberedVertex(i + 1);
        EXPECT_FLOAT_EQ(positions[i].y, expected.vertexPosition.y);
        EXPECT_FLOAT_EQ(normals[i].z, expected.vertexNormal.z);
        EXPECT_EQ(colors[i].r, expected.vertexColor.r);
        EXPECT_FLOAT_EQ(uv0S[i].x, expected.texCoord0.x);
        EXPECT_FLOAT_EQ(uv1S[i].y, expected.texCoord1.y);
        EXPECT_FLOAT_EQ(tangents[i].x, expected.vertexTangent.x);
        EXPECT_EQ(indices[i], i);
    }
    EXPECT_EQ(indices.Count(), 4);
}

TEST_F(CanvasRendererScriptTest, BuildingGathersTheChannelsByIndex)
{
    List<UIVertex> source = List<UIVertex>::New(4);
    for (int i = 0; i < 4; ++i)
        source.Add(NumberedVertex(i));
    List<Vector3> positions = List<Vector3>::New();
    List<Color32> colors = List<Color32>::New();
    List<Vector2> uv0S = List<Vector2>::New();
    List<Vector2> uv1S = List<Vector2>::New();
    List<Vector3> normals = List<Vector3>::New();
    List<Vector4> tangents = List<Vector4>::New();
    ScriptRenderer::SplitChannelsOnly(source, positions, colors, uv0S, uv1S, normals, tangents);

    // An index no channel reaches leaves that vertex's channels zero instead of reading past them.
    const List<std::int32_t> indices = List<std::int32_t>::Of({0, 1, 2, 2, 3, 0, 99});
    List<UIVertex> built = List<UIVertex>::New();
    ScriptRenderer::BuildFromChannelLists(built, positions, colors, uv0S, uv1S, normals, tangents, indices);

    ASSERT_EQ(built.Count(), 7);
    const int expectedSource[] = {0, 1, 2, 2, 3, 0};
    for (int j = 0; j < 6; ++j)
    {
        const UIVertex expected = NumberedVertex(expectedSource[j]);
        EXPECT_FLOAT_EQ(built[j].vertexPosition.z, expected.vertexPosition.z) << j;
        EXPECT_EQ(built[j].vertexColor.r, expected.vertexColor.r) << j;
        EXPECT_FLOAT_EQ(built[j].texCoord1.y, expected.texCoord1.y) << j;
        EXPECT_FLOAT_EQ(built[j].vertexTangent.x, expected.vertexTangent.x) << j;
        // The two further coordinate sets are not carried by the channels.
        EXPECT_FLOAT_EQ(built[j].texCoord2.x, 0.0f) << j;
    }
    EXPECT_FLOAT_EQ(built[6].vertexPosition.x, 0.0f);
    EXPECT_EQ(built[6].vertexColor.a, 0);
}
} // namespace
