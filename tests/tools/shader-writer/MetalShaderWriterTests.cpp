// The sample shaders drawn from their Metal sub-programs on the Metal device.
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "tests/tools/shader-writer/ShaderWriterFixture.h"

#include <gtest/gtest.h>

namespace
{
class MetalShaderWriterTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Objects.SetUp();
        ShaderTagRegistry::Cleanup();
        ShaderTagRegistry::Initialize();
        ShaderKeywordRegistry::Initialize();
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        ASSERT_TRUE(InitializeBuiltinTextures());
        // A full-screen quad of position, normal (towards the viewer) and texture coordinate,
        // wound as the engine's front faces are.
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        channels.channels[1] = {0, 12, 0, 3};
        channels.channels[3] = {0, 24, 0, 2};
        m_Declaration = m_Device->LookupVertexDeclaration(channels);
        const float quad[6][8] = {{-1, -1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 1},
                                  {1, -1, 0, 0, 0, -1, 1, 0},  {-1, -1, 0, 0, 0, -1, 0, 0},
                                  {-1, 1, 0, 0, 0, -1, 0, 1},  {1, 1, 0, 0, 0, -1, 1, 1}};
        GfxBufferDesc desc;
        desc.size = sizeof quad;
        desc.stride = sizeof quad[0];
        m_Vertices = m_Device->MakeGfxBuffer(desc, quad);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            for (Object* object : m_Read)
                DeleteObjectAndFree(object);
            ReleaseBuiltinTextures();
            Texture::CleanupClass();
            Shader::ShutdownErrorForm();
            m_Objects.TearDown();
            m_Device->DestroyGfxBuffer(m_Vertices);
        }
        MetalDeviceTest::TearDown();
    }

    Material& SampleMaterial(const char* stem)
    {
        Shader& shader = LoadWrittenShader((kData / "shaders.assets").string(), SampleIndex(stem), m_Read);
        EXPECT_TRUE(Shader::IsSupported(&shader)) << stem;
        Material* material = Material::CreateWithShader(&shader, 0);
        m_Read.push_back(material);
        return *material;
    }

    // Draws the quad with the material's first pass and returns the centre pixel.
    Pixel Draw(Material& material)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
        const float black[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
        PassContext context;
        EXPECT_NE(material.SetPass(0, context, 0, 0), -1);
        DrawBufferRange range;
        range.vertexCount = 6;
        GfxBuffer* buffers[1] = {m_Vertices};
        const std::uint32_t strides[1] = {32};
        m_Device->DrawBufferRanges(nullptr, buffers, strides, 1, &range, 1, m_Declaration);
        std::uint8_t pixels[kWidth * kHeight * 4] = {};
        EXPECT_TRUE(m_Device->CaptureBackBufferPixels(0, 0, kWidth, kHeight, pixels));
        const std::uint8_t* centre = pixels + ((kHeight / 2) * kWidth + kWidth / 2) * 4;
        return {centre[0], centre[1], centre[2], centre[3]};
    }

    ShaderDrawing::ShaderObjectModel m_Objects;
    std::vector<Object*> m_Read;
    VertexDeclaration* m_Declaration = nullptr;
    GfxBuffer* m_Vertices = nullptr;
};
} // namespace

TEST_F(MetalShaderWriterTest, SampleShadersDrawFromTheirMetalPrograms)
{
    ScopedLogCapture capture;
    for (std::size_t i = 0; i < SampleSources().size(); ++i)
    {
        Shader& shader = LoadWrittenShader((kData / "shaders.assets").string(),
                                           static_cast<std::int64_t>(i + 1), m_Read);
        EXPECT_TRUE(Shader::IsSupported(&shader)) << shader.GetName();
    }
    EXPECT_FALSE(capture.Contains("not available in shader blob"));

    EXPECT_EQ(Draw(SampleMaterial("error")), (Pixel{255, 0, 255, 255}));
    // The error shader of the built-in resources, which the player loads at start-up.
    Shader& builtinError = LoadWrittenShader((kData / "velta default resources").string(), 17, m_Read);
    ASSERT_STREQ(builtinError.GetName(), "Hidden/InternalErrorShader");
    Material* builtinMagenta = Material::CreateWithShader(&builtinError, 0);
    m_Read.push_back(builtinMagenta);
    EXPECT_EQ(Draw(*builtinMagenta), (Pixel{255, 0, 255, 255}));
    Material& colour = SampleMaterial("unlit-colour");
    colour.SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    EXPECT_EQ(Draw(colour), (Pixel{0, 255, 0, 255}));
    colour.SetColor(PropertyIdForName("_Color"), Vector4f(1, 1, 0, 1));
    EXPECT_EQ(Draw(colour), (Pixel{255, 255, 0, 255})) << "a changed colour reaches the next draw";

    Material& textured = SampleMaterial("unlit-texture");
    EXPECT_EQ(Draw(textured), (Pixel{255, 255, 255, 255})) << "the white default";
    Texture2D* blue = ShaderDrawing::MakeSolidTexture(0, 0, 255);
    m_Read.push_back(blue);
    textured.SetTexture(PropertyIdForName("_MainTex"), blue);
    EXPECT_EQ(Draw(textured), (Pixel{0, 0, 255, 255}));

    // Lit from the viewer's side with white light: the quad takes its colour; the keyword
    // variant adds the emission.
    for (const char* stem : {"vertex-lit", "simple-lit"})
    {
        SCOPED_TRACE(stem);
        Material& lit = SampleMaterial(stem);
        lit.SetColor(PropertyIdForName("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
        lit.SetColor(PropertyIdForName("_LightColor0"), Vector4f(0.8f, 0.8f, 0.8f, 1));
        lit.SetColor(PropertyIdForName("_Color"), Vector4f(1, 0, 0, 1));
        lit.SetColor(PropertyIdForName("_EmissionColor"), Vector4f(0, 0, 1, 1));
        EXPECT_EQ(Draw(lit), (Pixel{255, 0, 0, 255}));
        if (std::string(stem) == "simple-lit")
        {
            lit.EnableKeyword("_EMISSION");
            EXPECT_EQ(Draw(lit), (Pixel{255, 0, 255, 255}));
        }
    }
}

// The Metal block holds a vertex and a fragment sub-program per variant, each with the program
// bytes {source offset, entry name, text} and the constant buffers and textures it binds.
TEST_F(MetalShaderWriterTest, MetalSubProgramsListWhatTheyBind)
{
    const Shader& shader = LoadWrittenShader((kData / "shaders.assets").string(),
                                             SampleIndex("unlit-texture"), m_Read, false);
    const dynamic_array<std::uint8_t>& blob = shader.GetProgramBlob();
    std::unique_ptr<SerializedSubProgram> stages[2];
    for (std::uint32_t index = 0; index < 2; ++index)
    {
        const std::uint8_t* entry = nullptr;
        std::size_t length = 0;
        ASSERT_TRUE(FindBlobEntry(blob.data(), blob.size(), index, &entry, &length));
        stages[index] = ParseSubProgramBlob(entry, entry + length);
        ASSERT_NE(stages[index], nullptr);
    }
    const SerializedSubProgram& vertex = *stages[0];
    const SerializedSubProgram& fragment = *stages[1];
    EXPECT_EQ(vertex.m_GpuProgramType, kShaderGpuProgramMetalVS);
    EXPECT_EQ(fragment.m_GpuProgramType, kShaderGpuProgramMetalFS);
    const char* code = reinterpret_cast<const char*>(fragment.m_ProgramCode.data());
    std::uint32_t sourceOffset = 0;
    std::memcpy(&sourceOffset, code, 4);
    EXPECT_STREQ(code + 4, "xlatMtlFragment");
    EXPECT_EQ(sourceOffset, 4 + sizeof "xlatMtlFragment");
    EXPECT_EQ(std::string(code + sourceOffset, 23), "#include <metal_stdlib>");

    ASSERT_EQ(vertex.m_ConstantBuffers.size(), 1u);
    const ConstantBuffer& globals = vertex.m_ConstantBuffers[0];
    EXPECT_EQ(globals.m_Size, 144);
    ASSERT_EQ(globals.m_MatrixParams.size(), 2u);
    EXPECT_STREQ(globals.m_MatrixParams[1].m_Name.c_str(), "velta_MatrixVP");
    EXPECT_EQ(globals.m_MatrixParams[1].m_Index, 64);
    ASSERT_EQ(globals.m_VectorParams.size(), 1u);
    EXPECT_STREQ(globals.m_VectorParams[0].m_Name.c_str(), "_MainTex_ST");
    EXPECT_EQ(globals.m_VectorParams[0].m_Index, 128);
    EXPECT_EQ(globals.m_VectorParams[0].m_Dim, 4);
    ASSERT_EQ(vertex.m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(vertex.m_ConstantBufferBindings[0].m_Index, 0);
    EXPECT_TRUE(vertex.m_TextureParams.empty());

    ASSERT_EQ(fragment.m_TextureParams.size(), 1u);
    EXPECT_STREQ(fragment.m_TextureParams[0].m_Name.c_str(), "_MainTex");
    EXPECT_EQ(fragment.m_TextureParams[0].m_Index, 0);
    EXPECT_EQ(fragment.m_TextureParams[0].m_SamplerIndex, 0);
    EXPECT_EQ(fragment.m_TextureParams[0].m_Dim, kTexDim2D);
    EXPECT_TRUE(fragment.m_ConstantBuffers.empty());
}
