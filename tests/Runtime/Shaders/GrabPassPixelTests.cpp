#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/GrabTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
// Pool textures as render texture objects of the test's device.
class DevicePoolHost final : public TempRenderTextureHost
{
public:
    std::int32_t CreateTexture(const RenderTextureDesc& desc, const char*, bool create) override
    {
        auto* texture = static_cast<RenderTexture*>(ProduceObject(
            RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        texture->ResetToDefaults();
        texture->SetRenderTextureDesc(desc);
        texture->ActivateAfterLoad(4);
        if (create)
            texture->Create();
        return texture->GetInstanceID();
    }
    bool TextureExists(std::int32_t id) override { return InstanceIdToObject(id) != nullptr; }
    void DestroyTexture(std::int32_t id) override { DeleteObjectAndFree(InstanceIdToObject(id)); }
    void PrepareForReuse(std::int32_t, bool) override {}
    bool CurrentCameraPixelSize(std::int32_t&, std::int32_t&) override { return false; }
    std::int32_t DefaultColorFormat() override { return 0; }
    std::int32_t DefaultHdrColorFormat() override { return 2; }
    bool LinearColorSpace() override { return false; }
};

class GrabPassPixelTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        UseTextures();
        RenderTexture::InitializeClass();
        CreateTempRenderTexturePool(m_Host);
        ResetGrabTextures();
        RegisterCameraClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        m_Camera = static_cast<Camera*>(
            ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The camera draws into a render texture of the screen's size.
        m_Target = static_cast<RenderTexture*>(ProduceObject(
            RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->ResetToDefaults();
        m_Target->SetWidth(kWidth);
        m_Target->SetHeight(kHeight);
        ASSERT_TRUE(m_Target->Create());
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        m_Camera->SetAllowHDR(false);
        m_Camera->SetTargetTexture(m_Target);
        m_DefaultGrab = new ShaderPass(ShaderPass::kTypeGrab);
        m_NamedGrab = new ShaderPass(ShaderPass::kTypeGrab);
        m_NamedGrab->grabTextureName = PropertyIdForName("_NamedGrab");
    }

    void TearDown() override
    {
        if (m_Device)
        {
            RenderManager::SetCurrentCamera(nullptr);
            m_DefaultGrab->Release();
            m_NamedGrab->Release();
            ReleaseGrabTextures();
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            DeleteObjectAndFree(m_Camera);
            DeleteObjectAndFree(m_Target);
            GetTempRenderTexturePool()->ReleaseAll();
            DestroyTempRenderTexturePool();
            RenderTexture::CleanupClass();
        }
        ShaderDrawTest::TearDown();
    }

    // Fills the screen with the colour.
    void Paint(const char* colour)
    {
        Shader* shader = Build(OnePassShader("Custom/Paint", {Variant(SolidColourProgram(colour))}));
        ApplyFirstPass(*shader);
        DrawQuad();
    }

    // The centre texel of the texture that the global sheet's property names.
    std::array<int, 4> Sample(const char* textureName)
    {
        const TextureEnvironment* texture =
            m_Context.properties->FindTexture(PropertyIdForName(textureName));
        EXPECT_NE(texture, nullptr);
        const TextureGLES* record = texture != nullptr ? FindTextureGLES(texture->textureID) : nullptr;
        EXPECT_NE(record, nullptr);
        if (record == nullptr)
            return {};
        const std::vector<std::uint8_t> texels =
            ReadTextureImage(m_Device->Api(), record->name, GL_TEXTURE_2D, kWidth, kHeight);
        const std::uint8_t* p = &texels[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    void ApplyFirstPass(const Shader& shader)
    {
        const ParsedShader* form = shader.GetRuntimeForm();
        ASSERT_NE(form, nullptr);
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        pass.Apply(0, nullptr, m_Context, &shader, 0, selected);
    }

    void Grab(ShaderPass& pass, GrabPassPreparationMap* prepared = nullptr)
    {
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        EXPECT_EQ(pass.Apply(0, nullptr, m_Context, nullptr, 0, selected, nullptr, prepared), -1);
        EXPECT_EQ(selected[1], nullptr);
    }

    // The target drawn into, top row first. The device binds its targets for drawing only, so
    // the read binding is pointed at the same framebuffer for the read and put back.
    RgbaImage ReadTarget()
    {
        GLint draw = 0;
        GLint read = 0;
        GL().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        GL().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
        RgbaImage image = ReadFramebuffer(m_Device->Api(), kWidth, kHeight);
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        return image;
    }

    static constexpr std::array<int, 4> kGreen{0, 255, 0, 255};
    static constexpr std::array<int, 4> kRed{255, 0, 0, 255};

    DevicePoolHost m_Host;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Target = nullptr;
    PassContext m_Context;
    ShaderPass* m_DefaultGrab = nullptr;
    ShaderPass* m_NamedGrab = nullptr;
    std::vector<Material*> m_Materials;
};
} // namespace

TEST_F(GrabPassPixelTest, GrabTextureHoldsWhatWasDrawnBeforeTheGrab)
{
    RenderManager::SetCurrentCamera(m_Camera);
    Paint("0.0, 1.0, 0.0, 1.0");
    Grab(*m_DefaultGrab);
    EXPECT_EQ(Sample("_GrabTexture"), kGreen);
}

TEST_F(GrabPassPixelTest, WithoutACurrentCameraNothingIsGrabbed)
{
    Paint("0.0, 1.0, 0.0, 1.0");
    Grab(*m_DefaultGrab);
    Grab(*m_NamedGrab);
    EXPECT_EQ(m_Context.properties->FindTexture(DefaultGrabTextureNameId()), nullptr);
    EXPECT_EQ(m_Context.properties->FindTexture(m_NamedGrab->grabTextureName), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
}

TEST_F(GrabPassPixelTest, NamedGrabCopiesOncePerCameraDefaultOnEveryUse)
{
    RenderManager::SetCurrentCamera(m_Camera);
    Paint("0.0, 1.0, 0.0, 1.0");
    Grab(*m_NamedGrab);
    Paint("1.0, 0.0, 0.0, 1.0");
    Grab(*m_NamedGrab);
    Grab(*m_DefaultGrab);
    EXPECT_EQ(Sample("_NamedGrab"), kGreen);
    EXPECT_EQ(Sample("_GrabTexture"), kRed);

    // The next camera grabs afresh.
    ReleaseGrabTextures();
    Paint("1.0, 0.0, 0.0, 1.0");
    Grab(*m_NamedGrab);
    EXPECT_EQ(Sample("_NamedGrab"), kRed);
}

TEST_F(GrabPassPixelTest, PreparedGrabCopiesWhenApplied)
{
    RenderManager::SetCurrentCamera(m_Camera);
    GrabPassPreparationMap prepared;
    ASSERT_TRUE(PrepareGrabPass(prepared, *m_DefaultGrab, *m_Camera, m_Context));
    ASSERT_TRUE(PrepareGrabPass(prepared, *m_DefaultGrab, *m_Camera, m_Context));
    EXPECT_EQ(prepared.Size(), 1u);
    Paint("0.0, 1.0, 0.0, 1.0");
    Grab(*m_DefaultGrab, &prepared);
    EXPECT_EQ(Sample("_GrabTexture"), kGreen);
}

TEST_F(GrabPassPixelTest, ReleaseReturnsEveryGrabTextureToThePool)
{
    RenderManager::SetCurrentCamera(m_Camera);
    Grab(*m_DefaultGrab);
    Grab(*m_DefaultGrab);
    Grab(*m_NamedGrab);
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // The second default grab handed the first texture back.
    EXPECT_EQ(pool.HandedOutCount(), 2u);
    ReleaseGrabTextures();
    EXPECT_EQ(pool.HandedOutCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), static_cast<std::uint64_t>(pool.CreatedCount()));
}

TEST_F(GrabPassPixelTest, PassAfterTheGrabSamplesWhatWasDrawn)
{
    RenderManager::SetCurrentCamera(m_Camera);
    Shader* sampleDefault = Build(OnePassShader(
        "Custom/SampleGrab", {Variant(SamplingProgram({"_GrabTexture"}, "texture(_GrabTexture, uv)"))}));
    Shader* sampleBoth = Build(OnePassShader(
        "Custom/SampleBothGrabs",
        {Variant(SamplingProgram({"_GrabTexture", "_NamedGrab"},
                                 "vec4(texture(_NamedGrab, uv).g, 0.0, texture(_GrabTexture, uv).b, 1.0)"))}));
    const float black[4] = {0, 0, 0, 1};

    Paint("0.0, 1.0, 0.0, 1.0");
    Grab(*m_DefaultGrab);
    ClearIf(true, black);
    ApplyFirstPass(*sampleDefault);
    EXPECT_EQ(DrawQuad(), kGreen);

    // The named grab keeps the green; the default grab, taken again, now holds blue.
    Paint("0.0, 1.0, 0.0, 1.0");
    Grab(*m_NamedGrab);
    Paint("0.0, 0.0, 1.0, 1.0");
    Grab(*m_DefaultGrab);
    ClearIf(true, black);
    ApplyFirstPass(*sampleBoth);
    EXPECT_EQ(DrawQuad(), (std::array<int, 4>{255, 0, 255, 255}));
}

// Textures bound before a grab are sampled again after it, from the same units.
TEST_F(GrabPassPixelTest, TexturesBoundBeforeAGrabAreSampledAfterIt)
{
    RenderManager::SetCurrentCamera(m_Camera);
    Texture2D* red = SolidTexture(255, 0, 0);
    Texture2D* blue = SolidTexture(0, 0, 255);
    m_Context.properties->SetTextureValue(PropertyIdForName("_First"), EnvironmentOf(*red));
    m_Context.properties->SetTextureValue(PropertyIdForName("_Second"), EnvironmentOf(*blue));
    Shader* sampler = Build(OnePassShader(
        "Custom/SampleTwo",
        {Variant(SamplingProgram({"_First", "_Second"},
                                 "vec4(texture(_First, uv).r, 0.0, texture(_Second, uv).b, 1.0)"))}));
    const float black[4] = {0, 0, 0, 1};
    const std::array<int, 4> magenta{255, 0, 255, 255};
    for (int round = 0; round < 2; ++round)
    {
        ClearIf(true, black);
        ApplyFirstPass(*sampler);
        EXPECT_EQ(DrawQuad(), magenta) << "round " << round;
        Paint("0.0, 1.0, 0.0, 1.0");
        Grab(*m_DefaultGrab);
    }
}

namespace
{
// The fragment stage writes _Color, or its colours turned (g, b, r) under the keyword TURN.
std::string ColourProgram(bool turned)
{
    return std::string("#version 300 es\n") + (turned ? "#define TURN 1\n" : "") +
           "#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
           "#endif\n#ifdef FRAGMENT\nprecision highp float;\nuniform vec4 _Color;\n"
           "out highp vec4 o_Colour;\n#ifdef TURN\nvoid main() { o_Colour = vec4(_Color.gbr, _Color.a); }\n"
           "#else\nvoid main() { o_Colour = _Color; }\n#endif\n#endif\n";
}

// An immediate-mode quad over the clip-space rectangle, at depth z.
void ImmediateQuad(GfxDevice& device, float x0, float y0, float x1, float y1, float z)
{
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    device.ImmediateAddVertex(x0, y0, z);
    device.ImmediateAddVertex(x1, y0, z);
    device.ImmediateAddVertex(x1, y1, z);
    device.ImmediateAddVertex(x0, y1, z);
    device.ImmediateEndAndDraw();
}
} // namespace

// Immediate-mode quads drawn with materials: a colour property, depth testing, a keyword
// variant, blending whose factors and depth writes come from material properties, and a grab
// pass whose following pass inverts what was grabbed.
TEST_F(GrabPassPixelTest, ImmediateQuadsWithMaterialsMatchTheReference)
{
    RenderManager::SetCurrentCamera(m_Camera);
    ShaderKeywordRegistry::Initialize();
    Matrix4x4f identity;
    identity.SetIdentity();
    m_Device->StoreWorldMatrix(identity);
    m_Device->StoreViewMatrix(identity);
    m_Device->StoreProjectionMatrix(identity);

    ShaderKeywordSet turn;
    turn.Enable(ShaderKeyword::Create("TURN"));
    SerializedShader colourForm = OnePassShader(
        "Custom/Colour", {Variant(ColourProgram(false)), Variant(ColourProgram(true), turn)});
    SerializedShaderState& colourState = colourForm.m_SubShaders[0].m_Passes[0].m_State;
    colourState.zTest = {static_cast<float>(kFuncLEqual), -1};
    colourState.zWrite = {0.0f, PropertyIdForName("_ZWrite")};
    colourState.rtBlend[0].srcBlend = {0.0f, PropertyIdForName("_SrcBlend")};
    colourState.rtBlend[0].destBlend = {0.0f, PropertyIdForName("_DstBlend")};
    Shader* colour = Build(colourForm);

    // A grab pass, then a pass drawing 1 - the grabbed colour.
    SerializedShader invertForm = OnePassShader(
        "Custom/Invert", {Variant(SamplingProgram({"_GrabTexture"},
                                                  "vec4(1.0 - texture(_GrabTexture, uv).rgb, 1.0)"))});
    SerializedPass grab;
    grab.m_Type = SerializedPass::kTypeGrab;
    auto& passes = invertForm.m_SubShaders[0].m_Passes;
    passes.insert(passes.begin(), grab);
    passes[1].m_State.zTest = {static_cast<float>(kFuncAlways), -1};
    Shader* invert = Build(invertForm);

    auto material = [&](Shader* shader, Vector4f value, bool opaque) {
        Material* made = Material::CreateWithShader(shader, 0);
        m_Materials.push_back(made);
        made->SetColor(PropertyIdForName("_Color"), value);
        made->SetFloat(PropertyIdForName("_ZWrite"), opaque ? 1.0f : 0.0f);
        made->SetFloat(PropertyIdForName("_SrcBlend"),
                       static_cast<float>(opaque ? kBlendOne : kBlendSrcAlpha));
        made->SetFloat(PropertyIdForName("_DstBlend"),
                       static_cast<float>(opaque ? kBlendZero : kBlendOneMinusSrcAlpha));
        return made;
    };
    Material* nearRed = material(colour, Vector4f(1, 0, 0, 1), true);
    Material* farGreen = material(colour, Vector4f(0, 1, 0, 1), true);
    Material* turned = material(colour, Vector4f(1, 1, 0, 1), true);
    turned->EnableKeyword("TURN");
    Material* glass = material(colour, Vector4f(0, 0, 1, 0.5f), false);
    Material* inverting = Material::CreateWithShader(invert, 0);
    m_Materials.push_back(inverting);

    // One pass context throughout: the grab pass leaves its texture in the context's sheet.
    auto draw = [&](Material& with, int pass, float x0, float y0, float x1, float y1, float z) {
        with.SetPass(pass, m_Context, 0, 0);
        ImmediateQuad(*m_Device, x0, y0, x1, y1, z);
    };
    const float black[4] = {0, 0, 0, 1};
    m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
    draw(*nearRed, 0, -1, -1, 0, 1, 0.0f);       // left half, near
    draw(*farGreen, 0, -1, -1, 1, 1, 0.5f);      // everywhere but behind the red
    draw(*turned, 0, 0, 0, 1, 1, 0.25f);         // top right: yellow turned to magenta
    draw(*glass, 0, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f); // centre: half blue over the rest
    draw(*glass, 0, -0.5f, -0.5f, 0.5f, 0.5f, 0.9f);  // behind everything: hidden
    EXPECT_EQ(inverting->SetPass(0, m_Context, 0, 0), -1) << "a grab pass draws nothing";
    draw(*inverting, 1, 0.5f, -1, 1, 0, 0.0f);   // bottom right strip, inverted

    RgbaImage image = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage(image, "material_immediate_quads"));
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = &image.pixels[(std::size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // From the bottom left: red; the turned keyword variant; the blend; the inverted green.
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(at(kWidth - 2, kHeight - 2), (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_NEAR(at(kWidth / 2 - 2, kHeight / 2)[0], 128, 1);
    EXPECT_NEAR(at(kWidth / 2 - 2, kHeight / 2)[2], 127, 1);
    EXPECT_EQ(at(kWidth - 2, 2), (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_EQ(at(kWidth - 5, 1), kGreen);
    for (Material* made : m_Materials)
        DeleteObjectAndFree(made);
    m_Materials.clear();
}
