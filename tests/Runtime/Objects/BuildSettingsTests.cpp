#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <string>
#include <vector>

namespace
{
Hash128 HashOf(std::uint8_t first, std::uint8_t last)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[15] = last;
    return hash;
}

class BuildSettingsTest : public ObjectModelTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        ObjectModelTest::TearDown();
    }

    BuildSettings* Make()
    {
        Object* object =
            ProduceObject(BuildSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<BuildSettings*>(object);
    }

    BuildSettings* WithScenes(std::initializer_list<const char*> scenes)
    {
        BuildSettings* settings = Make();
        for (const char* scene : scenes)
            settings->scenes.emplace_back(scene);
        settings->ActivateAfterLoad(kAwakeLoadedFromFile);
        return settings;
    }

    // A filled object as the loader would find it.
    BuildSettings* Filled()
    {
        BuildSettings* settings = WithScenes({"Assets/A.velta", "Assets/Sub/B.velta"});
        settings->preloadedPlugins.emplace_back("NativeAudio");
        settings->buildTags.emplace_back("nightly");
        settings->buildGUID.data[0] = 0x01020304;
        settings->buildGUID.data[3] = 0xA0B0C0D0;
        settings->hasSoftShadows = false;
        settings->hasClusterRendering = true;
        settings->m_Version = "5.6.1f1";
        settings->m_AuthToken = "token";
        settings->runtimeClassHashes.entries.push_back(
            {&TestSpecialAsset::s_TypeRecord, HashOf(2, 9)});
        settings->runtimeClassHashes.entries.push_back({&TestAsset::s_TypeRecord, HashOf(1, 7)});
        settings->scriptHashes.entries.push_back({HashOf(5, 0), HashOf(6, 6)});
        settings->scriptHashes.entries.push_back({HashOf(3, 0), HashOf(4, 4)});
        settings->m_GraphicsAPIs.PushBack(17);
        settings->m_GraphicsAPIs.PushBack(8);
        return settings;
    }

    BuildSettings* Read(dynamic_array<std::uint8_t>& bytes)
    {
        BuildSettings* settings = Make();
        EXPECT_EQ(ReadObjectBytes(*settings, bytes), bytes.size());
        return settings;
    }

    BuildSettings* SafeRead(BuildSettings& source)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        BuildTypeTreeUnderRoot(source, build);
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
        BuildSettings* settings = Make();
        MemoryCacheReader reader(bytes);
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
            .InitRead(reader, 0, bytes.size());
        SafeReadUnderRoot(*settings, transfer);
        transfer.GetCachedReader().EndRead();
        return settings;
    }

    static void ExpectSameAsFilled(const BuildSettings& read)
    {
        ASSERT_EQ(read.scenes.size(), 2u);
        EXPECT_STREQ(read.scenes[1].c_str(), "Assets/Sub/B.velta");
        ASSERT_EQ(read.preloadedPlugins.size(), 1u);
        EXPECT_STREQ(read.preloadedPlugins[0].c_str(), "NativeAudio");
        ASSERT_EQ(read.buildTags.size(), 1u);
        EXPECT_EQ(read.buildGUID.data[0], 0x01020304u);
        EXPECT_EQ(read.buildGUID.data[3], 0xA0B0C0D0u);
        EXPECT_TRUE(read.hasShadows);
        EXPECT_FALSE(read.hasSoftShadows);
        EXPECT_TRUE(read.hasClusterRendering);
        EXPECT_STREQ(read.m_Version.c_str(), "5.6.1f1");
        EXPECT_STREQ(read.m_AuthToken.c_str(), "token");
        EXPECT_EQ(read.GetRuntimeClassHash(&TestAsset::s_TypeRecord), HashOf(1, 7));
        EXPECT_EQ(read.GetRuntimeClassHash(&TestSpecialAsset::s_TypeRecord), HashOf(2, 9));
        EXPECT_EQ(read.GetScriptHash(HashOf(3, 0)), HashOf(4, 4));
        EXPECT_EQ(read.GetScriptHash(HashOf(5, 0)), HashOf(6, 6));
        ASSERT_EQ(read.m_GraphicsAPIs.size(), 2u);
        EXPECT_EQ(read.m_GraphicsAPIs[0], 17);
        EXPECT_EQ(read.m_GraphicsAPIs[1], 8);
    }

    std::vector<Object*> m_Objects;
};

TEST_F(BuildSettingsTest, NewObjectHasTheDocumentedDefaults)
{
    const BuildSettings* settings = Make();
    EXPECT_TRUE(settings->scenes.empty());
    EXPECT_TRUE(settings->hasShadows && settings->hasSoftShadows &&
                settings->hasLocalLightShadows && settings->enableDynamicBatching &&
                settings->isDebugBuild && settings->usesOnMouseEvents);
    EXPECT_FALSE(settings->hasClusterRendering);
    EXPECT_STREQ(settings->m_Version.c_str(), "1.6.0");
    EXPECT_EQ(settings->GetRuntimeClassHash(&TestAsset::s_TypeRecord), Hash128());
    EXPECT_EQ(settings->GetScriptHash(HashOf(1, 1)), Hash128());
    EXPECT_STREQ(settings->GetClassName(), "BuildSettings");
    EXPECT_EQ(settings->GetTypeRecord()->persistentTypeId, 141);
}

TEST_F(BuildSettingsTest, FindsScenesByNameAndPath)
{
    const BuildSettings* settings = WithScenes({"Assets/A.velta", "Assets/Sub/B.velta"});
    const std::pair<const char*, int> cases[] = {
        {"a", 0},  {"B", 1},    {"sub/b", 1}, {"assets/sub/b.velta", 1},
        {"C", -1}, {"Sub", -1}, {"", -1}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(settings->FindSceneIndex(name), index) << name;
}

TEST_F(BuildSettingsTest, ScenePathsByBuildIndex)
{
    const BuildSettings* settings = WithScenes({"Assets/A.velta", "Assets/Sub/B.velta"});
    EXPECT_STREQ(settings->GetScenePathAt(1).c_str(), "Assets/Sub/B.velta");
    EXPECT_STREQ(settings->GetScenePathAt(2).c_str(), "");
    EXPECT_STREQ(settings->GetScenePathAt(-1).c_str(), "");
}

TEST_F(BuildSettingsTest, LevelNamesFollowTheScenes)
{
    const BuildSettings* settings =
        WithScenes({"Assets/A.velta", "Assets/B.velta", "Assets/C.velta"});
    ASSERT_EQ(settings->levelNames.size(), 3u);
    EXPECT_STREQ(settings->levelNames[0].c_str(), "level0");
    EXPECT_STREQ(settings->levelNames[2].c_str(), "level2");
}

TEST(ScenePathRules, DisplayAndNormalisedPaths)
{
    const std::pair<const char*, const char*> display[] = {
        {"Assets/Levels/Main.velta", "Levels/Main"},
        {"Other/Main.velta", "Other/Main"},
        {"Assets/Main.velta", "Main"},
        {"Assets/Dotted.dir/Main", "Dotted.dir/Main"}};
    for (const auto& [path, expected] : display)
        EXPECT_STREQ(SceneDisplayPath(path).c_str(), expected) << path;

    const std::pair<const char*, const char*> normalised[] = {
        {"Levels/Main", "Assets/Levels/Main.velta"},
        {"assets/x.VELTA", "assets/x.VELTA"},
        {"AssetsX/a", "Assets/AssetsX/a.velta"},
        {"Assets/a.velta", "Assets/a.velta"}};
    for (const auto& [path, expected] : normalised)
        EXPECT_STREQ(NormalizeScenePath(path).c_str(), expected) << path;
}

TEST_F(BuildSettingsTest, StreamWriteAndReadRoundTrip)
{
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*Filled());
    ExpectSameAsFilled(*Read(bytes));
}

TEST_F(BuildSettingsTest, TypeTreeGuidedReadRoundTrip)
{
    ExpectSameAsFilled(*SafeRead(*Filled()));
}

TEST_F(BuildSettingsTest, UnknownClassIdGetsAPlaceholderClass)
{
    BuildSettings* settings = Filled();
    const std::int32_t unknownId = 777777;
    TypeRecord* placeholder =
        const_cast<TypeRecord*>(GetTypeRegistry()->FindOrCreateUnregisteredType(unknownId));
    settings->runtimeClassHashes.entries.push_back({placeholder, HashOf(8, 8)});
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*settings);
    const BuildSettings* read = Read(bytes);
    EXPECT_EQ(read->GetRuntimeClassHash(placeholder), HashOf(8, 8));
}

using BuildSettingsDeathTest = BuildSettingsTest;

TEST_F(BuildSettingsDeathTest, DataOfAnOlderEngineEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* version : {"4.7.2f1", "1.6.0"})
    {
        BuildSettings* settings = Filled();
        settings->m_Version = version;
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*settings);
        EXPECT_EXIT(Read(bytes), ::testing::ExitedWithCode(1), "") << version;
    }
    for (const char* version : {"5.0.0a1", "5.0.0b2", "2017.1.0f3"})
    {
        ScopedLogCapture log;
        CheckBuildSettingsVersion(version);
        EXPECT_EQ(log.CountOfType(kLogTypeError), 0u) << version;
    }
}
} // namespace
