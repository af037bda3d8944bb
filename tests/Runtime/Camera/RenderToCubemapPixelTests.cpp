#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/RenderToCubemap.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Textures/Cubemap.h"
#include "tests/Runtime/Camera/CameraScenePixelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace
{
// The box colour seen through each face: +X red, -X green, +Y blue, -Y yellow, +Z cyan,
// -Z magenta.
using Pixel = std::array<int, 4>;
const Pixel kFaceColour[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                              {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
const Vector3f kFaceAxis[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// The six boxes around the camera, one on each axis.
class RenderToCubemapTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int face = 0; face < 6; ++face)
            PlaceBox(kFaceAxis[face] * 3.0f, kFaceColour[face]);
    }

    // A cube render texture of kSize whose faces are all grey.
    RenderTexture* CubeTarget(int dimension = 4)
    {
        RenderTexture* texture = SquareTarget(kSize, dimension);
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
