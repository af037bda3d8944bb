#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/Serialization/ResourceImage.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "tests/Runtime/Storage/PersistentManager/PersistentManagerTestSupport.h"

namespace
{
using PersistentManagerStreamsTest = PersistentManagerFileTest;

TEST_F(PersistentManagerStreamsTest, PathRemapsKeepTheFirstTargetAndCanBeRemoved)
{
    const std::string real = WriteProbeFile("real.assets", {{1, 10}});
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("Data/Level", real);
    manager.SetPathRemap("data/level", PathInFolder("elsewhere"));
    EXPECT_EQ(manager.RemapPath("DATA/LEVEL"), real);
    EXPECT_NE(manager.SerializedFileForPath("data/level"), nullptr);

    manager.SetPathRemap("Data/Level", "");
    EXPECT_NE(manager.RemapPath("Data/Level"), real);
}

TEST_F(PersistentManagerStreamsTest, BuiltinResourceFilesOpenWithTheirOptionInAnyLetterCase)
{
    const std::string real = WriteProbeFile("resources", {{1, 10}});
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("Library/Velta Default Resources", real);
    manager.SetPathRemap("plain", real);
    SerializedFile* builtin = manager.SerializedFileForPath("Library/Velta Default Resources");
    ASSERT_NE(builtin, nullptr);
    EXPECT_NE(builtin->GetOptions() & PersistentManager::kBuiltinResourcesOption, 0u);
    SerializedFile* plain = manager.SerializedFileForPath("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetOptions() & PersistentManager::kBuiltinResourcesOption, 0u);
}

TEST_F(PersistentManagerStreamsTest, SidecarsResGAndResAreLoadedButResSIsLeftForStreaming)
{
    const std::string path = WriteProbeFile("level.assets", {{1, 10}});
    WriteBytes(path + ".resG", {1, 2, 3});
    WriteBytes(path + ".resS", {4, 5});
    SerializedFile* file = GetPersistentManager().SerializedFileForPath(path);
    ASSERT_NE(file, nullptr);
    const ResourceImageGroup& images = file->ResourceImages();
    ASSERT_NE(images.m_Images[ResourceImageGroup::kGPUResourceImage], nullptr);
    EXPECT_EQ(images.m_Images[ResourceImageGroup::kGPUResourceImage]->GetSize(), 3u);
    EXPECT_EQ(images.m_Images[ResourceImageGroup::kResourceImage], nullptr);
    EXPECT_EQ(images.m_Images[ResourceImageGroup::kStreamedResourceImage], nullptr);
}

TEST_F(PersistentManagerStreamsTest, ExternalStreamsLoadOnceAndStayUntilUnloaded)
{
    const std::string real = WriteProbeFile("bundle-member", {{1, 10}});
    PersistentManager& manager = GetPersistentManager();
    const std::string path = "archive:/CAB-1/CAB-1";
    EXPECT_FALSE(manager.LoadExternalStream(path, PathInFolder("absent"), 256));
    ASSERT_TRUE(manager.LoadExternalStream(path, real, 256));
    EXPECT_TRUE(manager.IsStreamLoaded(path));
    EXPECT_TRUE(manager.IsFileLoaded(path));
    EXPECT_TRUE(manager.IsFileKept(path));
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(manager.LoadExternalStream(path, real, 256));
        EXPECT_TRUE(capture.Contains("Tryng to load a stream which is already loaded."));
    }
    EXPECT_EQ(manager.UnloadUnusedSerializedFiles(), 0);
    EXPECT_TRUE(manager.IsFileLoaded(path));
    // Its objects load from the stream's location.
    auto* probe =
        dynamic_cast<LoadProbe*>(InstanceIdToObject(manager.PathAndLocalIdToInstanceId(path, 1)));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Value, 10);

    manager.UnloadStream(path, true);
    EXPECT_FALSE(manager.IsStreamLoaded(path));
    EXPECT_FALSE(manager.IsFileLoaded(path));
    manager.UnloadStream("never opened", true);
}

TEST_F(PersistentManagerStreamsTest, UnusedFilesCloseUnlessExternalOrHoldingDestroyedObjects)
{
    const std::string plain = WriteProbeFile("plain.assets", {{1, 10}});
    const std::string destroyed = WriteProbeFile("destroyed.assets", {{1, 20}, {2, 21}});
    const std::string external = WriteProbeFile("external.assets", {{1, 30}});
    PersistentManager& manager = GetPersistentManager();
    ASSERT_NE(manager.SerializedFileForPath(plain), nullptr);
    ASSERT_TRUE(manager.LoadExternalStream("stream", external, 256));
    const std::int32_t doomed = manager.PathAndLocalIdToInstanceId(destroyed, 1);
    Object* object = InstanceIdToObject(doomed);
    ASSERT_NE(object, nullptr);
    DeleteObjectAndFree(object);

    EXPECT_EQ(manager.UnloadUnusedSerializedFiles(), 1);
    EXPECT_FALSE(manager.IsFileLoaded(plain));
    EXPECT_TRUE(manager.IsFileLoaded(destroyed));
    EXPECT_TRUE(manager.IsFileLoaded("stream"));
    // A closed file reopens on demand with its paths and ids unchanged.
    const std::int32_t id = manager.PathAndLocalIdToInstanceId(plain, 1);
    EXPECT_NE(InstanceIdToObject(id), nullptr);
    EXPECT_TRUE(manager.IsFileLoaded(plain));
}

TEST_F(PersistentManagerStreamsTest, ClosingAStreamKeepsItsDestroyedObjectsWhenAsked)
{
    const std::string path = WriteProbeFile("level.assets", {{1, 10}, {2, 20}});
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t id = manager.PathAndLocalIdToInstanceId(path, 2);
    Object* object = InstanceIdToObject(id);
    ASSERT_NE(object, nullptr);
    DeleteObjectAndFree(object);
    const std::int32_t index = manager.InsertFileIndex(path.c_str());

    manager.UnloadStream(path, false);
    EXPECT_FALSE(manager.IsFileLoaded(path));
    EXPECT_TRUE(manager.IsDestroyedInFile(index, 2));
    std::vector<std::int64_t> ids;
    std::vector<const TypeRecord*> types;
    manager.CollectObjectIdsAndTypesInFile(path, ids, types);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(types, (std::vector<const TypeRecord*>{&LoadProbe::s_TypeRecord}));

    manager.UnloadStream(path, true);
    EXPECT_FALSE(manager.IsDestroyedInFile(index, 2));
}

TEST_F(PersistentManagerStreamsTest, TypeQueriesAnswerWithoutLoadingTheObject)
{
    const std::string path =
        WriteProbeFile("mixed.assets", {{1, 10}, {2, 0, 0, 0, &ProbeComponent::s_TypeRecord}});
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t asset = manager.PathAndLocalIdToInstanceId(path, 1);
    const std::int32_t component = manager.PathAndLocalIdToInstanceId(path, 2);
    const std::int32_t absent = manager.PathAndLocalIdToInstanceId(path, 9);
    EXPECT_EQ(manager.TypeRecordForInstanceId(asset), &LoadProbe::s_TypeRecord);
    EXPECT_EQ(manager.TypeRecordForPathAndLocalId(path, 2), &ProbeComponent::s_TypeRecord);
    std::vector<const TypeRecord*> types;
    std::vector<ObjectLocation> locations;
    manager.TypeRecordsForInstanceIds({component, 12345, absent}, types, &locations);
    EXPECT_EQ(types,
              (std::vector<const TypeRecord*>{&ProbeComponent::s_TypeRecord, nullptr, nullptr}));
    EXPECT_EQ(locations[1].serializedFileIndex, -1);
    EXPECT_TRUE(manager.IsObjectAvailableOnDisk(asset));
    EXPECT_FALSE(manager.IsObjectAvailableOnDisk(absent));
    EXPECT_TRUE(ProbeEvents().empty());
}
} // namespace
