#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "ScriptApi/VeltaEngine/Sprite.h"
#include "ScriptApi/VeltaEngine/SpriteRenderer.h"
#include "ScriptApi/VeltaEngine/Sprites/DataUtility.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// The Sprite, SpriteRenderer and sprite data script classes over engine sprites made from
// script textures.
namespace
{
using Quenix::Ref;
using ScriptSprite = VeltaEngine::Sprite;
using ScriptTexture2D = VeltaEngine::Texture2D;
using VeltaEngine::Rect;
using VeltaEngine::Vector2;
using VeltaEngine::Vector4;
using VeltaEngine::Sprites::DataUtility;


class SpriteScriptTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override
    {
        RegisterMeshClasses();
        RegisterTextureClasses();
        if (!FindTypeByPersistentId(SpriteRenderer::kPersistentTypeId))
            RegisterRendererClasses();
    }

    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotSupport = 2;
        SetGfxDevice(&m_Device);
        ScriptingBridgeTest::SetUp();
        Texture::InitializeClass();
    }

    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        for (Object* object : m_Objects)
            if (object != nullptr)
                DeleteObjectAndFree(object);
        m_Objects.clear();
        ScriptingBridgeTest::TearDown();
        GetMessageHandlerRegistry().Clear();
        CleanupMeshVertexFormatManager();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    template <class Script>
    Object* Track(const Ref<Script>& script)
    {
        Object* native = ManagedObjectNativePointer(script.Get());
        if (native != nullptr)
            m_Objects.push_back(native);
        return native;
    }

    // An opaque texture made from script code, so that a tight mesh keeps every pixel.
    Ref<ScriptTexture2D> OpaqueTexture(std::int32_t width, std::int32_t height)
    {
        Ref<ScriptTexture2D> texture = ScriptTexture2D::Create(width, height);
        Track(texture);
        Quenix::Array<VeltaEngine::Color32> texels = Quenix::Array<VeltaEngine::Color32>::New(width * height);
        for (VeltaEngine::Color32& texel : texels)
            texel = VeltaEngine::Color32(255, 255, 255, 255);
        texture->SetPixels32(texels);
        texture->Apply();
        return texture;
    }

    Ref<ScriptSprite> MakeSprite(const Ref<ScriptTexture2D>& texture, const Rect& rect, float pixelsPerUnit = 100)
    {
        Ref<ScriptSprite> sprite = ScriptSprite::Create(texture, rect, Vector2(0.5f, 0.5f), pixelsPerUnit);
        Track(sprite);
        return sprite;
    }

    // An engine sprite with a nine-slice border, which script code cannot make itself.
    Ref<ScriptSprite> BorderedSprite(const Ref<ScriptTexture2D>& texture, const Rectf& rect, const Vector4f& border)
    {
        auto* sprite = static_cast<Sprite*>(ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(sprite);
        sprite->Initialize(static_cast<Texture2D*>(ManagedObjectNativePointer(texture.Get())), rect,
                           Vector2f(0.5f, 0.5f), 0, 0, border, false, 100, -1, nullptr);
        return Ref<ScriptSprite>(static_cast<ScriptSprite*>(GetOrCreateManagedWrapper(sprite)));
    }

    static Sprite& NativeOf(const Ref<ScriptSprite>& sprite)
    {
        return *static_cast<Sprite*>(ManagedObjectNativePointer(sprite.Get()));
    }

    static void ExpectVector4(const Vector4& value, float x, float y, float z, float w)
    {
        EXPECT_NEAR(value.x, x, 1e-5f);
        EXPECT_NEAR(value.y, y, 1e-5f);
        EXPECT_NEAR(value.z, z, 1e-5f);
        EXPECT_NEAR(value.w, w, 1e-5f);
    }

    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(SpriteScriptTest, ASpriteOverPartOfATextureReportsItsRectanglesAndCoordinates)
{
    Ref<ScriptTexture2D> texture = OpaqueTexture(8, 4);
    Ref<ScriptSprite> sprite = MakeSprite(texture, Rect(2, 0, 4, 4), 50);
    ASSERT_NE(sprite.Get(), nullptr);

    const Rect rect = sprite->get_rect();
    EXPECT_EQ(rect.get_x(), 2.0f);
    EXPECT_EQ(rect.get_width(), 4.0f);
    EXPECT_EQ(rect.get_height(), 4.0f);
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 50.0f);
    EXPECT_EQ(sprite->get_texture().Get(), texture.Get());
    EXPECT_EQ(sprite->get_associatedAlphaSplitTexture().Get(), nullptr);
    EXPECT_FALSE(sprite->get_packed());
    EXPECT_EQ(sprite->get_textureRect().get_x(), 2.0f);
    EXPECT_EQ(sprite->get_textureRectOffset().x, 0.0f);
    // Created from script code: no border and no extrusion.
    ExpectVector4(sprite->get_border(), 0, 0, 0, 0);
    EXPECT_EQ(NativeOf(sprite).GetExtrude(), 0u);
    EXPECT_NE(NativeOf(sprite).GetRenderData().settingsRaw & kSpriteMeshTypeTightBit, 0u);

    // Without a border the inner coordinates are the outer ones.
    ExpectVector4(DataUtility::GetOuterUV(sprite), 0.25f, 0.0f, 0.75f, 1.0f);
    ExpectVector4(DataUtility::GetInnerUV(sprite), 0.25f, 0.0f, 0.75f, 1.0f);
    ExpectVector4(DataUtility::GetPadding(sprite), 0, 0, 0, 0);
    EXPECT_EQ(DataUtility::GetMinSize(sprite).x, 0.0f);
}

TEST_F(SpriteScriptTest, RectanglesOutsideTheTextureAndBadScalesAreRefused)
{
    Ref<ScriptTexture2D> texture = OpaqueTexture(8, 4);
    // The whole texture fits exactly.
    EXPECT_NE(MakeSprite(texture, Rect(0, 0, 8, 4)).Get(), nullptr);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Rect rect;
        float pixelsPerUnit;
        const char* text;
    };
    const Case cases[] = {
        {Rect(0, 0, 9, 4), 100, "Could not create sprite (0.000000, 0.000000, 9.000000, 4.000000) from a 8x4 texture."},
        {Rect(1, 1, 4, 4), 100, "Could not create sprite (1.000000, 1.000000, 4.000000, 4.000000) from a 8x4 texture."},
        {Rect(0, 0, 4, 4), 0, "PixelToUnits must be set to a positive non-zero value."},
        {Rect(0, 0, 4, 4), -1, "PixelToUnits must be set to a positive non-zero value."},
        {Rect(0, 0, 4, 4), nan, "PixelToUnits must be set to a positive non-zero value."},
    };
    for (const Case& c : cases)
    {
        const auto raised = RaisedBy([&] { MakeSprite(texture, c.rect, c.pixelsPerUnit); });
        EXPECT_EQ(raised.first, "ArgumentException") << c.text;
        EXPECT_EQ(raised.second, c.text);
    }

    // No texture: no sprite, and no exception either.
    EXPECT_EQ(ScriptSprite::Create(nullptr, Rect(0, 0, 1, 1), Vector2(0, 0), 100).Get(), nullptr);
}

TEST_F(SpriteScriptTest, BordersGiveTheMinimumSizeAndTheInnerCoordinates)
{
    Ref<ScriptTexture2D> texture = OpaqueTexture(20, 20);
    Ref<ScriptSprite> sprite = BorderedSprite(texture, Rectf{0, 0, 20, 20}, Vector4f(2, 3, 4, 5));
    ExpectVector4(sprite->get_border(), 2, 3, 4, 5);
    const Vector2 minimum = DataUtility::GetMinSize(sprite);
    EXPECT_EQ(minimum.x, 6.0f);
    EXPECT_EQ(minimum.y, 8.0f);
    ExpectVector4(DataUtility::GetOuterUV(sprite), 0, 0, 1, 1);
    ExpectVector4(DataUtility::GetInnerUV(sprite), 0.1f, 0.15f, 0.8f, 0.75f);

    // Once the texture is gone the coordinates cover the unit square.
    Object* native = ManagedObjectNativePointer(texture.Get());
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), native));
    DestroyObjectChecked(native, false);
    ExpectVector4(DataUtility::GetOuterUV(sprite), 0, 0, 1, 1);
    ExpectVector4(DataUtility::GetInnerUV(sprite), 0, 0, 1, 1);
}

TEST_F(SpriteScriptTest, OnlyRectanglePackedSpritesHaveATextureRectangle)
{
    Ref<ScriptSprite> sprite = MakeSprite(OpaqueTexture(8, 8), Rect(0, 0, 8, 8));
    SpriteRenderData& data = NativeOf(sprite).GetRenderData();

    data.settingsRaw = kSpritePackedBit | kSpritePackingModeRectangleBit;
    data.textureRect = Rectf{16, 32, 8, 8};
    EXPECT_TRUE(sprite->get_packed());
    EXPECT_EQ(sprite->get_textureRect().get_y(), 32.0f);

    data.settingsRaw = kSpritePackedBit;
    EXPECT_TRUE(sprite->get_packed());
    const auto rect = RaisedBy([&] { sprite->get_textureRect(); });
    EXPECT_EQ(rect.first, "VeltaException");
    EXPECT_EQ(rect.second, "Sprite is not rectangle-packed. TextureRect is invalid.");
    const auto offset = RaisedBy([&] { sprite->get_textureRectOffset(); });
    EXPECT_EQ(offset.first, "VeltaException");
    EXPECT_EQ(offset.second, "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
}

TEST_F(SpriteScriptTest, MissingSpritesAndRenderersRaiseNullReference)
{
    Ref<ScriptSprite> sprite = MakeSprite(OpaqueTexture(4, 4), Rect(0, 0, 4, 4));
    Object* native = ManagedObjectNativePointer(sprite.Get());
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), native));
    DestroyObjectChecked(native, false);

    const std::vector<std::function<void()>> calls = {
        [&] { sprite->get_rect(); },
        [&] { sprite->get_pixelsPerUnit(); },
        [&] { sprite->get_texture(); },
        [&] { DataUtility::GetInnerUV(sprite); },
        [] { DataUtility::GetMinSize(nullptr); },
        [] { DataUtility::GetPadding(nullptr); },
        [] { Quenix::New<VeltaEngine::SpriteRenderer>()->get_color(); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(RaisedBy(calls[i]).first, "NullReferenceException") << i;
}

TEST_F(SpriteScriptTest, TheRendererTakesItsSizeFromTheFirstSpriteAndKeepsItsTint)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags("Drawn", true, 0, "Transform", "SpriteRenderer", nullptr);
    ASSERT_NE(gameObject, nullptr);
    m_GameObjects.push_back(gameObject);
    SpriteRenderer& native = *gameObject->QueryComponent<SpriteRenderer>();
    Ref<VeltaEngine::SpriteRenderer> renderer(
        static_cast<VeltaEngine::SpriteRenderer*>(GetOrCreateManagedWrapper(&native)));
    ASSERT_NE(renderer.Get(), nullptr);

    EXPECT_EQ(renderer->get_color().a, 1.0f);
    renderer->set_color(VeltaEngine::Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_EQ(renderer->get_color().g, 0.5f);
    EXPECT_EQ(native.GetColor().b, 0.75f);
    EXPECT_EQ(renderer->get_sprite().Get(), nullptr);

    Ref<ScriptTexture2D> texture = OpaqueTexture(64, 32);
    Ref<ScriptSprite> wide = MakeSprite(texture, Rect(0, 0, 64, 32), 32);
    renderer->set_sprite(wide);
    EXPECT_EQ(renderer->get_sprite().Get(), wide.Get());
    EXPECT_EQ(native.GetSize().x, 2.0f);
    EXPECT_EQ(native.GetSize().y, 1.0f);

    // A later sprite, with the current one alive, leaves the size alone; so does null.
    Ref<ScriptSprite> small = MakeSprite(texture, Rect(0, 0, 8, 8), 8);
    renderer->set_sprite(small);
    EXPECT_EQ(renderer->get_sprite().Get(), small.Get());
    EXPECT_EQ(native.GetSize().x, 2.0f);
    renderer->set_sprite(nullptr);
    EXPECT_EQ(renderer->get_sprite().Get(), nullptr);
    EXPECT_EQ(native.GetSize().x, 2.0f);
    // After no sprite, the next one sets the size again.
    renderer->set_sprite(small);
    EXPECT_EQ(native.GetSize().x, 1.0f);
}
} // namespace
