#include "Runtime/Storage/AssetBundles/AssetBundle.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>

TypeRecord AssetBundle::s_TypeRecord;

namespace
{
constexpr std::int32_t kEmptyInstanceId = 0;
constexpr std::int32_t kDeletedInstanceId = -1;

bool EntryKeyLess(const AssetBundleEntry& a, const AssetBundleEntry& b)
{
    return a.first.Less(b.first);
}

AssetBundleRange EqualRange(const AssetBundleContainer& container, const basic_string& key)
{
    const AssetBundleEntry probe(key, AssetInfo());
    return std::equal_range(container.entries.begin(), container.entries.end(), probe,
                            &EntryKeyLess);
}

// The query as container keys are stored: '/' separators and lower-case ASCII letters.
basic_string NormalizedQuery(const char* name)
{
    basic_string key(name != nullptr ? name : "");
    char* chars = key.MutableData();
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        if (chars[i] == '\\')
            chars[i] = '/';
        else if (chars[i] >= 'A' && chars[i] <= 'Z')
            chars[i] = char(chars[i] - 'A' + 'a');
    }
    return key;
}

// The classes of the ids as the serialized files record them, without loading anything.
void LookUpAssetTypes(const std::vector<std::int32_t>& ids, std::vector<const TypeRecord*>& out)
{
    out.clear();
    GetPersistentManager().TypeRecordsForInstanceIds(ids, out);
}

// The version-1 container: paths to the assets, without preload runs.
struct LegacyAssetContainer
{
    std::vector<std::pair<basic_string, AssetBundleReference>> entries;
};
} // namespace

template <>
struct SerializeTraits<LegacyAssetContainer>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;

    static const char* TypeName() { return "map"; }

    template <class TransferFunction>
    static void Transfer(LegacyAssetContainer& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.entries);
    }
};

std::size_t InstanceIdHash::operator()(std::int32_t id) const
{
    // The 32-bit finalizer of MurmurHash3: ids step by 2, so the low bits alone would cluster.
    std::uint32_t h = static_cast<std::uint32_t>(id);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

void AssetBundleContainer::SortByKey()
{
    std::stable_sort(entries.begin(), entries.end(), &EntryKeyLess);
}

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_RuntimeCompatibility(1), m_PreloadTable(kMemDynamicArray),
      m_ArchiveReader(nullptr), m_DataFolder(kMemString), m_IsCached(false),
      m_IsStreamedSceneAssetBundle(false)
{
    m_AssetInfoIndex.set_empty_key(kEmptyInstanceId);
    m_AssetInfoIndex.set_deleted_key(kDeletedInstanceId);
    m_AssetTypeIndex.set_empty_key(kEmptyInstanceId);
    m_AssetTypeIndex.set_deleted_key(kDeletedInstanceId);
    SetHideFlags(kHideFlags);
}

Object* AssetBundle::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<AssetBundle>(label, mode);
}

void AssetBundle::SetContainer(const AssetBundleContainer& container)
{
    m_Container = container;
    m_Container.SortByKey();
    RebuildLookupTables();
}

void AssetBundle::SetAssetBundleName(const char* name)
{
    m_AssetBundleName.Assign(name, kMemString);
}

void AssetBundle::ClearStoredFields()
{
    m_RuntimeCompatibility = 0;
    m_MainAsset = AssetInfo();
    m_PreloadTable.Resize(0);
    m_Container.entries.clear();
    m_AssetBundleName.Clear();
    m_Dependencies.clear();
    m_IsStreamedSceneAssetBundle = false;
}

template <class TransferFunction>
void AssetBundle::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");

    basic_string bundleName(kMemString);
    bundleName = m_AssetBundleName.c_str();
    transfer.Transfer(bundleName, "m_AssetBundleName");

    std::vector<basic_string> dependencies;
    for (const ConstantString& dependency : m_Dependencies)
        dependencies.emplace_back(dependency.c_str());
    transfer.Transfer(dependencies, "m_Dependencies");

    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();

    if constexpr (TransferFunction::IsReading())
    {
        m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
        m_Dependencies.resize(dependencies.size());
        for (std::size_t i = 0; i < dependencies.size(); ++i)
            m_Dependencies[i].Assign(dependencies[i].c_str(), kMemString);
    }
}

template <class TransferFunction>
void AssetBundle::ReadFields(TransferFunction& transfer)
{
    ClearStoredFields();
    TransferFields(transfer);
    // Stored files are sorted already; sorting again keeps lookups sound for files that are not.
    m_Container.SortByKey();
}

void AssetBundle::SafeReadVersion1(TypeTreeSafeReadTransfer& transfer)
{
    LegacyAssetContainer legacy;
    transfer.Transfer(legacy, "m_Container");
    AssetBundleReference mainAsset;
    transfer.Transfer(mainAsset, "m_MainAsset");

    m_Container.entries.clear();
    m_Container.entries.reserve(legacy.entries.size());
    for (auto& [path, asset] : legacy.entries)
    {
        AssetInfo info;
        info.asset = asset;
        m_Container.entries.emplace_back(std::move(path), info);
    }
    m_Container.SortByKey();
    m_MainAsset = AssetInfo();
    m_MainAsset.asset = mainAsset;
}

void AssetBundle::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
    RebuildLookupTables();
}

void AssetBundle::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    ReadFields(transfer);
    RebuildLookupTables();
}

void AssetBundle::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    for (AssetBundleEntry& entry : m_Container.entries)
        transfer.Transfer(entry.second.asset, "data");
    transfer.Transfer(m_MainAsset.asset, "asset");
    RebuildLookupTables();
}

void AssetBundle::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
    RebuildLookupTables();
}

void AssetBundle::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    ReadFields(transfer);
    RebuildLookupTables();
}

void AssetBundle::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    transfer.SetClassVersion(kClassVersion);
    if (transfer.VersionEquals(1))
    {
        ClearStoredFields();
        SafeReadVersion1(transfer);
        RebuildLookupTables();
        return;
    }
    // A version-2 bundle has no compatibility marker: it keeps 0.
    const bool hasCompatibility = !transfer.VersionEquals(2);
    ClearStoredFields();
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (hasCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");

    basic_string bundleName(kMemString);
    transfer.Transfer(bundleName, "m_AssetBundleName");
    m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
    std::vector<basic_string> dependencies;
    transfer.Transfer(dependencies, "m_Dependencies");
    m_Dependencies.resize(dependencies.size());
    for (std::size_t i = 0; i < dependencies.size(); ++i)
        m_Dependencies[i].Assign(dependencies[i].c_str(), kMemString);
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");

    m_Container.SortByKey();
    RebuildLookupTables();
}

void AssetBundle::RebuildLookupTables()
{
    m_ShortNameMap.entries.clear();
    m_FileNameMap.entries.clear();
    m_AssetInfoIndex.clear();
    m_AssetTypeIndex.clear();

    std::vector<std::int32_t> ids;
    ids.reserve(m_Container.entries.size());
    m_ShortNameMap.entries.reserve(m_Container.entries.size());
    m_FileNameMap.entries.reserve(m_Container.entries.size());
    for (const AssetBundleEntry& entry : m_Container.entries)
    {
        const std::int32_t id = entry.second.asset.GetInstanceID();
        ids.push_back(id);
        const basic_string leaf = PathLeaf(entry.first);
        m_ShortNameMap.entries.emplace_back(PathWithoutExtension(leaf), entry.second);
        m_FileNameMap.entries.emplace_back(leaf, entry.second);
        // The two reserved keys cannot enter the index; such ids are no loadable assets.
        if (id != kEmptyInstanceId && id != kDeletedInstanceId)
            m_AssetInfoIndex.insert(std::make_pair(id, &entry.second));
    }
    // Built in container order, so a stable sort keeps equal names in container order.
    m_ShortNameMap.SortByKey();
    m_FileNameMap.SortByKey();

    std::vector<const TypeRecord*> types;
    LookUpAssetTypes(ids, types);
    for (std::size_t i = 0; i < ids.size() && i < types.size(); ++i)
        if (ids[i] != kEmptyInstanceId && ids[i] != kDeletedInstanceId)
            m_AssetTypeIndex.insert(std::make_pair(ids[i], types[i]));
}

AssetBundleRange AssetBundle::FindContainerRange(const char* name) const
{
    const basic_string key = NormalizedQuery(name);
    const AssetBundleRange byPath = EqualRange(m_Container, key);
    if (byPath.first != byPath.second)
        return byPath;
    if (key.Find('/') != basic_string::npos)
        return AssetBundleRange(m_Container.entries.end(), m_Container.entries.end());
    const AssetBundleRange byShortName = EqualRange(m_ShortNameMap, key);
    if (byShortName.first != byShortName.second)
        return byShortName;
    return EqualRange(m_FileNameMap, key);
}

AssetBundleRange AssetBundle::GetContainerRange() const
{
    return AssetBundleRange(m_Container.entries.begin(), m_Container.entries.end());
}

bool AssetBundle::GetPreloadData(std::int32_t assetInstanceId,
                                 dynamic_array<std::int32_t>& out) const
{
    if (assetInstanceId == kEmptyInstanceId || assetInstanceId == kDeletedInstanceId)
        return false;
    const auto found = m_AssetInfoIndex.find(assetInstanceId);
    if (found == m_AssetInfoIndex.end())
        return false;
    AppendPreloadRun(*found->second, out);
    return true;
}

void AssetBundle::AppendPreloadRun(const AssetInfo& info, dynamic_array<std::int32_t>& out) const
{
    const std::int64_t tableSize = static_cast<std::int64_t>(m_PreloadTable.size());
    const std::int64_t first = std::clamp<std::int64_t>(info.preloadIndex, 0, tableSize);
    const std::int64_t end = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(info.preloadIndex) + info.preloadSize, first, tableSize);
    for (std::int64_t i = first; i < end; ++i)
        out.PushBack(m_PreloadTable[static_cast<std::size_t>(i)].GetInstanceID());
}

const TypeRecord* AssetBundle::GetAssetType(std::int32_t assetInstanceId) const
{
    if (assetInstanceId == kEmptyInstanceId || assetInstanceId == kDeletedInstanceId)
        return nullptr;
    const auto found = m_AssetTypeIndex.find(assetInstanceId);
    return found != m_AssetTypeIndex.end() ? found->second : nullptr;
}

void AssetBundle::GetScenePaths(std::vector<basic_string>& out) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const AssetBundleEntry& entry : m_Container.entries)
        out.push_back(entry.first);
}
