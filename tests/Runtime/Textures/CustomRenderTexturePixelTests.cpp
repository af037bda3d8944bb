#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/CustomRenderTexture.h"
#include "Runtime/Textures/CustomRenderTextureManager.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

using namespace ShaderDrawing;

namespace
{
// The update program: each zone's two triangles come from its centre and size in the zone
// arrays; the fragment adds _Step to what the texture held before the update.
const char* kUpdateProgram = R"(#version 300 es
#ifdef VERTEX
uniform highp vec4 CustomRenderTextureCenters[16];
uniform highp vec4 CustomRenderTextureSizesAndRotations[16];
out highp vec2 v_Coord;
void main()
{
    int zone = gl_VertexID / 6;
    const vec2 corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                    vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    vec2 uv = CustomRenderTextureCenters[zone].xy +
              corners[gl_VertexID % 6] * 0.5 * CustomRenderTextureSizesAndRotations[zone].xy;
    v_Coord = uv;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _SelfTexture2D;
uniform highp vec4 _Step;
in highp vec2 v_Coord;
out highp vec4 o_Colour;
void main() { o_Colour = texture(_SelfTexture2D, v_Coord) + _Step; }
#endif
)";

class CustomRenderTexturePixelTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        RenderTexture::InitializeClass();
        CreateCustomRenderTextureManager();
    }

    void TearDown() override
    {
        if (m_Device)
        {
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            for (Object* object : m_Owned)
                DeleteObjectAndFree(object);
            DestroyCustomRenderTextureManager();
            RenderTexture::CleanupClass();
            Texture::CleanupClass();
        }
        ShaderDrawTest::TearDown();
    }

    std::vector<std::uint8_t> Texels(const RenderTexture& texture)
    {
        return ReadTextureImage(m_Device->Api(), FindTextureGLES(texture.GetTexID())->name,
                                GL_TEXTURE_2D, kWidth, kHeight);
    }

    static std::vector<int> TexelAt(const std::vector<std::uint8_t>& texels, int x, int y)
    {
        const std::uint8_t* p = &texels[(std::size_t(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Bottom row first, as GL reads it, turned into an image of the top row first.
    static RgbaImage AsImage(const std::vector<std::uint8_t>& texels)
    {
        RgbaImage image;
        image.width = kWidth;
        image.height = kHeight;
        for (int y = kHeight - 1; y >= 0; --y)
            image.pixels.insert(image.pixels.end(), texels.begin() + y * kWidth * 4,
                                texels.begin() + (y + 1) * kWidth * 4);
        return image;
    }

    std::vector<Object*> m_Owned;
};
} // namespace

TEST_F(CustomRenderTexturePixelTest, DoubleBufferedUpdatesReadThePreviousResult)
{
    SerializedShader parsed = OnePassShader("Custom/Accumulate", {Variant(kUpdateProgram)});
    Material* material = Material::CreateWithShader(Build(parsed), 0);
    m_Owned.push_back(material);
    const std::int32_t step = PropertyIdForName("_Step");
    material->SetVectorLiveOnly(step, Vector4f(0.25f, 0.125f, 0.0f, 0.0f));

    auto* texture = static_cast<CustomRenderTexture*>(
        ProduceObject(CustomRenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Owned.insert(m_Owned.begin(), texture);
    texture->ResetToDefaults();
    texture->SetWidth(kWidth);
    texture->SetHeight(kHeight);
    texture->GetSettings().m_FilterMode = 0;
    texture->SetMaterial(material);
    texture->m_DoubleBuffered = true;
    texture->m_InitializationMode = 0;
    texture->m_InitColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    // One zone over the left half; the right half keeps the initial colour.
    texture->UpdateZones().push_back({{0.25f, 0.5f, 0.5f}, {0.5f, 1.0f, 1.0f}, 0.0f, -1, false});
    texture->ActivateAfterLoad(0);
    CustomRenderTextureManager& manager = *GetCustomRenderTextureManager();
    ASSERT_EQ(manager.Registered().size(), 1u);

    manager.Update(false, 1, 0.02f);
    ASSERT_NE(texture->SecondBuffer(), nullptr);
    EXPECT_EQ(texture->SecondBuffer()->GetName(), std::string(texture->GetName()) + "_2");
    // The texture holds what preceded the update, the second buffer its result.
    EXPECT_EQ(TexelAt(Texels(*texture), 2, 8), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(TexelAt(Texels(*texture->SecondBuffer()), 2, 8), (std::vector<int>{64, 32, 0, 255}));

    // The same frame again does nothing; the next one updates once more.
    manager.Update(false, 1, 0.02f);
    manager.QueueUpdateOnce(*texture);
    manager.Update(false, 2, 0.02f);
    const std::vector<std::uint8_t> previous = Texels(*texture);
    const std::vector<std::uint8_t> result = Texels(*texture->SecondBuffer());
    EXPECT_EQ(TexelAt(previous, 2, 8), (std::vector<int>{64, 32, 0, 255}));
    EXPECT_EQ(TexelAt(result, 2, 8), (std::vector<int>{128, 64, 0, 255}));
    EXPECT_EQ(TexelAt(result, 13, 8), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_TRUE(MatchesReferenceImage(AsImage(previous), "custom_render_texture_previous"));
    EXPECT_TRUE(MatchesReferenceImage(AsImage(result), "custom_render_texture_updated"));
}
