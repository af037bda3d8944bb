#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/PersistentManager.h"
#include "tests/Runtime/Storage/AssetBundles/BundleFileFixture.h"

#include <algorithm>

namespace
{
using Values = std::vector<std::int32_t>;

class AssetBundleLoadingTest : public BundleFileTest
{
protected:
    // "testbundle": "assets/hero.prefab" (30, needs the script 20 and 40, which it references),
    // "assets/icon.png" (50, of the other class), and "assets/pack" twice: 60 and its sub-asset
    // 61.
    AssetBundle* LoadHeroBundle()
    {
        StoredBundleContents contents;
        contents.container = {{"assets/hero.prefab", 3, 0, 3, ""},
                              {"assets/icon.png", 5, 3, 1, ""},
                              {"assets/pack", 6, 4, 1, ""},
                              {"assets/pack", 7, 5, 1, ""}};
        contents.preload = {2, 3, 4, 5, 6, 7};
        const std::string archive = WriteBundleArchive("hero.bundle", "CAB-hero",
                                                       {{1, StoredBundleObject::kBundle},
                                                        {2, StoredBundleObject::kScript, 20},
                                                        {3, StoredBundleObject::kAsset, 30, 4},
                                                        {4, StoredBundleObject::kAsset, 40},
                                                        {5, StoredBundleObject::kOther, 50},
                                                        {6, StoredBundleObject::kAsset, 60},
                                                        {7, StoredBundleObject::kOther, 61}},
                                                       contents);
        return Load(archive);
    }

    static Values ValuesOf(const std::vector<Object*>& objects)
    {
        Values values;
        for (Object* object : objects)
            values.push_back(static_cast<BundleTestAsset*>(object)->m_Value);
        return values;
    }

    static bool IsInMap(std::int32_t id) { return GetInstanceIdMap()->Find(id) != nullptr; }

    static Values Activations() { return BundleTestAsset::Activations(); }
};

TEST_F(AssetBundleLoadingTest, ScriptsOfThePreloadRunLoadFirst)
{
    AssetBundle* bundle = LoadHeroBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(Activations().empty());

    auto* hero = static_cast<BundleTestAsset*>(
        bundle->LoadNamedAsset("hero", &BundleTestAsset::s_TypeRecord));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->m_Value, 30);
    const Values activations = Activations();
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(activations.front(), -20);
    Values sorted = activations;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Values{-20, 30, 40}));

    // Loaded assets are neither expanded nor read again.
    BundleTestAsset::Activations().clear();
    EXPECT_EQ(bundle->LoadNamedAsset("hero", &BundleTestAsset::s_TypeRecord), hero);
    EXPECT_TRUE(Activations().empty());
}

TEST_F(AssetBundleLoadingTest, ClassOfTheRequestDecidesWhatLoads)
{
    AssetBundle* bundle = LoadHeroBundle();
    ASSERT_NE(bundle, nullptr);

    // Chosen by class without loading anything: nothing of the hero is read.
    EXPECT_EQ(bundle->LoadNamedAsset("hero", &BundleOtherAsset::s_TypeRecord), nullptr);
    EXPECT_TRUE(Activations().empty());
    EXPECT_EQ(bundle->LoadNamedAsset("missing", &BundleTestAsset::s_TypeRecord), nullptr);
    EXPECT_EQ(bundle->LoadNamedAsset("hero", nullptr), nullptr);

    std::vector<Object*> all;
    bundle->LoadAssetWithSubAssets("", &BundleTestAsset::s_TypeRecord, all);
    EXPECT_EQ(ValuesOf(all), (Values{30, 50, 60, 61}));

    std::vector<Object*> others;
    bundle->LoadAssetWithSubAssets("", &BundleOtherAsset::s_TypeRecord, others);
    EXPECT_EQ(ValuesOf(others), (Values{50, 61}));

    // A path stored twice: both entries, or the first one alone.
    std::vector<Object*> pack;
    bundle->LoadAssetWithSubAssets("assets/pack", &BundleTestAsset::s_TypeRecord, pack);
    EXPECT_EQ(ValuesOf(pack), (Values{60, 61}));
    auto* first =
        static_cast<BundleTestAsset*>(bundle->LoadNamedAsset("pack", &NamedObject::s_TypeRecord));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Value, 60);
    auto* sub = static_cast<BundleTestAsset*>(
        bundle->LoadNamedAsset("pack", &BundleOtherAsset::s_TypeRecord));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->m_Value, 61);
}

// "level" depends on "base" and "base" on "level": preload runs are followed into the other
// bundle, and the cycle ends because every id is expanded once.
TEST_F(AssetBundleLoadingTest, PreloadRunsFollowDependencyBundles)
{
    const std::string baseFile = BundleFilePath("CAB-base");
    const std::string levelFile = BundleFilePath("CAB-level");

    StoredBundleContents base;
    base.bundleName = "base";
    base.dependencies = {"level"};
    base.container = {{"assets/material", 2, 0, 3, ""}};
    base.preload = {2, 3, 3};
    base.preloadFiles = {"", "", levelFile};
    const std::string baseArchive = WriteBundleArchive("base.bundle", "CAB-base",
                                                       {{1, StoredBundleObject::kBundle},
                                                        {2, StoredBundleObject::kAsset, 60},
                                                        {3, StoredBundleObject::kAsset, 70}},
                                                       base);

    StoredBundleContents level;
    level.bundleName = "level";
    level.dependencies = {"base"};
    level.container = {{"assets/level", 2, 0, 2, ""}, {"assets/extra", 3, 2, 0, ""}};
    level.preload = {2, 2};
    level.preloadFiles = {baseFile, ""};
    const std::string levelArchive = WriteBundleArchive("level.bundle", "CAB-level",
                                                        {{1, StoredBundleObject::kBundle},
                                                         {2, StoredBundleObject::kAsset, 80},
                                                         {3, StoredBundleObject::kAsset, 90}},
                                                        level);

    AssetBundle* baseBundle = Load(baseArchive);
    AssetBundle* levelBundle = Load(levelArchive);
    ASSERT_NE(baseBundle, nullptr);
    ASSERT_NE(levelBundle, nullptr);

    auto* asset = static_cast<BundleTestAsset*>(
        levelBundle->LoadNamedAsset("level", &BundleTestAsset::s_TypeRecord));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 80);
    // The level's run names base's material (60), whose run in base names 70 and, back in the
    // level bundle, 90: none of them is referenced by a loaded object.
    Values sorted = Activations();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Values{60, 70, 80, 90}));
}

TEST_F(AssetBundleLoadingTest, LoadOrderIsScriptsThenFileThenLocalId)
{
    AssetBundle* bundle = LoadHeroBundle();
    ASSERT_NE(bundle, nullptr);
    PersistentManager& manager = GetPersistentManager();
    const std::string file = BundleFilePath("CAB-hero");
    auto id = [&](std::int64_t localId)
    { return manager.PathAndLocalIdToInstanceId(file, localId); };
    const std::int32_t unbound = AllocateRuntimeInstanceId();

    dynamic_array<std::int32_t> ids(kMemTempAlloc);
    for (std::int32_t value : {id(5), id(3), unbound, id(2), id(4)})
        ids.PushBack(value);
    GetAssetBundleManager().SortForLoading(ids, false);
    EXPECT_EQ(Values(ids.begin(), ids.end()), (Values{id(2), unbound, id(3), id(4), id(5)}));

    GetAssetBundleManager().SortForLoading(ids, true);
    EXPECT_EQ(Values(ids.begin(), ids.end()), (Values{id(2)}));
    EXPECT_FALSE(IsInMap(id(2)));
}

TEST_F(AssetBundleLoadingTest, ClosureWithoutBundleUsesTheNamedBundles)
{
    AssetBundle* bundle = LoadHeroBundle();
    ASSERT_NE(bundle, nullptr);
    const std::int32_t hero =
        GetPersistentManager().PathAndLocalIdToInstanceId(BundleFilePath("CAB-hero"), 3);
    std::vector<ConstantString> names(1);
    names[0].Assign("testbundle", kMemString);

    dynamic_array<std::int32_t> ids(kMemTempAlloc);
    ids.PushBack(hero);
    GetAssetBundleManager().CollectPreloadClosureAndSort(nullptr, names, ids, false, false);
    EXPECT_EQ(ids.size(), 3u);

    // Without a bundle that answers, the id stays unexpanded.
    dynamic_array<std::int32_t> alone(kMemTempAlloc);
    alone.PushBack(hero);
    GetAssetBundleManager().CollectPreloadClosure(nullptr, {}, alone, false);
    EXPECT_EQ(Values(alone.begin(), alone.end()), (Values{hero}));
    EXPECT_TRUE(Activations().empty());
}
} // namespace
