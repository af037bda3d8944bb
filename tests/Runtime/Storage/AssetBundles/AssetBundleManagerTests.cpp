#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "tests/Runtime/Storage/AssetBundles/AssetBundleTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
class AssetBundleManagerTest : public AssetBundleObjectTest
{
protected:
    void SetUp() override
    {
        AssetBundleObjectTest::SetUp();
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        char pattern[] = "/tmp/velta-bundles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }

    void TearDown() override
    {
        for (ArchiveStorageReader* reader : m_Readers)
            reader->Release();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
        AssetBundleObjectTest::TearDown();
    }

    AssetBundle* Bundle(const char* objectName, const char* bundleName)
    {
        AssetBundle* bundle = Make<AssetBundle>();
        bundle->SetName(objectName);
        bundle->SetAssetBundleName(bundleName);
        return bundle;
    }

    AssetBundle* SceneBundle(const char* objectName, std::vector<const char*> scenes)
    {
        AssetBundle* bundle = Bundle(objectName, objectName);
        bundle->SetIsStreamedSceneAssetBundle(true);
        AssetBundleContainer container;
        for (const char* scene : scenes)
            container.entries.emplace_back(scene, AssetInfo());
        bundle->SetContainer(container);
        return bundle;
    }

    // A reader over an archive whose nodes have the given names.
    ArchiveStorageReader* ReaderWithNodes(std::vector<const char*> names)
    {
        const std::string path = m_Folder + "/archive" + std::to_string(m_Readers.size());
        ArchiveWriter writer;
        EXPECT_TRUE(writer.Initialize(path.c_str()));
        EXPECT_TRUE(writer.BeginBlock(false, 0, 0, 131072));
        const std::string data(4 * (names.size() + 1), 'd');
        EXPECT_TRUE(writer.AddData(data.data(), data.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(writer.AddNode(names[i], kNodeSerializedFile, 4 * i, 4));
        EXPECT_TRUE(writer.Finalize(nullptr));
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        EXPECT_EQ(reader->ReadHeaderFromPath(path.c_str(), 0), 0);
        reader->CloseFile();
        m_Readers.push_back(reader);
        return reader;
    }

    AssetBundle* FindByName(const char* name)
    {
        ReadLockScope scope(m_Manager.GetLock());
        return m_Manager.FindBundleByName(name);
    }

    AssetBundle* FindScene(const char* name, basic_string& path)
    {
        ReadLockScope scope(m_Manager.GetLock());
        return m_Manager.FindSceneBundle(name, path);
    }

    AssetBundleManager m_Manager;
    std::vector<ArchiveStorageReader*> m_Readers;
    std::string m_Folder;
    bool m_CreatedRegistry = false;
};

TEST_F(AssetBundleManagerTest, OrdinaryBundlesByName)
{
    AssetBundle* textures = Bundle("a", "textures");
    AssetBundle* sounds = Bundle("b", "sounds");
    m_Manager.RegisterBundle(textures);
    m_Manager.RegisterBundle(sounds);
    EXPECT_EQ(FindByName("textures"), textures);
    EXPECT_EQ(FindByName("sounds"), sounds);
    EXPECT_EQ(FindByName("sound"), nullptr);
    EXPECT_EQ(FindByName(""), nullptr);

    // The same name again replaces the entry; unregistering either one removes it.
    AssetBundle* newer = Bundle("c", "textures");
    m_Manager.RegisterBundle(newer);
    EXPECT_EQ(FindByName("textures"), newer);
    m_Manager.UnregisterBundle(textures);
    EXPECT_EQ(FindByName("textures"), nullptr);
    EXPECT_EQ(FindByName("sounds"), sounds);
    m_Manager.UnregisterBundle(nullptr);
}

TEST_F(AssetBundleManagerTest, SceneQueries)
{
    AssetBundle* scenes =
        SceneBundle("scenes", {"Assets/Scenes/Main.velta", "assets/Scenes/Main.VELTA",
                               "Assets/Levels/Arena.velta"});
    m_Manager.RegisterBundle(scenes);
    // Streamed-scene bundles have no name entry.
    EXPECT_EQ(FindByName("scenes"), nullptr);

    const struct
    {
        const char* query;
        bool found;
        const char* path;
    } cases[] = {
        {"Main", true, "Assets/Scenes/Main.velta"},
        {"arena", false, ""},
        {"Arena", true, "Assets/Levels/Arena.velta"},
        {"Scenes/Main", true, "Assets/Scenes/Main.velta"},
        {"Assets/Scenes/Main", true, "Assets/Scenes/Main.velta"},
        {"Assets/Scenes/Main.velta", true, "Assets/Scenes/Main.velta"},
        // Already a full path by its letters' case-blind reading, so used as it is.
        {"assets/Scenes/Main.VELTA", true, "assets/Scenes/Main.VELTA"},
        {"ASSETS/Scenes/Main.velta", false, ""},
        {"Levels/Main", false, ""},
    };
    for (const auto& c : cases)
    {
        basic_string path;
        EXPECT_EQ(FindScene(c.query, path) != nullptr, c.found) << c.query;
        EXPECT_STREQ(path.c_str(), c.path) << c.query;
    }
}

TEST_F(AssetBundleManagerTest, ScenePathHeldByAnotherBundleStaysWithIt)
{
    AssetBundle* first = SceneBundle("first", {"Assets/Scenes/Main.velta"});
    AssetBundle* second = SceneBundle("second", {"Assets/Scenes/Main.velta", "Assets/Other.velta"});
    m_Manager.RegisterBundle(first);
    {
        ScopedLogCapture capture;
        m_Manager.RegisterBundle(second);
        EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
        EXPECT_TRUE(
            capture.Contains("Scene 'Assets/Scenes/Main.velta' from AssetBundle 'second' is "
                             "already registered with another AssetBundle 'first'."));
    }
    basic_string path;
    EXPECT_EQ(FindScene("Main", path), first);
    EXPECT_EQ(FindScene("Other", path), second);

    m_Manager.UnregisterBundle(second);
    EXPECT_EQ(FindScene("Main", path), first);
    EXPECT_EQ(FindScene("Scenes/Main", path), first);
    EXPECT_EQ(FindScene("Other", path), nullptr);

    m_Manager.UnregisterBundle(first);
    EXPECT_EQ(FindScene("Main", path), nullptr);
    EXPECT_EQ(FindScene("Scenes/Main", path), nullptr);
}

TEST_F(AssetBundleManagerTest, SceneArchivePath)
{
    AssetBundle* scenes = SceneBundle("scenes", {"Assets/Scenes/Main.velta"});
    m_Manager.RegisterBundle(scenes);
    basic_string scenePath;
    basic_string archivePath;
    EXPECT_FALSE(m_Manager.GetSceneArchivePath("Main", scenePath, archivePath));

    scenes->SetArchiveReader(ReaderWithNodes({}));
    EXPECT_FALSE(m_Manager.GetSceneArchivePath("Main", scenePath, archivePath));

    scenes->SetArchiveReader(ReaderWithNodes({"CAB-77aa", "CAB-77aa.resS"}));
    ASSERT_TRUE(m_Manager.GetSceneArchivePath("Scenes/Main.velta", scenePath, archivePath));
    EXPECT_STREQ(scenePath.c_str(), "Assets/Scenes/Main.velta");
    EXPECT_STREQ(archivePath.c_str(), "archive:/CAB-77aa/BuildPlayer-Main");
    EXPECT_FALSE(m_Manager.GetSceneArchivePath("Missing", scenePath, archivePath));
    scenes->SetArchiveReader(nullptr);
}

// Lookups on other threads while bundles come and go find a bundle whole or not at all.
TEST_F(AssetBundleManagerTest, LookupsRunBesideRegistrations)
{
    AssetBundle* scenes = SceneBundle("scenes", {"Assets/Scenes/Main.velta", "Assets/Two.velta"});
    AssetBundle* named = Bundle("named", "named");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    ReadLockScope scope(m_Manager.GetLock());
                    basic_string path;
                    const AssetBundle* found = m_Manager.FindSceneBundle("Main", path);
                    if (found != nullptr &&
                        (found != scenes || !path.Equals("Assets/Scenes/Main.velta")))
                        ++wrong;
                    const AssetBundle* byName = m_Manager.FindBundleByName("named");
                    if (byName != nullptr && byName != named)
                        ++wrong;
                }
            });
    for (int i = 0; i < 2000; ++i)
    {
        m_Manager.RegisterBundle(scenes);
        m_Manager.RegisterBundle(named);
        m_Manager.UnregisterBundle(named);
        m_Manager.UnregisterBundle(scenes);
    }
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    basic_string path;
    EXPECT_EQ(FindScene("Main", path), nullptr);
    EXPECT_EQ(FindByName("named"), nullptr);
}

TEST(AssetBundlePaths, StartsWithPath)
{
    const struct
    {
        const char* text;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"AssetsX/a", "Assets", false},
        {"Assets/a", "Assets", true},
        {"ASSETS/a", "Assets/", true},
        {"Asset", "Assets/", false},
        {"Assets", "assets", true},
        {"anything", "", true},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsWithPath(c.text, c.prefix), c.expected) << c.text << " " << c.prefix;
}

TEST(AssetBundlePaths, ArchiveMountNames)
{
    const struct
    {
        const char* firstNode;
        const char* name;
    } cases[] = {
        {"CAB-0123", "CAB-0123/"},
        {"CustomAssetBundle-9", "CustomAssetBundle-9/"},
        {"BuildPlayer-Level1.sharedAssets", "BuildPlayer-Level1/"},
        {"cab-0123", ""},
        {"sharedassets0.assets", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(ArchiveMountName(basic_string(c.firstNode)).c_str(), c.name) << c.firstNode;
        EXPECT_STREQ(ArchiveMountPath(basic_string(c.firstNode)).c_str(),
                     (std::string("archive:/") + c.name).c_str());
    }
}

class FakePendingLoad : public AssetBundlePendingLoad
{
public:
    FakePendingLoad(bool done, std::vector<std::int32_t> load, std::vector<std::int32_t> assets)
        : m_Done(done)
    {
        for (std::int32_t id : load)
            m_Load.PushBack(id);
        for (std::int32_t id : assets)
            m_Assets.PushBack(id);
    }
    bool IsDone() const override { return m_Done; }
    const dynamic_array<std::int32_t>& IdsToLoad() const override { return m_Load; }
    const dynamic_array<std::int32_t>& AssetIds() const override { return m_Assets; }

private:
    bool m_Done;
    dynamic_array<std::int32_t> m_Load;
    dynamic_array<std::int32_t> m_Assets;
};

TEST_F(AssetBundleManagerTest, PendingLoadsKeepTheirIdsAlive)
{
    dynamic_array<std::int32_t> ids(kMemTempAlloc);
    m_Manager.CollectPendingObjectIds(ids);
    EXPECT_TRUE(ids.empty());

    FakePendingLoad done(true, {8, 2}, {6, 2});
    FakePendingLoad running(false, {20}, {22});
    m_Manager.AddPendingLoad(&done);
    m_Manager.AddPendingLoad(&running);
    m_Manager.CollectPendingObjectIds(ids);
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()),
              (std::vector<std::int32_t>{2, 6, 8}));
    m_Manager.RemovePendingLoad(&done);
    m_Manager.RemovePendingLoad(&running);
}
} // namespace
