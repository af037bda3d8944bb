#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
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

namespace
{
// The copy shader of the blits: the source's texels times _Color.
const char* kBlitCopyProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp vec4 _MainTex_ST;
out highp vec2 v_UV;
void main()
{
    v_UV = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 _Color;
in highp vec2 v_UV;
out highp vec4 o_Colour;
void main() { o_Colour = texture(_MainTex, v_UV) * _Color; }
#endif
)";

// An initialisation program that paints the texture info's index into blue and a gradient
// of the quad's texture coordinate into red.
const char* kInitProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out highp vec2 v_UV;
void main()
{
    v_UV = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _CustomRenderTextureInfo;
in highp vec2 v_UV;
out highp vec4 o_Colour;
void main() { o_Colour = vec4(v_UV.x, _CustomRenderTextureInfo.x / 64.0, 0.5, 1.0); }
#endif
)";

SerializedProperty ColourProperty(const char* name)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = 0;
    for (float& value : property.m_DefValue)
        value = 1.0f;
    return property;
}

class CustomRenderTextureInitTest : public CustomRenderTexturePixelTest
{
protected:
    void SetUp() override
    {
        CustomRenderTexturePixelTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Mapper = static_cast<ScriptMapper*>(
            ProduceObject(ScriptMapper::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(m_Mapper);
        SetManagerInSlot(kScriptMapperSlot, m_Mapper);
    }

    void TearDown() override
    {
        SetManagerInSlot(kScriptMapperSlot, nullptr);
        CustomRenderTexturePixelTest::TearDown();
    }

    void RegisterCopyShader()
    {
        SerializedShader parsed = OnePassShader("Hidden/BlitCopy", {Variant(kBlitCopyProgram)});
        parsed.m_Props.push_back(ColourProperty("_Color"));
        Shader* shader = Build(parsed);
        m_Mapper->GetShaders().m_ObjectToName[PPtr<Shader>(shader)] = "Hidden/BlitCopy";
        m_Mapper->GetShaders().RebuildNameIndex();
    }

    // A 2 x 2 point-filtered texture: red, green on the bottom row; blue, white above.
    Texture2D* Checker()
    {
        auto* texture = static_cast<Texture2D*>(
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(texture);
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, -1));
        const ColorRGBA32 texels[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                      ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255)};
        texture->SetPixels32(0, texels, 4);
        texture->GetSettings().m_FilterMode = 0;
        texture->UploadToGpu();
        return texture;
    }

    CustomRenderTexture* Target()
    {
        auto* texture = static_cast<CustomRenderTexture*>(ProduceObject(
            CustomRenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.insert(m_Owned.begin(), texture);
        texture->ResetToDefaults();
        texture->SetWidth(kWidth);
        texture->SetHeight(kHeight);
        texture->GetSettings().m_FilterMode = 0;
        texture->m_InitializationMode = 0;
        return texture;
    }

    ScriptMapper* m_Mapper = nullptr;
};
} // namespace

TEST_F(CustomRenderTextureInitTest, ATextureSourceIsCopiedTintedByTheInitialColour)
{
    RegisterCopyShader();
    CustomRenderTexture* texture = Target();
    Texture2D* checker = Checker();
    texture->SetInitTexture(checker);
    texture->m_InitColor = ColorRGBA(1.0f, 0.5f, 1.0f, 1.0f);
    texture->ActivateAfterLoad(0);
    // The copy samples "_MainTex" on unit 0. The target is made first, so that making it does
    // not leave its own texture there, and the checker is put on the unit as the pass binds it.
    ASSERT_TRUE(texture->Create());
    const GfxTextureBinding binding{0, -1, checker->TextureIdOf(), kTexDim2D};
    m_Device->BindTextures(kShaderStageFragment, 1, &binding);
    GetCustomRenderTextureManager()->Update(false, 1, 0.02f);

    const std::vector<std::uint8_t> texels = Texels(*texture);
    EXPECT_EQ(TexelAt(texels, 0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(TexelAt(texels, kWidth - 1, 0), (std::vector<int>{0, 128, 0, 255}));
    EXPECT_EQ(TexelAt(texels, 0, kHeight - 1), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(TexelAt(texels, kWidth - 1, kHeight - 1), (std::vector<int>{255, 128, 255, 255}));
}

TEST_F(CustomRenderTextureInitTest, AMaterialSourceIsDrawnWithTheTextureInfo)
{
    SerializedShader parsed = OnePassShader("Custom/Init", {Variant(kInitProgram)});
    Material* material = Material::CreateWithShader(Build(parsed), 0);
    m_Owned.push_back(material);
    CustomRenderTexture* texture = Target();
    texture->m_InitSource = 1;
    texture->SetInitMaterial(material);
    texture->ActivateAfterLoad(0);
    GetCustomRenderTextureManager()->Update(false, 1, 0.02f);

    const std::vector<std::uint8_t> texels = Texels(*texture);
    // Red rises from left to right; green is the width (16) over 64.
    EXPECT_LT(TexelAt(texels, 0, 4)[0], 16);
    EXPECT_GT(TexelAt(texels, kWidth - 1, 4)[0], 240);
    EXPECT_EQ(TexelAt(texels, 5, 4)[1], 64);
    EXPECT_EQ(TexelAt(texels, 5, 4)[2], 128);
}

TEST_F(CustomRenderTextureInitTest, WithoutTheCopyShaderATextureSourceClearsToTheColour)
{
    CustomRenderTexture* texture = Target();
    texture->SetInitTexture(Checker());
    texture->m_InitColor = ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f);
    texture->ActivateAfterLoad(0);
    GetCustomRenderTextureManager()->Update(false, 1, 0.02f);
    EXPECT_EQ(TexelAt(Texels(*texture), 3, 3), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(CustomRenderTextureInitTest, BlitsRefuseAPassTheMaterialLacks)
{
    SerializedShader parsed = OnePassShader("Custom/Init", {Variant(kInitProgram)});
    Material* material = Material::CreateWithShader(Build(parsed), 0);
    material->SetName("Painter");
    m_Owned.push_back(material);
    CustomRenderTexture* target = Target();
    ASSERT_TRUE(target->Create());
    ASSERT_TRUE(RenderTexture::BindAsRenderTarget(target, 0, -1, 0, 0));
    const float black[4] = {0, 0, 0, 0};
    m_Device->ClearTarget(kGfxClearColor, black, 1.0f, 0);
    PassContext context;
    ScopedLogCapture capture;
    BlitWithMaterial(context, nullptr, target, 0, *material, 1, 0, -1, Vector2f(1, 1),
                     Vector2f(0, 0));
    EXPECT_TRUE(capture.Contains(
        "Invalid pass number (1) for Graphics.Blit (Material \"Painter\" with 1 passes)"));
    EXPECT_EQ(TexelAt(Texels(*target), 5, 5), (std::vector<int>{0, 0, 0, 0}));
    BlitWithMaterial(context, nullptr, target, 0, *material, 0, kBlitBindTarget, -1,
                     Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(TexelAt(Texels(*target), 5, 5)[2], 128);

    // Without a copy shader the copy material is refused with its message, every time.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ScopedLogCapture missing;
        EXPECT_EQ(GetBlitCopyMaterial(false), nullptr);
        EXPECT_TRUE(missing.Contains("Unable to use Blit. Shader is not yet initialized!"));
    }
    RegisterCopyShader();
    Material* copy = GetBlitCopyMaterial(false);
    ASSERT_NE(copy, nullptr);
    m_Owned.push_back(copy);
    EXPECT_EQ(GetBlitCopyMaterial(false), copy);
    EXPECT_EQ(copy->GetHideFlags(), 61u);
}
