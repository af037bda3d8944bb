#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileFixtures.h"

#include <gtest/gtest.h>

using SerializedFileTypeMatchingTest = SerializedFileTest;

TEST_F(SerializedFileTypeMatchingTest, ObjectsDisagreeingOnTheScriptTypeSplitTheTypeEntry)
{
    FixtureDescription description;
    description.version = 15;
    description.scriptTypes = {{0, 100}, {0, 200}};
    description.objects = {{1, 1, 1.0f, kTestObjectClassId, 0},
                           {2, 2, 2.0f, kTestObjectClassId, 1}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);

    ASSERT_EQ(File().Types().size(), 2u);
    const SerializedType& first = File().Types()[0];
    const SerializedType& second = File().Types()[1];
    EXPECT_EQ(first.scriptTypeIndex, 0);
    EXPECT_EQ(second.scriptTypeIndex, 1);
    EXPECT_EQ(second.oldTypeHash, first.oldTypeHash);
    ASSERT_NE(second.typeTree, nullptr);
    EXPECT_NE(second.typeTree.get(), first.typeTree.get());
    EXPECT_EQ(second.typeTree->NodeCount(), first.typeTree->NodeCount());
    EXPECT_EQ(File().Objects()[1].typeIndex, 1u);

    const TypeRecord* record = nullptr;
    LocalObjectIdentifier script;
    MemLabelIdentifier label = 0;
    ASSERT_TRUE(File().ObjectInfo(2, record, script, label));
    EXPECT_EQ(script, (LocalObjectIdentifier{0, 200}));
    EXPECT_EQ(label, kMemBaseObject);
    EXPECT_FALSE(File().ObjectInfo(3, record, script, label));
}

TEST_F(SerializedFileTypeMatchingTest, ATypeKeyUsedByTwoClassesGetsASecondEntryWithoutLayoutCheck)
{
    FixtureDescription description;
    description.version = 14;
    description.objects = {{1, 1, 1.0f, kTestObjectClassId}, {2, 2, 2.0f, kTestComponentClassId}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);

    ASSERT_EQ(File().Types().size(), 2u);
    EXPECT_EQ(File().Types()[1].typeRecord, &SerializedFileTestComponent::s_TypeRecord);
    EXPECT_EQ(File().Types()[1].layoutCheckWanted, 0);
    EXPECT_EQ(File().Types()[0].layoutCheckWanted, 1);
    EXPECT_EQ(File().ObjectTypeRecord(2), &SerializedFileTestComponent::s_TypeRecord);
}

TEST_F(SerializedFileTypeMatchingTest, EntriesMadeFromAFileWithoutHashesCarryNoTree)
{
    FixtureDescription description;
    description.version = 12;
    description.objects = {{1, 1, 1.0f, kTestObjectClassId}, {2, 2, 2.0f, kTestComponentClassId}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    ASSERT_EQ(File().Types().size(), 2u);
    EXPECT_EQ(File().Types()[1].typeTree, nullptr);
}

TEST_F(SerializedFileTypeMatchingTest, StrippedFlagDisagreementMakesTheFileInvalid)
{
    FixtureDescription description;
    description.version = 15;
    description.objects = {{1, 1, 1.0f}, {2, 2, 2.0f}};
    std::vector<std::uint8_t> bytes = BuildFixtureFile(description);
    // The second object entry's stripped byte is the last byte before the script-type count.
    const std::size_t metadataEnd =
        20 + ((std::size_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]);
    const std::size_t strippedAt = metadataEnd - 51 - 1;
    ASSERT_EQ(bytes[strippedAt], 0);
    bytes[strippedAt] = 1;
    ScopedLogCapture capture;
    EXPECT_EQ(Load(bytes), kSerializedFileInvalid);
    EXPECT_TRUE(capture.Contains("Invalid serialized file. File: \"MemoryStream\""));
}

TEST_F(SerializedFileTypeMatchingTest, RenamedClassesLoadUnderTheirCurrentIds)
{
    struct Case
    {
        std::int32_t stored;
        std::int32_t loaded;
    };
    for (const Case& c : {Case{1011, 319}, Case{1012, 319}, Case{241, 240}, Case{243, 273},
                          Case{245, 272}, Case{1046, 1055}, Case{1054, 1055}})
    {
        SCOPED_TRACE(c.stored);
        FixtureDescription description;
        description.classId = c.stored;
        ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
        ASSERT_NE(File().ObjectTypeRecord(7), nullptr);
        EXPECT_EQ(File().ObjectTypeRecord(7)->persistentTypeId, c.loaded);
    }
}

TEST_F(SerializedFileTypeMatchingTest, BuiltinTerrainScriptTurnsTheBehaviourIntoTerrain)
{
    struct Case
    {
        const char* external;
        std::int64_t scriptLocalId;
        std::int32_t loaded;
    };
    for (const Case& c : {Case{"library/velta default resources", 12000, 218},
                          Case{"library/velta default resources", 12001, 114},
                          Case{"library/other.assets", 12000, 114}})
    {
        SCOPED_TRACE(c.external);
        FixtureDescription description;
        description.classId = 114;
        description.typeScriptIndex = 0;
        description.scriptTypes = {{1, c.scriptLocalId}};
        description.externals = {c.external};
        ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
        EXPECT_EQ(File().ObjectTypeRecord(7)->persistentTypeId, c.loaded);
    }
}

TEST_F(SerializedFileTypeMatchingTest, OldBehaviourObjectsFindTheirScriptInTheirBytes)
{
    FixtureDescription description;
    description.version = 9;
    description.classId = 114;
    // m_Value (4 bytes) precedes m_Script; the object's float lands in the reference's local id.
    description.fields = {{"int", "m_Enabled", 4}, {"PPtr<QuenixScript>", "m_Script", 8}};
    description.objects = {{1, 3, 0.0f, 114, -1, 4}, {2, 3, 0.0f, 114, -1, 4}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    ASSERT_EQ(File().ScriptTypes().size(), 1u);
    EXPECT_EQ(File().ScriptTypes()[0].fileIndex, 0);
    EXPECT_EQ(File().Types()[0].scriptTypeIndex, 0);

    for (const auto& fields : {std::vector<FixtureField>{{"int", "m_Enabled", 4}},
                               std::vector<FixtureField>{{"string", "m_Name", -1},
                                                         {"PPtr<QuenixScript>", "m_Script", 8}}})
    {
        description.fields = fields;
        ScopedLogCapture capture;
        EXPECT_EQ(Load(BuildFixtureFile(description)), kSerializedFileInvalid);
        EXPECT_TRUE(capture.Contains("Script extraction failure"));
    }
}

TEST_F(SerializedFileTypeMatchingTest, FilesWithoutTypeTreesMustComeFromThisEngineVersion)
{
    struct Case
    {
        const char* version;
        bool withObjects;
        std::uint32_t options;
        int expected;
    };
    const Case cases[] = {
        {nullptr, true, 0, kSerializedFileLoaded},
        {"anything\n2", true, 0, kSerializedFileLoaded},
        {"0.0.1", true, 0, kSerializedFileInvalid},
        {"anything\n3", true, 0, kSerializedFileInvalid},
        {"0.0.1", false, 0, kSerializedFileLoaded},
        {"0.0.1", true, kSerializedFileBuiltinResourcesOption, kSerializedFileLoaded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version != nullptr ? c.version : "own");
        FixtureDescription description;
        description.typeTreeFlag = 0;
        description.engineVersion = c.version;
        if (!c.withObjects)
            description.objects.clear();
        ScopedLogCapture capture;
        EXPECT_EQ(Load(BuildFixtureFile(description), c.options), c.expected);
        EXPECT_EQ(capture.Contains("Invalid serialized file version. File: \"MemoryStream\". "
                                   "Expected version: "),
                  c.expected != kSerializedFileLoaded);
    }
}

TEST_F(SerializedFileTypeMatchingTest, LoadableIdsSkipClassesWithoutFactory)
{
    FixtureDescription description;
    description.classId = 777; // no engine class has it: a placeholder without factory
    description.objects = {{3, 1, 1.0f}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    std::vector<std::int64_t> ids;
    File().CollectLoadableObjectIds(ids);
    EXPECT_TRUE(ids.empty());

    description.classId = kTestObjectClassId;
    description.objects = {{3, 1, 1.0f}, {9, 1, 1.0f}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    File().CollectLoadableObjectIds(ids);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 9}));
}

TEST(SerializedFileLifetimeTest, OnlyTheLastReleaseDestroysTheFile)
{
    auto* file = new SerializedFile(kMemSerialization);
    file->Retain();
    file->Release();
    EXPECT_EQ(file->GetObjectLabel(), kMemBaseObject); // still alive
    file->Release(); // the sanitizer's leak check sees whether this one destroyed it
}
