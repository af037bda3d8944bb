#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Camera/CameraOverlays.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
} // namespace

// GUI textures on game objects, drawn by a GUI layer into the whole target on the GL ES device.
class GUILayerTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterCameraOverlayClasses();
        RegisterCameraClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GUILayer::InitializeClass();
        RegisterBuiltin("Hidden/Internal-GUITexture", "gui-texture.glsl");
        m_Target = Target();
        Fill(m_Target, 0, 0, 0);
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
        m_Layer = static_cast<GUILayer*>(
            ProduceObject(GUILayer::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(m_Layer);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            for (GameObject* gameObject : m_GameObjects)
                DestroyGameObjectHierarchy(*gameObject);
            GUITexture::CleanupClass();
            GUILayer::CleanupClass();
        }
        ImageFilterTest::TearDown();
    }

    // An active game object on `layer` with a GUI texture at viewport position (x, y), local
    // z, scale (sx, sy) and pixel inset.
    GUITexture& Element(float x, float y, float z, float sx, float sy, Rectf inset = {},
                        Texture* texture = nullptr, std::uint32_t layer = 0)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Element", false, 0, "Transform", "GUITexture", nullptr);
        m_GameObjects.push_back(gameObject);
        gameObject->SetLayer(layer);
        auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
        transform->SetLocalPosition(Vector3f(x, y, z));
        transform->SetLocalScale(Vector3f(sx, sy, 1));
        auto& element = *gameObject->QueryComponent<GUITexture>();
        element.m_PixelInset = inset;
        element.SetTexture(texture);
        // Grey: the GUI texture shader doubles it, leaving the texture as it is.
        element.m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
        gameObject->Activate();
        return element;
    }

    Texture2D* Solid(ColorRGBA32 colour)
    {
        return Painted(2, 2, [colour](int, int) { return colour; });
    }

    Rectf FullRect() const { return Rectf{0, 0, float(kWidth), float(kHeight)}; }

    void Render(std::uint32_t mask = 0xFFFFFFFFu)
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        m_Layer->Render(mask, *PassContext::GetGlobal(), FullRect());
    }

    GUIElement* Hit(float viewportX, float viewportY, std::uint32_t mask = 0xFFFFFFFFu)
    {
        GUIHitTestView view;
        view.viewportPoint = Vector3f(viewportX, viewportY, 0.3f);
        view.screenSize = Vector2f(float(kWidth), float(kHeight));
        view.pixelRect = FullRect();
        view.cullingMask = mask;
        return m_Layer->HitTest(view);
    }

    Pixel At(int x, int y)
    {
        const std::vector<std::uint8_t> texels =
            ReadTextureImage(m_Device->Api(), FindTextureGLES(m_Target->GetTexID())->name,
                             GL_TEXTURE_2D, kWidth, kHeight);
        const std::uint8_t* p = &texels[(std::size_t(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    static Pixel Of(ColorRGBA32 c) { return {c.r, c.g, c.b, c.a}; }
    static constexpr Pixel kBlack{0, 0, 0, 255};

    GUILayer* m_Layer = nullptr;
    RenderTexture* m_Target = nullptr;
    std::vector<GameObject*> m_GameObjects;
};

// x and y from the viewport position and scale, plus the inset; y upward from the bottom.
TEST_F(GUILayerTest, TheScreenRectangleComesFromPositionScaleAndInset)
{
    const struct
    {
        const char* name;
        float x, y, sx, sy;
        Rectf inset;
        Rectf expected;
    } cases[] = {
        {"fixed-size image centred", 0.5f, 0.5f, 0, 0, {-32, -32, 64, 64},
         {kWidth / 2.0f - 32, kHeight / 2.0f - 32, 64, 64}},
        {"scale 1 at the centre fills the viewport", 0.5f, 0.5f, 1, 1, {}, FullRect()},
        {"quarter in the lower left, grown by the inset", 0.25f, 0.25f, 0.5f, 0.5f,
         {-2, -1, 4, 3}, {-2, -1, kWidth / 2.0f + 4, kHeight / 2.0f + 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rectf rect = Element(c.x, c.y, 0, c.sx, c.sy, c.inset).GetScreenRect(FullRect());
        EXPECT_FLOAT_EQ(rect.x, c.expected.x);
        EXPECT_FLOAT_EQ(rect.y, c.expected.y);
        EXPECT_FLOAT_EQ(rect.width, c.expected.width);
        EXPECT_FLOAT_EQ(rect.height, c.expected.height);
    }
}

// Elements are drawn back to front by local z, only those on a layer of the mask.
TEST_F(GUILayerTest, ElementsDrawBackToFrontOnTheMaskedLayers)
{
    Element(0.5f, 0.5f, 2, 1, 1, {}, Solid(kRed), 3);
    Element(0.5f, 0.5f, 1, 1, 1, {}, Solid(kGreen), 0);
    Render();
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), Of(kRed));
    Fill(m_Target, 0, 0, 0);
    Render(~(1u << 3));
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), Of(kGreen));
}

// The bottom border is at the low y side; borders keep their pixel size while the middle
// stretches; without borders the whole texture is stretched.
TEST_F(GUILayerTest, BordersKeepTheirPixelSize)
{
    // 8 x 8: columns 0-1 red, 2-5 green, 6-7 blue; rows 0-1 (the bottom) blue.
    Texture2D* texture = Painted(8, 8, [](int x, int y) {
        if (y < 2)
            return kBlue;
        return x < 2 ? kRed : x < 6 ? kGreen : kBlue;
    });
    GUITexture& element = Element(0.5f, 0.5f, 0, 1, 1, {}, texture);
    element.m_LeftBorder = element.m_RightBorder = element.m_BottomBorder = 2;
    Render();
    const int mid = kHeight / 2;
    EXPECT_EQ(At(1, mid), Of(kRed));
    EXPECT_EQ(At(2, mid), Of(kGreen));
    EXPECT_EQ(At(kWidth - 3, mid), Of(kGreen));
    EXPECT_EQ(At(kWidth - 2, mid), Of(kBlue));
    EXPECT_EQ(At(kWidth / 2, 1), Of(kBlue));
    EXPECT_EQ(At(kWidth / 2, 2), Of(kGreen));

    element.m_LeftBorder = element.m_RightBorder = element.m_BottomBorder = 0;
    Fill(m_Target, 0, 0, 0);
    Render();
    // Stretched twice over the 16 x 16 target.
    EXPECT_EQ(At(3, mid), Of(kRed));
    EXPECT_EQ(At(4, mid), Of(kGreen));
    EXPECT_EQ(At(12, mid), Of(kBlue));
    EXPECT_EQ(At(kWidth / 2, 3), Of(kBlue));
    EXPECT_EQ(At(kWidth / 2, 4), Of(kGreen));
}

TEST_F(GUILayerTest, WithoutATextureNothingIsDrawnAndNoSheetBuilt)
{
    GUITexture& element = Element(0.5f, 0.5f, 0, 1, 1);
    Render();
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), kBlack);
    EXPECT_EQ(element.GetPropertySheet(), nullptr);
}

// A texture of another size gets a fresh sheet at the next draw.
TEST_F(GUILayerTest, ATextureOfAnotherSizeRebuildsTheSheet)
{
    GUITexture& element = Element(0.5f, 0.5f, 0, 1, 1, {}, Solid(kRed));
    Render();
    Material* first = element.GetPropertySheet();
    ASSERT_NE(first, nullptr);
    const std::int32_t firstId = first->GetInstanceID();
    Render();
    EXPECT_EQ(element.GetPropertySheet()->GetInstanceID(), firstId);
    element.SetTexture(Painted(4, 4, [](int, int) { return kBlue; }));
    Render();
    EXPECT_NE(element.GetPropertySheet()->GetInstanceID(), firstId);
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), Of(kBlue));
}

// The largest local z under the point wins; layer 2 and layers outside the mask are never
// hit; points outside the viewport hit nothing.
TEST_F(GUILayerTest, HitTestFindsTheTopmostElementUnderThePoint)
{
    GUITexture& back = Element(0.5f, 0.5f, 1, 1, 1);
    GUITexture& front = Element(0.25f, 0.5f, 2, 0.5f, 1);
    GUITexture& ignored = Element(0.5f, 0.5f, 5, 1, 1, {}, nullptr, 2);
    Render();
    EXPECT_EQ(Hit(0.1f, 0.5f), &front);
    EXPECT_EQ(Hit(0.9f, 0.5f), &back);
    EXPECT_EQ(Hit(0.1f, 0.5f, 1u << 2), nullptr);
    EXPECT_EQ(Hit(1.0f, 0.5f), nullptr);
    EXPECT_EQ(Hit(0.5f, -0.1f), nullptr);
    (void)ignored;
}

// Enabling and disabling take effect at the next layer render.
TEST_F(GUILayerTest, JoiningAndLeavingWaitForTheNextRender)
{
    GUITexture& element = Element(0.5f, 0.5f, 0, 1, 1);
    EXPECT_EQ(Hit(0.5f, 0.5f), nullptr);
    Render();
    EXPECT_EQ(Hit(0.5f, 0.5f), &element);
    element.SetEnabled(false);
    EXPECT_EQ(Hit(0.5f, 0.5f), &element);
    Render();
    EXPECT_EQ(Hit(0.5f, 0.5f), nullptr);
}

// Camera rendering draws the GUI layer of the camera's game object while it is enabled, into
// the camera's pixel rectangle.
TEST_F(GUILayerTest, ACameraDrawsItsEnabledGUILayer)
{
    GameObject* cameraObject =
        CreateGameObjectWithHideFlags("Camera", false, 0, "Transform", "Camera", "GUILayer", nullptr);
    m_GameObjects.push_back(cameraObject);
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetTargetTexture(m_Target);
    cameraObject->Activate();
    Element(0.5f, 0.5f, 0, 1, 1, {}, Solid(kRed));
    RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
    RenderCameraGUILayer(camera, *PassContext::GetGlobal());
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), Of(kRed));

    Fill(m_Target, 0, 0, 0);
    cameraObject->QueryComponent<GUILayer>()->SetEnabled(false);
    RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
    RenderCameraGUILayer(camera, *PassContext::GetGlobal());
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), kBlack);
}
