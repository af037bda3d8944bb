#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "tests/tools/shader-writer/ShaderWriterFixture.h"
#include "tools/builtin-resources-writer/BuiltinResourcesFile.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <vector>

namespace
{
const std::filesystem::path kManifest = kData / "builtin/sources/builtin-resources.json";

// The built-in table's ids of the shaders the engine finds by resource name.
constexpr std::int64_t kErrorShaderId = 17;
constexpr std::int64_t kFontId = 10102;
constexpr std::int64_t kFontShaderId = 10101;
constexpr std::int64_t kFontMaterialId = 10100;
} // namespace

class BuiltinResourcesWriterTest : public ShaderWriterTest
{
protected:
    void SetUp() override
    {
        ShaderWriterTest::SetUp();
        if (HasFatalFailure())
            return;
        // All classes, as the writer registers them: the default skin is a script object.
        RegisterAllEngineClasses();
        RegisterModuleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    std::string WriteBuiltins(const std::string& manifest)
    {
        std::string error;
        WriteBuiltinResourcesFile(manifest.c_str(), Output().c_str(), error);
        return error;
    }
    std::string Output() const { return m_Folder.Path() + "/builtins"; }

    // The built-in font read from the shipped file (null, with a failure, when it is not there).
    TextRendering::Font* ReadShippedFont()
    {
        auto* font = static_cast<TextRendering::Font*>(ProduceObject(
            TextRendering::Font::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Read.push_back(font);
        if (!ReadWrittenObject((kData / "velta default resources").string(), kFontId, *font))
            return nullptr;
        return font;
    }
};

// Writing the shipped manifest again gives the committed file, and every shader in it builds
// and is supported on the GL ES device under the name its users look it up by.
TEST_F(BuiltinResourcesWriterTest, TheShippedManifestGivesTheShippedFileWithUsableShaders)
{
    ASSERT_EQ(WriteBuiltins(kManifest.string()), "");
    EXPECT_TRUE(FileText(Output()) == FileText(kData / "velta default resources"));

    rapidjson::Document manifest;
    manifest.Parse(FileText(kManifest).c_str());
    ASSERT_TRUE(manifest.IsObject());
    for (const auto& entry : manifest["shaders"].GetArray())
    {
        Shader& shader = Load(Output(), entry["pathID"].GetInt64());
        EXPECT_TRUE(Shader::IsSupported(&shader)) << shader.GetName();
    }
    Shader& blit = Load(Output(), 7001);
    EXPECT_STREQ(blit.GetName(), "Hidden/BlitCopy");
    Material* copy = Material::CreateWithShader(&blit, 0);
    m_Read.push_back(copy);
    copy->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(0, 255, 0));
    EXPECT_EQ(DrawMaterial(*copy), (Pixel{0, 255, 0, 255}));
    Material* error = Material::CreateWithShader(&Load(Output(), kErrorShaderId), 0);
    m_Read.push_back(error);
    EXPECT_EQ(DrawMaterial(*error), (Pixel{255, 0, 255, 255}));
}

// The built-in "Arial.ttf" is a dynamic font holding the DejaVu Sans bytes, named Arial, with its
// licence beside its source.
TEST_F(BuiltinResourcesWriterTest, TheBuiltinFontIsDejaVuSansUnderItsResourceName)
{
    TextRendering::Font* font = ReadShippedFont();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial.ttf");
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->m_FontSize, 16);
    ASSERT_EQ(font->Core().m_FontNames.size(), 1u);
    EXPECT_STREQ(font->Core().m_FontNames[0].c_str(), "Arial");
    const std::string dejavu = FileText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(dejavu.empty());
    EXPECT_TRUE(std::string(font->Core().m_FontData.begin(), font->Core().m_FontData.end()) == dejavu);
    EXPECT_NE(FileText(kData / "builtin/sources/DejaVuSans-LICENSE.txt").find("DejaVu"),
              std::string::npos);
    // Its material has a main-texture slot (naming the glyph texture when the file is loaded),
    // through which scripts reach that texture.
    auto* material = static_cast<Material*>(
        ProduceObject(Material::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Read.push_back(material);
    ASSERT_TRUE(ReadWrittenObject((kData / "velta default resources").string(), kFontMaterialId, *material));
    const auto& textures = material->GetSavedProperties().m_TexEnvs;
    EXPECT_EQ(textures.count(PropertyIdForName("_MainTex")), 1u);
}

TEST_F(BuiltinResourcesWriterTest, BadManifestsAreRefusedNamingTheEntryAndWriteNothing)
{
    const std::string shader = std::filesystem::absolute(kData / "builtin/sources/blit-copy.json").string();
    const struct
    {
        const char* text;
        const char* expected;
    } kCases[] = {
        {"[1, 2", "line 1"},
        {"{\"textures\": []}", "the manifest has an unknown member \"textures\""},
        {"{\"shaders\": {}}", "\"shaders\" must be a list"},
        {"{\"shaders\": [{\"pathID\": 0, \"source\": \"SHADER\"}]}",
         "shader 1 needs a non-zero integer \"pathID\""},
        {"{\"shaders\": [{\"pathID\": 5}]}", "shader 1 needs a text \"source\""},
        {"{\"shaders\": [{\"pathID\": 5, \"source\": \"SHADER\"}], "
         "\"meshes\": [{\"pathID\": 5, \"name\": \"Cube.fbx\", \"mesh\": {\"shape\": \"cube\"}}]}",
         "mesh 1 repeats path id 5"},
        {"{\"meshes\": [{\"pathID\": 6, \"name\": \"Cube.fbx\"}]}", "mesh 1 needs a \"mesh\""},
        {"{\"meshes\": [{\"pathID\": 6, \"name\": \"Torus.fbx\", \"mesh\": {\"shape\": \"torus\"}}]}",
         "mesh 1 (\"Torus.fbx\"): \"mesh\" has an unknown \"shape\" \"torus\""},
        {"{\"shaders\": [{\"pathID\": 5, \"source\": \"missing.json\"}]}", "missing.json"},
        {"{\"fonts\": [{\"pathID\": 8, \"name\": \"F\", \"file\": \"none.ttf\", \"licence\": \"l\", "
         "\"shader\": 5, \"material\": 8, \"texture\": 9}]}",
         "font 1 repeats a path id with its material or texture"},
        {"{\"fonts\": [{\"pathID\": 8, \"name\": \"F\", \"file\": \"none.ttf\", \"licence\": \"l\", "
         "\"shader\": 5, \"material\": 10, \"texture\": 9}]}",
         "font 1: cannot read the font file"},
        {"{\"fonts\": [{\"pathID\": 8, \"name\": \"F\", \"file\": \"f\", \"licence\": \"l\", "
         "\"shader\": 5, \"material\": 10, \"texture\": 9, \"fontSize\": 0}]}",
         "\"fontSize\" must be a whole number from 1 to 500"},
        {"{\"objects\": 3}", "the manifest needs a text \"objects\""},
        {"{\"shaders\": [{\"pathID\": 5, \"source\": \"SHADER\"}], \"objects\": \"taken.json\"}",
         "taken.json: object pathID 5 (Texture2D): the path id is taken by another object of the file"},
        {"{\"objects\": \"external.json\"}", "external.json: objects added to another file name no external files"},
    };
    // Sources of further objects: one that reuses a shader's path id, one that names another file.
    WriteSource("taken.json", "{\"objects\": [{\"pathID\": 5, \"class\": \"Texture2D\"}]}");
    WriteSource("external.json", "{\"externals\": [\"other.assets\"], \"objects\": []}");
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        const std::size_t at = text.find("SHADER");
        if (at != std::string::npos)
            text.replace(at, 6, shader);
        const std::string manifest = WriteSource("manifest.json", text);
        const std::string error = WriteBuiltins(manifest);
        EXPECT_EQ(error.rfind(manifest + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(Output()));
    }
}

// The built-in font on a GL ES 2 device: its shader builds from its GL ES 2 program and a text
// drawn with it leaves the glyph's coverage in the text colour.
class BuiltinResourcesWriterES2Test : public BuiltinResourcesWriterTest
{
protected:
    BuiltinResourcesWriterES2Test() { m_ApiVersion = 2; }

    void SetUp() override
    {
        BuiltinResourcesWriterTest::SetUp();
        if (!HasFatalFailure())
            TextRendering::Font::InitializeClass(); // FreeType
    }
    void TearDown() override
    {
        TextRendering::TextMeshGenerator::Flush();
        BuiltinResourcesWriterTest::TearDown();
        TextRendering::Font::CleanupClass();
    }

    // Every pixel of the bound target, RGBA, rows from the bottom.
    std::vector<std::uint8_t> TargetPixels()
    {
        std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
        GL().glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Draws the generated text with the material, its block stretched over the whole target.
    void DrawText(const TextRendering::TextMeshGenerator& text, Material& material)
    {
        const auto& vertices = text.GetDrawVertices();
        float left = vertices[0].x, right = left, bottom = vertices[0].y, top = bottom;
        for (const TextRendering::TextDrawVertex& vertex : vertices)
        {
            left = std::min(left, vertex.x);
            right = std::max(right, vertex.x);
            bottom = std::min(bottom, vertex.y);
            top = std::max(top, vertex.y);
        }
        Matrix4x4f identity;
        identity.SetIdentity();
        Matrix4x4f projection;
        projection.SetOrtho(left, right, bottom, top, -1.0f, 1.0f);
        m_Device->StoreWorldMatrix(identity);
        m_Device->StoreViewMatrix(identity);
        m_Device->StoreProjectionMatrix(projection);
        ClearIf(true);
        PassContext context;
        ASSERT_NE(material.SetPass(0, context, 0, 0), -1);
        DrawGUITextureVertices(*m_Device, kGUITextureChannels,
                               reinterpret_cast<const GUITextureVertex*>(vertices.data()),
                               int(vertices.size()), text.GetDrawIndices().data(),
                               int(text.GetDrawIndices().size()));
    }
};

TEST_F(BuiltinResourcesWriterES2Test, TextInTheBuiltinFontAppearsInItsColour)
{
    ASSERT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES20);
    ScopedLogCapture capture;
    Shader& shader = Load((kData / "velta default resources").string(), kFontShaderId);
    EXPECT_STREQ(shader.GetName(), "GUI/Text Shader");
    ASSERT_TRUE(Shader::IsSupported(&shader));
    EXPECT_FALSE(capture.Contains("not available in shader blob"));

    TextRendering::Font* font = ReadShippedFont();
    ASSERT_NE(font, nullptr);
    auto* glyphs = static_cast<Texture2D*>(
        ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    glyphs->ResetToDefaults();
    m_Read.push_back(glyphs);
    font->m_Texture = PPtr<Texture>(glyphs->GetInstanceID());
    font->ActivateAfterLoad(kAwakeAddedOrCloned);
    TextRendering::TextMeshSettings settings;
    settings.color = GUITextureVertexColour(0, 1, 0, 1);
    const std::vector<std::uint16_t> text = TextRendering::Utf8ToUtf16("H");
    TextRendering::TextMeshGenerator* generated =
        TextRendering::GetTextMeshGenerator(text.data(), std::int32_t(text.size()), font, settings);
    ASSERT_NE(generated, nullptr);
    ASSERT_FALSE(generated->GetDrawVertices().empty());

    Material* material = Material::CreateWithShader(&shader, 0);
    m_Read.push_back(material);
    material->SetTexture(PropertyIdForName("_MainTex"), TextRendering::GetFontTextureObject(*font));
    DrawText(*generated, *material);

    // "H" over the whole target: its stems and bar lit green, the gaps above and below the bar
    // black, nothing red or blue anywhere.
    const std::vector<std::uint8_t> pixels = TargetPixels();
    const auto green = [&](int x, int y) { return int(pixels[(std::size_t(y) * kWidth + x) * 4 + 1]); };
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i] + pixels[i + 2], 0) << "pixel " << i / 4 << " has red or blue";
    for (int y = 4; y < 12; ++y)
    {
        EXPECT_GT(green(3, y), 200) << "left stem, row " << y;
        EXPECT_GT(green(12, y), 200) << "right stem, row " << y;
    }
    EXPECT_GT(std::max(green(7, 7), green(7, 8)), 200) << "the bar";
    for (const int y : {2, 3, 4, 11, 12, 13})
        for (int x = 6; x < 10; ++x)
            EXPECT_LT(green(x, y), 50) << "gap at " << x << ", " << y;
}

// The shaders of the immediate-mode GUI, the error shader and the vertex-colour shaders have GL
// ES 2 programs too: on a GL ES 2 device each is supported without a missing program report.
TEST_F(BuiltinResourcesWriterES2Test, TheGUIAndFallbackShadersRunOnGLES2)
{
    ASSERT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES20);
    for (const std::int64_t id : {kErrorShaderId, std::int64_t(68), std::int64_t(69), std::int64_t(7009),
                                  std::int64_t(7010), std::int64_t(7011)})
    {
        ScopedLogCapture capture;
        Shader& shader = Load((kData / "velta default resources").string(), id);
        EXPECT_TRUE(Shader::IsSupported(&shader)) << shader.GetName();
        EXPECT_FALSE(capture.Contains("not available in shader blob")) << shader.GetName();
    }
}
