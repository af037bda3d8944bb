#include "Runtime/Camera/RenderNodePrepare.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/NineSliceRenderDataRegistry.h"
#include "Runtime/Meshes/Sprites/SpriteRenderNode.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Meshes/Sprites/SpriteTilingMessages.h"
#include "Runtime/Meshes/Sprites/SpriteTilingProperty.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/TransformMath.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every tiling announcement the renderer's own game object hears.
std::vector<SpriteTilingProperty> s_Announced;

class SpriteRendererTest : public RendererSceneTest
{
protected:
    void RegisterExtraClasses() override { RegisterTextureClasses(); }

    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotSupport = 2;
        RendererSceneTest::SetUp();
        Texture::InitializeClass();
        GetMessageHandlerRegistry().RegisterHandler(
            SpriteRenderer::s_TypeRecord, kOnSpriteTilingPropertyChange,
            [](Object*, std::int32_t, MessageData& data) {
                s_Announced.push_back(*data.GetData<const SpriteTilingProperty*>());
            },
            &MessageParameterTypes::SpriteTilingProperty);
        GetMessageHandlerRegistry().BuildHandledBits();
        s_Announced.clear();
    }

    void TearDown() override
    {
        RendererSceneTest::TearDown();
        Texture::CleanupClass();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A sprite of the whole texture (w x h pixels) with the border given in pixels.
    Sprite* MakeSprite(int w, int h, float pixelsPerUnit, const Vector2f& pivot,
                       const Vector4f& border = Vector4f(0, 0, 0, 0))
    {
        auto* texture = static_cast<Texture2D*>(
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(texture);
        EXPECT_TRUE(texture->InitStorage(w, h, kTexFormatRGBA32, 0, 1, -1));
        auto* sprite = static_cast<Sprite*>(
            ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        sprite->Initialize(texture, Rectf{0, 0, float(w), float(h)}, pivot, 0, 0, border, false,
                           pixelsPerUnit, -1, nullptr);
        m_Sprites.push_back(sprite);
        return sprite;
    }

    void TearDownSprites()
    {
        for (Sprite* sprite : m_Sprites)
            DeleteObjectAndFree(sprite);
        m_Sprites.clear();
    }

    SpriteRenderer& PlaceRenderer(const char* name = "Drawn")
    {
        return Get<SpriteRenderer>(Make(name, Vector3f(0, 0, 0), "SpriteRenderer"));
    }

    // A sliced renderer activated as a loaded scene object is.
    SpriteRenderer& SlicedRenderer(Sprite& sprite, const Vector2f& size, std::int32_t mode = 1)
    {
        SpriteRenderer& renderer = PlaceRenderer();
        renderer.SetSprite(sprite.GetInstanceID());
        renderer.SetDrawMode(mode);
        renderer.SetSize(size);
        renderer.ActivateAfterLoad(1);
        return renderer;
    }

    static void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(box.m_Center[i], center[i], 1e-5f) << i;
            EXPECT_NEAR(box.m_Extent[i], extent[i], 1e-5f) << i;
        }
    }

    GraphicsCaps m_SavedCaps;
    std::vector<Sprite*> m_Sprites;
};

TEST_F(SpriteRendererTest, TheFirstSpriteSizesTheRendererAndTheSameSpriteAgainDoesNothing)
{
    SpriteRenderer& renderer = PlaceRenderer();
    EXPECT_EQ(renderer.GetRendererType(), kRendererSprite);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    Sprite* wide = MakeSprite(64, 32, 32, Vector2f(0.5f, 0.5f));
    renderer.SetSprite(wide->GetInstanceID());
    EXPECT_EQ(renderer.GetSize(), Vector2f(2, 1));
    EXPECT_TRUE(renderer.WasSpriteAssigned());
    EXPECT_EQ(renderer.GetCachedSprite(), wide);
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f));
    ASSERT_EQ(s_Announced.size(), 1u);
    EXPECT_EQ(s_Announced[0].drawMode, 0);
    EXPECT_EQ(s_Announced[0].oldSize, Vector2f(2, 1));

    renderer.SetSprite(wide->GetInstanceID());
    EXPECT_EQ(s_Announced.size(), 1u);

    Sprite* small = MakeSprite(8, 8, 8, Vector2f(0.5f, 0.5f));
    renderer.SetSprite(small->GetInstanceID());
    EXPECT_EQ(renderer.GetSize(), Vector2f(2, 1));
    EXPECT_EQ(s_Announced.size(), 2u);
    TearDownSprites();
}

TEST_F(SpriteRendererTest, SlicedBoundsSpanTheSizeAroundThePivotAndMirrorWithTheFlips)
{
    Sprite* centred = MakeSprite(32, 32, 32, Vector2f(0.5f, 0.5f), Vector4f(8, 8, 8, 8));
    SpriteRenderer& renderer = SlicedRenderer(*centred, Vector2f(2, 1));
    ExpectBox(renderer.ComputeLocalBounds(1), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f));

    Sprite* leftPivot = MakeSprite(32, 32, 32, Vector2f(0.25f, 0.5f), Vector4f(8, 8, 8, 8));
    SpriteRenderer& offset = SlicedRenderer(*leftPivot, Vector2f(2, 1));
    ExpectBox(offset.ComputeLocalBounds(1), Vector3f(0.5f, 0, 0), Vector3f(1, 0.5f, 0.1f));
    offset.SetFlipX(true);
    ExpectBox(offset.ComputeLocalBounds(1), Vector3f(-0.5f, 0, 0), Vector3f(1, 0.5f, 0.1f));
    ExpectBox(offset.ComputeLocalBounds(2), Vector3f(-0.5f, 0, 0), Vector3f(1, 0.5f, 0.1f));

    // The announcement describes the borders and sizes in units.
    ASSERT_FALSE(s_Announced.empty());
    const SpriteTilingProperty& last = s_Announced.back();
    EXPECT_EQ(last.drawMode, 1);
    EXPECT_EQ(last.border, Vector4f(0.25f, 0.25f, 0.25f, 0.25f));
    EXPECT_EQ(last.pivot, Vector2f(0.25f, 0.5f));
    EXPECT_EQ(last.oldSize, Vector2f(1, 1));
    EXPECT_EQ(last.newSize, Vector2f(2, 1));
    EXPECT_FALSE(last.adaptiveTiling);
    EXPECT_FLOAT_EQ(last.adaptiveTilingThreshold, 0.5f);
    TearDownSprites();
}

TEST_F(SpriteRendererTest, SlicedAndTiledModesDrawTheirOwnGeneratedMesh)
{
    Sprite* sprite = MakeSprite(32, 32, 32, Vector2f(0.5f, 0.5f), Vector4f(8, 8, 8, 8));
    SpriteRenderer& simple = PlaceRenderer();
    simple.SetSprite(sprite->GetInstanceID());
    EXPECT_EQ(simple.GetRenderData(), &sprite->GetRenderData());

    SpriteRenderer& sliced = SlicedRenderer(*sprite, Vector2f(3, 2));
    SpriteRenderData* data = sliced.GetRenderData();
    ASSERT_EQ(data, &sliced.GetNineSliceRenderData());
    EXPECT_EQ(data->GetMeshData().m_VertexData.GetVertexCount(), 36u);
    EXPECT_EQ(data->texture.GetInstanceID(), sprite->GetRenderData().texture.GetInstanceID());
    EXPECT_FALSE(sliced.PrepareRenderData(true));
    EXPECT_TRUE(sliced.PrepareRenderData(false));
    EXPECT_TRUE(sliced.PrepareRenderData(true));

    SpriteRenderer& tiled = SlicedRenderer(*sprite, Vector2f(3, 2), 2);
    EXPECT_GT(tiled.GetRenderData()->GetMeshData().m_VertexData.GetVertexCount(), 36u);

    // Lost device resources: every nine-slice data uploads again.
    NotifyGfxDeviceResourcesRecreated();
    EXPECT_FALSE(sliced.PrepareRenderData(true));
    TearDownSprites();
}

TEST_F(SpriteRendererTest, LosingTheSpriteReplacesTheNineSliceDataAndAnnouncesNothing)
{
    Sprite* sprite = MakeSprite(32, 32, 32, Vector2f(0.5f, 0.5f), Vector4f(8, 8, 8, 8));
    const int before = NineSliceRenderDataRegistry::Count();
    SpriteRenderer& renderer = SlicedRenderer(*sprite, Vector2f(2, 2));
    EXPECT_EQ(NineSliceRenderDataRegistry::Count(), before + 1);
    ASSERT_NE(renderer.GetRenderData(), nullptr);
    const std::size_t announced = s_Announced.size();

    renderer.SetSprite(0);
    EXPECT_FALSE(renderer.WasSpriteAssigned());
    EXPECT_EQ(renderer.GetRenderData(), nullptr);
    EXPECT_EQ(renderer.GetNineSliceRenderData().GetMeshData().m_VertexData.GetVertexCount(), 0u);
    EXPECT_EQ(NineSliceRenderDataRegistry::Count(), before + 1);
    EXPECT_EQ(s_Announced.size(), announced);
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    // A destroyed sprite is forgotten through its user list.
    renderer.SetSprite(sprite->GetInstanceID());
    ASSERT_EQ(renderer.GetCachedSprite(), sprite);
    TearDownSprites();
    EXPECT_EQ(renderer.GetCachedSprite(), nullptr);
    EXPECT_EQ(renderer.GetRenderData(), nullptr);
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = &renderer;
    EXPECT_EQ(renderer.BuildRenderQueueNode(queue, args), -1);
}

TEST_F(SpriteRendererTest, SlicedBackToSimpleInStoredDataKeepsTheDrawnSize)
{
    Sprite* sprite = MakeSprite(32, 32, 32, Vector2f(0.5f, 0.5f), Vector4f(8, 8, 8, 8));
    SpriteRenderer& renderer = SlicedRenderer(*sprite, Vector2f(4, 2));
    Transform& transform = *renderer.GetOwnTransform();
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(2, 1, 0.1f));

    renderer.SetDrawMode(0);
    renderer.ActivateAfterLoad(0);
    // The simple sprite is 1 x 1 unit: the transform stretches it to the sliced 4 x 2.
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 4.0f);
    EXPECT_FLOAT_EQ(transform.LocalScale().y, 2.0f);
    EXPECT_FLOAT_EQ(transform.LocalScale().z, 1.0f);
    // Activation from a scene load keeps the scale.
    renderer.SetDrawMode(1);
    renderer.ActivateAfterLoad(1);
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 4.0f);
    TearDownSprites();
}

TEST_F(SpriteRendererTest, NodesCarryTheColourAndFlipsOfTheirBuildAndRefuseTwoMaterials)
{
    Sprite* sprite = MakeSprite(4, 4, 4, Vector2f(0.5f, 0.5f));
    SpriteRenderer& renderer = PlaceRenderer();
    renderer.SetSprite(sprite->GetInstanceID());
    renderer.SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    renderer.SetFlipY(true);
    ASSERT_TRUE(renderer.PrepareRenderData(false));

    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = &renderer;
    const int index = renderer.BuildRenderQueueNode(queue, args);
    ASSERT_GE(index, 0);
    renderer.SetColor(ColorRGBA(1, 0, 0, 1));
    const QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    const auto& record = *static_cast<const SpriteRenderNode*>(node.customData);
    EXPECT_EQ(record.color[1], 0.5f);
    EXPECT_EQ(record.flipX, 0);
    EXPECT_EQ(record.flipY, 1);
    ASSERT_NE(record.mesh, nullptr);
    EXPECT_EQ(record.mesh->m_VertexData.GetVertexCount(), 4u);
    EXPECT_EQ(node.draw, &SpriteRenderNode::DrawNode);
    EXPECT_EQ(node.cleanup, &SpriteRenderNode::CleanupNode);
    queue.Clear();

    renderer.SetMaterialCount(2);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ScopedLogCapture log;
        EXPECT_EQ(renderer.BuildRenderQueueNode(queue, args), -1);
        EXPECT_TRUE(log.Contains("Drawn has more than 1 material attached to its SpriteRenderer."));
    }
    EXPECT_EQ(renderer.MaterialCount(), 2);
    TearDownSprites();
}

TEST_F(SpriteRendererTest, NodeBuildingTakesRunsOfSpritesAndDefersStaleOnesInTheJobForm)
{
    Sprite* sprite = MakeSprite(4, 4, 4, Vector2f(0.5f, 0.5f));
    SpriteRenderer& first = PlaceRenderer("First");
    SpriteRenderer& second = PlaceRenderer("Second");
    SpriteRenderer& bare = PlaceRenderer("Bare");
    first.SetSprite(sprite->GetInstanceID());
    second.SetSprite(sprite->GetInstanceID());
    GameObject& meshObject = Make("Mesh", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    Get<MeshFilter>(meshObject).SetSharedMesh(MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1))->GetInstanceID());
    MeshRenderer& mesh = Get<MeshRenderer>(meshObject);
    EXPECT_NE(GetPrepareCallbacks(kRendererSprite).prepare, nullptr);
    EXPECT_EQ(GetPrepareCallbacks(kRendererMesh).prepare, nullptr);

    BaseRenderer* visible[] = {&first, &bare, &mesh, &second};
    // The job form finds the sprite's data stale, defers both sprites and builds them after
    // the mesh renderer on this thread.
    RenderNodeQueue queue(kMemTempAlloc);
    EXPECT_FALSE(sprite->IsRenderDataReady());
    EXPECT_EQ(BuildRenderNodes(queue, visible, 4, true), 3u);
    ASSERT_EQ(queue.GetNodeCount(), 3u);
    EXPECT_EQ(queue.GetNode(0).renderer, &mesh);
    EXPECT_EQ(queue.GetNode(1).renderer, &first);
    EXPECT_EQ(queue.GetNode(2).renderer, &second);
    EXPECT_TRUE(sprite->IsRenderDataReady());
    queue.Clear();

    // Ready data is built in visible order by either form.
    EXPECT_EQ(BuildRenderNodes(queue, visible, 4, true), 3u);
    EXPECT_EQ(queue.GetNode(0).renderer, &first);
    EXPECT_EQ(queue.GetNode(1).renderer, &mesh);
    queue.Clear();

    // A skipped visible entry builds nothing.
    RenderNodePrepareContext context;
    context.queue = &queue;
    context.renderers = visible;
    context.end = 2;
    const std::uint8_t flags[] = {kRenderNodeEntrySkipped, 0};
    context.entryFlags = flags;
    SpriteRenderNode::PrepareNodes(context);
    EXPECT_EQ(context.position, 2u);
    EXPECT_EQ(context.nodeCount, 0u);
    queue.Clear();
    TearDownSprites();
}

TEST_F(SpriteRendererTest, SpritesAreNeverReportedMirrored)
{
    Sprite* sprite = MakeSprite(4, 4, 4, Vector2f(0.5f, 0.5f));
    SpriteRenderer& renderer = PlaceRenderer();
    renderer.SetSprite(sprite->GetInstanceID());
    renderer.GetOwnTransform()->SetLocalScale(Vector3f(-2, 1, 1));
    GameObject& meshObject = Make("Mesh", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    Get<MeshFilter>(meshObject).SetSharedMesh(MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1))->GetInstanceID());
    TransformOf(meshObject).SetLocalScale(Vector3f(-2, 1, 1));
    PrepareForCulling();
    const std::uint32_t spriteType = renderer.GetRendererData().transform.transformType;
    const std::uint32_t meshType =
        Get<MeshRenderer>(meshObject).GetRendererData().transform.transformType;
    EXPECT_EQ(spriteType & TransformMath::kTypeOddNegative, 0u);
    EXPECT_NE(meshType & TransformMath::kTypeOddNegative, 0u);
    EXPECT_NEAR(renderer.GetWorldBounds().m_Extent.x, 1.0f, 1e-5f);
    TearDownSprites();
}

TEST_F(SpriteRendererTest, StoredFieldsRoundTripAndTheRegistryRefusesDoubles)
{
    SpriteRenderer& renderer = PlaceRenderer();
    renderer.SetColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    renderer.SetFlipX(true);
    renderer.SetDrawMode(2);
    renderer.SetSize(Vector2f(3, 4));
    renderer.SetAdaptiveModeThreshold(0.75f);
    renderer.SetSpriteTileMode(1);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(renderer, kTransferSkipObjectReferences);
    SpriteRenderer& loaded = PlaceRenderer("Loaded");
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded.GetColor().b, 0.3f);
    EXPECT_TRUE(loaded.GetFlipX());
    EXPECT_FALSE(loaded.GetFlipY());
    EXPECT_EQ(loaded.GetDrawMode(), 2);
    EXPECT_EQ(loaded.GetSize(), Vector2f(3, 4));
    EXPECT_EQ(loaded.GetAdaptiveModeThreshold(), 0.75f);
    EXPECT_EQ(loaded.GetSpriteTileMode(), 1);

    const int count = NineSliceRenderDataRegistry::Count();
    ScopedLogCapture log;
    NineSliceRenderDataRegistry::Insert(&renderer.GetNineSliceRenderData());
    EXPECT_TRUE(log.Contains("Attempt to insert 9Slice RenderData twice"));
    EXPECT_EQ(NineSliceRenderDataRegistry::Count(), count);
    SpriteRenderData absent;
    NineSliceRenderDataRegistry::Remove(&absent);
    EXPECT_EQ(NineSliceRenderDataRegistry::Count(), count);
}

TEST_F(SpriteRendererTest, AnimationBindingAnimatesTheSpriteReference)
{
    struct Case
    {
        const char* path;
        bool objectReference;
        bool bound;
    };
    const Case cases[] = {{"m_Sprite", true, true}, {"m_Sprite", false, false}, {"m_Color", true, false}};
    SpriteRendererAnimationBinding binding;
    for (const Case& c : cases)
    {
        GenericBinding generic;
        generic.attribute = 7;
        EXPECT_EQ(binding.GenerateBinding(c.path, c.objectReference, generic), c.bound) << c.path;
        if (c.bound)
        {
            EXPECT_EQ(generic.attribute, 0u);
        }
    }
    Sprite* sprite = MakeSprite(4, 4, 4, Vector2f(0.5f, 0.5f));
    SpriteRenderer& renderer = PlaceRenderer();
    binding.SetObjectReferenceValue(&renderer, sprite->GetInstanceID());
    EXPECT_EQ(renderer.GetCachedSprite(), sprite);
    EXPECT_EQ(binding.GetObjectReferenceValue(&renderer), sprite->GetInstanceID());
    EXPECT_STREQ(binding.BindingValueType(GenericBinding())->name, "Sprite");
    TearDownSprites();
}
} // namespace
