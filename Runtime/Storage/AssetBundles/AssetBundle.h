#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Web/ConstantString.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <utility>
#include <vector>

class ArchiveStorageReader;

// A reference of the bundle's tables. Unlike a plain PPtr it is not resolved when read: reading
// the table of contents maps the stored location to an instance id and loads nothing.
struct AssetBundleReference : PPtr<Object>
{
    AssetBundleReference() = default;
    explicit AssetBundleReference(std::int32_t instanceId) : PPtr<Object>(instanceId) {}

    static const char* TypeName() { return PPtr<Object>::TypeName(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReferenceRemap())
        {
            std::int32_t id = GetInstanceID();
            transfer.TransferInstanceId(id);
            SetInstanceID(id);
        }
        else if constexpr (TransferFunction::IsReading())
        {
            PersistentReference stored;
            transfer.Transfer(stored.fileId, "m_FileID");
            transfer.Transfer(stored.pathId, "m_PathID");
            SetInstanceID((transfer.GetFlags() & kTransferSerializedFileReferences) != 0
                              ? PersistentLocationToInstanceId(stored)
                              : stored.fileId);
        }
        else
        {
            PersistentReference stored = ReferenceToWrite(GetInstanceID(), transfer.GetFlags());
            transfer.Transfer(stored.fileId, "m_FileID");
            transfer.Transfer(stored.pathId, "m_PathID");
        }
    }
};

// Where a bundle's asset is and what must be loaded before it: the run
// [preloadIndex, preloadIndex + preloadSize) of the bundle's preload table.
struct AssetInfo
{
    std::int32_t preloadIndex = 0;
    std::int32_t preloadSize = 0;
    AssetBundleReference asset;

    static const char* TypeName() { return "AssetInfo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

using AssetBundleEntry = std::pair<basic_string, AssetInfo>;

// An ordered multimap from asset path to AssetInfo, held as an array sorted by key: keys compare
// byte-wise (a prefix first) and entries with equal keys keep the order in which they were
// stored.
struct AssetBundleContainer
{
    std::vector<AssetBundleEntry> entries;

    // Stable-sorts the entries by key.
    void SortByKey();
};

// Stored as a "map" of "pair" elements.
template <>
struct SerializeTraits<AssetBundleContainer>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;

    static const char* TypeName() { return "map"; }

    template <class TransferFunction>
    static void Transfer(AssetBundleContainer& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.entries);
    }
};

using AssetBundleRange = std::pair<std::vector<AssetBundleEntry>::const_iterator,
                                   std::vector<AssetBundleEntry>::const_iterator>;

// Spreads the bits of an instance id over the hash.
struct InstanceIdHash
{
    std::size_t operator()(std::int32_t id) const;
};

// The table of contents of an asset bundle, stored as the first object of its first serialized
// file: the assets it offers by path, what each of them needs loaded first, its own name and the
// names of the bundles it depends on. After every read it builds the lookup tables that find
// assets by path, short name or file name and tell an asset's class without loading it.
//
// At run time it also holds the archive it was loaded from and the folder of its converted data,
// which the unloading releases (the bundle itself never touches them).
class AssetBundle : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 142;
    static constexpr std::uint32_t kHideFlags = 61;
    static constexpr int kClassVersion = 3;

    static TypeRecord s_TypeRecord;

    AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    bool SkipInUnusedAssetScan() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Rebuilds the short-name and file-name maps and both instance-id indexes from the
    // container. Runs after every transfer.
    void RebuildLookupTables();

    // The container entries for a path (backslashes become '/', ASCII letters are lowered);
    // a name without '/' that is no path is looked up as a short name, then as a file name.
    AssetBundleRange FindContainerRange(const char* name) const;
    AssetBundleRange GetContainerRange() const;
    // Appends the asset's preload run to out; false when the id is no asset of the bundle.
    bool GetPreloadData(std::int32_t assetInstanceId, dynamic_array<std::int32_t>& out) const;
    // Appends the ids of the run in table order. A run that reaches outside the table (a damaged
    // or hostile file) is cut to the part that lies inside it.
    void AppendPreloadRun(const AssetInfo& info, dynamic_array<std::int32_t>& out) const;
    // The class of the asset as its serialized file records it, null when unknown.
    const TypeRecord* GetAssetType(std::int32_t assetInstanceId) const;
    // Every container key of a streamed-scene bundle, in map order; nothing for other bundles.
    void GetScenePaths(std::vector<basic_string>& out) const;

    // Loading assets with everything their preload runs name, across the bundles this one
    // depends on; the class tests use the requested engine class (null: no asset matches).
    // The first object of the entries for the name whose class derives from the requested one.
    Object* LoadNamedAsset(const char* name, const TypeRecord* requestedType);
    // Every such object of the entries for the name (of the whole container for "").
    void LoadAssetWithSubAssets(const char* name, const TypeRecord* requestedType,
                                std::vector<Object*>& out);
    void LoadAssets(AssetBundleRange range, const TypeRecord* requestedType,
                    std::vector<Object*>& out, bool firstOnly);
    // Without loading anything: the candidate assets of the range (script components pass
    // without a class test, their class is known only once loaded) and, sorted and unique, the
    // preload runs of those not loaded yet.
    void CollectLoadCandidates(AssetBundleRange range, const TypeRecord* requestedType,
                               bool firstOnly, dynamic_array<std::int32_t>& outToLoad,
                               dynamic_array<std::int32_t>& outCandidates) const;
    // Loads the closure of the ids over the preload runs, scripts first, then in file order;
    // scriptsOnly loads only the script records of the closure.
    void LoadObjectsWithDependencies(dynamic_array<std::int32_t> ids, bool scriptsOnly);

    // Stored fields. The setters serve the bundle builder and tests; reading replaces them all.
    const AssetBundleContainer& GetContainer() const { return m_Container; }
    void SetContainer(const AssetBundleContainer& container);
    const dynamic_array<AssetBundleReference>& GetPreloadTable() const { return m_PreloadTable; }
    void SetPreloadTable(const dynamic_array<AssetBundleReference>& table)
    {
        m_PreloadTable = table;
    }
    const AssetInfo& GetMainAsset() const { return m_MainAsset; }
    void SetMainAsset(const AssetInfo& info) { m_MainAsset = info; }
    std::uint32_t GetRuntimeCompatibility() const { return m_RuntimeCompatibility; }
    void SetRuntimeCompatibility(std::uint32_t value) { m_RuntimeCompatibility = value; }
    const ConstantString& GetAssetBundleName() const { return m_AssetBundleName; }
    void SetAssetBundleName(const char* name);
    const std::vector<ConstantString>& GetDependencies() const { return m_Dependencies; }
    void SetDependencies(const std::vector<ConstantString>& names) { m_Dependencies = names; }
    bool IsStreamedSceneAssetBundle() const { return m_IsStreamedSceneAssetBundle; }
    void SetIsStreamedSceneAssetBundle(bool value) { m_IsStreamedSceneAssetBundle = value; }

    // Run-time state handed over by the load operation.
    ArchiveStorageReader* GetArchiveReader() const { return m_ArchiveReader; }
    // Takes over the caller's reference (or clears the slot with null).
    void SetArchiveReader(ArchiveStorageReader* reader) { m_ArchiveReader = reader; }
    const basic_string& GetDataFolder() const { return m_DataFolder; }
    void SetDataFolder(const basic_string& folder) { m_DataFolder = folder; }
    bool IsCached() const { return m_IsCached; }
    void SetIsCached(bool cached) { m_IsCached = cached; }

protected:
    ~AssetBundle() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void ReadFields(TransferFunction& transfer);
    void SafeReadVersion1(TypeTreeSafeReadTransfer& transfer);
    void ClearStoredFields();

    std::uint32_t m_RuntimeCompatibility;
    AssetInfo m_MainAsset;
    dynamic_array<AssetBundleReference> m_PreloadTable;
    AssetBundleContainer m_Container;
    AssetBundleContainer m_ShortNameMap;
    AssetBundleContainer m_FileNameMap;
    google::dense_hash_map<std::int32_t, const AssetInfo*, InstanceIdHash> m_AssetInfoIndex;
    google::dense_hash_map<std::int32_t, const TypeRecord*, InstanceIdHash> m_AssetTypeIndex;
    ArchiveStorageReader* m_ArchiveReader;
    basic_string m_DataFolder;
    bool m_IsCached;
    ConstantString m_AssetBundleName;
    std::vector<ConstantString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;
};
