#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TagManagerMapAllocator.h"

#include <cstdint>
#include <map>
#include <vector>

// One sorting layer. `uniqueID` 0 marks the default layer; the flag is copied with the entry
// but never serialized.
struct SortingLayerEntry
{
    basic_string name;
    std::uint32_t uniqueID = 1;
    bool flag = false;

    static const char* TypeName() { return "SortingLayerEntry"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

struct BasicStringLess
{
    bool operator()(const basic_string& a, const basic_string& b) const { return a.Less(b); }
};

// The project-wide vocabulary of tags, the 32 layers and the sorting layers, translating
// between names and ids for scripting, the component rules and the renderers. It lives in
// manager slot 2. Every load starts over from the built-in tags and layers.
class TagManager : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;

    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;
    static constexpr int kFirstUserTag = 20000;
    static constexpr int kLastWrittenUserTag = 30000;

    TagManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void ResetToDefaults() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    bool SkipInUnusedAssetScan() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // -1 when the name is not registered.
    int TagNameToId(const char* name) const;
    // The shared empty string when the id is unknown.
    const basic_string& TagIdToName(int id) const;
    int LayerNameToIndex(const char* name) const;
    // Logs an error and answers the empty string for an index above 31.
    const basic_string& LayerIndexToName(std::uint32_t index) const;

    // The first registration of a name and of an id wins; duplicates are logged.
    void RegisterTag(int id, const char* name);
    void RegisterLayer(int index, const char* name);

    // A sorting layer's value is its position in the list minus the default layer's position.
    basic_string SortingLayerNameForValue(int value) const;
    std::uint32_t SortingLayerIdForValue(int value) const;
    std::uint32_t SortingLayerIdForName(const char* name) const;
    int SortingLayerValueForId(std::uint32_t uniqueID) const;
    bool HasSortingLayerId(std::uint32_t uniqueID) const;
    // Puts "Default" (id 0) at the front when no entry has id 0.
    void EnsureDefaultSortingLayer();

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }

protected:
    ~TagManager() override = default;

private:
    template <class TransferFunction>
    void WriteFields(TransferFunction& transfer);
    template <class TransferFunction>
    void ReadFields(TransferFunction& transfer);
    void ReadVersion1Layers(TypeTreeSafeReadTransfer& transfer);
    void RegisterUserTags(const std::vector<basic_string>& tags);
    void RegisterUserLayers(const std::vector<basic_string>& layers);
    void FinishReadingSortingLayers();
    int SortingLayerPositionOfId(std::uint32_t uniqueID) const;
    void ClearVocabularies();

    template <class Key, class Value, class Less = std::less<Key>>
    using LabelledMap =
        std::map<Key, Value, Less, TagManagerMapAllocator<std::pair<const Key, Value>>>;

    LabelledMap<basic_string, int, BasicStringLess> m_TagNameToId;
    LabelledMap<int, basic_string> m_TagIdToName;
    LabelledMap<basic_string, int, BasicStringLess> m_LayerNameToIndex;
    basic_string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerPosition;
};

TagManager* GetTagManagerInstance();
