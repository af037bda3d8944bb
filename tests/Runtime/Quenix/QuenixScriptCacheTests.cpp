#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Quenix/ScriptCacheRegistry.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace
{
class QuenixScriptCacheTest : public BehaviourTest
{
protected:
    QuenixScriptCache* Build(const char* className)
    {
        return QuenixScriptCache::Build(TestClass(className), nullptr, 0);
    }
};

TEST_F(QuenixScriptCacheTest, CoroutineStartFillsOnlyTheCoroutineSlot)
{
    QuenixScriptCache* cache = Build("CoroutineStartAsset");
    EXPECT_EQ(cache->scriptType, kScriptTypeScriptableObject);
    EXPECT_EQ(cache->Method(kSlotPlainStart), nullptr);
    EXPECT_NE(cache->Method(kSlotStart), nullptr);
    EXPECT_NE(cache->Method(kSlotUpdate), nullptr);
    QuenixScriptCache::Release(cache);
}

TEST_F(QuenixScriptCacheTest, RefusedMethodsAreLoggedAndLeftEmpty)
{
    QuenixScriptCache* cache = Build("PlainStartAsset");
    EXPECT_NE(cache->Method(kSlotPlainStart), nullptr);
    EXPECT_NE(cache->Method(kSlotStart), nullptr);
    EXPECT_EQ(cache->Method(kSlotUpdate), nullptr);
    EXPECT_EQ(cache->Method(kSlotLateUpdate), nullptr);
    const auto parameters = EntriesContaining("Script error (PlainStartAsset): Update() can not take parameters.");
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0].file, "Runtime/Quenix/QuenixScriptCache");
    EXPECT_EQ(parameters[0].modeFlags, 2052u);
    EXPECT_EQ(EntriesContaining("Script error (PlainStartAsset): LateUpdate() can not be a coroutine.").size(), 1u);
    QuenixScriptCache::Release(cache);
}

TEST_F(QuenixScriptCacheTest, ScriptTypesOfUnusableClasses)
{
    QuenixScriptCache* missing = QuenixScriptCache::Build(nullptr, nullptr, 0);
    QuenixScriptCache* plain = Build("PlainObject");
    EXPECT_EQ(missing->scriptType, kScriptTypeMissing);
    EXPECT_EQ(plain->scriptType, kScriptTypeNotDerived);
    EXPECT_TRUE(plain->methods.empty());
    QuenixScriptCache::Release(missing);
    QuenixScriptCache::Release(plain);
}

TEST_F(QuenixScriptCacheTest, SharedCacheLivesUntilTheLastUserReleasesIt)
{
    const ScriptingClass* scriptClass = TestClass("CoroutineStartAsset");
    QuenixScriptCache* first = QuenixScriptCache::AcquireFor(scriptClass, nullptr, 0);
    QuenixScriptCache* second = QuenixScriptCache::AcquireFor(scriptClass, nullptr, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->referenceCount.load(), 3); // two users and the registry
    QuenixScriptCache::Release(first);
    EXPECT_EQ(ScriptCacheRegistrySize(), 1u);
    QuenixScriptCache::Release(second);
    EXPECT_EQ(ScriptCacheRegistrySize(), 0u);
}
} // namespace

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Quenix/LazyScriptMethodCache.h"
#include "Runtime/Scripting/ScriptingMethod.h"

namespace
{
class LazyScriptMethodCacheTest : public BehaviourTest
{
};

TEST_F(LazyScriptMethodCacheTest, FindsInheritedMethodsCachesMissesAndGrowsPastHalfFull)
{
    LazyScriptMethodCache cache;
    const ScriptingClass* scriptClass = TestClass("SelfDisablingProbe");
    const LazyScriptMethodCache::Result inherited = cache.Find(scriptClass, "OnEnable");
    EXPECT_STREQ(ScriptingMethodName(inherited.method), "OnEnable");
    EXPECT_EQ(cache.Find(scriptClass, "NoSuchMethod").method, nullptr);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Find(scriptClass, "OnEnable").method, inherited.method);
    EXPECT_EQ(cache.Size(), 2u);
    // Sixteen entries fill half of the 32 buckets; the next one doubles the table.
    const std::string names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"};
    for (const std::string& name : names)
        cache.Find(scriptClass, name.c_str());
    EXPECT_EQ(cache.BucketCount(), 64u);
    EXPECT_EQ(cache.Find(scriptClass, "OnEnable").method, inherited.method);
    cache.Clear();
    EXPECT_EQ(cache.BucketCount(), 32u);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(LazyScriptMethodCacheTest, TheEnginesCacheClearingCallbacksEmptyTheSharedCache)
{
    const ScriptingClass* scriptClass = TestClass("SelfDisablingProbe");
    for (const char* name : {"OnEnable", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"})
        FindScriptMethodCached(scriptClass, name);
    LazyScriptMethodCache& shared = GetLazyScriptMethodCache();
    ASSERT_GT(shared.BucketCount(), 32u);
    GetGlobalCallbacks().scriptDomainReloaded.Invoke();
    EXPECT_EQ(shared.Size(), 0u);
    EXPECT_EQ(shared.BucketCount(), 32u);
    EXPECT_STREQ(ScriptingMethodName(FindScriptMethodCached(scriptClass, "OnEnable").method), "OnEnable");
}
} // namespace
