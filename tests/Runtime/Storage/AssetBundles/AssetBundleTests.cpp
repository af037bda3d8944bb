#include "Runtime/Storage/AssetBundles/AssetBundle.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "tests/Runtime/Storage/AssetBundles/AssetBundleTestSupport.h"

#include <map>

namespace
{
using Ids = std::vector<std::int32_t>;

AssetInfo Info(std::int32_t index, std::int32_t size, std::int32_t asset)
{
    AssetInfo info;
    info.preloadIndex = index;
    info.preloadSize = size;
    info.asset = AssetBundleReference(asset);
    return info;
}

void Fill(AssetBundle& bundle, std::vector<std::pair<const char*, AssetInfo>> entries,
          Ids preload = {})
{
    dynamic_array<AssetBundleReference> table;
    for (std::int32_t id : preload)
        table.PushBack(AssetBundleReference(id));
    bundle.SetPreloadTable(table);
    AssetBundleContainer container;
    for (auto& [path, info] : entries)
        container.entries.emplace_back(path, info);
    bundle.SetContainer(container);
}

Ids AssetIds(AssetBundleRange range)
{
    Ids ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.asset.GetInstanceID());
    return ids;
}

Ids Preload(const AssetBundle& bundle, std::int32_t id, bool* found = nullptr)
{
    dynamic_array<std::int32_t> out(kMemTempAlloc);
    const bool result = bundle.GetPreloadData(id, out);
    if (found != nullptr)
        *found = result;
    return Ids(out.begin(), out.end());
}

// The stored form of a small bundle, in the stream's byte order.
std::vector<std::uint8_t> StoredBundle(bool bigEndian)
{
    StoredBytes stored(bigEndian);
    stored.String("b");
    stored.Put<std::int32_t>(2).Reference(2).Reference(4);
    stored.Put<std::int32_t>(2);
    stored.String("assets/a.png").Put<std::int32_t>(0).Put<std::int32_t>(1).Reference(6);
    stored.String("assets/b.txt").Put<std::int32_t>(1).Put<std::int32_t>(1).Reference(8);
    stored.Put<std::int32_t>(0).Put<std::int32_t>(0).Reference(0);
    stored.Put<std::uint32_t>(1);
    stored.String("bundle");
    stored.Put<std::int32_t>(1).String("dep");
    stored.Raw({0}).Align();
    return stored.bytes;
}

dynamic_array<std::uint8_t> ToArray(const std::vector<std::uint8_t>& stored)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    for (std::uint8_t byte : stored)
        bytes.PushBack(byte);
    return bytes;
}

void ExpectSmallBundle(const AssetBundle& bundle)
{
    EXPECT_STREQ(bundle.GetName(), "b");
    EXPECT_EQ(AssetIds(bundle.GetContainerRange()), (Ids{6, 8}));
    EXPECT_EQ(Preload(bundle, 6), (Ids{2}));
    EXPECT_EQ(Preload(bundle, 8), (Ids{4}));
    EXPECT_EQ(bundle.GetRuntimeCompatibility(), 1u);
    EXPECT_STREQ(bundle.GetAssetBundleName().c_str(), "bundle");
    ASSERT_EQ(bundle.GetDependencies().size(), 1u);
    EXPECT_STREQ(bundle.GetDependencies()[0].c_str(), "dep");
    EXPECT_FALSE(bundle.IsStreamedSceneAssetBundle());
}

TEST_F(AssetBundleObjectTest, ConstructionDefaults)
{
    AssetBundle* bundle = Make<AssetBundle>();
    EXPECT_EQ(bundle->GetHideFlags(), 61u);
    EXPECT_EQ(bundle->GetRuntimeCompatibility(), 1u);
    EXPECT_EQ(bundle->GetArchiveReader(), nullptr);
    EXPECT_TRUE(bundle->GetDataFolder().empty());
    EXPECT_TRUE(bundle->SkipInUnusedAssetScan());
    EXPECT_STREQ(bundle->GetTypeRecord()->className, "AssetBundle");
    EXPECT_EQ(bundle->GetTypeRecord()->persistentTypeId, 142);
}

// The binary layout against hand-built bytes, and both byte orders read back.
TEST_F(AssetBundleObjectTest, BinaryFormInBothByteOrders)
{
    AssetBundle* source = Make<AssetBundle>();
    source->SetName("b");
    Fill(*source, {{"assets/b.txt", Info(1, 1, 8)}, {"assets/a.png", Info(0, 1, 6)}}, {2, 4});
    source->SetAssetBundleName("bundle");
    ConstantString dependency;
    dependency.Assign("dep", kMemString);
    source->SetDependencies({dependency});
    EXPECT_EQ(ToVector(WriteObjectBytes(*source)), StoredBundle(false));

    AssetBundle* plain = Make<AssetBundle>();
    dynamic_array<std::uint8_t> little = ToArray(StoredBundle(false));
    EXPECT_EQ(ReadObjectBytes(*plain, little), little.size());
    ExpectSmallBundle(*plain);

    AssetBundle* swapped = Make<AssetBundle>();
    dynamic_array<std::uint8_t> big = ToArray(StoredBundle(true));
    EXPECT_EQ(ReadObjectBytesSwapped(*swapped, big), big.size());
    ExpectSmallBundle(*swapped);
}

TEST_F(AssetBundleObjectTest, ContainerQueries)
{
    AssetBundle* bundle = Make<AssetBundle>();
    Fill(*bundle, {{"assets/textures/logo.png", Info(0, 0, 10)},
                   {"assets/models/hero.fbx", Info(0, 0, 12)},
                   {"assets/models/hero.fbx", Info(0, 0, 14)},
                   {"assets/other/logo.txt", Info(0, 0, 16)}});

    const struct
    {
        const char* query;
        Ids expected;
    } cases[] = {
        {"Assets/Textures/Logo.PNG", {10}},
        {"Assets\\Textures\\Logo.PNG", {10}},
        // Short names and file names; equal short names keep container order.
        {"logo", {16, 10}},
        {"logo.png", {10}},
        {"LOGO.TXT", {16}},
        // A '/' makes the query a path, and no container key matches it.
        {"textures/logo", {}},
        // An asset and its sub-asset under one path, in insertion order.
        {"assets/models/hero.fbx", {12, 14}},
        {"hero", {12, 14}},
        {"", {}},
        {"missing", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssetIds(bundle->FindContainerRange(c.query)), c.expected) << c.query;
}

TEST_F(AssetBundleObjectTest, PreloadRuns)
{
    AssetBundle* bundle = Make<AssetBundle>();
    Fill(*bundle,
         {{"a", Info(0, 3, 20)},
          {"b", Info(1, 0, 22)},
          {"c", Info(2, 5, 24)},
          {"d", Info(-1, 2, 26)},
          {"e", Info(7, 1, 28)},
          {"f", Info(0x7fffffff, 0x7fffffff, 30)}},
         {2, 4, 6});

    const struct
    {
        std::int32_t id;
        bool found;
        Ids expected;
    } cases[] = {
        {20, true, {2, 4, 6}},
        {22, true, {}},
        // Runs that reach outside the table are cut to what lies inside it.
        {24, true, {6}},
        {26, true, {2}},
        {28, true, {}},
        {30, true, {}},
        {99, false, {}},
        {0, false, {}},
        {-1, false, {}},
    };
    for (const auto& c : cases)
    {
        bool found = false;
        EXPECT_EQ(Preload(*bundle, c.id, &found), c.expected) << c.id;
        EXPECT_EQ(found, c.found) << c.id;
    }
}

// An id under several paths: the first entry in container order answers for it.
TEST_F(AssetBundleObjectTest, FirstContainerEntryWinsForAnId)
{
    AssetBundle* bundle = Make<AssetBundle>();
    Fill(*bundle, {{"z", Info(1, 1, 40)}, {"a", Info(0, 1, 40)}}, {2, 4});
    EXPECT_EQ(Preload(*bundle, 40), (Ids{2}));
}

TEST_F(AssetBundleObjectTest, ScenePathsOnlyForStreamedSceneBundles)
{
    AssetBundle* bundle = Make<AssetBundle>();
    Fill(*bundle,
         {{"Assets/Scenes/B.velta", Info(0, 0, 0)}, {"Assets/Scenes/A.velta", Info(0, 0, 0)}});
    std::vector<basic_string> paths;
    bundle->GetScenePaths(paths);
    EXPECT_TRUE(paths.empty());

    bundle->SetIsStreamedSceneAssetBundle(true);
    bundle->GetScenePaths(paths);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_STREQ(paths[0].c_str(), "Assets/Scenes/A.velta");
    EXPECT_STREQ(paths[1].c_str(), "Assets/Scenes/B.velta");
}

class RemapPlusHundred : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t id, std::uint32_t) override
    {
        visited.push_back(id);
        return id == 0 ? 0 : id + 100;
    }
    Ids visited;
};

TEST_F(AssetBundleObjectTest, RemapVisitsEveryReferenceAndRebuildsLookups)
{
    AssetBundle* bundle = Make<AssetBundle>();
    Fill(*bundle, {{"a", Info(0, 2, 6)}}, {2, 4});
    bundle->SetMainAsset(Info(0, 0, 6));

    RemapPlusHundred functor;
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    bundle->TransferRemapReferences(transfer);

    EXPECT_EQ(functor.visited, (Ids{2, 4, 6, 6}));
    EXPECT_EQ(bundle->GetMainAsset().asset.GetInstanceID(), 106);
    bool found = true;
    Preload(*bundle, 6, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(Preload(*bundle, 106), (Ids{102, 104}));
}

TEST_F(AssetBundleObjectTest, TypeTreeShape)
{
    AssetBundle* bundle = Make<AssetBundle>();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(*bundle, build);

    EXPECT_EQ(tree.Root().Node().m_Version, 3);
    const std::pair<const char*, const char*> fields[] = {
        {"m_Name", "string"},
        {"m_PreloadTable", "vector"},
        {"m_Container", "map"},
        {"m_MainAsset", "AssetInfo"},
        {"m_RuntimeCompatibility", "unsigned int"},
        {"m_AssetBundleName", "string"},
        {"m_Dependencies", "vector"},
        {"m_IsStreamedSceneAssetBundle", "bool"},
    };
    TypeTreeIterator child = tree.Root().FirstChild();
    for (const auto& [name, type] : fields)
    {
        ASSERT_FALSE(child.IsNull()) << name;
        EXPECT_STREQ(child.Name(), name);
        EXPECT_STREQ(child.Type(), type);
        child = child.Next();
    }
    EXPECT_TRUE(child.IsNull());
    EXPECT_STREQ(tree.Root().FindChildByPath("m_Container.Array.data").Type(), "pair");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_Container.Array.data.second.asset").Type(),
                 "PPtr<Object>");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_PreloadTable.Array.data").Type(), "PPtr<Object>");
}

// Bundles of older class versions, stored with their own type trees.
TypeRecord g_StoredBundleRecord{nullptr, nullptr, "AssetBundle"};

template <int Version>
class StoredBundleOfVersion : public Object
{
public:
    StoredBundleOfVersion() : Object(kMemDefault) {}
    const TypeRecord* GetTypeRecord() const override { return &g_StoredBundleRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override { Transfer(transfer); }
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override { Transfer(transfer); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(Version);
        transfer.Transfer(name, "m_Name");
        if constexpr (Version == 1)
        {
            transfer.Transfer(legacyContainer, "m_Container");
            transfer.Transfer(legacyMainAsset, "m_MainAsset");
        }
        else
        {
            transfer.Transfer(preload, "m_PreloadTable");
            transfer.Transfer(container, "m_Container");
            transfer.Transfer(mainAsset, "m_MainAsset");
            transfer.Transfer(compatibility, "m_RuntimeCompatibility");
            transfer.Transfer(bundleName, "m_AssetBundleName");
            transfer.Transfer(dependencies, "m_Dependencies");
            transfer.Transfer(streamed, "m_IsStreamedSceneAssetBundle");
            transfer.Align();
        }
    }

    basic_string name{"stored"};
    std::map<basic_string, PPtr<Object>, bool (*)(const basic_string&, const basic_string&)>
        legacyContainer{[](const basic_string& a, const basic_string& b) { return a.Less(b); }};
    PPtr<Object> legacyMainAsset;
    std::vector<PPtr<Object>> preload;
    AssetBundleContainer container;
    AssetInfo mainAsset;
    std::uint32_t compatibility = 7;
    basic_string bundleName{"old"};
    std::vector<basic_string> dependencies{basic_string("x")};
    bool streamed = false;
};

template <class Stored>
void SafeReadInto(AssetBundle& bundle, Stored& stored)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(stored, build);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(stored);
    SafeReadObjectBytes(bundle, tree, bytes);
}

TEST_F(AssetBundleObjectTest, SafeReadOfVersions3And2)
{
    StoredBundleOfVersion<3> current;
    current.preload = {PPtr<Object>(2)};
    current.container.entries.emplace_back("a", Info(0, 1, 6));
    AssetBundle* fromCurrent = Make<AssetBundle>();
    SafeReadInto(*fromCurrent, current);
    EXPECT_STREQ(fromCurrent->GetName(), "stored");
    EXPECT_EQ(fromCurrent->GetRuntimeCompatibility(), 7u);
    EXPECT_EQ(Preload(*fromCurrent, 6), (Ids{2}));
    EXPECT_STREQ(fromCurrent->GetAssetBundleName().c_str(), "old");
    ASSERT_EQ(fromCurrent->GetDependencies().size(), 1u);

    // Version 2 stored no compatibility marker that counts: the bundle reads as 0.
    StoredBundleOfVersion<2> older;
    older.container.entries.emplace_back("a", Info(0, 0, 6));
    AssetBundle* fromOlder = Make<AssetBundle>();
    SafeReadInto(*fromOlder, older);
    EXPECT_EQ(fromOlder->GetRuntimeCompatibility(), 0u);
    EXPECT_EQ(AssetIds(fromOlder->FindContainerRange("a")), (Ids{6}));
    EXPECT_STREQ(fromOlder->GetAssetBundleName().c_str(), "old");
}

TEST_F(AssetBundleObjectTest, SafeReadOfVersion1)
{
    StoredBundleOfVersion<1> legacy;
    legacy.legacyContainer[basic_string("assets/b")] = PPtr<Object>(8);
    legacy.legacyContainer[basic_string("assets/a")] = PPtr<Object>(6);
    legacy.legacyMainAsset = PPtr<Object>(6);

    AssetBundle* bundle = Make<AssetBundle>();
    SafeReadInto(*bundle, legacy);
    EXPECT_EQ(AssetIds(bundle->GetContainerRange()), (Ids{6, 8}));
    for (auto it = bundle->GetContainerRange().first; it != bundle->GetContainerRange().second;
         ++it)
    {
        EXPECT_EQ(it->second.preloadIndex, 0);
        EXPECT_EQ(it->second.preloadSize, 0);
    }
    EXPECT_EQ(bundle->GetMainAsset().asset.GetInstanceID(), 6);
    EXPECT_TRUE(bundle->GetPreloadTable().empty());
    EXPECT_TRUE(bundle->GetAssetBundleName().empty());
    EXPECT_TRUE(bundle->GetDependencies().empty());
    EXPECT_EQ(bundle->GetRuntimeCompatibility(), 0u);
    EXPECT_EQ(AssetIds(bundle->FindContainerRange("a")), (Ids{6}));
}
} // namespace
