#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "tests/Runtime/Storage/AssetBundles/BundleFileFixture.h"

#include <fstream>
#include <iterator>

namespace
{
const char kNode[] = "CAB-51ee";

std::vector<StoredBundleObject> Objects()
{
    return {{1, StoredBundleObject::kBundle}, {2, StoredBundleObject::kAsset, 7}};
}

StoredBundleContents Contents()
{
    StoredBundleContents contents;
    contents.container = {{"assets/seven.asset", 2, 0, 1, ""}};
    contents.preload = {2};
    return contents;
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>());
}

AssetBundle* BundleOf(std::int32_t instanceId)
{
    Object* object = instanceId != 0 ? InstanceIdToObject(instanceId) : nullptr;
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object)
                                                          : nullptr;
}
} // namespace

// Whole loads down to a registered bundle: from a file (in place or converted) and from a
// stream (into memory or into the cache).
class AssetBundleConvertedLoadTest : public BundleFileTest
{
protected:
    void SetUp() override
    {
        BundleFileTest::SetUp();
        SetApplicationDataFolder(m_Folder);
        CachingManagerInstance().SetCache("Shared", 0x7fffffffffffffffull, 0);
    }
    void TearDown() override
    {
        // The cache's scan reads through the file system registry the base fixture destroys.
        CachingManagerInstance().StopIndexing();
        BundleFileTest::TearDown();
        SetApplicationDataFolder("");
    }

    std::string Archive(std::uint32_t compression, bool streamed)
    {
        ArchiveOptions options;
        options.compression = compression;
        options.streamed = streamed;
        return WriteBundleArchive("seven.bundle", kNode, Objects(), Contents(), options);
    }

    void ExpectSevenLoads(AssetBundle* bundle)
    {
        ASSERT_NE(bundle, nullptr);
        ASSERT_NE(bundle->GetArchiveReader(), nullptr);
        const std::int32_t id =
            bundle->FindContainerRange("seven").first->second.asset.GetInstanceID();
        auto* asset = static_cast<BundleTestAsset*>(InstanceIdToObject(id));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->m_Value, 7);
    }
};

TEST_F(AssetBundleConvertedLoadTest, FileLoadsInPlaceOrThroughAMemoryFolder)
{
    const struct
    {
        const char* name;
        std::uint32_t compression;
        bool streamed;
        bool converted;
    } cases[] = {{"lz4 blocks", 2, false, false}, {"streamed lzma", 1, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string archive = Archive(c.compression, c.streamed);
        auto* operation = new AssetBundleLoadFromFileAsyncOperation(archive.c_str());
        operation->SetPath(archive.c_str());
        operation->Execute();
        EXPECT_EQ(operation->GetResult(), 0);
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
        AssetBundle* bundle = BundleOf(operation->GetBundleInstanceId());
        operation->Release();
        ExpectSevenLoads(bundle);
        const std::string folder = bundle->GetDataFolder().c_str();
        EXPECT_EQ(folder.rfind(std::string("mem:/") + kNode, 0) == 0, c.converted) << folder;
        EXPECT_EQ(folder.empty(), !c.converted);
        EXPECT_FALSE(bundle->IsCached());
        TearDown();
        SetUp();
    }
}

TEST_F(AssetBundleConvertedLoadTest, StreamLoadsIntoMemoryOrTheCache)
{
    for (const char* cachePath : {"", "seven-v1"})
    {
        for (bool threaded : {false, true})
        {
            SCOPED_TRACE(std::string(cachePath) + (threaded ? " threaded" : ""));
            ScopedLogCapture capture;
            const std::vector<char> bytes = FileBytes(Archive(1, true));
            auto* operation = new AssetBundleLoadFromStreamAsyncOperation("http://host/seven");
            operation->SetCachePath(cachePath);
            operation->SetConvertOnThread(threaded);
            for (size_t at = 0; at < bytes.size(); at += 1000)
                ASSERT_TRUE(operation->FeedData(bytes.data() + at,
                                                std::min<size_t>(1000, bytes.size() - at)));
            ASSERT_TRUE(operation->Complete());
            // Integrating drops the operation's own reference; the creator's stays.
            operation->Integrate();
            AssetBundle* bundle = BundleOf(operation->GetBundleInstanceId());
            operation->Release();
            ExpectSevenLoads(bundle);
            const bool cached = *cachePath != '\0';
            EXPECT_EQ(bundle->IsCached(), cached);
            if (cached)
            {
                EXPECT_EQ(bundle->GetDataFolder(),
                          CachePath(basic_string("Shared/") + cachePath, false));
            }
            EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
            TearDown();
            SetUp();
        }
    }
}

// A path that holds no archive: the reader reports it, the operation ends without a bundle and
// without a result code of its own.
TEST_F(AssetBundleConvertedLoadTest, FileWithoutAnArchiveEndsWithoutABundle)
{
    const std::string notAnArchive = m_Folder + "/text.bundle";
    std::ofstream(notAnArchive) << "not an archive at all";
    for (const std::string& path : {m_Folder + "/missing.bundle", notAnArchive})
    {
        SCOPED_TRACE(path);
        ScopedLogCapture capture;
        auto* operation = new AssetBundleLoadFromFileAsyncOperation(path.c_str());
        operation->SetPath(path.c_str());
        operation->Execute();
        EXPECT_EQ(operation->GetResult(), 0);
        EXPECT_EQ(operation->GetBundleInstanceId(), 0);
        operation->Release();
    }
}
