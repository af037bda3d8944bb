#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/PersistentManager/ActivationQueue.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tests/Runtime/Storage/PersistentManager/PersistentManagerTestSupport.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileFixtures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace
{
using Strings = std::vector<std::string>;

Object* Mapped(std::int32_t instanceId)
{
    return GetInstanceIdMap()->Find(instanceId);
}

LoadProbe* MappedProbe(std::int32_t instanceId)
{
    return dynamic_cast<LoadProbe*>(Mapped(instanceId));
}

class PersistentManagerLoadingTest : public PersistentManagerFileTest
{
protected:
    // Probe 1 references probe 2; probe 3 stands alone.
    std::string WriteChain(const std::string& name)
    {
        return WriteProbeFile(name, {{1, 10, 2}, {2, 20}, {3, 30}});
    }
    static std::int32_t IdOf(const std::string& path, std::int64_t localId)
    {
        return GetPersistentManager().PathAndLocalIdToInstanceId(path, localId);
    }
};

TEST_F(PersistentManagerLoadingTest, OnDemandLoadReadsTheObjectAndWhatItReferencesThenActivates)
{
    const std::string path = WriteChain("chain.assets");
    const std::int32_t first = IdOf(path, 1);
    const std::int32_t second = IdOf(path, 2);

    auto* probe = dynamic_cast<LoadProbe*>(InstanceIdToObject(first));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Value, 10);
    EXPECT_TRUE(probe->IsPersistent());
    EXPECT_EQ(probe->m_Other.GetInstanceID(), second);
    LoadProbe* referenced = MappedProbe(second);
    ASSERT_NE(referenced, nullptr) << "the referenced object is integrated with the first";
    EXPECT_EQ(referenced->m_Value, 20);
    EXPECT_EQ(Mapped(IdOf(path, 3)), nullptr) << "unreferenced objects stay on disk";
    EXPECT_EQ(GetPersistentManager().ThreadLoadedCount(), 0u);
    // Both are read before either is activated; activation goes by id within the bucket.
    EXPECT_EQ(ProbeEvents(), (Strings{"prepare:10", "prepare:20", "awake:10:3", "awake:20:3"}));
    EXPECT_EQ(InstanceIdToObject(first), probe) << "a second dereference reads nothing";
    EXPECT_EQ(ProbeEvents().size(), 4u);
}

// The manager's own entry points are public too: asked for an object that is already in the
// instance-id map, they hand that object back instead of reading a second one under its id.
TEST_F(PersistentManagerLoadingTest, AskingForALoadedObjectReturnsItAndReadsNothing)
{
    struct Case
    {
        const char* entryPoint;
        Object* (*load)(PersistentManager&, std::int32_t);
        bool insideARead;
    };
    const Case cases[] = {
        {"on demand",
         [](PersistentManager& m, std::int32_t id) { return m.LoadObjectOnDemand(id); }, false},
        {"on demand inside a read",
         [](PersistentManager& m, std::int32_t id) { return m.LoadObjectOnDemand(id); }, true},
        {"read and activate",
         [](PersistentManager& m, std::int32_t id) { return m.ReadAndActivateObject(id); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entryPoint);
        const std::string path = WriteChain(std::string(c.entryPoint) + ".assets");
        PersistentManager& manager = GetPersistentManager();
        const std::int32_t id = IdOf(path, 2);
        Object* loaded = InstanceIdToObject(id);
        ASSERT_NE(loaded, nullptr);
        ProbeEvents().clear();

        ScopedLogCapture capture;
        if (c.insideARead)
            manager.SetActiveFileIndex(0);
        EXPECT_EQ(c.load(manager, id), loaded);
        manager.SetActiveFileIndex(-1);
        EXPECT_EQ(Mapped(id), loaded);
        EXPECT_TRUE(ProbeEvents().empty()) << "nothing is read or activated again";
        EXPECT_EQ(manager.ThreadLoadedCount(), 0u);
        EXPECT_FALSE(capture.Contains("Recursive Serialization"));
        DeleteAllProbes();
    }
}

TEST_F(PersistentManagerLoadingTest, ReferencesIntoAnotherFileLoadThatFile)
{
    const std::string shared = WriteProbeFile("shared.assets", {{5, 50}});
    const std::string level = WriteProbeFile("level.assets", {{1, 10, 5, 1}}, {shared});
    auto* probe = dynamic_cast<LoadProbe*>(InstanceIdToObject(IdOf(level, 1)));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Other.GetInstanceID(), IdOf(shared, 5));
    ASSERT_NE(MappedProbe(IdOf(shared, 5)), nullptr);
    EXPECT_EQ(MappedProbe(IdOf(shared, 5))->m_Value, 50);
}

TEST_F(PersistentManagerLoadingTest, DereferencingWhileAnObjectIsReadIsRefused)
{
    const std::string path = WriteChain("chain.assets");
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t id = IdOf(path, 1);
    manager.SetActiveFileIndex(0);
    ScopedLogCapture capture;
    EXPECT_EQ(manager.LoadObjectOnDemand(id), nullptr);
    manager.SetActiveFileIndex(-1);
    EXPECT_TRUE(capture.Contains("Recursive Serialization is not supported. You can't "
                                 "dereference a PPtr while loading."));
    EXPECT_EQ(Mapped(id), nullptr);
}

TEST_F(PersistentManagerLoadingTest, ActivationMayLoadFurtherObjectsOnDemand)
{
    const std::string path = WriteChain("chain.assets");
    LoadProbe::s_DereferenceOnAwake = IdOf(path, 3);
    ASSERT_NE(InstanceIdToObject(IdOf(path, 2)), nullptr);
    ASSERT_NE(MappedProbe(IdOf(path, 3)), nullptr);
    EXPECT_EQ(ProbeEvents(), (Strings{"prepare:20", "awake:20:3", "prepare:30", "awake:30:3"}));
}

TEST_F(PersistentManagerLoadingTest, ThreadedBatchWaitsOutsideTheMapUntilAdopted)
{
    const std::string path = WriteChain("chain.assets");
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t first = IdOf(path, 1);
    const std::int32_t second = IdOf(path, 2);
    float progressValue = -1.0f;
    std::vector<Object*> delivered;
    LoadingProgress progress;
    progress.output = &progressValue;
    progress.weight = 0.9f;
    progress.total = 1.0f;
    progress.callbacks.push_back({[](Object& object, void* user)
                                  { static_cast<std::vector<Object*>*>(user)->push_back(&object); },
                                  &delivered});

    std::thread loader([&] { manager.LoadObjectsThreaded(&first, 1, &progress, true); });
    loader.join();

    EXPECT_FLOAT_EQ(progressValue, 0.9f);
    ASSERT_EQ(delivered.size(), 1u) << "the referenced object is read, not delivered";
    EXPECT_EQ(delivered[0], manager.FindFinishedObject(first));
    EXPECT_NE(manager.FindFinishedObject(second), nullptr);
    EXPECT_EQ(Mapped(first), nullptr);
    EXPECT_EQ(Mapped(second), nullptr);
    EXPECT_EQ(ProbeEvents(), (Strings{"prepare:10", "prepare:20"}));

    std::vector<std::int32_t> integration;
    manager.CollectIntegrationList(integration);
    std::sort(integration.begin(), integration.end());
    EXPECT_EQ(integration, (std::vector<std::int32_t>{first, second}));
    for (std::int32_t id : integration)
    {
        ASSERT_TRUE(manager.TryIntegrationLock());
        Object* adopted = manager.AdoptThreadLoadedObject(id);
        ASSERT_NE(adopted, nullptr);
        EXPECT_EQ(Mapped(id), adopted);
    }
    EXPECT_NE(MappedProbe(first), nullptr);
    EXPECT_NE(MappedProbe(second), nullptr);
    EXPECT_EQ(manager.ThreadLoadedCount(), 0u);
    EXPECT_EQ(ProbeEvents().size(), 4u);
}

TEST_F(PersistentManagerLoadingTest, BatchSkipsObjectsAlreadyLoadedButCountsThemInTheProgress)
{
    const std::string path = WriteChain("chain.assets");
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t loaded = IdOf(path, 3);
    ASSERT_NE(InstanceIdToObject(loaded), nullptr);
    ProbeEvents().clear();
    const std::int32_t ids[] = {loaded, 0, IdOf(path, 2)};
    float value = 0.0f;
    LoadingProgress progress;
    progress.output = &value;
    progress.total = 4.0f;
    manager.LoadObjectsThreaded(ids, 3, &progress, false);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_EQ(ProbeEvents(), (Strings{"prepare:20"}));

    LoadingProgress empty;
    empty.output = &value;
    empty.Step();
    EXPECT_FLOAT_EQ(value, 1.0f) << "a batch of nothing is complete";
}

TEST_F(PersistentManagerLoadingTest, AdoptingAnUnfinishedEntryLeavesItAndFreesTheLock)
{
    const std::string path = WriteChain("chain.assets");
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t second = IdOf(path, 2);
    // A reference read on the loading thread queues its object unread.
    manager.Lock();
    ASSERT_NE(manager.LoadObjectThreaded(second), nullptr);
    manager.Unlock();
    EXPECT_EQ(manager.FindFinishedObject(second), nullptr);
    ASSERT_NE(manager.FindThreadLoadedObject(second), nullptr);

    ASSERT_TRUE(manager.TryIntegrationLock());
    EXPECT_EQ(manager.AdoptThreadLoadedObject(second), nullptr);
    EXPECT_NE(manager.FindThreadLoadedObject(second), nullptr);
    bool lockedElsewhere = false;
    std::thread other(
        [&]
        {
            lockedElsewhere = manager.TryIntegrationLock();
            if (lockedElsewhere)
                manager.AdoptThreadLoadedObject(0);
        });
    other.join();
    EXPECT_TRUE(lockedElsewhere);

    manager.LoadRemainingQueued();
    EXPECT_NE(manager.FindFinishedObject(second), nullptr);
}

TEST_F(PersistentManagerLoadingTest, MainThreadAdoptsWhileTheLoadingThreadReads)
{
    // Every probe references the next one, so reads also queue objects on the loading thread.
    std::vector<StoredProbe> probes;
    constexpr int kCount = 300;
    for (int i = 1; i <= kCount; ++i)
        probes.push_back({i, i, i < kCount ? i + 1 : 0});
    const std::string path = WriteProbeFile("many.assets", probes);
    PersistentManager& manager = GetPersistentManager();
    std::vector<std::int32_t> ids;
    for (int i = 1; i <= kCount; i += 2)
        ids.push_back(IdOf(path, i));

    std::atomic<bool> loaded{false};
    std::thread loader(
        [&]
        {
            for (std::int32_t id : ids)
                manager.LoadObjectsThreaded(&id, 1, nullptr, true);
            loaded = true;
        });
    std::size_t adopted = 0;
    while (adopted < std::size_t(kCount))
    {
        const bool done = loaded;
        std::vector<std::int32_t> integration;
        manager.CollectIntegrationList(integration);
        for (std::int32_t id : integration)
        {
            if (!manager.TryIntegrationLock())
                break; // the loading thread holds the table: next frame
            if (manager.AdoptThreadLoadedObject(id) != nullptr)
                ++adopted;
        }
        if (done && integration.empty())
            break;
    }
    loader.join();
    EXPECT_EQ(adopted, std::size_t(kCount));
    EXPECT_EQ(manager.ThreadLoadedCount(), 0u);
    for (int i = 1; i <= kCount; ++i)
        ASSERT_NE(MappedProbe(IdOf(path, i)), nullptr) << i;
}

TEST_F(PersistentManagerLoadingTest, WholeFileWithPreallocatedIdsGivesFreshUnboundObjects)
{
    const std::string path = WriteProbeFile("scene.assets", {{1, 10, 5}, {5, 50}});
    PersistentManager& manager = GetPersistentManager();
    const std::int64_t locals[] = {1, 5};
    std::int32_t ids[2] = {};
    LoadingProgress progress;
    progress.callbacks.push_back(
        {[](Object&, void*) { ADD_FAILURE() << "nothing to load"; }, nullptr});
    EXPECT_TRUE(manager.LoadFileCompletelyThreaded(PathInFolder("absent"), nullptr, nullptr, -1,
                                                   true, &progress));
    ASSERT_FALSE(manager.LoadFileCompletelyThreaded(path, locals, ids, 2, true, nullptr));
    EXPECT_EQ(ids[1], ids[0] + 8);
    auto* first = dynamic_cast<LoadProbe*>(manager.FindFinishedObject(ids[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Other.GetInstanceID(), ids[1]) << "references inside use the range too";
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_EQ(manager.InstanceIdToLocation(ids[1]).serializedFileIndex, -1);
    EXPECT_GT(manager.PathAndLocalIdToInstanceId("another", 1), ids[1]);

    ActivationQueue queue(kMemTempAlloc);
    manager.MoveToActivationQueue(ids, 2, queue);
    EXPECT_EQ(queue.Size(), 2u);
    EXPECT_EQ(manager.ThreadLoadedCount(), 0u);
    queue.RegisterAllInObjectMap();
    queue.ActivateAllSortedById();
    EXPECT_EQ(MappedProbe(ids[1])->m_Value, 50);
}

TEST_F(PersistentManagerLoadingTest, WholeFileLoadsEveryObjectButTheDestroyedOnes)
{
    const std::string path = WriteChain("chain.assets");
    PersistentManager& manager = GetPersistentManager();
    Object* doomed = InstanceIdToObject(IdOf(path, 3));
    ASSERT_NE(doomed, nullptr);
    DeleteObjectAndFree(doomed);
    std::vector<std::int64_t> listed;
    manager.CollectObjectIdsInFile(path, listed);
    EXPECT_EQ(listed, (std::vector<std::int64_t>{1, 2}));
    ProbeEvents().clear();

    EXPECT_FALSE(manager.LoadFileCompletely(path));
    EXPECT_EQ(ProbeEvents(), (Strings{"prepare:10", "prepare:20", "awake:10:3", "awake:20:3"}));
    EXPECT_EQ(InstanceIdToObject(IdOf(path, 3)), nullptr) << "a destroyed object stays destroyed";
}

TEST_F(PersistentManagerLoadingTest, AFileThatCannotBeOpenedLogsWhyAndLoadsNothing)
{
    const std::string valid = WriteChain("valid.assets");
    const std::vector<std::uint8_t> bytes = ReadBytes(valid);
    std::vector<std::uint8_t> newer = bytes;
    newer[11] = 18;
    FixtureDescription otherPlatform;
    otherPlatform.platform = 2;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"missing.assets", {}, "The file '%s' is missing."},
        {"truncated.assets", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30),
         "Unknown error occurred while loading '%s'."},
        {"newer.assets", newer,
         "Failed to load '%s' because its serialized file version is higher than what this "
         "version of Velta supports."},
        {"platform.assets", BuildFixtureFile(otherPlatform),
         "Unknown error occurred while loading '%s'."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = PathInFolder(c.name);
        if (!c.bytes.empty())
            WriteBytes(path, c.bytes);
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, path);
        ScopedLogCapture capture;
        ProbeEvents().clear();
        EXPECT_TRUE(GetPersistentManager().LoadFileCompletely(path));
        EXPECT_TRUE(capture.Contains(expected.c_str()));
        EXPECT_EQ(GetPersistentManager().LoadErrorText(path.c_str()), expected);
        EXPECT_TRUE(ProbeEvents().empty());
        EXPECT_FALSE(GetPersistentManager().IsFileLoaded(path));
    }
}

TEST_F(PersistentManagerLoadingTest, AClassTheEngineLacksIsSkippedWithItsId)
{
    std::string path = WriteProbeFile(
        "mixed.assets", {{1, 10}, {2, 0, 0, 0, &ProbeComponent::s_TypeRecord}, {3, 30}});
    // Rename the component's class id in the type table to one no class has.
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::int32_t stored = kProbeComponentClassId;
    const std::int32_t unknown = 29999;
    auto at =
        std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(&stored),
                    reinterpret_cast<const std::uint8_t*>(&stored) + 4);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &unknown, 4);
    WriteBytes(path, bytes);

    PersistentManager& manager = GetPersistentManager();
    const std::int32_t ids[] = {IdOf(path, 1), IdOf(path, 2), IdOf(path, 3)};
    ScopedLogCapture capture;
    manager.LoadObjectsThreaded(ids, 3, nullptr, true);
    EXPECT_TRUE(capture.Contains("Could not produce class with ID 29999."));
    EXPECT_TRUE(capture.Contains(("in Player Settings. File: \"" + path + "\"").c_str()));
    EXPECT_EQ(ProbeEvents(), (Strings{"prepare:10", "prepare:30"}));
    EXPECT_EQ(manager.ThreadLoadedCount(), 2u);
    // A whole-file load lists only the objects it can produce.
    std::vector<std::int64_t> listed;
    manager.CollectObjectIdsInFile(path, listed);
    EXPECT_EQ(listed, (std::vector<std::int64_t>{1, 3}));
}

TEST_F(PersistentManagerLoadingTest, ReloadFromDiskRestoresTheStoredData)
{
    const std::string path = WriteChain("chain.assets");
    auto* probe = dynamic_cast<LoadProbe*>(InstanceIdToObject(IdOf(path, 3)));
    ASSERT_NE(probe, nullptr);
    probe->m_Value = 99;
    EXPECT_TRUE(GetPersistentManager().ReloadFromDisk(*probe));
    EXPECT_EQ(probe->m_Value, 30);

    LoadProbe* unbound = static_cast<LoadProbe*>(
        ProduceObject(LoadProbe::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ScopedLogCapture capture;
    EXPECT_FALSE(GetPersistentManager().ReloadFromDisk(*unbound));
    EXPECT_TRUE(capture.Contains("Trying to reload asset from disk that is not stored on disk"));
}
} // namespace

// A game object read on demand on the main thread: its component list is resolved while the
// game object is being read, which must not count as a dereference from inside a read.
TEST_F(PersistentManagerLoadingTest, GameObjectLoadedOnDemandKeepsItsComponents)
{
    const std::string path = PathInFolder("object.assets");
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t index = manager.InsertFileIndex(path.c_str());
    {
        auto* gameObject = static_cast<GameObject*>(
            ProduceObject(GameObject::s_TypeRecord, manager.InstanceIdOfFileObject(path.c_str(), 1),
                          kMemBaseObject, kCreateObjectDefault));
        auto* component = static_cast<ProbeComponent*>(ProduceObject(
            ProbeComponent::s_TypeRecord, manager.InstanceIdOfFileObject(path.c_str(), 2),
            kMemBaseObject, kCreateObjectDefault));
        gameObject->AppendComponentPairRaw(*component);
        component->SetGameObjectInternal(gameObject);
        SerializedFileWriter writer(index);
        ASSERT_TRUE(writer.AddObject(*gameObject));
        ASSERT_TRUE(writer.AddObject(*component));
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        DeleteObjectAndFree(component);
        DeleteObjectAndFree(gameObject);
        DestroyPersistentManager();
    }

    ScopedLogCapture capture;
    const std::int32_t gameObjectId = IdOf(path, 1);
    auto* gameObject = dynamic_cast<GameObject*>(InstanceIdToObject(gameObjectId));
    ASSERT_NE(gameObject, nullptr);
    EXPECT_FALSE(capture.Contains("Recursive Serialization"));
    ASSERT_EQ(gameObject->GetComponentCount(), 1u);
    Object* component = &gameObject->GetComponentAt(0);
    EXPECT_EQ(component->GetInstanceID(), IdOf(path, 2));
    EXPECT_EQ(Mapped(IdOf(path, 2)), component);
    EXPECT_EQ(static_cast<Velta::Component*>(component)->GetGameObject(), gameObject);
    DeleteObjectAndFree(component);
    DeleteObjectAndFree(gameObject);
}
