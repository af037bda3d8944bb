#include "tests/tools/shader-writer/ShaderWriterFixture.h"
#include "tools/shader-writer/MetalProgramText.h"

#include <gtest/gtest.h>

#include <cstring>

// Writing the sample sources again gives the committed content.
TEST_F(ShaderWriterTest, TheSampleSourcesGiveTheSampleShaders)
{
    ASSERT_EQ(Write(SampleSources()), "");
    EXPECT_TRUE(FileText(m_Folder.Path() + "/out") == FileText(kData / "shaders.assets"));
}

TEST_F(ShaderWriterTest, SampleShadersLoadAndDrawWithTheirMaterialsAndKeywords)
{
    const std::vector<std::string> sources = SampleSources();
    const std::string path = (kData / "shaders.assets").string();
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        Shader& shader = Load(path, static_cast<std::int64_t>(i + 1));
        EXPECT_TRUE(Shader::IsSupported(&shader)) << shader.GetName();
    }
    Shader& error = Load(path, SampleIndex("error"));
    Material* magenta = Material::CreateWithShader(&error, 0);
    m_Read.push_back(magenta);
    EXPECT_EQ(DrawMaterial(*magenta), (Pixel{255, 0, 255, 255}));
    Shader& unlit = Load(path, SampleIndex("unlit-colour"));
    EXPECT_STREQ(unlit.GetName(), "Unlit/Color");
    Material* colour = Material::CreateWithShader(&unlit, 0);
    m_Read.push_back(colour);
    colour->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    EXPECT_EQ(DrawMaterial(*colour), (Pixel{0, 255, 0, 255}));

    Shader& textured = Load(path, SampleIndex("unlit-texture"));
    Material* plain = Material::CreateWithShader(&textured, 0);
    m_Read.push_back(plain);
    EXPECT_EQ(DrawMaterial(*plain), (Pixel{255, 255, 255, 255})) << "the white default";
    plain->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(0, 0, 255));
    EXPECT_EQ(DrawMaterial(*plain), (Pixel{0, 0, 255, 255}));

    Shader& lit = Load(path, SampleIndex("simple-lit"));
    Material* glowing = Material::CreateWithShader(&lit, 0);
    m_Read.push_back(glowing);
    glowing->SetColor(PropertyIdForName("_Color"), Vector4f(0, 0, 0, 1));
    glowing->SetColor(PropertyIdForName("_EmissionColor"), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(DrawMaterial(*glowing)[2], 0) << "no emission without its keyword";
    glowing->EnableKeyword("_EMISSION");
    EXPECT_EQ(DrawMaterial(*glowing)[2], 255);
}

// The same content on a GL ES 2 device: its shaders come from the blob's GL ES 2 block.
class ShaderWriterES2Test : public ShaderWriterTest
{
protected:
    ShaderWriterES2Test() { m_ApiVersion = 2; }
};

TEST_F(ShaderWriterES2Test, SampleShadersDrawFromTheirGLES2Programs)
{
    ASSERT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES20);
    const std::vector<std::string> sources = SampleSources();
    const std::string path = (kData / "shaders.assets").string();
    ScopedLogCapture capture;
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        Shader& shader = Load(path, static_cast<std::int64_t>(i + 1));
        EXPECT_TRUE(Shader::IsSupported(&shader)) << shader.GetName();
    }
    EXPECT_FALSE(capture.Contains("not available in shader blob"));
    Material* colour = Material::CreateWithShader(&Load(path, SampleIndex("unlit-colour")), 0);
    m_Read.push_back(colour);
    colour->SetColor(PropertyIdForName("_Color"), Vector4f(1, 1, 0, 1));
    EXPECT_EQ(DrawMaterial(*colour), (Pixel{255, 255, 0, 255}));
    Material* textured = Material::CreateWithShader(&Load(path, SampleIndex("unlit-texture")), 0);
    m_Read.push_back(textured);
    textured->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(0, 255, 0));
    EXPECT_EQ(DrawMaterial(*textured), (Pixel{0, 255, 0, 255}));
    Material* glowing = Material::CreateWithShader(&Load(path, SampleIndex("simple-lit")), 0);
    m_Read.push_back(glowing);
    glowing->SetColor(PropertyIdForName("_Color"), Vector4f(0, 0, 0, 1));
    glowing->SetColor(PropertyIdForName("_EmissionColor"), Vector4f(0, 0, 1, 1));
    glowing->EnableKeyword("_EMISSION");
    EXPECT_EQ(DrawMaterial(*glowing)[2], 255);
}

TEST_F(ShaderWriterTest, RefusedSourcesNameTheFileAndThePlace)
{
    const std::string program = WriteSource(
        "broken.glsl", "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = nope; }\n"
                       "#endif\n#ifdef FRAGMENT\nprecision highp float;\nout vec4 c;\n"
                       "void main() { c = vec4(1.0); }\n#endif\n");
    (void)program;
    WriteSource("good.glsl", "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n"
                             "#endif\n#ifdef FRAGMENT\nprecision highp float;\nout vec4 c;\n"
                             "void main() { c = vec4(1.0); }\n#endif\n");
    const std::string metalGood = FileText(kData / "sources/shaders/unlit-colour.metal");
    WriteSource("not-metal.metal", "#version 300 es\n");
    WriteSource("broken.metal", "#include <metal_stdlib>\nvertex float4 xlatMtlMain() { return nope; }\n");
    std::string noFragment = metalGood;
    const std::size_t fragmentAt = noFragment.find("xlatMtlFragment");
    noFragment.replace(fragmentAt, std::strlen("xlatMtlFragment"), "otherFragment");
    WriteSource("no-fragment.metal", noFragment);
    WriteSource("unclosed.metal", "#include <metal_stdlib>\n#ifdef _A\n");
    WriteSource("stray.metal", "#include <metal_stdlib>\n#endif\n");
    struct Case
    {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"name\": \"A\"", "not JSON"},
        {"{\"subShaders\": []}", "\"name\" is missing"},
        {"{\"name\": \"A\", \"subShaders\": []}", "\"subShaders\" must be a non-empty list"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"none.glsl\"}]}]}",
         "sub-shader 0, pass 0: cannot read the program \"none.glsl\""},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"broken.glsl\", "
         "\"zTest\": \"Sometimes\"}]}]}",
         "\"zTest\" has no value \"Sometimes\""},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"broken.glsl\"}]}]}",
         "sub-shader 0, pass 0, broken.glsl, variant []: the vert stage does not compile"},
        // The other platforms' programs are read and checked the same way.
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programGL\": \"none.glsl\"}]}]}",
         "sub-shader 0, pass 0: cannot read the program \"none.glsl\""},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programES2\": \"good.glsl\"}]}]}",
         "sub-shader 0, pass 0: \"good.glsl\" is no OpenGL ES 2 GLSL (100)"},
        // Metal texts: their dialect, their compilation, both entries and their keyword blocks.
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programMetal\": \"not-metal.metal\"}]}]}",
         "sub-shader 0, pass 0: \"not-metal.metal\" is no Metal text"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programMetal\": \"broken.metal\"}]}]}",
         "broken.metal, variant []: the Metal text does not compile:\nprogram_source:2:"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programMetal\": \"no-fragment.metal\"}]}]}",
         "no-fragment.metal, variant []: the Metal text has no fragment function \"xlatMtlFragment\""},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programMetal\": \"unclosed.metal\"}]}]}",
         "unclosed.metal, variant []: an #ifdef or #ifndef is not closed by #endif"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"program\": \"good.glsl\", "
         "\"programMetal\": \"stray.metal\"}]}]}",
         "stray.metal, variant []: line 2: \"#endif\" is no #ifdef, #ifndef, #else or #endif that fits"},
        {"{\"name\": \"A\", \"properties\": [{\"name\": \"_X\", \"type\": \"colour\"}], "
         "\"subShaders\": [{\"passes\": [{\"program\": \"broken.glsl\"}]}]}",
         "property 0: unknown property type \"colour\""},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.source);
        const std::string source = WriteSource("source.json", entry.source);
        const std::string error = Write({source});
        EXPECT_NE(error.find(source), std::string::npos) << error;
        EXPECT_NE(error.find(entry.expected), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(m_Folder.Path() + "/out"));
    }
}

// Keyword blocks of Metal texts are resolved by the writer: nested blocks, #ifndef and #else.
TEST(MetalVariantTextTest, KeepsOnlyTheBlocksTaken)
{
    const std::string text = "a\n#ifdef FOG\nfog\n#ifndef RAIN\ndry\n#else\nwet\n#endif\n"
                             "#else\nclear\n#endif\nz\n";
    struct Case
    {
        std::vector<std::string> keywords;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "a\nclear\nz\n"},
        {{"FOG"}, "a\nfog\ndry\nz\n"},
        {{"FOG", "RAIN"}, "a\nfog\nwet\nz\n"},
        {{"RAIN"}, "a\nclear\nz\n"},
    };
    for (const Case& entry : cases)
    {
        std::string out, error;
        ASSERT_TRUE(MetalVariantText(text, entry.keywords, out, error)) << error;
        EXPECT_EQ(out, entry.expected) << entry.keywords.size();
    }
}
