#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <string>
#include <vector>

namespace
{
// Tag manager data as a file stores it, written field by field by the tests.
struct StoredTags
{
    std::vector<basic_string> tags;
    std::vector<basic_string> layers;
    std::vector<SortingLayerEntry> sortingLayers;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

// The older form: 32 separate layer fields.
struct StoredVersion1Tags
{
    std::vector<basic_string> tags;
    basic_string layers[32];

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(tags, "tags");
        for (int i = 0; i < 32; ++i)
        {
            const std::string name = (i < 8 ? "Builtin Layer " : "User Layer ") + std::to_string(i);
            transfer.Transfer(layers[i], name.c_str());
        }
    }
};

std::vector<basic_string> Texts(std::initializer_list<const char*> texts)
{
    std::vector<basic_string> result;
    for (const char* text : texts)
        result.emplace_back(text);
    return result;
}

SortingLayerEntry SortingLayer(const char* name, std::uint32_t id)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = id;
    return entry;
}

template <class Stored>
dynamic_array<std::uint8_t> WriteStored(Stored& stored)
{
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    stored.Transfer(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

template <class Stored>
void BuildStoredTree(Stored& stored, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginNode("Base", "TagManager", &stored, 0);
    stored.Transfer(transfer);
    transfer.EndNode();
}

class TagManagerTest : public ObjectModelTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        ObjectModelTest::TearDown();
    }

    TagManager* Make()
    {
        Object* object =
            ProduceObject(TagManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<TagManager*>(object);
    }

    TagManager* ReadFrom(dynamic_array<std::uint8_t>& bytes)
    {
        TagManager* manager = Make();
        EXPECT_EQ(ReadObjectBytes(*manager, bytes), bytes.size());
        return manager;
    }

    TagManager* ReadStored(StoredTags stored)
    {
        dynamic_array<std::uint8_t> bytes = WriteStored(stored);
        return ReadFrom(bytes);
    }

    template <class Stored>
    TagManager* SafeReadStored(Stored& stored)
    {
        TypeTree tree;
        BuildStoredTree(stored, tree);
        dynamic_array<std::uint8_t> bytes = WriteStored(stored);
        return SafeRead(tree, bytes);
    }

    TagManager* SafeRead(const TypeTree& tree, dynamic_array<std::uint8_t>& bytes)
    {
        TagManager* manager = Make();
        MemoryCacheReader reader(bytes);
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
            .InitRead(reader, 0, bytes.size());
        SafeReadUnderRoot(*manager, transfer);
        transfer.GetCachedReader().EndRead();
        return manager;
    }

    static StoredTags UserLayers(std::initializer_list<std::pair<int, const char*>> names)
    {
        StoredTags stored;
        stored.layers.resize(32);
        for (const auto& [index, name] : names)
            stored.layers[index] = name;
        return stored;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(TagManagerTest, StartsWithTheBuiltInTagsAndLayers)
{
    const TagManager* manager = Make();
    const std::pair<int, const char*> tags[] = {
        {0, "Untagged"},   {1, "Respawn"}, {2, "Finish"},        {3, "EditorOnly"},
        {5, "MainCamera"}, {6, "Player"},  {7, "GameController"}};
    for (const auto& [id, name] : tags)
    {
        EXPECT_EQ(manager->TagNameToId(name), id);
        EXPECT_STREQ(manager->TagIdToName(id).c_str(), name);
    }
    EXPECT_STREQ(manager->TagIdToName(4).c_str(), "");
    EXPECT_EQ(manager->TagNameToId("Enemy"), -1);

    const std::pair<int, const char*> layers[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& [index, name] : layers)
    {
        EXPECT_EQ(manager->LayerNameToIndex(name), index);
        EXPECT_STREQ(manager->LayerIndexToName(index).c_str(), name);
    }
    EXPECT_EQ(manager->LayerNameToIndex(""), -1) << "unnamed built-in layers have no name entry";
    EXPECT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_STREQ(manager->SortingLayerNameForValue(0).c_str(), "Default");
    EXPECT_TRUE(manager->SkipInUnusedAssetScan());
}

TEST_F(TagManagerTest, LayerNameOutsideTheLayersLogsAndIsEmpty)
{
    TagManager* manager = Make();
    ScopedLogCapture capture;
    EXPECT_STREQ(manager->LayerIndexToName(32).c_str(), "");
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("Layer index out of bounds"));

    manager->RegisterLayer(40, "Beyond");
    manager->RegisterLayer(-1, "Before");
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 3u);
    EXPECT_EQ(manager->LayerNameToIndex("Beyond"), -1);
}

TEST_F(TagManagerTest, DuplicateTagNamesKeepTheFirstIdAndAreLoggedOnce)
{
    ScopedLogCapture capture;
    TagManager* manager = ReadStored({Texts({"Enemy", "Enemy", "", ""}), {}, {}});
    EXPECT_EQ(manager->TagNameToId("Enemy"), 20000);
    EXPECT_STREQ(manager->TagIdToName(20000).c_str(), "Enemy");
    EXPECT_STREQ(manager->TagIdToName(20001).c_str(), "Enemy");
    EXPECT_EQ(manager->TagNameToId(""), 20002);
    EXPECT_STREQ(manager->TagIdToName(20003).c_str(), "");
    EXPECT_EQ(capture.Count(), 1u) << "a second empty name is registered silently";
    EXPECT_TRUE(capture.Contains("Default GameObject Tag: Enemy already registered"));
    EXPECT_EQ(capture.CountOfType(kLogTypeLog), 1u);
}

TEST_F(TagManagerTest, RegisteringAnIdTwiceKeepsTheFirstName)
{
    TagManager* manager = Make();
    ScopedLogCapture capture;
    manager->RegisterTag(5, "Boss");
    EXPECT_STREQ(manager->TagIdToName(5).c_str(), "MainCamera");
    EXPECT_EQ(manager->TagNameToId("Boss"), 5);
    EXPECT_TRUE(capture.Contains("Default GameObject Tag for name: Boss already registered"));
}

TEST_F(TagManagerTest, WritingAndReadingKeepsTagsLayersAndSortingLayers)
{
    TagManager* source = ReadStored(
        {Texts({"Enemy", "Pickup"}), {}, {SortingLayer("Back", 7), SortingLayer("Default", 0)}});
    source->RegisterLayer(9, "Ground");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    TagManager* copy = ReadFrom(bytes);
    EXPECT_EQ(copy->TagNameToId("Pickup"), 20001);
    EXPECT_EQ(copy->LayerNameToIndex("Ground"), 9);
    EXPECT_EQ(copy->SortingLayerValueForId(7), -1);
    EXPECT_EQ(copy->GetDefaultSortingLayerPosition(), 1);
}

TEST_F(TagManagerTest, FileWritesLeaveOutEmptyTagNamesSoLaterIdsShift)
{
    TagManager* source = ReadStored({Texts({"", "Enemy"}), {}, {}});
    dynamic_array<std::uint8_t> plain = WriteObjectBytes(*source);
    EXPECT_EQ(ReadFrom(plain)->TagNameToId("Enemy"), 20001);
    dynamic_array<std::uint8_t> file = WriteObjectBytes(*source, kTransferSerializedFileReferences);
    EXPECT_EQ(ReadFrom(file)->TagNameToId("Enemy"), 20000);
}

TEST_F(TagManagerTest, OnlyUserTagIdsUpTo30000AreWritten)
{
    TagManager* source = Make();
    source->RegisterTag(30000, "Last");
    source->RegisterTag(30001, "Beyond");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    TagManager* copy = ReadFrom(bytes);
    EXPECT_EQ(copy->TagNameToId("Last"), 20000);
    EXPECT_EQ(copy->TagNameToId("Beyond"), -1);
    EXPECT_EQ(copy->TagNameToId("Player"), 6) << "built-in tags are not written";
}

TEST_F(TagManagerTest, StoredLayersDoNotRenameBuiltInLayers)
{
    TagManager* manager = ReadStored(UserLayers({{0, "Floor"}, {3, "Three"}, {6, "Six"}}));
    EXPECT_STREQ(manager->LayerIndexToName(0).c_str(), "Default");
    EXPECT_STREQ(manager->LayerIndexToName(3).c_str(), "");
    EXPECT_EQ(manager->LayerNameToIndex("Three"), -1);
}

TEST_F(TagManagerTest, UserLayerNamesResolveToTheLowestIndex)
{
    ScopedLogCapture capture;
    TagManager* manager = ReadStored(UserLayers({{8, "Enemies"}, {9, "Shared"}, {12, "Shared"}}));
    EXPECT_EQ(manager->LayerNameToIndex("Shared"), 9);
    EXPECT_STREQ(manager->LayerIndexToName(12).c_str(), "Shared");
    EXPECT_EQ(manager->LayerNameToIndex(""), 10) << "the lowest unnamed user layer";
    EXPECT_TRUE(capture.Contains("Default GameObject BitMask: Shared already registered"));
}

TEST_F(TagManagerTest, MoreThan32StoredLayersAreCut)
{
    StoredTags stored = UserLayers({{31, "Last"}});
    stored.layers.emplace_back("Extra");
    TagManager* manager = ReadStored(stored);
    EXPECT_EQ(manager->LayerNameToIndex("Last"), 31);
    EXPECT_EQ(manager->LayerNameToIndex("Extra"), -1);
}

struct SortingCase
{
    std::vector<std::uint32_t> storedIds;
    std::vector<int> expectedValues; // of the stored ids, in order
    int defaultPosition;
};

TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultLayer)
{
    const SortingCase cases[] = {
        {{11, 0, 12}, {-1, 0, 1}, 1},
        {{11, 12}, {1, 2}, 0}, // "Default" is put in front
        {{0, 5, 0}, {0, 1, 0}, 0},
    };
    for (const SortingCase& c : cases)
    {
        StoredTags stored;
        for (std::uint32_t id : c.storedIds)
            stored.sortingLayers.push_back(SortingLayer(id == 0 ? "Default" : "Layer", id));
        TagManager* manager = ReadStored(stored);
        EXPECT_EQ(manager->GetDefaultSortingLayerPosition(), c.defaultPosition);
        for (std::size_t i = 0; i < c.storedIds.size(); ++i)
            EXPECT_EQ(manager->SortingLayerValueForId(c.storedIds[i]), c.expectedValues[i]);
        EXPECT_STREQ(manager->SortingLayerNameForValue(0).c_str(), "Default");
        EXPECT_EQ(manager->SortingLayerIdForValue(0), 0u);
    }
}

TEST_F(TagManagerTest, SortingLayerLookupsOutsideTheList)
{
    TagManager* manager = ReadStored(
        {{}, {}, {SortingLayer("Back", 11), SortingLayer("Default", 0), SortingLayer("Top", 12)}});
    EXPECT_STREQ(manager->SortingLayerNameForValue(-2).c_str(), "<unknown layer>");
    EXPECT_STREQ(manager->SortingLayerNameForValue(2).c_str(), "<unknown layer>");
    EXPECT_STREQ(manager->SortingLayerNameForValue(1).c_str(), "Top");
    EXPECT_EQ(manager->SortingLayerIdForValue(-1), 11u);
    EXPECT_EQ(manager->SortingLayerIdForValue(5), 0u);
    EXPECT_EQ(manager->SortingLayerIdForName("Top"), 12u);
    EXPECT_EQ(manager->SortingLayerIdForName(""), 0u);
    EXPECT_EQ(manager->SortingLayerIdForName("Missing"), 0u);
    EXPECT_EQ(manager->SortingLayerValueForId(99), 0);
    EXPECT_TRUE(manager->HasSortingLayerId(0));
    EXPECT_TRUE(manager->HasSortingLayerId(12));
    EXPECT_FALSE(manager->HasSortingLayerId(99));
}

TEST_F(TagManagerTest, EveryReadStartsOverFromTheDefaults)
{
    TagManager* manager = ReadStored({Texts({"Enemy"}), {}, {}});
    manager->RegisterLayer(10, "Water2");
    StoredTags empty;
    dynamic_array<std::uint8_t> bytes = WriteStored(empty);
    ReadObjectBytes(*manager, bytes);
    EXPECT_EQ(manager->TagNameToId("Enemy"), -1);
    EXPECT_EQ(manager->LayerNameToIndex("Water2"), -1);
    EXPECT_EQ(manager->TagNameToId("Player"), 6);
}

TEST_F(TagManagerTest, SwappedReadGivesTheSameManager)
{
    // Big-endian: one tag "Ab", no layers, one sorting layer {"S", 3}.
    const std::uint8_t bigEndian[] = {0, 0, 0, 1, 0, 0, 0, 2, 'A', 'b', 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 1, 0, 0, 0, 1, 'S', 0,   0, 0, 0, 0, 0, 3};
    dynamic_array<std::uint8_t> bytes(kMemTest);
    for (std::uint8_t byte : bigEndian)
        bytes.PushBack(byte);
    TagManager* manager = Make();
    EXPECT_EQ(ReadObjectBytesSwapped(*manager, bytes), bytes.size());
    EXPECT_EQ(manager->TagNameToId("Ab"), 20000);
    EXPECT_EQ(manager->SortingLayerValueForId(3), 1);
    EXPECT_STREQ(manager->SortingLayerNameForValue(1).c_str(), "S");
}

TEST_F(TagManagerTest, TypeTreeDescribesTheThreeFieldsInOrder)
{
    TagManager* manager = Make();
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, manager, sizeof(TagManager));
    BuildTypeTreeUnderRoot(*manager, transfer);
    EXPECT_STREQ(tree.Root().Type(), "TagManager");
    EXPECT_EQ(tree.Root().Node().m_Version, 2);
    TypeTreeIterator field = tree.Root().FirstChild();
    for (const char* name : {"tags", "layers", "m_SortingLayers"})
    {
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(field.Name(), name);
        EXPECT_STREQ(field.Type(), "vector");
        field = field.Next();
    }
    EXPECT_TRUE(field.IsNull());
    const TypeTreeIterator entry = tree.Root().FindChildByPath("m_SortingLayers.Array.data");
    ASSERT_FALSE(entry.IsNull());
    EXPECT_STREQ(entry.Type(), "SortingLayerEntry");
    const TypeTreeIterator id = entry.FindChildByPath("uniqueID");
    ASSERT_FALSE(id.IsNull());
    EXPECT_STREQ(id.Type(), "unsigned int");
    EXPECT_EQ(id.Node().m_ByteSize, 4);
    EXPECT_STREQ(entry.FindChildByPath("name").Type(), "string");
}

TEST_F(TagManagerTest, SafeReadOfTheCurrentForm)
{
    TagManager* source =
        ReadStored({Texts({"Enemy"}), {}, {SortingLayer("Default", 0), SortingLayer("Fx", 4)}});
    source->RegisterLayer(8, "Ground");
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, source, sizeof(TagManager));
    BuildTypeTreeUnderRoot(*source, build);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    TagManager* copy = SafeRead(tree, bytes);
    EXPECT_EQ(copy->TagNameToId("Enemy"), 20000);
    EXPECT_EQ(copy->LayerNameToIndex("Ground"), 8);
    EXPECT_EQ(copy->SortingLayerValueForId(4), 1);
}

TEST_F(TagManagerTest, SafeReadWithoutFieldsKeepsTheDefaults)
{
    TypeTree tree;
    tree.SetName(tree.Root(), "Base");
    tree.SetType(tree.Root(), "TagManager");
    tree.MutableNode(tree.Root()).m_Version = 2;
    dynamic_array<std::uint8_t> bytes(kMemTest);
    TagManager* manager = SafeRead(tree, bytes);
    EXPECT_EQ(manager->LayerNameToIndex(""), -1) << "no layer list, nothing registered";
    EXPECT_EQ(manager->TagNameToId("Player"), 6);
    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, SafeReadOfVersion1ReadsTheSeparateLayerFields)
{
    StoredVersion1Tags stored;
    stored.tags = Texts({"Enemy"});
    stored.layers[4] = "Lava";
    stored.layers[9] = "Ground";
    TagManager* manager = SafeReadStored(stored);
    EXPECT_EQ(manager->LayerNameToIndex("Ground"), 9);
    EXPECT_STREQ(manager->LayerIndexToName(4).c_str(), "Water");
    EXPECT_EQ(manager->LayerNameToIndex("Lava"), -1);
    EXPECT_EQ(manager->TagNameToId("Enemy"), 20000);
    EXPECT_EQ(manager->GetSortingLayers().size(), 1u);
}

TEST_F(TagManagerTest, TheManagerSlotReachesTheTagManager)
{
    TagManager* manager = Make();
    SetManagerInSlot(kTagManagerSlot, manager);
    EXPECT_EQ(GetTagManagerInstance(), manager);
    SetManagerInSlot(kTagManagerSlot, nullptr);
}
} // namespace
