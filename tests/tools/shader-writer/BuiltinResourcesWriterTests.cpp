#include "Runtime/Meshes/MeshClassRegistration.h"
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
