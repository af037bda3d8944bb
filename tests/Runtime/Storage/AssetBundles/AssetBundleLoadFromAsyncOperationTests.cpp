#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Web/Crc32.h"
#include "tests/Runtime/Storage/AssetBundles/BundleFileFixture.h"

namespace
{
const char kNode[] = "CAB-6f3c";

// A bundle object at local id 1 offering two assets: "assets/hero.prefab" (3, needing the
// script 2 and the asset 4 it references) and "assets/icon.png" (5).
std::vector<StoredBundleObject> HeroObjects()
{
    return {
        {1, StoredBundleObject::kBundle},       {2, StoredBundleObject::kScript, 20},
        {3, StoredBundleObject::kAsset, 30, 4}, {4, StoredBundleObject::kAsset, 40},
        {5, StoredBundleObject::kOther, 50},
    };
}

StoredBundleContents HeroContents()
{
    StoredBundleContents contents;
    contents.container = {{"assets/hero.prefab", 3, 0, 3, ""}, {"assets/icon.png", 5, 3, 1, ""}};
    contents.preload = {2, 3, 4, 5};
    return contents;
}

class AssetBundleLoadTest : public BundleFileTest
{
protected:
    std::string HeroArchive(const ArchiveOptions& options = {},
                            std::vector<std::uint8_t>* bytes = nullptr)
    {
        return WriteBundleArchive("hero.bundle", kNode, HeroObjects(), HeroContents(), options,
                                  bytes);
    }

    bool IsBundleFileLoaded() { return GetPersistentManager().IsFileLoaded(BundleFilePath(kNode)); }
};

// Every compression type, in blocks small enough that the file spans several of them.
TEST_F(AssetBundleLoadTest, ArchivesOfEveryCompressionTypeMountAndLoad)
{
    for (std::uint32_t compression : {0u, 1u, 2u, 3u})
    {
        SCOPED_TRACE(compression);
        ArchiveOptions options;
        options.compression = compression;
        options.chunkSize = 512;
        const std::string archive = HeroArchive(options);

        std::int32_t result = -1;
        AssetBundle* bundle = Load(archive, &result);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(result, kAssetBundleLoadPending);
        EXPECT_TRUE(IsMounted());
        EXPECT_TRUE(IsBundleFileLoaded());
        EXPECT_STREQ(bundle->GetAssetBundleName().c_str(), "testbundle");
        EXPECT_NE(bundle->GetArchiveReader(), nullptr);
        EXPECT_EQ(bundle->GetArchiveReader()->GetMountPoint(), basic_string("CAB-6f3c/"));
        {
            ReadLockScope scope(GetAssetBundleManager().GetLock());
            EXPECT_EQ(GetAssetBundleManager().FindBundleByName("testbundle"), bundle);
        }
        // Classes come from the file's object table, before anything is loaded.
        const std::int32_t heroId =
            bundle->FindContainerRange("hero").first->second.asset.GetInstanceID();
        EXPECT_EQ(bundle->GetAssetType(heroId), &BundleTestAsset::s_TypeRecord);

        auto* hero = static_cast<BundleTestAsset*>(
            bundle->LoadNamedAsset("Assets/Hero.prefab", &BundleTestAsset::s_TypeRecord));
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->m_Value, 30);
        auto* other = static_cast<BundleTestAsset*>(hero->m_Other.Get());
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->m_Value, 40);

        UnloadAssetBundle(bundle, true);
        EXPECT_FALSE(IsMounted());
        EXPECT_FALSE(IsBundleFileLoaded());
        EXPECT_EQ(InstanceIdToObject(heroId), nullptr);
        BundleTestAsset::Activations().clear();
    }
}

TEST_F(AssetBundleLoadTest, StreamCompressedArchivesNeedConversion)
{
    ArchiveOptions options;
    options.compression = 1;
    options.streamed = true;
    int opened = 0;
    AssetBundleLoadFromAsyncOperation* operation = Open(HeroArchive(options), &opened);
    EXPECT_EQ(opened, kAssetBundleOpenNeedsConversion);
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadPending);
    operation->Release();
    operation->Release();
}

TEST_F(AssetBundleLoadTest, CrcOfTheUncompressedData)
{
    std::vector<std::uint8_t> bytes;
    ArchiveOptions options;
    options.compression = 2;
    options.chunkSize = 256;
    const std::string archive = HeroArchive(options, &bytes);
    const std::uint32_t crc = Crc32Final(Crc32Update(Crc32Initial(), bytes.data(), bytes.size()));

    int opened = 0;
    AssetBundleLoadFromAsyncOperation* right = Open(archive, &opened, crc);
    EXPECT_EQ(opened, kAssetBundleOpened);
    EXPECT_EQ(right->GetExpectedCrc(), 0u);
    right->Release();
    right->Release();

    AssetBundleLoadFromAsyncOperation* wrong = Open(archive, &opened, crc ^ 0xdead);
    EXPECT_EQ(opened, kAssetBundleOpenFailed);
    EXPECT_EQ(wrong->GetResult(), kAssetBundleLoadInvalidCrc);
    EXPECT_TRUE(wrong->IsDone());
    const basic_string expected = FormatString(
        "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
        crc ^ 0xdead, crc, archive.c_str());
    EXPECT_EQ(wrong->GetErrorMessage(), expected);
    {
        ScopedLogCapture capture;
        wrong->Integrate();
        EXPECT_TRUE(capture.Contains(expected.c_str()));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    }
    EXPECT_FALSE(IsMounted());
    EXPECT_FALSE(IsBundleFileLoaded());
    wrong->Release();
}

TEST_F(AssetBundleLoadTest, SecondLoadOfTheSameFilesIsRefusedBeforeMounting)
{
    const std::string archive = HeroArchive();
    AssetBundle* first = Load(archive);
    ASSERT_NE(first, nullptr);

    ScopedLogCapture capture;
    std::int32_t result = 0;
    EXPECT_EQ(Load(archive, &result), nullptr);
    EXPECT_EQ(result, kAssetBundleLoadAlreadyLoaded);
    const std::string message = "The AssetBundle '" + archive +
                                "' can't be loaded because another AssetBundle with the same "
                                "files is already loaded.";
    EXPECT_TRUE(capture.Contains(message.c_str()));
    // The first bundle is untouched.
    EXPECT_TRUE(IsBundleFileLoaded());
    EXPECT_NE(first->LoadNamedAsset("icon", &BundleOtherAsset::s_TypeRecord), nullptr);
    UnloadAssetBundle(first, true);
    EXPECT_FALSE(IsMounted());
}

// Refusals: the code and its message, and nothing left mounted, opened or registered.
TEST_F(AssetBundleLoadTest, RefusalsLeaveNothingBehind)
{
    StoredBundleContents old = HeroContents();
    old.runtimeCompatibility = 0;
    ArchiveOptions withoutTypeTrees;
    withoutTypeTrees.typeTrees = false;
    const std::string withoutBundle = WriteBundleArchive(
        "nobundle.bundle", kNode, {{2, StoredBundleObject::kAsset, 7}}, StoredBundleContents());
    const struct
    {
        std::string archive;
        std::int32_t code;
        const char* message;
    } cases[] = {
        {WriteRawArchive("empty.bundle", {}), kAssetBundleLoadNoSerializedData,
         "can't be loaded because it doesn't have serialized data."},
        {WriteRawArchive("raw.bundle", {{"CAB-1.resS", 0}}), kAssetBundleLoadNoSerializedData,
         "can't be loaded because it doesn't have serialized data."},
        {WriteRawArchive("garbage.bundle", {{"CAB-2", kNodeSerializedFile}}),
         kAssetBundleLoadIncompatible,
         "can't be loaded because it was not built with the right version or build target."},
        {withoutBundle, kAssetBundleLoadIncompatible,
         "could not be loaded because it is not compatible with this newer version of the Velta "
         "runtime. Rebuild the AssetBundle to fix this error."},
        {WriteBundleArchive("old.bundle", kNode, HeroObjects(), old), kAssetBundleLoadIncompatible,
         "is not compatible with this newer version of the Velta runtime."},
        // Without type trees every class must have the hash of the build settings.
        {WriteBundleArchive("notrees.bundle", kNode, HeroObjects(), HeroContents(),
                            withoutTypeTrees),
         kAssetBundleLoadIncompatible,
         "could not be loaded because it contains run-time classes of incompatible version. "
         "Rebuild the AssetBundle to fix this error."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.archive);
        ScopedLogCapture capture;
        std::int32_t result = 0;
        EXPECT_EQ(Load(c.archive, &result), nullptr);
        EXPECT_EQ(result, c.code);
        EXPECT_TRUE(capture.Contains(c.message));
        EXPECT_TRUE(capture.Contains(c.archive.c_str()));
        EXPECT_FALSE(IsMounted());
        EXPECT_FALSE(IsBundleFileLoaded());
        EXPECT_FALSE(GetPersistentManager().IsFileLoaded("archive:/CAB-2/CAB-2"));
        std::vector<Object*> bundles;
        CollectObjectsOfTypeRecord(AssetBundle::s_TypeRecord, bundles, false);
        EXPECT_TRUE(bundles.empty());
        ReadLockScope scope(GetAssetBundleManager().GetLock());
        EXPECT_EQ(GetAssetBundleManager().FindBundleByName("testbundle"), nullptr);
    }

    // Without compatibility checks a bundle without its object loads as an empty one.
    std::int32_t result = -1;
    AssetBundle* empty = Load(withoutBundle, &result, false);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(result, kAssetBundleLoadPending);
    EXPECT_EQ(empty->GetRuntimeCompatibility(), 0u);
    EXPECT_EQ(empty->GetContainerRange().first, empty->GetContainerRange().second);
    EXPECT_TRUE(IsMounted());
}

// Unloading without the loaded objects keeps them, bound to no file; the bundle loads again.
TEST_F(AssetBundleLoadTest, UnloadKeepingLoadedObjects)
{
    const std::string archive = HeroArchive();
    AssetBundle* bundle = Load(archive);
    ASSERT_NE(bundle, nullptr);
    Object* hero = bundle->LoadNamedAsset("hero", &BundleTestAsset::s_TypeRecord);
    ASSERT_NE(hero, nullptr);
    const std::int32_t heroId = hero->GetInstanceID();

    UnloadAssetBundle(bundle, false);
    EXPECT_EQ(InstanceIdToObject(heroId), hero);
    EXPECT_FALSE(IsBundleFileLoaded());
    EXPECT_FALSE(IsMounted());

    AssetBundle* again = Load(archive);
    ASSERT_NE(again, nullptr);
    Object* reloaded = again->LoadNamedAsset("hero", &BundleTestAsset::s_TypeRecord);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, hero);
    EXPECT_EQ(static_cast<BundleTestAsset*>(reloaded)->m_Value, 30);

    // A bundle without its archive was unloaded already.
    auto* orphan = static_cast<AssetBundle*>(
        ProduceObject(AssetBundle::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ScopedLogCapture capture;
    UnloadAssetBundle(orphan, true);
    EXPECT_TRUE(capture.Contains("Resource file has already been unloaded."));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
}

TEST_F(AssetBundleLoadTest, CancelledLoadsAreNotReported)
{
    int opened = 0;
    AssetBundleLoadFromAsyncOperation* operation = Open(HeroArchive(), &opened);
    ASSERT_EQ(opened, kAssetBundleOpened);
    operation->Cancel();
    EXPECT_TRUE(operation->IsDone());
    ScopedLogCapture capture;
    operation->Integrate();
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadCancelled);
    EXPECT_EQ(operation->GetBundleInstanceId(), 0);
    EXPECT_FALSE(IsMounted());
    operation->Release();
}

TEST(AssetBundleLoadResults, FirstResultStaysAndMessagesNameTheBundle)
{
    auto* operation = new AssetBundleLoadFromAsyncOperation("http://host/b.bundle");
    EXPECT_FALSE(operation->IsDone());
    operation->SetResult(kAssetBundleLoadInvalidCrc);
    operation->SetResult(kAssetBundleLoadIncompatible, "later");
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadInvalidCrc);
    EXPECT_STREQ(operation->GetErrorMessage().c_str(),
                 "AssetBundle 'http://host/b.bundle' has invalid crc!");

    const struct
    {
        std::int32_t code;
        const char* message;
    } cases[] = {
        {0, ""},
        {1, "Cancelled loading AssetBundle 'http://host/b.bundle'."},
        {3, "Failed to initialize cache for the AssetBundle 'http://host/b.bundle'."},
        {4, "The 'http://host/b.bundle' file is not a valid AssetBundle."},
        {8, "Failed to read data for the AssetBundle 'http://host/b.bundle'."},
        {9, "Failed to decompress data for the AssetBundle 'http://host/b.bundle'."},
        {10, "The AssetBundle 'http://host/b.bundle' can't be loaded because of internal error."},
        {-3, "The AssetBundle 'http://host/b.bundle' can't be loaded because of internal error."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(operation->FormatResultMessage(c.code).c_str(), c.message) << c.code;
    operation->Release();
    operation->Release();
}
} // namespace
