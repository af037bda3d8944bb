#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasClassRegistration.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasRendering.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"

#include <gtest/gtest.h>

using namespace UI;

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);

// The 16 x 16 size of the fixture's target.
class TargetSizedScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 16; }
    int GetHeight() const override { return 16; }
};
} // namespace

// An overlay canvas with images drawn by the overlay pass into a target on the GL ES device.
class CanvasOverlayPixelTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterMeshClasses();
        RegisterCanvasUIModuleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        GameObject::InitializeClass();
        Transform::InitializeClass();
        Behaviour::InitializeClass();
        Canvas::InitializeClass();
        CanvasRenderer::InitializeClass();
        CanvasGroup::InitializeClass();
        GetMessageHandlerRegistry().BuildHandledBits();
        CreateCanvasManager();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        RegisterBuiltin("UI/Default", "ui-default.glsl", {"_MainTex", "_AlphaTex"});
        m_Target = Target();
        Fill(m_Target, 0, 0, 0);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            for (GameObject* gameObject : m_GameObjects)
                DestroyGameObjectHierarchy(*gameObject);
            ForgetDefaultCanvasMaterials();
            DestroyCanvasManager();
            SetScreenManager(m_PreviousScreen);
            GetMessageHandlerRegistry().Clear();
            Behaviour::CleanupClass();
            Transform::CleanupClass();
            GameObject::CleanupClass();
        }
        ImageFilterTest::TearDown();
    }

    GameObject& Make(const char* name, GameObject* parent, const char* component)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, false, 0, "RectTransform", component, nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(gameObject->QueryTransform())
                ->SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kLocalValuesStay);
        else
            m_GameObjects.push_back(gameObject);
        gameObject->Activate();
        return *gameObject;
    }

    // An image over the screen pixels [x0, x1) x [y0, y1) of the canvas centred on the screen.
    CanvasRenderer& Image(GameObject& canvas, int x0, int y0, int x1, int y1, Texture* texture,
                          const ColorRGBA& colour = ColorRGBA(1, 1, 1, 1))
    {
        auto* mesh = static_cast<Mesh*>(ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(mesh);
        const float h = float(kWidth) / 2;
        const float positions[] = {x0 - h, y0 - h, 0, x1 - h, y0 - h, 0, x0 - h, y1 - h, 0, x1 - h, y1 - h, 0};
        mesh->SetVertices(positions, 4);
        const float uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
        mesh->SetUVs(0, uvs, 2, 4);
        const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true);
        auto& renderer = *Make("Image", &canvas, "CanvasRenderer").QueryComponent<CanvasRenderer>();
        renderer.SetMesh(mesh);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(GetDefaultCanvasMaterial(), 0);
        renderer.SetTexture(texture);
        renderer.SetColor(colour);
        return renderer;
    }

    void DrawFrame()
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        CanvasRendering::RefitRootCanvases();
        CanvasRendering::UpdateAllCanvases();
        CanvasRendering::DrawOverlays(0);
    }

    Pixel At(int x, int y)
    {
        const std::vector<std::uint8_t> texels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(m_Target->GetTexID())->name, GL_TEXTURE_2D, kWidth, kHeight);
        const std::uint8_t* p = &texels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    TargetSizedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    std::vector<GameObject*> m_GameObjects;
    RenderTexture* m_Target = nullptr;
};

TEST_F(CanvasOverlayPixelTest, ImagesOfAnOverlayCanvasLandOnTheirScreenPixels)
{
    GameObject& canvasObject = Make("Canvas", nullptr, "Canvas");
    Canvas& canvas = *canvasObject.QueryComponent<Canvas>();
    canvas.m_RenderMode = RenderModeOverlay;
    GetDefaultCanvasMaterial()->SetColor(PropertyIdForName("_Color"), Vector4f(1, 1, 1, 1));
    Texture2D* red = Painted(2, 2, [](int, int) { return kRed; });
    Texture2D* green = Painted(2, 2, [](int, int) { return kGreen; });
    Texture2D* white = Painted(2, 2, [](int, int) { return kWhite; });
    Image(canvasObject, 0, 0, 8, 16, red);
    Image(canvasObject, 8, 0, 16, 16, green);
    // Over the green image and on another texture: drawn above it, tinted blue.
    Image(canvasObject, 8, 12, 16, 16, white, ColorRGBA(0, 0, 1, 1));
    DrawFrame();

    const struct
    {
        int x, y;
        Pixel expected;
    } kCases[] = {{2, 2, {255, 0, 0, 255}},  {5, 14, {255, 0, 0, 255}}, {12, 4, {0, 255, 0, 255}},
                  {9, 1, {0, 255, 0, 255}},  {12, 14, {0, 0, 255, 255}}};
    for (const auto& c : kCases)
        EXPECT_EQ(At(c.x, c.y), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(canvas.m_Geometry.usedRecords, 3);
}

TEST_F(CanvasOverlayPixelTest, AChangedColourIsDrawnInTheNextFrame)
{
    GameObject& canvasObject = Make("Canvas", nullptr, "Canvas");
    canvasObject.QueryComponent<Canvas>()->m_RenderMode = RenderModeOverlay;
    GetDefaultCanvasMaterial()->SetColor(PropertyIdForName("_Color"), Vector4f(1, 1, 1, 1));
    Texture2D* white = Painted(2, 2, [](int, int) { return kWhite; });
    CanvasRenderer& image = Image(canvasObject, 0, 0, 16, 16, white, ColorRGBA(1, 0, 0, 1));
    DrawFrame();
    EXPECT_EQ(At(8, 8), (Pixel{255, 0, 0, 255}));
    image.SetColor(ColorRGBA(0, 1, 0, 1));
    Fill(m_Target, 0, 0, 0);
    DrawFrame();
    EXPECT_EQ(At(8, 8), (Pixel{0, 255, 0, 255}));
}
