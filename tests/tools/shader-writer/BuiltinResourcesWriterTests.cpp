#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "tests/tools/shader-writer/ShaderWriterFixture.h"
#include "tools/builtin-resources-writer/BuiltinResourcesFile.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace
{
const std::filesystem::path kManifest = kData / "builtin/sources/builtin-resources.json";

// The built-in table's ids of the shaders the engine finds by resource name.
constexpr std::int64_t kErrorShaderId = 17;
} // namespace

class BuiltinResourcesWriterTest : public ShaderWriterTest
{
protected:
    void SetUp() override
    {
        ShaderWriterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterMeshClasses();
        RegisterTextRenderingModuleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    std::string WriteBuiltins(const std::string& manifest)
    {
        std::string error;
        WriteBuiltinResourcesFile(manifest.c_str(), Output().c_str(), error);
        return error;
    }
    std::string Output() const { return m_Folder.Path() + "/builtins"; }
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
    const std::string text = FileText(kData / "velta default resources");
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto* file = new SerializedFile(kMemSerialization);
    ASSERT_EQ(file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0),
              kSerializedFileLoaded);
    ASSERT_TRUE(file->HasObject(10102));
    auto* font = static_cast<TextRendering::Font*>(ProduceObject(
        TextRendering::Font::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Read.push_back(font);
    file->ReadObject(10102, 0, false, nullptr, nullptr, *font);
    file->Release();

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
    };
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
