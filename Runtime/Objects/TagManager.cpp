#include "Runtime/Objects/TagManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>

TypeRecord TagManager::s_TypeRecord;

namespace
{
constexpr int kTagManagerVersion = 2;

struct BuiltinName
{
    int id;
    const char* name;
};

// In registration order.
const BuiltinName kBuiltinTags[] = {{0, "Untagged"},   {1, "Respawn"},    {2, "Finish"},
                                    {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"},
                                    {6, "Player"}};
const BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};

const basic_string& SharedEmptyString()
{
    static const basic_string empty;
    return empty;
}

bool IsLayerIndex(std::int64_t index)
{
    return index >= 0 && index < TagManager::kLayerCount;
}
} // namespace

TagManager::TagManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerPosition(0)
{
    for (basic_string& name : m_LayerNames)
        name = basic_string(kMemString);
    ResetToDefaults();
}

void TagManager::ClearVocabularies()
{
    m_TagNameToId.clear();
    m_TagIdToName.clear();
    m_LayerNameToIndex.clear();
    for (basic_string& name : m_LayerNames)
        name = "";
    m_SortingLayers.clear();
}

void TagManager::ResetToDefaults()
{
    ClearVocabularies();
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerPosition = 0;
    for (const BuiltinName& tag : kBuiltinTags)
        RegisterTag(tag.id, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterLayer(layer.id, layer.name);
}

int TagManager::TagNameToId(const char* name) const
{
    const auto found = m_TagNameToId.find(basic_string(name != nullptr ? name : ""));
    return found != m_TagNameToId.end() ? found->second : -1;
}

const basic_string& TagManager::TagIdToName(int id) const
{
    const auto found = m_TagIdToName.find(id);
    return found != m_TagIdToName.end() ? found->second : SharedEmptyString();
}

int TagManager::LayerNameToIndex(const char* name) const
{
    const auto found = m_LayerNameToIndex.find(basic_string(name != nullptr ? name : ""));
    return found != m_LayerNameToIndex.end() ? found->second : -1;
}

const basic_string& TagManager::LayerIndexToName(std::uint32_t index) const
{
    if (index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return SharedEmptyString();
    }
    return m_LayerNames[index];
}

void TagManager::RegisterTag(int id, const char* name)
{
    const basic_string text(name != nullptr ? name : "");
    if (!m_TagNameToId.emplace(text, id).second && !text.empty())
        VELTA_LOG_ENTRY(basic_string::ConcatCString(
                            basic_string::CStringConcat("Default GameObject Tag: ", text),
                            " already registered"),
                        kLogFlagLog, GetInstanceID());
    if (!m_TagIdToName.emplace(id, text).second)
        VELTA_LOG_ENTRY(basic_string::ConcatCString(
                            basic_string::CStringConcat("Default GameObject Tag for name: ", text),
                            " already registered"),
                        kLogFlagLog, GetInstanceID());
}

void TagManager::RegisterLayer(int index, const char* name)
{
    // Data may name any index; only the 32 layers exist.
    if (!IsLayerIndex(index))
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    const basic_string text(name != nullptr ? name : "");
    if (!m_LayerNameToIndex.emplace(text, index).second && !text.empty())
        VELTA_LOG_ENTRY(basic_string::ConcatCString(
                            basic_string::CStringConcat("Default GameObject BitMask: ", text),
                            " already registered"),
                        kLogFlagLog, GetInstanceID());
    if (!m_LayerNames[index].empty())
    {
        VELTA_LOG_ENTRY(
            basic_string::ConcatCString(
                basic_string::CStringConcat("Default GameObject BitMask for name: ", text),
                " already registered"),
            kLogFlagLog, GetInstanceID());
        return;
    }
    m_LayerNames[index] = text.c_str();
}

basic_string TagManager::SortingLayerNameForValue(int value) const
{
    const std::int64_t position = std::int64_t(value) + m_DefaultSortingLayerPosition;
    if (position < 0 || position >= std::int64_t(m_SortingLayers.size()))
        return basic_string("<unknown layer>");
    return m_SortingLayers[static_cast<std::size_t>(position)].name;
}

std::uint32_t TagManager::SortingLayerIdForValue(int value) const
{
    const std::int64_t position = std::int64_t(value) + m_DefaultSortingLayerPosition;
    if (position < 0 || position >= std::int64_t(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<std::size_t>(position)].uniqueID;
}

std::uint32_t TagManager::SortingLayerIdForName(const char* name) const
{
    if (name == nullptr || *name == '\0')
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name.Equals(name))
            return entry.uniqueID;
    return 0;
}

int TagManager::SortingLayerPositionOfId(std::uint32_t uniqueID) const
{
    for (std::size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i);
    return -1;
}

int TagManager::SortingLayerValueForId(std::uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    const int position = SortingLayerPositionOfId(uniqueID);
    return position >= 0 ? position - m_DefaultSortingLayerPosition : 0;
}

bool TagManager::HasSortingLayerId(std::uint32_t uniqueID) const
{
    return uniqueID == 0 || SortingLayerPositionOfId(uniqueID) >= 0;
}

void TagManager::EnsureDefaultSortingLayer()
{
    if (SortingLayerPositionOfId(0) >= 0)
        return;
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
}

void TagManager::RegisterUserTags(const std::vector<basic_string>& tags)
{
    for (std::size_t i = 0; i < tags.size(); ++i)
        RegisterTag(kFirstUserTag + static_cast<int>(i), tags[i].c_str());
}

// Built-in layers keep their defaults whatever the data says.
void TagManager::RegisterUserLayers(const std::vector<basic_string>& layers)
{
    const int count = static_cast<int>(std::min<std::size_t>(layers.size(), kLayerCount));
    for (int i = kFirstUserLayer; i < count; ++i)
        RegisterLayer(i, layers[static_cast<std::size_t>(i)].c_str());
}

void TagManager::FinishReadingSortingLayers()
{
    EnsureDefaultSortingLayer();
    m_DefaultSortingLayerPosition = SortingLayerPositionOfId(0);
}

template <class TransferFunction>
void TagManager::WriteFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kTagManagerVersion);
    std::vector<basic_string> tags;
    if constexpr (TransferFunction::IsWriting())
    {
        const bool skipEmpty = transfer.HasFlag(kTransferSerializedFileReferences);
        for (auto it = m_TagIdToName.lower_bound(kFirstUserTag);
             it != m_TagIdToName.end() && it->first <= kLastWrittenUserTag; ++it)
            if (!skipEmpty || !it->second.empty())
                tags.push_back(it->second);
    }
    transfer.Transfer(tags, "tags");
    std::vector<basic_string> layers(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers");
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
}

template <class TransferFunction>
void TagManager::ReadFields(TransferFunction& transfer)
{
    ResetToDefaults();
    std::vector<basic_string> tags;
    transfer.Transfer(tags, "tags");
    RegisterUserTags(tags);
    std::vector<basic_string> layers;
    transfer.Transfer(layers, "layers");
    RegisterUserLayers(layers);
    m_SortingLayers.clear();
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    FinishReadingSortingLayers();
}

void TagManager::ReadVersion1Layers(TypeTreeSafeReadTransfer& transfer)
{
    for (int i = 0; i < kLayerCount; ++i)
    {
        const basic_string fieldName =
            FormatString(i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
        basic_string name = m_LayerNames[i];
        transfer.Transfer(name, fieldName.c_str());
        if (i >= kFirstUserLayer)
            RegisterLayer(i, name.c_str());
    }
}

void TagManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    WriteFields(transfer);
}

void TagManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    ReadFields(transfer);
}

void TagManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    // The manager holds no object references.
    GlobalGameManager::TransferRemapReferences(transfer);
}

void TagManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    WriteFields(transfer);
}

void TagManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    ReadFields(transfer);
}

// Fields missing from the data leave the defaults: the tags and layers are registered only
// when their field was there, and a missing sorting-layer list keeps "Default" alone.
void TagManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    ResetToDefaults();
    transfer.SetClassVersion(kTagManagerVersion);

    std::vector<basic_string> tags;
    transfer.Transfer(tags, "tags");
    if (transfer.DidReadLastProperty())
        RegisterUserTags(tags);

    if (transfer.VersionAtMost(1))
        ReadVersion1Layers(transfer);
    else
    {
        std::vector<basic_string> layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers");
        if (transfer.DidReadLastProperty())
            RegisterUserLayers(layers);
    }

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    FinishReadingSortingLayers();
}

TagManager* GetTagManagerInstance()
{
    return static_cast<TagManager*>(ManagerFromSlot(kTagManagerSlot));
}
