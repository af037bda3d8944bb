#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/ReportSerializationMismatch.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using SerializedFileReadObjectTest = SerializedFileTest;

TEST_F(SerializedFileReadObjectTest, MatchingLayoutReadsPlainlyAndReportsAWrongByteCount)
{
    PersistentManager& manager = GetPersistentManager();
    const char* path = "serialized-file-tests/plain.assets";
    const std::int32_t fileIndex = manager.InsertFileIndex(path);
    auto* written = Make<SerializedFileTestObject>(manager.InstanceIdOfFileObject(path, 4));
    written->m_Value = 99;
    written->m_Scale = -1.5f;
    SerializedFileWriter writer(fileIndex);
    ASSERT_TRUE(writer.AddObject(*written));
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    ASSERT_EQ(Load(file), kSerializedFileLoaded);

    auto* read = Make<SerializedFileTestObject>();
    const TypeTree* tree = nullptr;
    bool throughTree = true;
    File().ReadObject(4, 1, true, &tree, &throughTree, *read);
    EXPECT_FALSE(throughTree);
    EXPECT_EQ(File().Types()[0].layoutDiffers, 0);
    EXPECT_EQ(tree, File().Types()[0].typeTree.get());
    EXPECT_EQ(read->m_Value, 99);
    EXPECT_FLOAT_EQ(read->m_Scale, -1.5f);

    // The same object stored with 4 bytes more than its class reads.
    FixtureDescription description;
    description.typeTreeFlag = 0;
    description.objects = {{7, 5, 1.0f, kTestObjectClassId, -1, 4}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    ScopedLogCapture capture;
    File().ReadObject(7, 1, true, nullptr, nullptr, *read);
    EXPECT_EQ(read->m_Value, 5);
    EXPECT_TRUE(
        capture.Contains("Mismatched serialization in the builtin class "
                         "'SerializedFileTestObject'. (Read 8 bytes but expected 12 bytes)"));
}

TEST_F(SerializedFileReadObjectTest, DifferingLayoutReadsThroughTheStoredTree)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        FixtureDescription description;
        description.bigEndian = bigEndian;
        // A field the class no longer has comes first; m_Scale is not stored at all.
        description.fields = {{"int", "m_Removed", 4}, {"int", "m_Value", 4}};
        description.objects = {{7, 11, 0.0f, kTestObjectClassId, -1, 4},
                               {8, 22, 2.0f, kTestObjectClassId, -1, 4}};
        ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
        auto* object = Make<SerializedFileTestObject>();
        object->m_Value = 99;
        bool throughTree = false;
        ScopedLogCapture capture;
        File().ReadObject(7, 1, false, nullptr, &throughTree, *object);
        EXPECT_TRUE(throughTree);
        EXPECT_EQ(File().Types()[0].layoutDiffers, 1);
        // m_Value was stored second (the fixture's float bytes, all zero); m_Scale keeps the
        // default that the reset gave it. 12 stored bytes, 8 of them read: no error.
        EXPECT_EQ(object->m_Value, 0);
        EXPECT_FLOAT_EQ(object->m_Scale, 0.5f);
        EXPECT_FALSE(object->IsPersistent());
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);

        // The next object of the type replays where the first read found the fields.
        auto* second = Make<SerializedFileTestObject>();
        File().ReadObject(8, 1, false, nullptr, &throughTree, *second);
        ASSERT_TRUE(File().Types()[0].readPlan);
        EXPECT_TRUE(File().Types()[0].readPlan->IsRecorded());
        EXPECT_EQ(second->m_Value, 0x40000000); // the bits of 2.0f
        EXPECT_FLOAT_EQ(second->m_Scale, 0.5f);
        File().ReadObject(7, 1, false, nullptr, &throughTree, *object);
        EXPECT_EQ(object->m_Value, 0);
    }
}

TEST_F(SerializedFileReadObjectTest, EntriesWithoutLayoutCheckAlwaysReadThroughTheTree)
{
    FixtureDescription description;
    description.version = 14;
    description.objects = {{1, 1, 1.0f, kTestObjectClassId}, {2, 21, 2.0f, kTestObjectClassId}};
    description.classId = kTestComponentClassId; // the key; the objects say another class
    description.objects[0].classId = kTestComponentClassId;
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    ASSERT_EQ(File().Types().size(), 2u);
    auto* object = Make<SerializedFileTestObject>();
    bool throughTree = false;
    File().ReadObject(2, 1, true, nullptr, &throughTree, *object);
    EXPECT_TRUE(throughTree);
    EXPECT_EQ(File().Types()[1].layoutDiffers, -1);
    EXPECT_EQ(object->m_Value, 21);
}

TEST_F(SerializedFileReadObjectTest, BigEndianFilesWithoutTreesUseTheSwappingReader)
{
    FixtureDescription description;
    description.bigEndian = true;
    description.typeTreeFlag = 0;
    description.objects = {{0x0102030405060708ll, -300, 8.25f}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    auto* object = Make<SerializedFileTestObject>();
    ScopedLogCapture capture;
    bool throughTree = true;
    File().ReadObject(0x0102030405060708ll, 1, true, nullptr, &throughTree, *object);
    EXPECT_FALSE(throughTree);
    EXPECT_EQ(object->m_Value, -300);
    EXPECT_FLOAT_EQ(object->m_Scale, 8.25f);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
}

TEST_F(SerializedFileReadObjectTest, UnknownIdsLeaveTheObjectAndBuiltinObjectsAreHidden)
{
    FixtureDescription description;
    description.typeTreeFlag = 0;
    ASSERT_EQ(Load(BuildFixtureFile(description), kSerializedFileBuiltinResourcesOption),
              kSerializedFileLoaded);
    auto* object = Make<SerializedFileTestObject>();
    bool throughTree = true;
    File().ReadObject(8, 1, true, nullptr, &throughTree, *object);
    EXPECT_FALSE(throughTree);
    EXPECT_EQ(object->m_Value, 0);
    EXPECT_FALSE(object->IsPersistent());
    File().ReadObject(7, 1, true, nullptr, nullptr, *object);
    EXPECT_EQ(object->m_Value, 1234);
    EXPECT_EQ(object->GetHideFlags(), 63u);
}

TEST_F(SerializedFileReadObjectTest, MismatchMessagesNameTheClass)
{
    auto* object = Make<SerializedFileTestObject>();
    TypeRecord behaviour;
    behaviour.persistentTypeId = 114;
    struct Case
    {
        const TypeRecord* record;
        const char* message;
    };
    for (const Case& c :
         {Case{nullptr, "Mismatched serialization in an unknown class. (Read 3 bytes but expected "
                        "9 bytes)"},
          Case{&behaviour, "A script behaviour (script unknown or not yet loaded) has a different "
                           "serialization layout when loading. (Read 3 bytes but expected 9 bytes)"
                           "\nDid you #ifdef VELTA_EDITOR"}})
    {
        ScopedLogCapture capture;
        ReportSerializationMismatch(c.record, 9, 3, *object);
        EXPECT_TRUE(capture.Contains(c.message));
    }
    // The file follows the message when the reader knows it.
    ScopedLogCapture capture;
    ReportSerializationMismatch(nullptr, 9, 3, *object, "damaged/level0");
    EXPECT_TRUE(capture.Contains("(Read 3 bytes but expected 9 bytes) File: \"damaged/level0\""));
}

TEST_F(SerializedFileReadObjectTest, GameObjectAndComponentSurviveAWriteAndRead)
{
    PersistentManager& manager = GetPersistentManager();
    const char* writtenPath = "serialized-file-tests/written.assets";
    const char* readPath = "serialized-file-tests/read.assets";
    const char* otherPath = "serialized-file-tests/other.assets";
    const std::int32_t writtenFile = manager.InsertFileIndex(writtenPath);
    manager.InsertFileIndex(otherPath);
    manager.AddExternalReference(writtenFile, otherPath);

    auto* gameObject = Make<GameObject>(manager.InstanceIdOfFileObject(writtenPath, 1));
    gameObject->SetName("Root");
    auto* component =
        Make<SerializedFileTestComponent>(manager.InstanceIdOfFileObject(writtenPath, 2));
    component->m_Speed = 42;
    component->m_Label = "fast";
    component->m_Target.SetInstanceID(manager.InstanceIdOfFileObject(otherPath, 55));
    gameObject->AddComponentPair(*component);
    component->SetGameObjectInternal(gameObject);

    SerializedFileWriter writer(writtenFile);
    ASSERT_TRUE(writer.AddObject(*component)); // written in local-id order whatever the order here
    ASSERT_TRUE(writer.AddObject(*gameObject));
    EXPECT_FALSE(writer.AddObject(*Make<SerializedFileTestObject>()));
    ExternalReference external;
    external.pathName = otherPath;
    writer.AddExternalReference(external);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    ASSERT_EQ(Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), kSerializedFileLoaded);
    EXPECT_EQ(File().GetFormatVersion(), 17u);
    ASSERT_EQ(File().Objects().size(), 2u);
    EXPECT_EQ(File().Objects()[0].byteStart % SerializedFileWriter::kObjectAlignment, 0u);
    EXPECT_EQ(File().Objects()[1].byteStart % SerializedFileWriter::kObjectAlignment, 0u);
    EXPECT_EQ(File().ObjectTypeRecord(1), &GameObject::s_TypeRecord);
    EXPECT_EQ(File().ObjectTypeRecord(2), &SerializedFileTestComponent::s_TypeRecord);
    ASSERT_EQ(File().Externals().size(), 1u);
    EXPECT_EQ(File().Externals()[0].pathName, otherPath);

    const std::int32_t readFile = manager.InsertFileIndex(readPath);
    manager.AddExternalReference(readFile, otherPath);
    auto* readObject = Make<GameObject>(manager.InstanceIdOfFileObject(readPath, 1));
    auto* readComponent =
        Make<SerializedFileTestComponent>(manager.InstanceIdOfFileObject(readPath, 2));
    manager.SetActiveFileIndex(readFile);
    ScopedLogCapture capture;
    bool throughTree = true;
    File().ReadObject(1, 1, true, nullptr, &throughTree, *readObject);
    EXPECT_FALSE(throughTree);
    File().ReadObject(2, 1, true, nullptr, &throughTree, *readComponent);
    EXPECT_FALSE(throughTree);
    manager.SetActiveFileIndex(-1);

    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
    EXPECT_STREQ(readObject->GetName(), "Root");
    ASSERT_EQ(readObject->GetComponentCount(), 1u);
    EXPECT_EQ(readObject->GetComponentPairAt(0).component, readComponent);
    EXPECT_EQ(readComponent->GetGameObject(), readObject);
    EXPECT_EQ(readComponent->m_Speed, 42);
    EXPECT_STREQ(readComponent->m_Label.c_str(), "fast");
    EXPECT_EQ(readComponent->m_Target.GetInstanceID(), component->m_Target.GetInstanceID());
    // Detach before the fixture deletes them in reverse order of creation.
    readObject->RemoveComponentAt(0);
    readComponent->SetGameObjectInternal(nullptr);
    gameObject->RemoveComponentAt(0);
    component->SetGameObjectInternal(nullptr);
}

TEST_F(SerializedFileReadObjectTest, WriterWithoutTypeTreesWritesAStrippedFile)
{
    PersistentManager& manager = GetPersistentManager();
    const char* path = "serialized-file-tests/stripped.assets";
    const std::int32_t fileIndex = manager.InsertFileIndex(path);
    auto* written = Make<SerializedFileTestObject>(manager.InstanceIdOfFileObject(path, 3));
    written->m_Value = -8;
    SerializedFileWriter writer(fileIndex);
    writer.SetWritesTypeTrees(false);
    ASSERT_TRUE(writer.AddObject(*written));
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    ASSERT_EQ(Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), kSerializedFileLoaded);
    EXPECT_FALSE(File().HasTypeTrees());
    EXPECT_EQ(File().Types()[0].typeTree, nullptr);
    auto* read = Make<SerializedFileTestObject>();
    File().ReadObject(3, 1, true, nullptr, nullptr, *read);
    EXPECT_EQ(read->m_Value, -8);
}

TEST_F(SerializedFileReadObjectTest, FieldsStoredWithAnotherNumericTypeAreConverted)
{
    RegisterBuiltinConverters(); // done at runtime start-up in the engine
    FixtureDescription description;
    // m_Value stored as an aligned SInt16: the low half of the fixture's little-endian int.
    description.fields = {{"SInt16", "m_Value", 2, 0x4000}, {"float", "m_Scale", 4}};
    description.objects = {{7, 0x0001FFFE, 3.0f}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    auto* object = Make<SerializedFileTestObject>();
    bool throughTree = false;
    File().ReadObject(7, 1, true, nullptr, &throughTree, *object);
    EXPECT_TRUE(throughTree);
    EXPECT_EQ(object->m_Value, -2);
    EXPECT_FLOAT_EQ(object->m_Scale, 3.0f);
}
