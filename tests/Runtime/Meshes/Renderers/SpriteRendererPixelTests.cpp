#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderNodePrepare.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"
#include "Runtime/Meshes/Renderers/SortingGroup.h"
#include "Runtime/Meshes/Renderers/SortingGroupManager.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Meshes/Renderers/RendererPixelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

// Sprite renderers drawn simple, sliced, tiled, mirrored and tinted, and in sorting order,
// through their render nodes on the GL ES device, matched against reference images.
namespace
{
// The texture's colour times the vertex colour.
const std::string kSpriteFragment = R"(#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
in vec4 v_Colour;
in vec2 v_Coord;
out vec4 o_Colour;
void main() { o_Colour = texture(_MainTex, v_Coord) * v_Colour; }
#endif
)";

const std::string kSpriteVertexInputs = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 v_Colour;
out vec2 v_Coord;
)";

// The vertex colour is the one the sprite node bakes in.
const std::string kSpriteProgram = kSpriteVertexInputs + R"(uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main()
{
    v_Colour = in_COLOR0;
    v_Coord = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
)" + kSpriteFragment;

// The same picture drawn instanced: each instance's matrix, colour and flips come from the
// per-instance arrays; the vertices are the sprite's device buffers.
const std::string kInstancedSpriteProgram = kSpriteVertexInputs + R"(layout(std140) uniform VeltaDrawCallInfo
{
    highp mat4 velta_ObjectToWorldArray[32];
    highp vec4 velta_SpriteRendererColorArray[32];
    highp vec4 velta_SpriteFlipArray[32];
};
uniform highp float velta_BaseInstanceID;
uniform mat4 velta_MatrixVP;
void main()
{
    int i = int(velta_BaseInstanceID) + gl_InstanceID;
    v_Colour = in_COLOR0 * velta_SpriteRendererColorArray[i];
    v_Coord = in_TEXCOORD0;
    vec4 position = vec4(in_POSITION0.xy * velta_SpriteFlipArray[i].xy, in_POSITION0.zw);
    gl_Position = velta_MatrixVP * (velta_ObjectToWorldArray[i] * position);
}
#endif
)" + kSpriteFragment;

enum class SceneDraw
{
    kOneByOne,
    kBatched,
    kInstanced,
    kInstancedWithoutBlocks,
};

constexpr std::uint32_t kSpriteChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

class SpriteRendererPixelTest : public RendererPixelTest
{
protected:
    SpriteRendererPixelTest()
    {
        m_Width = 32;
        m_Height = 32;
    }

    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        RendererPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeAtlas();
        Shader* shader = BuildShader("Custom/SpriteTinted", kSpriteProgram.c_str(), true);
        m_Material = Material::CreateWithShader(shader, 0);
        m_Scene.m_Assets.push_back(m_Material);
        m_Material->SetTexture(PropertyIdForName("_MainTex"), m_Atlas);
        m_Instanced = Material::CreateWithShader(
            BuildShader("Custom/SpriteInstanced", kInstancedSpriteProgram.c_str(), true), 0);
        m_Scene.m_Assets.push_back(m_Instanced);
        m_Instanced->SetTexture(PropertyIdForName("_MainTex"), m_Atlas);
        // The four quarters, the nine-slice frame and a white patch of one texture.
        m_Quarters = MakeSprite(Rectf{0, 0, 4, 4}, 8, Vector4f(0, 0, 0, 0));
        m_Framed = MakeSprite(Rectf{4, 0, 6, 6}, 24, Vector4f(2, 2, 2, 2));
        m_White = MakeSprite(Rectf{4, 0, 2, 2}, 8, Vector4f(0, 0, 0, 0));
    }

    void TearDown() override
    {
        if (m_Device)
        {
            for (Sprite* sprite : m_Sprites)
                DeleteObjectAndFree(sprite);
            m_Sprites.clear();
        }
        RendererPixelTest::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Columns 0-3: red, green, blue and yellow quarters. Columns 4-9: a white frame two texels
    // wide around a red and blue checker.
    void MakeAtlas()
    {
        Object* object =
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Scene.m_Assets.push_back(object);
        m_Atlas = static_cast<Texture2D*>(object);
        m_Atlas->ResetToDefaults();
        ASSERT_TRUE(m_Atlas->InitStorage(10, 6, kTexFormatRGBA32, 0, 1, -1));
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255),
            yellow(255, 255, 0, 255), white(255, 255, 255, 255), clear(0, 0, 0, 0);
        std::vector<ColorRGBA32> texels;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
            {
                if (x < 4)
                    texels.push_back(y >= 4 ? clear : y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : yellow));
                else if (x < 6 || x >= 8 || y < 2 || y >= 4)
                    texels.push_back(white);
                else
                    texels.push_back(((x + y) & 1) != 0 ? blue : red);
            }
        m_Atlas->SetPixels32(0, texels.data(), int(texels.size()));
        m_Atlas->ChangeFilterMode(0);
        m_Atlas->Apply(false, false);
    }

    Sprite* MakeSprite(const Rectf& rect, float pixelsPerUnit, const Vector4f& border)
    {
        auto* sprite = static_cast<Sprite*>(
            ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        sprite->Initialize(m_Atlas, rect, Vector2f(0.5f, 0.5f), 0, 0, border, false, pixelsPerUnit,
                           -1, nullptr);
        m_Sprites.push_back(sprite);
        return sprite;
    }

    // A renderer of the sprite at the position; a draw mode other than simple is applied as a
    // loaded renderer applies it, with the given size.
    SpriteRenderer& Place(Sprite& sprite, const Vector3f& position, std::int32_t drawMode = 0,
                          const Vector2f& size = Vector2f(1, 1), GameObject* parent = nullptr)
    {
        GameObject& gameObject = m_Scene.Make("Sprite", position, "SpriteRenderer");
        if (parent != nullptr)
        {
            m_Scene.TransformOf(gameObject).SetParent(&m_Scene.TransformOf(*parent),
                                                      Transform::kWorldPositionStays);
            // Destroyed with its parent.
            m_Scene.m_GameObjects.pop_back();
        }
        SpriteRenderer& renderer = m_Scene.Get<SpriteRenderer>(gameObject);
        renderer.SetMaterialSlot(m_Material->GetInstanceID(), 0);
        renderer.SetSprite(sprite.GetInstanceID());
        if (drawMode != 0)
        {
            renderer.SetDrawMode(drawMode);
            renderer.SetSize(size);
            renderer.ActivateAfterLoad(1);
        }
        m_Renderers.push_back(&renderer);
        return renderer;
    }

    // The nodes in the order the render loop sorts sprites: by sorting key (a grouped
    // renderer's is its group's), then by position in the group.
    std::vector<std::uint32_t> SortedNodes(const RenderNodeQueue& queue) const
    {
        const std::vector<SortingGroupRootData>& groups = GetSortingGroupManager().GetRootData();
        auto key = [&](std::uint32_t n) {
            const RendererSettingsBlock& block = queue.GetNode(n).block;
            const std::uint32_t group = block.sortingGroupKey >> 12;
            const std::uint32_t sorting = group < groups.size() ? groups[group].key : block.sortingKey;
            return std::make_tuple(sorting, block.sortingGroupKey);
        };
        std::vector<std::uint32_t> order(queue.GetNodeCount());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
        return order;
    }

    // Applies the material's first pass; with `layout`, the layout of its per-instance arrays.
    void ApplyFirstPass(const SharedMaterialData& data, InstancingLayout* layout)
    {
        const ParsedShader* form = data.shader->GetRuntimeForm();
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        PassContext context;
        Chromaform::SubProgram* selected[InstancingLayout::kStageCount] = {};
        ASSERT_NE(Material::ApplyPassWithSharedData(data, context, data.shader, pass, 0, 0, selected), -1);
        if (layout == nullptr)
            return;
        BuildInstancingLayout(selected, *layout);
        layout->SetDefaults(&data.sheet);
    }

    // The sorted nodes through the render loop's batcher with the instanced pass applied. A
    // sprite renderer's block holds its texture, which keeps its node out of any other's
    // instanced batch; without the blocks sprites of one geometry share a draw.
    void DrawInstanced(RenderNodeQueue& queue, const std::vector<std::uint32_t>& order,
                       bool withBlocks)
    {
        if (!withBlocks)
            for (std::uint32_t n : order)
                if (ShaderPropertySheet*& block = queue.GetNode(n).customProperties)
                {
                    block->Release();
                    block = nullptr;
                }
        SharedMaterialData* data = m_Instanced->AcquireSharedData();
        InstancingLayout layout;
        ApplyFirstPass(*data, &layout);
        ASSERT_GT(layout.MaxInstances(), 0);
        ASSERT_TRUE(layout.HasSpriteColor() && layout.HasSpriteFlip());
        {
            DrawBatcher batcher(queue, true);
            batcher.SetInstancing(&layout);
            for (std::uint32_t n : order)
                batcher.Add(n, 0, kSpriteChannels);
        }
        data->Release();
    }

    // Nodes built by the sprite renderers' node-building callbacks, drawn one by one, as one
    // batch through the nodes' batch callback, or instanced; the draw calls it took.
    int DrawScene(SceneDraw how)
    {
        const std::int32_t before = m_Device->GetFrameStats().GetDrawStats().drawCalls;
        DrawSceneNodes(how);
        return m_Device->GetFrameStats().GetDrawStats().drawCalls - before;
    }

    void DrawSceneNodes(SceneDraw how)
    {
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
        GetSortingGroupManager().UpdateAll();
        m_Scene.PrepareForCulling();
        RenderNodeQueue queue(kMemTempAlloc);
        ASSERT_EQ(BuildRenderNodes(queue, m_Renderers.data(), m_Renderers.size(), false),
                  m_Renderers.size());
        const std::vector<std::uint32_t> order = SortedNodes(queue);
        switch (how)
        {
        case SceneDraw::kOneByOne:
            for (std::uint32_t n : order)
                DrawNode(queue, n, kSpriteChannels);
            break;
        case SceneDraw::kBatched:
        {
            const QueuedRenderNode& first = queue.GetNode(order[0]);
            ApplyFirstPass(*first.materials[0].data, nullptr);
            first.batchDraw(queue, order.data(), int(order.size()), kSpriteChannels, 0);
            break;
        }
        case SceneDraw::kInstanced:
        case SceneDraw::kInstancedWithoutBlocks:
            DrawInstanced(queue, order, how == SceneDraw::kInstanced);
            break;
        }
        queue.Clear();
    }

    GraphicsCaps m_SavedCaps;
    Texture2D* m_Atlas = nullptr;
    Material* m_Material = nullptr;
    Material* m_Instanced = nullptr;
    Sprite* m_Quarters = nullptr;
    Sprite* m_Framed = nullptr;
    Sprite* m_White = nullptr;
    std::vector<Sprite*> m_Sprites;
    std::vector<BaseRenderer*> m_Renderers;
};

// Bottom left simple; bottom right sliced (the frame keeps its width, the checker stretches);
// top left tiled (the checker repeats); top right mirrored on both axes and tinted.
TEST_F(SpriteRendererPixelTest, DrawModesFlipsAndTintMatchTheirReference)
{
    Place(*m_Quarters, Vector3f(0.25f, 0.25f, 0));
    Place(*m_Framed, Vector3f(0.75f, 0.25f, 0), 1, Vector2f(0.45f, 0.4f));
    Place(*m_Framed, Vector3f(0.25f, 0.75f, 0), 2, Vector2f(0.45f, 0.4f));
    SpriteRenderer& mirrored = Place(*m_Quarters, Vector3f(0.75f, 0.75f, 0));
    mirrored.SetFlipX(true);
    mirrored.SetFlipY(true);
    mirrored.SetColor(ColorRGBA(0.5f, 1.0f, 1.0f, 1.0f));
    DrawScene(SceneDraw::kOneByOne);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "sprite_renderer_draw_modes"));
    // Merged into dynamic batches the same sprites draw the same picture.
    DrawScene(SceneDraw::kBatched);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "sprite_renderer_draw_modes"));
    // Instanced: no two neighbours in the order share their geometry, so one draw each.
    EXPECT_EQ(DrawScene(SceneDraw::kInstancedWithoutBlocks), 4);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "sprite_renderer_draw_modes"));
}

// Overlapping white patches tinted apart. Order 5 (red) covers order 0 (green); the group on
// sorting layer 1 draws above both although its members' own orders (-3 blue, 7 yellow) would
// put blue below everything; inside the group yellow covers blue.
TEST_F(SpriteRendererPixelTest, SortingOrderLayerAndGroupDecideWhatIsOnTop)
{
    SpriteRenderer& front = Place(*m_White, Vector3f(0.35f, 0.35f, 0));
    front.SetSortingOrder(5);
    front.SetColor(ColorRGBA(1, 0, 0, 1));
    SpriteRenderer& back = Place(*m_White, Vector3f(0.5f, 0.5f, 0));
    back.SetColor(ColorRGBA(0, 1, 0, 1));

    GameObject& group = m_Scene.Make("Group", Vector3f(0, 0, 0), "SortingGroup");
    m_Scene.Get<SortingGroup>(group).SetSortingLayerValue(1);
    SpriteRenderer& under = Place(*m_White, Vector3f(0.6f, 0.3f, 0), 0, Vector2f(1, 1), &group);
    under.SetSortingOrder(-3);
    under.SetColor(ColorRGBA(0, 0, 1, 1));
    SpriteRenderer& over = Place(*m_White, Vector3f(0.7f, 0.4f, 0), 0, Vector2f(1, 1), &group);
    over.SetSortingOrder(7);
    over.SetColor(ColorRGBA(1, 1, 0, 1));
    DrawScene(SceneDraw::kOneByOne);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "sprite_renderer_sorting"));
    // Instanced, each node alone while its block holds the sprite texture; without the blocks
    // one geometry makes one draw, whose instances keep the order.
    EXPECT_EQ(DrawScene(SceneDraw::kInstanced), 4);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "sprite_renderer_sorting"));
    EXPECT_EQ(DrawScene(SceneDraw::kInstancedWithoutBlocks), 1);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "sprite_renderer_sorting"));
}
} // namespace
