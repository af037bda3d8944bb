#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/LoadSceneOperation.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/SceneLoadInfo.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/PersistentManager.h"
#include "tests/Runtime/Objects/Scenes/SceneLoadTestFixture.h"
#include "tests/Runtime/Objects/Transform/LiveTransformNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
int s_UnusedAssetCollections = 0;

void CountUnusedAssetCollection(bool flag)
{
    EXPECT_TRUE(flag);
    ++s_UnusedAssetCollections;
}

std::vector<std::string> EventsWithPrefix(const std::string& prefix)
{
    std::vector<std::string> matching;
    for (const std::string& event : SceneLoadEvents())
    {
        if (event.rfind(prefix, 0) == 0)
            matching.push_back(event);
    }
    return matching;
}

const std::vector<SceneNodeSpec> kAlphaNodes = {
    {"Stadium", -1, true}, {"Field", 0, true}, {"Scoreboard", -1, true}};

class LoadSceneOperationTest : public SceneLoadTest
{
protected:
    void SetUp() override
    {
        SceneLoadTest::SetUp();
        s_UnusedAssetCollections = 0;
        GetLoadingServices().unloadUnusedAssets = &CountUnusedAssetCollection;
        WriteLevel("level0", kAlphaNodes, true);
        WriteLevel("level1", {{"Bullpen", -1, true}});
    }

    RuntimeSceneManager& Scenes() { return *GetRuntimeSceneManager(); }
};

TEST_F(LoadSceneOperationTest, UnresolvableScenesLogTheirErrorAndQueueNothing)
{
    const struct
    {
        const char* name;
        std::int32_t buildIndex;
        const char* expected;
    } cases[] = {
        {"Missing", -1,
         "Scene 'Missing' couldn't be loaded because it has not been added to the build settings "
         "or the AssetBundle has not been loaded."},
        {"", 5, "Scene with build index: 5 couldn't be loaded because it has not been added"},
        {"", -2, "Cannot load scene: Invalid scene name (empty string) and invalid build index -2"},
    };
    for (const auto& c : cases)
    {
        ScopedLogCapture capture;
        const std::size_t sceneCount = Scenes().GetSceneCount();
        EXPECT_EQ(Scenes().LoadSceneByIndexOrName(c.name, c.buildIndex, false, false), nullptr);
        EXPECT_TRUE(capture.Contains(c.expected)) << c.expected;
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_EQ(Scenes().GetSceneCount(), sceneCount);
        EXPECT_FALSE(PreloadManagerInstance().HasQueuedOperations());
    }
}

TEST_F(LoadSceneOperationTest, ResolvesByNameAndByIndexWithTheSharedAssetsFileOfTheIndex)
{
    const struct
    {
        const char* name;
        std::int32_t buildIndex;
        std::int32_t expectedIndex;
        const char* path;
        const char* levelFile;
        const char* sharedAssetsFile;
    } cases[] = {
        {"Beta", -1, 1, "Assets/Scenes/Beta.velta", "level1", "sharedassets1.assets"},
        {"", 0, 0, "Assets/Scenes/Alpha.velta", "level0", "sharedassets0.assets"},
        {"ignored", 1, 1, "Assets/Scenes/Beta.velta", "level1", "sharedassets1.assets"},
        {"Scenes/Alpha", -1, 0, "Assets/Scenes/Alpha.velta", "level0", "sharedassets0.assets"},
    };
    for (const auto& c : cases)
    {
        SceneLoadInfo info;
        ASSERT_TRUE(ResolveSceneLoadInfo(c.name, c.buildIndex, info)) << c.name;
        EXPECT_EQ(info.buildIndex, c.expectedIndex);
        EXPECT_STREQ(info.path.c_str(), c.path);
        EXPECT_EQ(info.levelFile.c_str(), PathInFolder(c.levelFile));
        EXPECT_STREQ(info.sharedAssetsFile.c_str(), c.sharedAssetsFile);
    }
}

TEST_F(LoadSceneOperationTest, SingleLoadByNameAwakensTheSceneAndMakesItActive)
{
    VeltaScene* previous = Scenes().GetActiveScene();
    const std::int32_t doomed = MakeLiveNode("Doomed")->GetGameObject()->GetInstanceID();

    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("Alpha", -1, false, false);
    ASSERT_NE(operation, nullptr);
    VeltaScene& scene = operation->GetScene();
    scene.Retain();
    EXPECT_EQ(scene.GetLoadState(), VeltaScene::kLoading);
    ASSERT_TRUE(FinishLoad(operation));

    EXPECT_EQ(scene.GetLoadState(), VeltaScene::kLoaded);
    EXPECT_EQ(Scenes().GetActiveScene(), &scene);
    EXPECT_NE(Scenes().GetActiveScene(), previous);
    EXPECT_EQ(Scenes().GetSceneCount(), 1u) << "the other scenes are forgotten";
    EXPECT_FALSE(IsAlive(doomed));

    // Every probe awakens once, loaded from a file, after its transform joined the scene.
    std::vector<std::string> awakened = EventsWithPrefix("awake:");
    std::sort(awakened.begin(), awakened.end());
    EXPECT_EQ(awakened, (std::vector<std::string>{"awake:Field:3:0", "awake:Scoreboard:3:1",
                                                  "awake:Stadium:3:1"}));
    std::vector<std::string> roots = RootNames(scene);
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::string>{"Scoreboard", "Stadium"}));

    // The file's render settings became the scene's level manager and took its slot.
    Object* renderSettings = scene.GetLevelManager(26);
    ASSERT_NE(renderSettings, nullptr);
    ASSERT_TRUE(renderSettings->Is<ProbeRenderSettings>());
    EXPECT_EQ(static_cast<ProbeRenderSettings*>(renderSettings)->m_Marker,
              kWrittenRenderSettingsMarker);
    EXPECT_EQ(static_cast<Object*>(ManagerFromSlot(26)), renderSettings);
    scene.Release();
}

// A scene in no build settings but in a mounted asset bundle loads by its name from the
// bundle's scene file.
TEST_F(LoadSceneOperationTest, SceneOfALoadedBundleLoadsByNameWithItsObjectsAwake)
{
    const std::string archive = WriteSceneBundle("scenes.bundle", "Assets/Scenes/Gamma.velta",
                                                 {{"Dugout", -1, true}, {"Bench", 0, true}});
    ASSERT_NE(LoadBundle(archive), nullptr);

    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("Gamma", -1, true, false);
    ASSERT_NE(operation, nullptr);
    VeltaScene& scene = operation->GetScene();
    scene.Retain();
    ASSERT_TRUE(FinishLoad(operation));

    EXPECT_EQ(scene.GetLoadState(), VeltaScene::kLoaded);
    EXPECT_STREQ(scene.GetPath().c_str(), "Assets/Scenes/Gamma.velta");
    EXPECT_EQ(scene.GetBuildIndex(), -1);
    EXPECT_EQ(RootNames(scene), std::vector<std::string>{"Dugout"});
    std::vector<std::string> awakened = EventsWithPrefix("awake:");
    std::sort(awakened.begin(), awakened.end());
    EXPECT_EQ(awakened, (std::vector<std::string>{"awake:Bench:3:0", "awake:Dugout:3:1"}));
    scene.Release();
}

TEST_F(LoadSceneOperationTest, AdditiveLoadByIndexKeepsTheActiveSceneAndItsObjects)
{
    ASSERT_TRUE(FinishLoad(Scenes().LoadSceneByIndexOrName("", 0, false, false)));
    VeltaScene* active = Scenes().GetActiveScene();
    GameManager* renderSettings = ManagerFromSlot(26);
    SceneLoadEvents().clear();

    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("", 1, true, false);
    ASSERT_NE(operation, nullptr);
    VeltaScene& added = operation->GetScene();
    added.Retain();
    ASSERT_TRUE(FinishLoad(operation));

    EXPECT_EQ(added.GetLoadState(), VeltaScene::kLoaded);
    EXPECT_EQ(Scenes().GetActiveScene(), active);
    EXPECT_EQ(ManagerFromSlot(26), renderSettings) << "level managers stay";
    EXPECT_EQ(Scenes().GetSceneCount(), 2u);
    EXPECT_EQ(RootNames(added), std::vector<std::string>{"Bullpen"});
    EXPECT_EQ(RootNames(*active).size(), 2u);
    EXPECT_EQ(EventsWithPrefix("awake:"), std::vector<std::string>{"awake:Bullpen:3:1"});
    added.Release();
}

TEST_F(LoadSceneOperationTest, SceneLoadedWhileNoSceneIsActiveBecomesActive)
{
    VeltaScene* empty = Scenes().GetActiveScene();
    ASSERT_TRUE(Scenes().GetSceneCount() == 1u && empty != nullptr);
    // Replace everything with a single load that has not finished yet, so that no scene is
    // active, then add a scene.
    Scenes().ForgetLoadedScenes();
    ASSERT_EQ(Scenes().GetActiveScene(), nullptr);

    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("Beta", -1, true, false);
    ASSERT_NE(operation, nullptr);
    VeltaScene& scene = operation->GetScene();
    scene.Retain();
    ASSERT_TRUE(FinishLoad(operation));
    EXPECT_EQ(Scenes().GetActiveScene(), &scene);
    scene.Release();
}

TEST_F(LoadSceneOperationTest, ActivationHeldBackStopsProgressAtNineTenths)
{
    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("Alpha", -1, false, false);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    ASSERT_TRUE(RunFramesUntil([&] { return operation->GetState() == 1; }));
    for (int frame = 0; frame < 10; ++frame)
        PreloadManagerInstance().ProcessQueue();

    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_EQ(operation->GetScene().GetLoadState(), VeltaScene::kLoading);
    EXPECT_FALSE(operation->IsDone());

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(operation->GetScene().GetLoadState(), VeltaScene::kLoaded);
    operation->Release();
}

TEST_F(LoadSceneOperationTest, MapHasRoomForTheLoadsObjectsBeforeTheyAreIntegrated)
{
    // A hundred game objects, each with a transform and a probe.
    std::vector<SceneNodeSpec> nodes;
    for (int i = 0; i < 100; ++i)
        nodes.push_back({"Node" + std::to_string(i), -1, true});
    WriteLevel("level1", nodes);
    // Erasing and then inserting shrinks the map to the few objects alive now.
    DeleteObjectAndFree(
        ProduceObject(ProbeMesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    Object* shrinking =
        ProduceObject(ProbeMesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    const InstanceIdMap& map = *GetInstanceIdMap();
    ASSERT_LT(map.BucketCount(), 600u);

    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("Beta", -1, true, false);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    ASSERT_TRUE(RunFramesUntil([&] { return operation->GetState() == 1; }));
    PreloadManagerInstance().ProcessQueue();
    const std::size_t buckets = map.BucketCount();
    EXPECT_LE((map.size() + 3 * nodes.size()) * 2, buckets)
        << "room for every object of the level before its integration";

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(FinishLoad(operation));
    EXPECT_EQ(map.BucketCount(), buckets) << "the integration did not grow the map";
    EXPECT_EQ(map.ReservedCount(), 0u) << "the room is given back once the load is done";
    DeleteObjectAndFree(shrinking);
}

// Holds the loading thread when it wakes for work until the test opens the gate, so that the
// frame that starts the thread cannot also see the load's background stage end. Once open, the
// gate stays open for every later wake; it is opened and removed however the test ends.
class LoadingThreadGate
{
public:
    LoadingThreadGate()
    {
        s_Open = false;
        GetGlobalCallbacks().loadingThreadWake.Register(&Wait);
    }
    ~LoadingThreadGate()
    {
        Open();
        GetGlobalCallbacks().loadingThreadWake.Unregister(&Wait);
    }
    void Open()
    {
        s_Open = true;
        s_Open.notify_all();
    }

private:
    static void Wait() { s_Open.wait(false); }
    static inline std::atomic<bool> s_Open{false};
};

TEST_F(LoadSceneOperationTest, SceneIsActivatedNoEarlierThanTheFrameAfterItsLastAdoption)
{
    LoadingThreadGate gate;
    LoadSceneOperation* operation = Scenes().LoadSceneByIndexOrName("Alpha", -1, false, false);
    ASSERT_NE(operation, nullptr);
    PreloadManagerInstance().ProcessQueue(); // starts the loading thread
    EXPECT_NE(operation->GetState(), 1);
    gate.Open();
    for (int wait = 0; wait < 5000 && operation->GetState() != 1; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(operation->GetState(), 1);

    PreloadManagerInstance().ProcessQueue();
    EXPECT_FALSE(operation->IsDone()) << "the frame that finds nothing left to adopt";
    PreloadManagerInstance().ProcessQueue();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(LoadSceneOperationTest, SingleLoadKeepsObjectsMovedToTheKeptSceneAndDestroysTheRest)
{
    Transform* keptRoot = MakeLiveNode("Kept");
    Transform* keptChild = MakeLiveNode("KeptChild", keptRoot);
    Transform* doomedRoot = MakeLiveNode("Doomed");
    Transform* doomedChild = MakeLiveNode("DoomedChild", doomedRoot);
    ASSERT_TRUE(MoveToDontDestroyOnLoadScene(*keptRoot->GetGameObject()));
    const std::int32_t ids[] = {keptRoot->GetGameObject()->GetInstanceID(),
                                keptChild->GetGameObject()->GetInstanceID(),
                                doomedRoot->GetGameObject()->GetInstanceID(),
                                doomedChild->GetGameObject()->GetInstanceID()};

    ASSERT_TRUE(FinishLoad(Scenes().LoadSceneByIndexOrName("Alpha", -1, false, false)));

    EXPECT_TRUE(IsAlive(ids[0]));
    EXPECT_TRUE(IsAlive(ids[1]));
    EXPECT_FALSE(IsAlive(ids[2]));
    EXPECT_FALSE(IsAlive(ids[3]));
    EXPECT_EQ(RootNames(Scenes().GetDontDestroyOnLoadScene()), std::vector<std::string>{"Kept"});
    EXPECT_EQ(keptRoot->GetGameObject()->GetHideFlags() & 4u, 0u) << "the keep mark is removed";
    EXPECT_EQ(keptChild->GetHideFlags() & 4u, 0u);
}

TEST_F(LoadSceneOperationTest, ModesDifferInLevelLoadedMessageAndUnusedAssetCollection)
{
    const struct
    {
        std::int32_t mode;
        bool levelLoadedMessage;
        int unusedAssetCollections;
    } cases[] = {
        {kSceneLoadSingle, true, 1},
        {kSceneLoadAdditive, false, 0},
        {kSceneLoadFirstScene, false, 0},
    };
    for (const auto& c : cases)
    {
        SceneLoadEvents().clear();
        s_UnusedAssetCollections = 0;
        ASSERT_TRUE(FinishLoad(Scenes().CreateSceneAndLoad(
            "Assets/Scenes/Beta.velta", PathInFolder("level1").c_str(), "sharedassets1.assets",
            SceneIdentifier(), 1, c.mode, false)));
        PreloadManagerInstance().WaitForAllOperations();

        const std::vector<std::string> messages = EventsWithPrefix("level-loaded:");
        if (c.levelLoadedMessage)
            EXPECT_EQ(messages, std::vector<std::string>{"level-loaded:Bullpen:1"})
                << "mode " << c.mode;
        else
            EXPECT_TRUE(messages.empty()) << "mode " << c.mode;
        EXPECT_EQ(s_UnusedAssetCollections, c.unusedAssetCollections) << "mode " << c.mode;
    }
}

TEST_F(LoadSceneOperationTest, BlockingLoadReturnsTheLoadedScene)
{
    VeltaScene* scene = Scenes().LoadSceneBlocking(
        "Assets/Scenes/Alpha.velta", PathInFolder("level0").c_str(), "sharedassets0.assets",
        SceneIdentifier(), 0, kSceneLoadFirstScene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLoadState(), VeltaScene::kLoaded);
    EXPECT_EQ(Scenes().GetActiveScene(), scene);
    EXPECT_EQ(EventsWithPrefix("awake:").size(), 3u);
}

TEST_F(LoadSceneOperationTest, MissingLevelFileIsReportedAndTheSceneStillCompletes)
{
    ScopedLogCapture capture;
    const std::string missing = PathInFolder("level7");
    LoadSceneOperation* operation = Scenes().CreateSceneAndLoad(
        "Assets/Scenes/Gone.velta", missing.c_str(), "sharedassets7.assets", SceneIdentifier(), -1,
        kSceneLoadAdditive, false);
    VeltaScene& scene = operation->GetScene();
    scene.Retain();
    ASSERT_TRUE(FinishLoad(operation));
    EXPECT_TRUE(
        capture.Contains(("The file '" + missing + "' is missing.").c_str()));
    EXPECT_EQ(scene.GetLoadState(), VeltaScene::kLoaded);
    EXPECT_EQ(scene.RootCount(), 0u);
    scene.Release();
}

TEST_F(LoadSceneOperationTest, AssetsOfThePreloadDataAreAdoptedWhileTheSceneObjectsStayHidden)
{
    const std::string meshFile = WriteMeshFile("extra.assets");
    const std::string sharedFile = WritePreloadFile("shared0.assets", meshFile);
    const std::size_t gameObjectsBefore = []
    {
        std::vector<Object*> gameObjects;
        CollectObjectsOfTypeRecord(GameObject::s_TypeRecord, gameObjects, false);
        return gameObjects.size();
    }();

    LoadSceneOperation* operation = Scenes().CreateSceneAndLoad(
        "Assets/Scenes/Alpha.velta", PathInFolder("level0").c_str(), sharedFile.c_str(),
        SceneIdentifier(), 0, kSceneLoadAdditive, false);
    operation->SetAllowSceneActivation(false);
    ASSERT_TRUE(RunFramesUntil(
        [&] { return operation->GetState() == 1 && !EventsWithPrefix("mesh-awake:").empty(); }));

    // The mesh that the preload data lists is adopted and awake; the scene's own
    // objects are neither registered nor awake yet.
    EXPECT_EQ(EventsWithPrefix("mesh-awake:"), std::vector<std::string>{"mesh-awake:3"});
    EXPECT_TRUE(EventsWithPrefix("awake:").empty());
    std::vector<Object*> gameObjects;
    CollectObjectsOfTypeRecord(GameObject::s_TypeRecord, gameObjects, false);
    EXPECT_EQ(gameObjects.size(), gameObjectsBefore);

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(FinishLoad(operation));
    EXPECT_EQ(EventsWithPrefix("awake:").size(), 3u);
}

// An ordinary asset bundle "deps" whose one asset, the mesh the preload data lists, has a
// preload run that also names a second mesh. Only a scene that depends on that bundle reads
// the second mesh with its preload list.
TEST_F(LoadSceneOperationTest, PreloadListTakesInThePreloadRunsOfTheBundlesItDependsOn)
{
    struct Case
    {
        std::vector<std::string> dependencies;
        std::size_t meshesAwake;
    };
    const Case cases[] = {{{}, 1}, {{"other"}, 1}, {{"other", "deps"}, 2}};
    PersistentManager& manager = GetPersistentManager();
    int caseIndex = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(caseIndex);
        const std::string suffix = std::to_string(caseIndex++);
        const std::string listedFile = WriteMeshFile("listed" + suffix + ".assets");
        const std::string runFile = WriteMeshFile("run" + suffix + ".assets");
        const std::int32_t listed =
            manager.InstanceIdOfFileObject(listedFile.c_str(), kMeshLocalId);
        const std::int32_t inRun = manager.InstanceIdOfFileObject(runFile.c_str(), kMeshLocalId);

        auto* bundle = static_cast<AssetBundle*>(
            ProduceObject(AssetBundle::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->ResetToDefaults();
        bundle->SetAssetBundleName("deps");
        dynamic_array<AssetBundleReference> preload(kMemTempAlloc);
        preload.PushBack(AssetBundleReference(listed));
        preload.PushBack(AssetBundleReference(inRun));
        bundle->SetPreloadTable(preload);
        AssetInfo info;
        info.preloadSize = 2;
        info.asset = AssetBundleReference(listed);
        AssetBundleContainer container;
        container.entries.emplace_back("assets/listed.mesh", info);
        bundle->SetContainer(container);
        GetAssetBundleManager().RegisterBundle(bundle);

        SceneLoadEvents().clear();
        const std::string sharedFile =
            WritePreloadFile("shared" + suffix + ".assets", listedFile, test.dependencies);
        ASSERT_TRUE(FinishLoad(Scenes().CreateSceneAndLoad(
            "Assets/Scenes/Alpha.velta", PathInFolder("level0").c_str(), sharedFile.c_str(),
            SceneIdentifier(), 0, kSceneLoadAdditive, false)));
        EXPECT_EQ(EventsWithPrefix("mesh-awake:").size(), test.meshesAwake);
        EXPECT_TRUE(IsAlive(listed));
        EXPECT_EQ(IsAlive(inRun), test.meshesAwake == 2);
        GetAssetBundleManager().UnregisterBundle(bundle);
    }
}

std::atomic<bool> s_UploadFencePassed{false};

TextureUploadFence FenceOfMeshes(const Object& object)
{
    TextureUploadFence fence;
    if (object.GetTypeRecord() == &ProbeMesh::s_TypeRecord)
        fence.words[0] = 1;
    return fence;
}

bool IsUploadFencePassed(const TextureUploadFence& fence)
{
    (void)fence;
    return s_UploadFencePassed.load();
}

// The mesh is either an object of the shared-assets file or an asset of another file that the
// preload data lists: the latter is read before everything else, with the preload data, and
// must wait for its upload all the same.
TEST_F(LoadSceneOperationTest, UploadingAssetIsAdoptedAndTheSceneActivatedOnlyAfterItsFence)
{
    GetLoadingServices().pendingUploadFenceOf = &FenceOfMeshes;
    GetLoadingServices().hasUploadFencePassed = &IsUploadFencePassed;
    const std::string sharedMeshFile = WriteMeshFile("shared0.assets");
    const std::string listedMeshFile =
        WritePreloadFile("shared1.assets", WriteMeshFile("extra.assets"));

    for (const std::string& sharedFile : {sharedMeshFile, listedMeshFile})
    {
        SCOPED_TRACE(sharedFile);
        SceneLoadEvents().clear();
        s_UploadFencePassed = false;
        LoadSceneOperation* operation = Scenes().CreateSceneAndLoad(
            "Assets/Scenes/Alpha.velta", PathInFolder("level0").c_str(), sharedFile.c_str(),
            SceneIdentifier(), 0, kSceneLoadAdditive, false);
        ASSERT_TRUE(RunFramesUntil([&] { return operation->GetState() == 1; }));
        for (int frame = 0; frame < 10; ++frame)
            PreloadManagerInstance().ProcessQueue();
        EXPECT_TRUE(EventsWithPrefix("mesh-awake:").empty());
        EXPECT_FALSE(operation->IsDone());

        s_UploadFencePassed = true;
        ASSERT_TRUE(FinishLoad(operation));
        EXPECT_EQ(EventsWithPrefix("mesh-awake:"), std::vector<std::string>{"mesh-awake:3"});
    }
}

void RecordTiming(const SceneLoadTimingRecord& record, const char* sceneName)
{
    SceneLoadEvents().push_back("timing:" + std::string(sceneName) + ":" +
                                std::to_string(record.buildIndex) + ":" +
                                (record.totalMs >= record.backgroundMs ? "ordered" : "disordered"));
}

TEST_F(LoadSceneOperationTest, FinishedLoadReportsItsTimings)
{
    GetSceneLoadTimingCallbacks().Register(&RecordTiming);
    const bool finished = FinishLoad(Scenes().LoadSceneByIndexOrName("Beta", -1, true, false));
    GetSceneLoadTimingCallbacks().Unregister(&RecordTiming);
    ASSERT_TRUE(finished);
    EXPECT_EQ(EventsWithPrefix("timing:"), std::vector<std::string>{"timing:Beta:1:ordered"});
}
} // namespace
