#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Scenes/SceneLoadTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/PreloadData.h"
#include "Runtime/Storage/PersistentManager.h"

#include <string>
#include <vector>

namespace
{
// A concrete global manager; kId only tells the instantiations apart.
template <int kId>
class TestGlobalManager : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;

    TestGlobalManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GlobalGameManager(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~TestGlobalManager() override = default;
};

template <int kId>
TypeRecord TestGlobalManager<kId>::s_TypeRecord;

using PlayerSettingsStandIn = TestGlobalManager<0>;
using InputManagerStandIn = TestGlobalManager<1>;
using BuildSettingsStandIn = TestGlobalManager<10>;
using GraphicsSettingsStandIn = TestGlobalManager<6>;
using QualitySettingsStandIn = TestGlobalManager<11>;
using RuntimeInitializeStandIn = TestGlobalManager<19>;
using TimeManagerStandIn = TestGlobalManager<7>;

const char* const kManagersFile = "globalgamemanagers";

class ManagerSlotTableTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ClearAllSlots();
        Register<PlayerSettingsStandIn>("PlayerSettings", 90200);
        Register<InputManagerStandIn>("InputManager", 90201);
        Register<BuildSettingsStandIn>("BuildSettings", 90210);
        Register<GraphicsSettingsStandIn>("GraphicsSettings", 90206);
        Register<QualitySettingsStandIn>("QualitySettings", 90211);
        Register<RuntimeInitializeStandIn>("RuntimeInitializeOnLoadManager", 90219);
        Register<TimeManagerStandIn>("TimeManager", 90207);
        if (FindTypeByName("PreloadData") == nullptr)
            RegisterPreloadDataClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        ResolveManagerTypeRecords();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        ClearAllSlots();
        ObjectModelTest::TearDown();
        ResolveManagerTypeRecords();
    }

    template <class T>
    static void Register(const char* name, std::int32_t id)
    {
        RegisterTestClass(T::s_TypeRecord, &GlobalGameManager::s_TypeRecord, &ProduceInstanceOf<T>,
                          name, id);
    }

    static void ClearAllSlots()
    {
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
    }

    // An object of class T that stands where the file holds local identifier slot + 1.
    template <class T>
    T* PlaceInFile(int slot, const char* path = kManagersFile)
    {
        const std::int32_t id = GetPersistentManager().InstanceIdOfFileObject(path, slot + 1);
        Object* object = ProduceObject(T::s_TypeRecord, id, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    void PlaceAllNoGraphicsManagers()
    {
        PlaceInFile<PlayerSettingsStandIn>(kPlayerSettingsSlot);
        PlaceInFile<InputManagerStandIn>(kInputManagerSlot);
        PlaceInFile<BuildSettingsStandIn>(kBuildSettingsSlot);
        PlaceInFile<GraphicsSettingsStandIn>(kGraphicsSettingsSlot);
        PlaceInFile<QualitySettingsStandIn>(kQualitySettingsSlot);
        PlaceInFile<RuntimeInitializeStandIn>(kRuntimeInitializeOnLoadManagerSlot);
    }

    std::vector<Object*> m_Objects;
};

std::string LoadFailure(const char* className, int slot)
{
    return std::string("Failed to load ") + className + " (internal index #" +
           std::to_string(slot) +
           ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and "
           "platform support versions.";
}

TEST_F(ManagerSlotTableTest, ResolvesRegisteredClassesAndLeavesOthersNull)
{
    const ManagerSlotTable& table = GetManagerSlotTable();
    EXPECT_EQ(table.typeRecords[kTimeManagerSlot], &TimeManagerStandIn::s_TypeRecord);
    EXPECT_EQ(table.typeRecords[kBuildSettingsSlot], &BuildSettingsStandIn::s_TypeRecord);
    EXPECT_EQ(table.typeRecords[kClusterInputManagerSlot], nullptr);
    EXPECT_EQ(table.typeRecords[kRenderSettingsSlot], nullptr);
    EXPECT_STREQ(ManagerSlotClassName(kNavMeshSettingsSlot), "NavMeshSettings");
    EXPECT_EQ(ManagerSlotClassName(kManagerSlotCount), nullptr);
}

TEST_F(ManagerSlotTableTest, SlotsOutsideTheTableHoldNothing)
{
    TimeManagerStandIn* manager = Make<TimeManagerStandIn>();
    SetManagerInSlot(-1, manager);
    SetManagerInSlot(kManagerSlotCount, manager);
    EXPECT_EQ(ManagerFromSlot(-1), nullptr);
    EXPECT_EQ(ManagerFromSlot(kManagerSlotCount), nullptr);
    EXPECT_FALSE(IsManagerInSlot(kManagerSlotCount));
}

TEST_F(ManagerSlotTableTest, DestroyingAManagerEmptiesEverySlotThatHoldsIt)
{
    TimeManagerStandIn* manager = Make<TimeManagerStandIn>();
    TimeManagerStandIn* other = Make<TimeManagerStandIn>();
    SetManagerInSlot(kTimeManagerSlot, manager);
    SetManagerInSlot(kRenderSettingsSlot, manager);
    SetManagerInSlot(kAudioManagerSlot, other);
    m_Objects.erase(m_Objects.begin());
    DeleteObjectAndFree(manager);
    EXPECT_FALSE(IsManagerInSlot(kTimeManagerSlot));
    EXPECT_FALSE(IsManagerInSlot(kRenderSettingsSlot));
    EXPECT_EQ(ManagerFromSlot(kAudioManagerSlot), other);
}

TEST_F(ManagerSlotTableTest, AGlobalManagerIsNamedAfterItsClass)
{
    EXPECT_STREQ(Make<TimeManagerStandIn>()->GetName(), "TimeManager");
}

TEST_F(ManagerSlotTableTest, NoGraphicsLoadFillsItsSixSlots)
{
    PlaceAllNoGraphicsManagers();
    EXPECT_EQ(LoadGlobalManagersNoGraphics(kManagersFile).c_str(), std::string());
    for (int slot : {0, 1, 10, 6, 11, 19})
        EXPECT_TRUE(IsManagerInSlot(slot)) << slot;
    EXPECT_FALSE(IsManagerInSlot(kTimeManagerSlot)) << "only the six are loaded without graphics";
}

TEST_F(ManagerSlotTableTest, NoGraphicsLoadNamesTheSlotWhoseObjectIsMissing)
{
    // Nothing stands in the file: the first slot fails.
    EXPECT_EQ(LoadGlobalManagersNoGraphics(kManagersFile).c_str(),
              LoadFailure("PlayerSettings", 0));
    EXPECT_FALSE(IsManagerInSlot(kPlayerSettingsSlot));
}

TEST_F(ManagerSlotTableTest, NoGraphicsLoadRefusesAManagerOfTheWrongClass)
{
    PlaceInFile<PlayerSettingsStandIn>(kPlayerSettingsSlot);
    PlaceInFile<InputManagerStandIn>(kInputManagerSlot);
    // Object 11 of the file is not build settings.
    auto* wrong = PlaceInFile<InputManagerStandIn>(kBuildSettingsSlot);
    EXPECT_EQ(LoadGlobalManagersNoGraphics(kManagersFile).c_str(),
              LoadFailure("BuildSettings", 10));
    EXPECT_TRUE(IsManagerInSlot(kPlayerSettingsSlot)) << "slots filled before stay filled";
    EXPECT_EQ(ManagerFromSlot(kBuildSettingsSlot), wrong);
}

TEST_F(ManagerSlotTableTest, NoGraphicsLoadRefusesAnObjectThatIsNoManager)
{
    const std::int32_t id = GetPersistentManager().InstanceIdOfFileObject(kManagersFile, 1);
    m_Objects.push_back(
        ProduceObject(TestAsset::s_TypeRecord, id, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kPlayerSettingsSlot, Make<PlayerSettingsStandIn>());
    EXPECT_EQ(LoadGlobalManagersNoGraphics(kManagersFile).c_str(),
              LoadFailure("PlayerSettings", 0));
    EXPECT_FALSE(IsManagerInSlot(kPlayerSettingsSlot));
}

TEST_F(ManagerSlotTableTest, GraphicsLoadFillsKnownSlotsOfTheMaskAndNeedsPreloadData)
{
    TimeManagerStandIn* time = PlaceInFile<TimeManagerStandIn>(kTimeManagerSlot);
    PlaceInFile<BuildSettingsStandIn>(kBuildSettingsSlot);
    const std::int32_t mask = 1 << kTimeManagerSlot;
    EXPECT_EQ(
        LoadGlobalManagersWithGraphics(kManagersFile, "globalgamemanagers.assets", mask).c_str(),
        std::string("PreloadData is missing. It should always be there."));
    EXPECT_EQ(ManagerFromSlot(kTimeManagerSlot), time);
    EXPECT_FALSE(IsManagerInSlot(kBuildSettingsSlot)) << "its bit is not in the mask";
    EXPECT_FALSE(IsManagerInSlot(kClusterInputManagerSlot));
}

TEST_F(ManagerSlotTableTest, GraphicsLoadFailsWhenThePreloadFileCannotBeLoaded)
{
    // The preload data is there, but no file stands behind it on disk.
    PlaceInFile<PreloadData>(0, "no-such-folder/globalgamemanagers.assets");
    ScopedLogCapture capture;
    EXPECT_EQ(
        LoadGlobalManagersWithGraphics(kManagersFile, "no-such-folder/globalgamemanagers.assets", 0)
            .c_str(),
        std::string("PlayerInitEngineGraphics: Loading game manager assets failed"));
}

TEST_F(ManagerSlotTableTest, GraphicsLoadLeavesASlotEmptyWhenTheFileHoldsNoManagerThere)
{
    SetManagerInSlot(kTimeManagerSlot, Make<TimeManagerStandIn>());
    LoadGlobalManagersWithGraphics(kManagersFile, "globalgamemanagers.assets", -1);
    EXPECT_FALSE(IsManagerInSlot(kTimeManagerSlot));
}
using ManagerPreloadTest = SceneLoadTest;

TEST_F(ManagerPreloadTest, GraphicsLoadLoadsTheAssetsThatThePreloadDataLists)
{
    const std::string meshFile = WriteMeshFile("meshes.assets");
    const std::string preloadFile = WritePreloadFile("globalgamemanagers.assets", meshFile);
    const std::int32_t meshId =
        GetPersistentManager().InstanceIdOfFileObject(meshFile.c_str(), kMeshLocalId);
    ASSERT_FALSE(IsAlive(meshId));
    EXPECT_EQ(LoadGlobalManagersWithGraphics(kManagersFile, preloadFile.c_str(), 0).c_str(),
              std::string());
    EXPECT_TRUE(IsAlive(meshId));
}

TEST_F(ManagerPreloadTest, GraphicsLoadKeepsObjectsThatAreLoadedAlready)
{
    const std::string meshFile = WriteMeshFile("meshes.assets");
    const std::string preloadFile = WritePreloadFile("globalgamemanagers.assets", meshFile);
    const std::int32_t meshId =
        GetPersistentManager().InstanceIdOfFileObject(meshFile.c_str(), kMeshLocalId);
    const std::int32_t preloadId =
        GetPersistentManager().InstanceIdOfFileObject(preloadFile.c_str(), 1);
    Object* mesh = InstanceIdToObject(meshId);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(LoadGlobalManagersWithGraphics(kManagersFile, preloadFile.c_str(), 0).c_str(),
              std::string());
    EXPECT_EQ(GetInstanceIdMap()->Find(meshId), mesh);
    // Loading the whole file again keeps the preload data that was read first.
    Object* preload = GetInstanceIdMap()->Find(preloadId);
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(LoadGlobalManagersWithGraphics(kManagersFile, preloadFile.c_str(), 0).c_str(),
              std::string());
    EXPECT_EQ(GetInstanceIdMap()->Find(preloadId), preload);
}
} // namespace
