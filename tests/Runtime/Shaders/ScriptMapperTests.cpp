#include "Runtime/Shaders/ScriptMapper.h"

#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class ScriptMapperTest : public ShaderAssetTest
{
protected:
    ScriptMapper* MakeMapper()
    {
        Object* object =
            ProduceObject(ScriptMapper::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<ScriptMapper*>(object);
    }

    Shader* Register(ScriptMapper& mapper, const char* name, std::uint32_t hideFlags = 0)
    {
        Shader* shader = Make();
        shader->SetHideFlags(hideFlags);
        mapper.GetShaders().m_ObjectToName[PPtr<Shader>(shader)] = name;
        mapper.GetShaders().RebuildNameIndex();
        return shader;
    }
};
} // namespace

TEST_F(ScriptMapperTest, RetiredNamesFindTheirCurrentShader)
{
    ScriptMapper* mapper = MakeMapper();
    Shader* diffuse = Register(*mapper, "Legacy Shaders/Diffuse");
    Shader* skybox = Register(*mapper, "Skybox/Cubemap");
    const struct
    {
        const char* name;
        Shader* expected;
    } cases[] = {
        {"Legacy Shaders/Diffuse", diffuse},
        {"Diffuse", diffuse},
        {" Diffuse", diffuse},
        {"diffuse", nullptr},
        {"RenderFX/Skybox Cubed", skybox},
        {"Velta/Missing", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapper->FindShader(c.name), c.expected) << c.name;
    EXPECT_STREQ(ScriptMapper::LegacyShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"),
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
}

// The name index holds a name's shaders in ascending instance id: the last of them wins
// unless it is an internal hidden copy.
TEST_F(ScriptMapperTest, TheLastVisibleShaderOfANameWins)
{
    ScriptMapper* mapper = MakeMapper();
    std::vector<Shader*> shaders = {Make(), Make(), Make()};
    std::sort(shaders.begin(), shaders.end(), [](Shader* a, Shader* b)
              { return a->GetInstanceID() < b->GetInstanceID(); });
    NameToObjectMap& map = mapper->GetShaders();
    map.m_ObjectToName[PPtr<Shader>(shaders[0])] = "Velta/Unlit";
    map.m_ObjectToName[PPtr<Shader>(shaders[1])] = "Velta/Unlit";
    map.RebuildNameIndex();
    EXPECT_EQ(mapper->FindShader("Velta/Unlit"), shaders[1]);
    shaders[2]->SetHideFlags(61);
    map.m_ObjectToName[PPtr<Shader>(shaders[2])] = "Velta/Unlit";
    map.RebuildNameIndex();
    EXPECT_EQ(mapper->FindShader("Velta/Unlit"), shaders[1]);
    EXPECT_EQ(map.m_NameIndex.count(basic_string("Velta/Unlit")), 3u);
}

TEST_F(ScriptMapperTest, AStoredMapReadsWithTheFirstNameOfEachShader)
{
    ScriptMapper* mapper = MakeMapper();
    const dynamic_array<std::uint8_t> empty = WriteObjectBytes(*mapper);
    EXPECT_EQ(ToByteVector(empty), ByteVector({0, 0, 0, 0, 0}));
    EXPECT_EQ(WriteObjectBytes(*mapper, ScriptMapper::kTransferSkipsUnpreloadedShaders).size(), 1u);

    Shader* shader = Make();
    ByteVector bytes;
    AppendWord(bytes, 2);
    for (const char* name : {"First", "Second"})
    {
        AppendWord(bytes, static_cast<std::uint32_t>(shader->GetInstanceID()));
        AppendWord(bytes, 0); // path id, 64 bits
        AppendWord(bytes, 0);
        AppendText(bytes, name);
    }
    bytes.push_back(1);
    dynamic_array<std::uint8_t> stored = ToByteArray(bytes);
    ScriptMapper* read = MakeMapper();
    read->GetShaders().m_ObjectToName[PPtr<Shader>(Make())] = "Stale";
    EXPECT_EQ(ReadObjectBytes(*read, stored), stored.size());
    ASSERT_EQ(read->GetShaders().m_ObjectToName.size(), 1u);
    EXPECT_STREQ(read->GetShaders().m_ObjectToName.begin()->second.c_str(), "First");
    EXPECT_EQ(read->FindShader("First"), shader);
    EXPECT_EQ(read->FindShader("Stale"), nullptr);
    EXPECT_TRUE(read->GetPreloadShaders());

    // With the option bit the body is the flag alone: the map bytes are not read as a map.
    ScriptMapper* flagOnly = MakeMapper();
    dynamic_array<std::uint8_t> again = ToByteArray(bytes);
    ReadObjectBytes(*flagOnly, again, ScriptMapper::kTransferSkipsUnpreloadedShaders);
    EXPECT_TRUE(flagOnly->GetShaders().m_ObjectToName.empty());
}

TEST_F(ScriptMapperTest, ADestroyedShaderIsNotFound)
{
    ScriptMapper* mapper = MakeMapper();
    Register(*mapper, "Legacy Shaders/Diffuse");
    Shader* gone = Register(*mapper, "Diffuse");
    m_Objects.pop_back();
    DeleteObjectAndFree(gone);
    EXPECT_NE(mapper->FindShader("Diffuse"), nullptr);
    EXPECT_STREQ(mapper->FindShader("Diffuse")->GetName(), "");
}
