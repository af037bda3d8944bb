#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/RenderToCubemap.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/SortingGroupManager.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Textures/Cubemap.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"
#include "tests/Runtime/Meshes/Renderers/RendererPixelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace
{
// The box colour seen through each face: +X red, -X green, +Y blue, -Y yellow, +Z cyan,
// -Z magenta.
using Pixel = std::array<int, 4>;
const Pixel kFaceColour[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},
                                               {0, 0, 255, 255},   {255, 255, 0, 255},
                                               {0, 255, 255, 255}, {255, 0, 255, 255}};
const Vector3f kFaceAxis[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// A camera at the origin among six boxes of their own colours, one on each axis, rendered on
// the GL ES device through its culling and forward loop.
class RenderToCubemapTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterMeshClasses();
        RegisterCameraClass();
        RegisterRendererClasses();
        StartRegisteredClasses();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetRenderManager(&m_Manager);
        RegisterBuiltin("Hidden/BlitCopy", "blit-copy.glsl");
        BuildColourShader();
        m_Box = MakeBox();
        for (int face = 0; face < 6; ++face)
            PlaceBox(kFaceAxis[face] * 3.0f, kFaceColour[face]);
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Camera", true, 0, "Transform", "Camera", nullptr);
        m_GameObjects.push_back(gameObject);
        m_Camera = gameObject->QueryComponent<Camera>();
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        m_Camera->SetNearClipPlane(0.1f);
        m_Camera->SetFarClipPlane(20);
        m_Camera->SetFieldOfView(40);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            for (GameObject* gameObject : m_GameObjects)
                DestroyGameObjectHierarchy(*gameObject);
            GetSortingGroupManager().Clear();
            CleanupMeshVertexFormatManager();
            SetRenderManager(nullptr);
            SetScreenManager(m_PreviousScreen);
            RenderManager::SetCurrentCamera(nullptr, nullptr);
        }
        ImageFilterTest::TearDown();
    }

    void BuildColourShader()
    {
        SerializedSubProgram variant = ShaderDrawing::Variant(kPlacedColourProgram);
        variant.AddVectorParam("_Color", 0, 0, 0, 4);
        SerializedShader parsed = ShaderDrawing::OnePassShader("Test/Colour", {variant});
        parsed.m_SubShaders[0].m_Passes[0].m_State.culling = {float(kCullOff), -1};
        SerializedProperty colour;
        colour.m_Name = "_Color";
        colour.m_Type = 0;
        parsed.m_Props.push_back(colour);
        m_ColourShader = Build(parsed);
    }

    Mesh* MakeBox()
    {
        auto* mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(mesh);
        float positions[24];
        for (int i = 0; i < 8; ++i)
        {
            positions[i * 3 + 0] = (i & 1) ? 1.0f : -1.0f;
            positions[i * 3 + 1] = (i & 2) ? 1.0f : -1.0f;
            positions[i * 3 + 2] = (i & 4) ? 1.0f : -1.0f;
        }
        mesh->SetVertices(positions, 8);
        const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        mesh->SetTriangles(triangles, 36, 0, kPrimitiveTriangles, true);
        return mesh;
    }

    void PlaceBox(const Vector3f& position, const Pixel& colour)
    {
        Material* material = Material::CreateWithShader(m_ColourShader, 0);
        m_Owned.push_back(material);
        material->SetColor(PropertyIdForName("_Color"),
                           Vector4f(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1));
        GameObject* gameObject = CreateGameObjectWithHideFlags("Box", true, 0, "Transform",
                                                               "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(gameObject);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(m_Box->GetInstanceID());
        MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialSlot(material->GetInstanceID(), 0);
    }

    RenderTexture* CubeTarget(int dimension = 4)
    {
        auto* texture = static_cast<RenderTexture*>(
            ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.insert(m_Owned.begin(), texture);
        texture->ResetToDefaults();
        texture->SetWidth(kSize);
        texture->SetHeight(kSize);
        texture->SetDimension(dimension);
        texture->SetDepthFormat(0);
        EXPECT_TRUE(texture->Create());
        if (dimension == 4)
        {
            const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
            for (int face = 0; face < 6; ++face)
            {
                RenderTexture::BindAsRenderTarget(texture, 0, face, 0, 0);
                m_Device->ClearTarget(kGfxClearColor, grey, 1.0f, 0);
            }
        }
        return texture;
    }

    Cubemap* ReadableCubemap(bool readable)
    {
        auto* cubemap = static_cast<Cubemap*>(
            ProduceObject(Cubemap::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.insert(m_Owned.begin(), cubemap);
        cubemap->ResetToDefaults();
        EXPECT_TRUE(cubemap->InitStorage(kSize, kSize, kTexFormatRGBA32, 0, 6, 1));
        cubemap->SetIsReadable(readable);
        return cubemap;
    }

    Pixel FaceCentre(RenderTexture& cube, int face)
    {
        const std::vector<std::uint8_t> texels =
            ReadTextureImage(m_Device->Api(), FindTextureGLES(cube.GetTexID())->name,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, kSize, kSize);
        const std::uint8_t* p = &texels[std::size_t((kSize / 2) * kSize + kSize / 2) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    static constexpr int kSize = 16;
    FixedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    ListOnlyRenderManager m_Manager;
    Shader* m_ColourShader = nullptr;
    Mesh* m_Box = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

// Every face of a cube render texture sees the box on its axis; the camera keeps its own field
// of view, aspect, view and target afterwards.
TEST_F(RenderToCubemapTest, EachFaceOfARenderTextureSeesAlongItsAxis)
{
    RenderTexture* cube = CubeTarget();
    const float aspect = m_Camera->GetAspect();
    ASSERT_TRUE(RenderToCubemap(*m_Camera, cube, 0x3F));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(FaceCentre(*cube, face), kFaceColour[face]) << "face " << face;
    EXPECT_EQ(m_Camera->GetFieldOfView(), 40);
    EXPECT_EQ(m_Camera->GetAspect(), aspect);
    EXPECT_TRUE(m_Camera->IsAspectImplicit());
    EXPECT_TRUE(m_Camera->IsViewImplicit());
    EXPECT_EQ(m_Camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(m_Camera->GetRenderingPath(), kRenderingPathUseGraphicsSettings);
}

// Only the masked faces are drawn; a mask of 0 draws none.
TEST_F(RenderToCubemapTest, TheFaceMaskPicksTheFaces)
{
    RenderTexture* cube = CubeTarget();
    const Pixel grey{128, 128, 128, 255};
    ASSERT_TRUE(RenderToCubemap(*m_Camera, cube, 0));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(FaceCentre(*cube, face), grey) << "face " << face;
    ASSERT_TRUE(RenderToCubemap(*m_Camera, cube, (1u << 1) | (1u << 4)));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(FaceCentre(*cube, face), face == 1 || face == 4 ? kFaceColour[face] : grey)
            << "face " << face;
}

// A readable cubemap gets the faces read into its images, uploaded.
TEST_F(RenderToCubemapTest, AReadableCubemapTakesTheFacesIntoItsImages)
{
    Cubemap* cubemap = ReadableCubemap(true);
    ASSERT_TRUE(RenderToCubemap(*m_Camera, cubemap, 0x3F));
    for (int face = 0; face < 6; ++face)
    {
        ColorRGBA32 centre;
        ASSERT_TRUE(cubemap->GetPixelsBlock32(kSize / 2, kSize / 2, 1, 1, 0, &centre, face));
        EXPECT_EQ((Pixel{centre.r, centre.g, centre.b, centre.a}), kFaceColour[face])
            << "face " << face;
    }
}

TEST_F(RenderToCubemapTest, TexturesThatAreNotCubesAreRefusedWithTheReason)
{
    const struct
    {
        std::function<Texture*()> texture;
        const char* message;
    } cases[] = {
        {[] { return static_cast<Texture*>(nullptr); },
         "A valid Cubemap texture or render texture must be provided"},
        {[this] { return CubeTarget(2); }, "Render texture must be a cubemap"},
        {[this] { return ReadableCubemap(false); },
         "Unable to render to cubemap, make sure it's marked as'Readable'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        Texture* texture = c.texture();
        ScopedLogCapture log;
        EXPECT_FALSE(RenderToCubemap(*m_Camera, texture, 0x3F));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
}

// The faces of a legacy-deferred camera are rendered forward; its own path comes back.
TEST_F(RenderToCubemapTest, ALegacyDeferredCameraRendersItsFacesForward)
{
    m_Camera->SetRenderingPath(kRenderingPathLegacyDeferred);
    std::vector<int> paths;
    auto record = [](Camera& camera, void* user)
    { static_cast<std::vector<int>*>(user)->push_back(camera.GetRenderingPath()); };
    m_Camera->AddRenderEventCallback(record, &paths, kCameraEventAfterEverything);
    ASSERT_TRUE(RenderToCubemap(*m_Camera, CubeTarget(), 1u << 2));
    m_Camera->RemoveRenderEventCallback(record, &paths, kCameraEventAfterEverything);
    EXPECT_EQ(paths, std::vector<int>{kRenderingPathForward});
    EXPECT_EQ(m_Camera->GetRenderingPath(), kRenderingPathLegacyDeferred);
}
