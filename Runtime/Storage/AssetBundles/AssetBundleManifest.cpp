#include "Runtime/Storage/AssetBundles/AssetBundleManifest.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AssetBundleManifest::s_TypeRecord;

namespace
{
// The two index-keyed tables are stored as a "map" of "pair" elements.
template <class Entry>
struct StoredPairMap
{
    std::vector<Entry> entries;
};
} // namespace

template <class Entry>
struct SerializeTraits<StoredPairMap<Entry>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;

    static const char* TypeName() { return "map"; }

    template <class TransferFunction>
    static void Transfer(StoredPairMap<Entry>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.entries);
    }
};

AssetBundleManifest::AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    Object::SetHideFlags(kHideFlags);
}

Object* AssetBundleManifest::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<AssetBundleManifest>(label, mode);
}

template <class TransferFunction>
void AssetBundleManifest::TransferFields(TransferFunction& transfer)
{
    StoredPairMap<std::pair<std::int32_t, basic_string>> names;
    names.entries.reserve(m_AssetBundleNames.size());
    for (const NameEntry& entry : m_AssetBundleNames)
        names.entries.emplace_back(entry.first, basic_string(entry.second.c_str()));
    transfer.Transfer(names, "AssetBundleNames");

    AssetBundleIndexSet variants{m_AssetBundlesWithVariant};
    transfer.Transfer(variants, "AssetBundlesWithVariant");

    StoredPairMap<InfoEntry> infos{m_AssetBundleInfos};
    transfer.Transfer(infos, "AssetBundleInfos");

    if constexpr (TransferFunction::IsReading())
    {
        m_AssetBundleNames.resize(names.entries.size());
        for (std::size_t i = 0; i < names.entries.size(); ++i)
        {
            m_AssetBundleNames[i].first = names.entries[i].first;
            m_AssetBundleNames[i].second.Assign(names.entries[i].second.c_str(), kMemString);
        }
        m_AssetBundlesWithVariant = std::move(variants.values);
        m_AssetBundleInfos = std::move(infos.entries);
    }
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AssetBundleManifest, NamedObject, TransferFields)
