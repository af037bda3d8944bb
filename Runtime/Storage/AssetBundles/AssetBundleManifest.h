#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Utilities/Hash128.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Web/ConstantString.h"

#include <cstdint>
#include <utility>
#include <vector>

// A sequence of bundle indexes stored as a "set" of "int".
struct AssetBundleIndexSet
{
    std::vector<std::int32_t> values;
};

template <>
struct SerializeTraits<AssetBundleIndexSet>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;

    static const char* TypeName() { return "set"; }

    template <class TransferFunction>
    static void Transfer(AssetBundleIndexSet& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.values);
    }
};

// One bundle of a build: its content hash and the indexes of the bundles it depends on.
struct AssetBundleInfo
{
    Hash128 AssetBundleHash;
    AssetBundleIndexSet AssetBundleDependencies;

    static const char* TypeName() { return "AssetBundleInfo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(AssetBundleHash, "AssetBundleHash");
        transfer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
    }
};

// The description of all bundles of one build, written by the bundle build: their names by
// index, which of them are variants, and each one's hash and dependencies. The engine reads,
// writes and describes it; it answers no queries of its own.
class AssetBundleManifest : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 290;
    static constexpr std::uint32_t kHideFlags = 61;

    using InfoEntry = std::pair<std::int32_t, AssetBundleInfo>;
    using NameEntry = std::pair<std::int32_t, ConstantString>;

    static TypeRecord s_TypeRecord;

    AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // In the order read (or set).
    std::vector<InfoEntry> m_AssetBundleInfos;
    std::vector<NameEntry> m_AssetBundleNames;
    std::vector<std::int32_t> m_AssetBundlesWithVariant;

protected:
    ~AssetBundleManifest() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
