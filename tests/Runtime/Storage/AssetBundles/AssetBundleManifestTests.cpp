#include "Runtime/Storage/AssetBundles/AssetBundleManifest.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "tests/Runtime/Storage/AssetBundles/AssetBundleTestSupport.h"

namespace
{
dynamic_array<std::uint8_t> ToArray(const std::vector<std::uint8_t>& stored)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    for (std::uint8_t byte : stored)
        bytes.PushBack(byte);
    return bytes;
}

// Two bundles: 0 "base" (a variant), 1 "level" depending on 0.
std::vector<std::uint8_t> StoredManifest(bool bigEndian)
{
    StoredBytes stored(bigEndian);
    stored.String("manifest");
    stored.Put<std::int32_t>(2).Put<std::int32_t>(0).String("base");
    stored.Put<std::int32_t>(1).String("level");
    stored.Put<std::int32_t>(1).Put<std::int32_t>(0);
    stored.Put<std::int32_t>(2);
    stored.Put<std::int32_t>(0).Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    stored.Put<std::int32_t>(0);
    stored.Put<std::int32_t>(1).Raw({0xa0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xaf});
    stored.Put<std::int32_t>(1).Put<std::int32_t>(0);
    return stored.bytes;
}

void ExpectTwoBundles(const AssetBundleManifest& manifest)
{
    EXPECT_STREQ(manifest.GetName(), "manifest");
    ASSERT_EQ(manifest.m_AssetBundleNames.size(), 2u);
    EXPECT_EQ(manifest.m_AssetBundleNames[1].first, 1);
    EXPECT_STREQ(manifest.m_AssetBundleNames[1].second.c_str(), "level");
    EXPECT_EQ(manifest.m_AssetBundlesWithVariant, (std::vector<std::int32_t>{0}));
    ASSERT_EQ(manifest.m_AssetBundleInfos.size(), 2u);
    const Hash128& first = manifest.m_AssetBundleInfos[0].second.AssetBundleHash;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(first.bytes[i], i + 1);
    const AssetBundleInfo& level = manifest.m_AssetBundleInfos[1].second;
    EXPECT_EQ(level.AssetBundleHash.bytes[0], 0xa0);
    EXPECT_EQ(level.AssetBundleHash.bytes[15], 0xaf);
    EXPECT_EQ(level.AssetBundleDependencies.values, (std::vector<std::int32_t>{0}));
}

TEST_F(AssetBundleObjectTest, EmptyManifestIsItsNameAndThreeZeroCounts)
{
    AssetBundleManifest* manifest = Make<AssetBundleManifest>();
    EXPECT_EQ(manifest->GetHideFlags(), 61u);
    manifest->SetName("m");
    StoredBytes expected;
    expected.String("m").Put<std::int32_t>(0).Put<std::int32_t>(0).Put<std::int32_t>(0);
    EXPECT_EQ(ToVector(WriteObjectBytes(*manifest)), expected.bytes);
}

// Counts and indexes follow the stream's byte order; the hash bytes keep their stored order.
TEST_F(AssetBundleObjectTest, ManifestInBothByteOrders)
{
    AssetBundleManifest* plain = Make<AssetBundleManifest>();
    dynamic_array<std::uint8_t> little = ToArray(StoredManifest(false));
    EXPECT_EQ(ReadObjectBytes(*plain, little), little.size());
    ExpectTwoBundles(*plain);
    EXPECT_EQ(ToVector(WriteObjectBytes(*plain)), StoredManifest(false));

    AssetBundleManifest* swapped = Make<AssetBundleManifest>();
    dynamic_array<std::uint8_t> big = ToArray(StoredManifest(true));
    EXPECT_EQ(ReadObjectBytesSwapped(*swapped, big), big.size());
    ExpectTwoBundles(*swapped);
}

TEST_F(AssetBundleObjectTest, ManifestTypeTreeAndGuidedRead)
{
    AssetBundleManifest* source = Make<AssetBundleManifest>();
    dynamic_array<std::uint8_t> stored = ToArray(StoredManifest(false));
    ReadObjectBytes(*source, stored);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(*source, build);
    const std::pair<const char*, const char*> fields[] = {
        {"m_Name", "string"},
        {"AssetBundleNames", "map"},
        {"AssetBundlesWithVariant", "set"},
        {"AssetBundleInfos", "map"},
    };
    TypeTreeIterator child = tree.Root().FirstChild();
    for (const auto& [name, type] : fields)
    {
        ASSERT_FALSE(child.IsNull()) << name;
        EXPECT_STREQ(child.Name(), name);
        EXPECT_STREQ(child.Type(), type);
        child = child.Next();
    }
    EXPECT_STREQ(tree.Root().FindChildByPath("AssetBundleInfos.Array.data.second").Type(),
                 "AssetBundleInfo");
    EXPECT_STREQ(
        tree.Root().FindChildByPath("AssetBundleInfos.Array.data.second.AssetBundleHash").Type(),
        "Hash128");
    EXPECT_STREQ(tree.Root()
                     .FindChildByPath("AssetBundleInfos.Array.data.second.AssetBundleDependencies")
                     .Type(),
                 "set");

    AssetBundleManifest* copy = Make<AssetBundleManifest>();
    SafeReadObjectBytes(*copy, tree, stored);
    ExpectTwoBundles(*copy);

    // No object references: the remap pass visits nothing.
    struct CountingFunctor : GenerateIDFunctor
    {
        std::int32_t GenerateInstanceID(std::int32_t id, std::uint32_t) override
        {
            ++calls;
            return id;
        }
        int calls = 0;
    } functor;
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    copy->TransferRemapReferences(remap);
    EXPECT_EQ(functor.calls, 0);
}
} // namespace
