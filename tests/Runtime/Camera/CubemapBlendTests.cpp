#include "Runtime/Camera/CubemapBlend.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"

#include <gtest/gtest.h>

namespace
{
const Vector3f kFaceAxis[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
} // namespace

// Each face's view looks down -z along the face's axis from the camera position, and the
// face's quad corners surround that axis.
TEST(CubeFaceTest, FaceViewsLookAlongTheirAxesAndCornersSurroundThem)
{
    const Vector3f position(1, 2, 3);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const Matrix4x4f view = CubeFaceViewMatrix(face, position);
        const Vector3f ahead = view.MultiplyPoint3(position + kFaceAxis[face]);
        EXPECT_NEAR(ahead.x, 0, 1e-6f);
        EXPECT_NEAR(ahead.y, 0, 1e-6f);
        EXPECT_NEAR(ahead.z, -1, 1e-6f);
        Vector3f mean;
        for (int corner = 0; corner < 4; ++corner)
            mean = mean + CubeFaceCorner(face, corner) * 0.25f;
        EXPECT_NEAR(mean.x, kFaceAxis[face].x, 1e-6f);
        EXPECT_NEAR(mean.y, kFaceAxis[face].y, 1e-6f);
        EXPECT_NEAR(mean.z, kFaceAxis[face].z, 1e-6f);
    }
}

// Cube render textures on the GL ES device, blended and copied by the shipped cube shaders.
class CubemapBlendTest : public ImageFilterTest
{
protected:
    void TearDown() override
    {
        if (m_Device)
            ForgetCubemapMaterials();
        ImageFilterTest::TearDown();
    }

    void RegisterCubeShader(const char* name, const char* program,
                            std::initializer_list<const char*> cubes)
    {
        using namespace ShaderDrawing;
        SerializedShader parsed =
            OnePassShader(name, {Variant(imagefilterfixture::BuiltinProgram(program))});
        for (const char* texture : cubes)
        {
            SerializedProperty property;
            property.m_Name = texture;
            property.m_Type = 4;
            property.m_DefTexture.m_DefaultName = "white";
            property.m_DefTexture.m_TexDim = 4;
            parsed.m_Props.push_back(property);
        }
        Shader* shader = Build(parsed);
        m_Mapper->GetShaders().m_ObjectToName[PPtr<Shader>(shader)] = name;
        m_Mapper->GetShaders().RebuildNameIndex();
    }

    // A cube render texture of 8 x 8, every face of level 0 cleared to one colour.
    RenderTexture* Cube(float r, float g, float b, bool mips = false)
    {
        auto* texture = static_cast<RenderTexture*>(
            ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.insert(m_Owned.begin(), texture);
        texture->ResetToDefaults();
        texture->SetWidth(8);
        texture->SetHeight(8);
        texture->SetDimension(4);
        texture->SetDepthFormat(0);
        texture->SetMipMap(mips);
        texture->SetGenerateMips(false);
        EXPECT_TRUE(texture->Create());
        const float colour[4] = {r, g, b, 1};
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::BindAsRenderTarget(texture, 0, face, 0, 0);
            m_Device->ClearTarget(kGfxClearColor, colour, 1.0f, 0);
        }
        return texture;
    }

    Pixel FaceCentre(RenderTexture& cube, int face, int level = 0)
    {
        const int size = 8 >> level;
        const std::vector<std::uint8_t> texels =
            ReadTextureImage(m_Device->Api(), FindTextureGLES(cube.GetTexID())->name,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, size, size, level);
        const std::uint8_t* p = &texels[std::size_t((size / 2) * size + size / 2) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// t is clamped to 0..1: 0.5 mixes, 2 gives B, -1 gives A; every face is written.
TEST_F(CubemapBlendTest, BlendingMixesEveryFaceByTheClampedFactor)
{
    RegisterCubeShader("Hidden/CubeBlend", "cube-blend.glsl", {"_TexA", "_TexB"});
    RenderTexture* red = Cube(1, 0, 0);
    RenderTexture* blue = Cube(0, 0, 1);
    RenderTexture* destination = Cube(0, 0, 0);
    const struct
    {
        float t;
        Pixel expected;
    } cases[] = {{2.0f, {0, 0, 255, 255}}, {-1.0f, {255, 0, 0, 255}}, {0.5f, {128, 0, 128, 255}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        ASSERT_TRUE(BlendCubemaps(red, blue, destination, c.t));
        for (int face = 0; face < 6; ++face)
        {
            const Pixel pixel = FaceCentre(*destination, face);
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(pixel[channel], c.expected[channel], 1) << "face " << face;
        }
    }
}

TEST_F(CubemapBlendTest, MissingShadersRefuseToStart)
{
    RenderTexture* a = Cube(1, 0, 0);
    RenderTexture* b = Cube(0, 1, 0);
    EXPECT_FALSE(BlendCubemaps(a, b, b, 0.5f));
    EXPECT_EQ(BlurCubemapMips(a, b, 0, 0x3F, 1, 3, false), -1);
    RegisterCubeShader("Hidden/CubeCopy", "cube-copy.glsl", {"_MainTex"});
    EXPECT_EQ(BlurCubemapMips(a, b, 0, 0x3F, 1, 3, false), -1) << "no blur shader";
    EXPECT_EQ(BlurCubemapMips(a, nullptr, 0, 0x3F, 1, 3, false), -1);
    EXPECT_EQ(FaceCentre(*b, 0), (Pixel{0, 255, 0, 255}));
}

// Levels 1-3 blurred back and forth from A's level 0; the odd levels come back to A, which
// then holds the result down to 1 x 1.
TEST_F(CubemapBlendTest, BlurringFillsTheMipChainOfTheFirstTexture)
{
    RegisterCubeShader("Hidden/CubeCopy", "cube-copy.glsl", {"_MainTex"});
    RegisterCubeShader("Hidden/CubeBlur", "cube-blur.glsl", {"_MainTex"});
    RenderTexture* a = Cube(1, 0, 0, true);
    RenderTexture* b = Cube(0, 0, 0, true);
    EXPECT_EQ(BlurCubemapMips(a, b, 0, 0x3F, 1, 3, false), 1);
    for (int level = 1; level <= 3; ++level)
        for (int face : {0, 5})
        {
            SCOPED_TRACE(testing::Message() << "level " << level << " face " << face);
            EXPECT_EQ(FaceCentre(*a, face, level), (Pixel{255, 0, 0, 255}));
        }
    // Without face 5 in the mask the result stays in B.
    EXPECT_EQ(BlurCubemapMips(a, b, 0, 0x1F, 1, 3, false), 0);
}
