#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace ShaderDrawing
{
// One GLSL text per variant holding both stages, as the shader writer stores it.
inline std::string SolidColourProgram(const char* colour)
{
    return std::string("#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
                       "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                       "#ifdef FRAGMENT\nout highp vec4 o_Colour;\n"
                       "void main() { o_Colour = vec4(") +
           colour + "); }\n#endif\n";
}

// The fragment stage writes `expression`, which may sample the named 2D textures at the
// quad's coordinates (`uv`, 0 to 1 over the screen).
inline std::string SamplingProgram(const std::vector<std::string>& samplers, const std::string& expression)
{
    std::string text = "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nout highp vec2 uv;\n"
                       "void main() { uv = in_POSITION0.xy * 0.5 + 0.5; gl_Position = in_POSITION0; }\n"
                       "#endif\n#ifdef FRAGMENT\nprecision highp float;\nin highp vec2 uv;\n"
                       "out highp vec4 o_Colour;\n";
    for (const std::string& sampler : samplers)
        text += "uniform sampler2D " + sampler + ";\n";
    return text + "void main() { o_Colour = " + expression + "; }\n#endif\n";
}

inline TextureEnvironment EnvironmentOf(const Texture2D& texture)
{
    TextureEnvironment environment;
    environment.textureID = texture.TextureIdOf();
    environment.dimension = kTexDim2D;
    return environment;
}

inline constexpr int kGlslEs3 = kShaderGpuProgramGLSLFirst + 2;

inline SerializedSubProgram Variant(const std::string& text, const ShaderKeywordSet& keywords = {})
{
    SerializedSubProgram variant;
    variant.m_GpuProgramType = kGlslEs3;
    variant.m_ProgramCode.Resize(text.size());
    std::memcpy(variant.m_ProgramCode.data(), text.data(), text.size());
    variant.m_KeywordSet = keywords;
    return variant;
}

// A one-pass shader whose vertex and fragment stages carry the same variants.
inline SerializedShader OnePassShader(const char* name, const std::vector<SerializedSubProgram>& variants)
{
    SerializedPass pass;
    pass.m_ProgramMask = 0x6;
    for (int stage = 1; stage <= 2; ++stage)
        pass.m_Programs[stage].m_SubPrograms = variants;
    SerializedSubShader subShader;
    subShader.m_Passes.push_back(pass);
    SerializedShader parsed;
    parsed.m_Name = name;
    parsed.m_SubShaders.push_back(subShader);
    return parsed;
}

// The built-in clear shader's form for tests: every one of its passes draws the immediate-mode
// vertices in their colour, placed by the device matrices, whatever the depth.
inline SerializedShader ClearShaderForm(std::size_t passes)
{
    static const char* kProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 velta_MatrixVP;
out lowp vec4 v_Colour;
void main() { v_Colour = in_COLOR0; gl_Position = velta_MatrixVP * in_POSITION0; }
#endif
#ifdef FRAGMENT
in lowp vec4 v_Colour;
out highp vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";
    SerializedShader parsed = OnePassShader("Hidden/Internal-Clear", {Variant(kProgram)});
    SerializedPass pass = parsed.m_SubShaders[0].m_Passes[0];
    pass.m_State.zTest = {8.0f, -1};
    pass.m_State.culling = {0.0f, -1};
    parsed.m_SubShaders[0].m_Passes.assign(passes, pass);
    return parsed;
}

// The clear shader a test made; FindTestClearShader hands it out as the built-in one (a builtin
// shader finder).
inline Shader*& TestClearShader()
{
    static Shader* shader = nullptr;
    return shader;
}
inline Shader* FindTestClearShader(const char* name)
{
    return std::strcmp(name, "Internal-Clear.shader") == 0 ? TestClearShader() : nullptr;
}

// A 2 x 2 texture of one colour, uploaded to the current device.
inline Texture2D* MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    auto* texture = static_cast<Texture2D*>(
        ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetToDefaults();
    EXPECT_TRUE(texture->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1));
    const ColorRGBA32 texel{r, g, b, 255};
    const ColorRGBA32 texels[4] = {texel, texel, texel, texel};
    texture->SetPixels32(0, texels, 4);
    texture->Apply(false, false);
    return texture;
}

// The object model part of the shader asset fixture, driven by hand.
struct ShaderObjectModel : ShaderAssetTest
{
    void TestBody() override {}
    using ShaderAssetTest::Make;
    using ShaderAssetTest::SetUp;
    using ShaderAssetTest::TearDown;
};

inline Shader* g_ErrorShader = nullptr;
inline Shader* FindErrorShader(const char*)
{
    return g_ErrorShader;
}

class ShaderDrawTest : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Objects.SetUp();
        ShaderTagRegistry::Cleanup();
        ShaderTagRegistry::Initialize();
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(noCull));
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        m_Declaration = m_Device->LookupVertexDeclaration(channels);
        const float quad[6][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0},
                                  {-1, -1, 0}, {1, 1, 0},  {-1, 1, 0}};
        GfxBufferDesc desc;
        desc.size = sizeof quad;
        desc.stride = sizeof quad[0];
        m_Vertices = m_Device->MakeGfxBuffer(desc, quad);
        const float clockwise[6][3] = {{-1, -1, 0}, {1, 1, 0},  {1, -1, 0},
                                       {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
        m_ClockwiseVertices = m_Device->MakeGfxBuffer(desc, clockwise);
    }

    void TearDown() override
    {
        if (m_Device && m_UsesTextures)
        {
            for (Texture2D* texture : m_Textures)
                DeleteObjectAndFree(texture);
            m_Textures.clear();
            ReleaseBuiltinTextures();
            Texture::CleanupClass();
        }
        if (m_Device)
        {
            Shader::ShutdownErrorForm();
            Shader::SetBuiltinShaderFinder(nullptr);
            g_ErrorShader = nullptr;
            m_Objects.TearDown();
            m_Device->DestroyGfxBuffer(m_Vertices);
            m_Device->DestroyGfxBuffer(m_ClockwiseVertices);
        }
        GlesDeviceTest::TearDown();
    }

    // Registers the texture classes and makes the built-in textures, as when graphics start;
    // the textures made by SolidTexture go with the test.
    void UseTextures()
    {
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        m_UsesTextures = true;
        ASSERT_TRUE(InitializeBuiltinTextures());
    }

    // A 2 x 2 texture of one colour, uploaded to the device; it goes with the test.
    Texture2D* SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        m_Textures.push_back(MakeSolidTexture(r, g, b));
        return m_Textures.back();
    }

    Shader* Build(const SerializedShader& parsed)
    {
        Shader* shader = m_Objects.Make();
        *shader->GetParsedForm() = parsed;
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
        return shader;
    }

    // Draws a full-screen quad with the first pass of the shader's active sub-shader, its
    // variant chosen for the keywords, and returns the centre pixel.
    std::array<int, 4> DrawWith(const Shader& shader, const ShaderKeywordSet& keywords = {},
                                const ShaderPropertySheet* material = nullptr, bool clear = true)
    {
        ClearIf(clear);
        const ParsedShader* form = shader.GetRuntimeForm();
        EXPECT_NE(form, nullptr);
        if (form == nullptr)
            return {};
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        PassContext context;
        context.keywords = keywords;
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        EXPECT_NE(pass.Apply(0, material, context, &shader, 0, selected), -1);
        EXPECT_NE(selected[1], nullptr);
        return DrawQuad();
    }

    void ClearIf(bool clear, const float (&colour)[4] = kBlack)
    {
        if (clear)
            m_Device->ClearTarget(kGfxClearAll, colour, 1.0f, 0);
    }

    // Draws the full-screen quad with whatever is bound and returns the centre pixel. Its
    // triangles wind counter-clockwise, or clockwise (the engine's front faces) when asked.
    std::array<int, 4> DrawQuad(bool clockwise = false)
    {
        DrawQuadWithoutReadback(clockwise);
        return CentrePixel();
    }

    // For targets whose pixels cannot be read as 8-bit RGBA (depth-only or float maps): a read
    // there would leave a GL error pending for whatever checks next.
    void DrawQuadWithoutReadback(bool clockwise = false)
    {
        DrawBufferRange range;
        range.vertexCount = 6;
        GfxBuffer* buffers[1] = {clockwise ? m_ClockwiseVertices : m_Vertices};
        const std::uint32_t strides[1] = {12};
        m_Device->DrawBufferRanges(nullptr, buffers, strides, 1, &range, 1, m_Declaration);
    }

    // The centre pixel of the target drawn into. The device binds its targets for drawing
    // only, so the read binding is pointed at the same framebuffer for the read and put back.
    std::array<int, 4> CentrePixel()
    {
        GLint draw = 0;
        GLint read = 0;
        GL().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        GL().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
        std::uint8_t pixel[4] = {};
        GL().glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    static constexpr float kBlack[4] = {0, 0, 0, 1};

    void InstallErrorShader()
    {
        g_ErrorShader = Build(OnePassShader("Hidden/InternalErrorShader",
                                            {Variant(SolidColourProgram("1.0, 0.0, 1.0, 1.0"))}));
        Shader::SetBuiltinShaderFinder(&FindErrorShader);
        ASSERT_EQ(Shader::GetErrorShader(), g_ErrorShader);
    }

    ShaderObjectModel m_Objects;
    bool m_UsesTextures = false;
    std::vector<Texture2D*> m_Textures;
    VertexDeclaration* m_Declaration = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_ClockwiseVertices = nullptr;
};
} // namespace ShaderDrawing
