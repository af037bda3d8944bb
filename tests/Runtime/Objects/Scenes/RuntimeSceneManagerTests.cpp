#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "SceneTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Player/GarbageCollectorMarkingState.h"
#include "Runtime/Scripting/ScriptSceneEvents.h"

#include <set>

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void RecordActiveChanged(VeltaScene* previous, VeltaScene* scene)
{
    Events().push_back(
        "active:" + std::string(previous != nullptr ? previous->GetPath().c_str() : "null") + "->" +
        scene->GetPath().c_str());
}

void RecordUnloading(int)
{
    Events().push_back("unloading");
}

void RecordScriptLoaded(std::int32_t, std::int32_t mode)
{
    Events().push_back("scriptLoaded:" + std::to_string(mode));
}

// Whether the first scene's objects still exist when the active scene changes.
void RecordRootsOfFirstScene(VeltaScene*, VeltaScene*)
{
    Events().push_back(GetRuntimeSceneManager()->GetSceneAt(0)->RootCount() == 1 ? "objects alive"
                                                                                 : "objects gone");
}

class RuntimeSceneManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Manager = GetRuntimeSceneManager();
        Events().clear();
        GetGlobalCallbacks().activeSceneChanged.Register(&RecordActiveChanged);
        GetGlobalCallbacks().sceneUnloading.Register(&RecordUnloading);
        GetScriptSceneEvents().sceneLoaded = &RecordScriptLoaded;
    }
    void TearDown() override
    {
        GetScriptSceneEvents().sceneLoaded = nullptr;
        GetGlobalCallbacks().activeSceneChanged.Unregister(&RecordActiveChanged);
        GetGlobalCallbacks().sceneUnloading.Unregister(&RecordUnloading);
        SceneTest::TearDown();
    }

    // A loaded scene with the path, appended to the manager's scenes.
    VeltaScene* AddLoadedScene(const char* path, std::int32_t buildIndex = -1)
    {
        VeltaScene* scene = VeltaScene::Create(kMemSceneLoad, path, "", buildIndex);
        m_Manager->AddScene(scene);
        scene->SetLoadState(VeltaScene::kLoaded);
        return scene;
    }

    RuntimeSceneManager* m_Manager = nullptr;
};

TEST_F(RuntimeSceneManagerTest, AwakenedRootsJoinTheActiveSceneAndLeaveWhenParented)
{
    VeltaScene* scene = m_Manager->CreateEmptyActiveScene();
    Transform* a = MakeNode("A");
    Transform* b = MakeNode("B");
    MakeNode("A1", a);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"B", "A"}));

    b->SetParent(a, Transform::kWorldPositionStays);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"A"}));
    EXPECT_EQ(b->GetScene(), nullptr);
    EXPECT_EQ(b->RootScene(), scene);
}

TEST_F(RuntimeSceneManagerTest, DetachedTransformJoinsTheSceneOfTheTreeItLeft)
{
    VeltaScene* active = m_Manager->CreateEmptyActiveScene();
    VeltaScene* other = AddLoadedScene("Other");
    Transform* root = MakeNode("Root");
    Transform* child = MakeNode("Child", root);
    ASSERT_TRUE(MoveGameObjectToScene(*root->GetGameObject(), other->GetHandle(), nullptr));
    EXPECT_EQ(active->RootCount(), 0u);

    child->SetParent(nullptr, Transform::kWorldPositionStays);
    EXPECT_EQ(RootNames(*other), (std::vector<std::string>{"Child", "Root"}));
}

TEST_F(RuntimeSceneManagerTest, DestroyedRootLeavesItsScene)
{
    VeltaScene* scene = m_Manager->CreateEmptyActiveScene();
    Transform* a = MakeNode("A");
    DeleteObjectAndFree(a->GetGameObject());
    DeleteObjectAndFree(a);
    EXPECT_EQ(scene->RootCount(), 0u);
}

TEST_F(RuntimeSceneManagerTest, ReplacedRootTransformHandsOverItsPlaceInTheList)
{
    VeltaScene* scene = m_Manager->CreateEmptyActiveScene();
    MakeNode("A");
    Transform* b = MakeNode("B");
    MakeNode("C");
    auto* replacement = static_cast<Transform*>(
        ProduceObject(UI::RectTransform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    b->GetGameObject()->ReplaceTransformComponent(*replacement);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(scene->GetRoots().First()->next->transform, replacement);
    EXPECT_EQ(replacement->GetScene(), scene);
}

TEST_F(RuntimeSceneManagerTest, SetActiveSceneRefusesLoadingAndAlreadyActiveScenes)
{
    VeltaScene* first = AddLoadedScene("First");
    VeltaScene* loading = VeltaScene::Create(kMemSceneLoad, "Loading", "", -1);
    m_Manager->AddScene(loading);
    m_Manager->AddLoadingScene(loading);
    EXPECT_EQ(loading->GetLoadState(), VeltaScene::kLoading);

    EXPECT_TRUE(m_Manager->SetActiveScene(first));
    Events().clear();
    EXPECT_FALSE(m_Manager->SetActiveScene(first));
    EXPECT_FALSE(m_Manager->SetActiveScene(loading));
    EXPECT_FALSE(m_Manager->SetActiveScene(nullptr));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(m_Manager->GetActiveScene(), first);
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheOnlyLoadedSceneWarnsAndKeepsIt)
{
    VeltaScene* only = AddLoadedScene("Assets/Only.velta", 4);
    MakeNode("A");
    ScopedLogCapture capture;
    EXPECT_FALSE(m_Manager->UnloadScene(only));
    EXPECT_TRUE(capture.Contains("Unloading the last loaded scene Assets/Only.velta(build index: "
                                 "4), is not supported."));
    EXPECT_EQ(only->GetLoadState(), VeltaScene::kLoaded);
    EXPECT_EQ(m_Manager->GetSceneCount(), 1u);
}

TEST_F(RuntimeSceneManagerTest, CanUnloadSceneByState)
{
    VeltaScene* loaded = AddLoadedScene("Loaded");
    VeltaScene* other = AddLoadedScene("Other");
    const struct
    {
        VeltaScene::LoadState state;
        bool expected;
    } cases[] = {{VeltaScene::kNotLoaded, true},
                 {VeltaScene::kLoading, false},
                 {VeltaScene::kLoaded, true},
                 {VeltaScene::kUnloading, false}};
    for (const auto& c : cases)
    {
        other->SetLoadState(c.state);
        EXPECT_EQ(m_Manager->CanUnloadScene(other), c.expected) << c.state;
    }
    VeltaScene* stranger = VeltaScene::Create(kMemSceneLoad, "Stranger", "", -1);
    EXPECT_FALSE(m_Manager->CanUnloadScene(stranger));
    stranger->Release();
    (void)loaded;
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveSceneActivatesAnotherBeforeDestroying)
{
    VeltaScene* first = AddLoadedScene("First");
    VeltaScene* second = AddLoadedScene("Second");
    m_Manager->SetActiveScene(first);
    Transform* a = MakeNode("A");
    const std::int32_t id = a->GetGameObject()->GetInstanceID();
    ASSERT_EQ(a->GetScene(), first);
    Events().clear();

    GetGlobalCallbacks().activeSceneChanged.Register(&RecordRootsOfFirstScene);
    EXPECT_TRUE(m_Manager->UnloadScene(first));
    GetGlobalCallbacks().activeSceneChanged.Unregister(&RecordRootsOfFirstScene);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"active:First->Second", "objects alive", "unloading"}));
    EXPECT_EQ(m_Manager->GetActiveScene(), second);
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    EXPECT_EQ(m_Manager->GetSceneCount(), 1u);
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadKeepsRootsOnly)
{
    m_Manager->CreateEmptyActiveScene();
    Transform* root = MakeNode("Root");
    Transform* child = MakeNode("Child", root);
    LinkComponent* component = AddComponent<LinkComponent>(*root);
    VeltaScene& kept = m_Manager->GetDontDestroyOnLoadScene();

    ScopedLogCapture capture;
    EXPECT_FALSE(MoveToDontDestroyOnLoadScene(*child->GetGameObject()));
    EXPECT_TRUE(capture.Contains("DontDestroyOnLoad only work for root GameObjects or components "
                                 "on root GameObjects."));
    auto* asset = static_cast<LinkComponent*>(
        ProduceObject(LinkComponent::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_FALSE(MoveToDontDestroyOnLoadScene(*asset)); // a component without a game object

    EXPECT_TRUE(MoveToDontDestroyOnLoadScene(*component));
    EXPECT_TRUE(MoveToDontDestroyOnLoadScene(*component));
    EXPECT_EQ(RootNames(kept), (std::vector<std::string>{"Root"}));
    EXPECT_EQ(m_Manager->GetSceneByHandle(kept.GetHandle()), &kept);
    EXPECT_EQ(m_Manager->GetActiveScene()->RootCount(), 0u);

    std::set<std::int32_t> ids;
    m_Manager->CollectDontDestroyOnLoadObjects(ids);
    EXPECT_TRUE(ids.count(root->GetGameObject()->GetInstanceID()));
    EXPECT_TRUE(ids.count(component->GetInstanceID()));
    EXPECT_TRUE(ids.count(child->GetGameObject()->GetInstanceID()));
}

TEST_F(RuntimeSceneManagerTest, MoveGameObjectToSceneRefusals)
{
    VeltaScene* target = AddLoadedScene("Target");
    VeltaScene* unloaded = AddLoadedScene("Unloaded");
    unloaded->SetLoadState(VeltaScene::kNotLoaded);
    Transform* root = MakeNode("Root");
    Transform* child = MakeNode("Child", root);
    const struct
    {
        GameObject* gameObject;
        std::int32_t handle;
        const char* error;
    } cases[] = {
        {root->GetGameObject(), 12345, "Destination scene is not valid"},
        {root->GetGameObject(), unloaded->GetHandle(), "Destination scene is not loaded"},
        {child->GetGameObject(), target->GetHandle(), "Gameobject is not a root in a scene"},
    };
    for (const auto& c : cases)
    {
        const char* error = nullptr;
        EXPECT_FALSE(MoveGameObjectToScene(*c.gameObject, c.handle, &error));
        EXPECT_STREQ(error, c.error);
    }
    EXPECT_TRUE(MoveGameObjectToScene(*root->GetGameObject(), target->GetHandle(), nullptr));
    EXPECT_EQ(RootNames(*target), (std::vector<std::string>{"Root"}));
}

TEST_F(RuntimeSceneManagerTest, MergePutsSourceRootsFirstAndUnloadsTheSource)
{
    VeltaScene* source = AddLoadedScene("Source");
    VeltaScene* destination = AddLoadedScene("Destination");
    m_Manager->SetActiveScene(destination);
    MakeNode("D1");
    m_Manager->SetActiveScene(source);
    MakeNode("S1");
    MakeNode("S2");
    source->Retain();
    m_Manager->MergeScenes(source, destination);
    EXPECT_EQ(RootNames(*destination), (std::vector<std::string>{"S2", "S1", "D1"}));
    EXPECT_EQ(destination->GetRoots().First()->transform->GetScene(), destination);
    EXPECT_EQ(source->GetLoadState(), VeltaScene::kNotLoaded);
    EXPECT_EQ(m_Manager->GetSceneCount(), 1u);
    EXPECT_EQ(m_Manager->GetActiveScene(), destination);
    source->Release();
}

TEST_F(RuntimeSceneManagerTest, MergingTheLastLoadedSceneKeepsItLoaded)
{
    VeltaScene* source = AddLoadedScene("Source");
    VeltaScene* destination = VeltaScene::Create(kMemSceneLoad, "Destination", "", -1);
    m_Manager->AddScene(destination);
    m_Manager->SetActiveScene(source);
    MakeNode("S1");
    ScopedLogCapture capture;
    m_Manager->MergeScenes(source, destination);
    EXPECT_TRUE(capture.Contains("Unloading the last loaded scene Source"));
    EXPECT_EQ(RootNames(*destination), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(source->GetLoadState(), VeltaScene::kLoaded);

    // Merging a scene into itself changes nothing.
    m_Manager->MergeScenes(destination, destination);
    EXPECT_EQ(RootNames(*destination), (std::vector<std::string>{"S1"}));
}

TEST_F(RuntimeSceneManagerTest, IntegrationMakesTheSceneLoadedAndActive)
{
    VeltaScene* scene = VeltaScene::Create(kMemSceneLoad, "Assets/Level.velta", "", 0);
    m_Manager->AddScene(scene);
    m_Manager->AddLoadingScene(scene);
    EXPECT_EQ(scene->RefCount(), 2);
    m_Manager->BeginIntegration(scene);
    EXPECT_EQ(m_Manager->GetActiveOrLoadingScene(), scene);
    Transform* root = MakeNode("Loaded");
    EXPECT_EQ(root->GetScene(), scene);

    m_Manager->EndIntegration(scene, 2);
    EXPECT_EQ(scene->GetLoadState(), VeltaScene::kLoaded);
    EXPECT_EQ(scene->RefCount(), 1);
    EXPECT_TRUE(m_Manager->GetLoadingScenes().empty());
    EXPECT_EQ(m_Manager->GetActiveScene(), scene);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"active:null->Assets/Level.velta", "scriptLoaded:2"}));
    EXPECT_EQ(m_Manager->GetSceneByName("Level"), scene);
    EXPECT_EQ(m_Manager->GetSceneByPath("Assets/Level.velta"), scene);
    EXPECT_EQ(m_Manager->GetSceneByBuildIndex(0), scene);
    EXPECT_EQ(m_Manager->GetSceneByBuildIndex(-1), nullptr);
}

TEST_F(RuntimeSceneManagerTest, ForgetLoadedScenesKeepsOnlyLoadingOnes)
{
    VeltaScene* loaded = m_Manager->CreateEmptyActiveScene();
    Transform* root = MakeNode("Root");
    VeltaScene* loading = VeltaScene::Create(kMemSceneLoad, "Loading", "", -1);
    m_Manager->AddScene(loading);
    m_Manager->AddLoadingScene(loading);
    const std::int32_t managerId = loaded->GetLevelManagerId(VeltaScene::kRenderSettings);
    ASSERT_NE(managerId, 0);
    Events().clear();

    m_Manager->ForgetLoadedScenes();
    EXPECT_EQ(Events(), (std::vector<std::string>{"unloading"}));
    EXPECT_EQ(m_Manager->GetSceneCount(), 1u);
    EXPECT_EQ(m_Manager->GetSceneAt(0), loading);
    EXPECT_EQ(m_Manager->GetActiveScene(), nullptr);
    EXPECT_EQ(root->GetScene(), nullptr);
    EXPECT_EQ(InstanceIdToObject(managerId), nullptr);
}

TEST_F(RuntimeSceneManagerTest, AbortLoadingScenesEmptiesAndRemovesThem)
{
    m_Manager->CreateEmptyActiveScene();
    VeltaScene* loading = VeltaScene::Create(kMemSceneLoad, "Loading", "", -1);
    m_Manager->AddScene(loading);
    m_Manager->AddLoadingScene(loading);
    m_Manager->BeginIntegration(loading);
    MakeNode("Half-loaded");
    m_Manager->AbortLoadingScenes();
    EXPECT_TRUE(m_Manager->GetLoadingScenes().empty());
    EXPECT_EQ(m_Manager->GetSceneCount(), 1u);
    EXPECT_EQ(FindGameObjectByPath("Half-loaded"), nullptr);
}

std::vector<std::string>& ScriptEvents()
{
    static std::vector<std::string> events;
    return events;
}

TEST_F(RuntimeSceneManagerTest, SceneEventsReachTheScriptSideAndLevelManagersStayInUse)
{
    ScriptSceneEvents& script = GetScriptSceneEvents();
    script.sceneUnloaded = [](std::int32_t handle)
    { ScriptEvents().push_back("unloaded:" + std::to_string(handle)); };
    script.activeSceneChanged = [](std::int32_t previous, std::int32_t scene)
    { ScriptEvents().push_back(std::to_string(previous) + "->" + std::to_string(scene)); };
    ScriptEvents().clear();

    VeltaScene* first = m_Manager->CreateEmptyActiveScene();
    const std::string firstHandle = std::to_string(first->GetHandle());
    VeltaScene* second = AddLoadedScene("Second");
    second->CollectLevelManagers(nullptr, 0);
    const std::string secondHandle = std::to_string(second->GetHandle());
    m_Manager->SetActiveScene(second);
    EXPECT_TRUE(m_Manager->UnloadScene(first));
    EXPECT_EQ(ScriptEvents(),
              (std::vector<std::string>{"0->" + firstHandle, firstHandle + "->" + secondHandle,
                                        "unloaded:" + firstHandle}));
    script.sceneUnloaded = nullptr;
    script.activeSceneChanged = nullptr;

    const std::int32_t managerId = second->GetLevelManagerId(VeltaScene::kRenderSettings);
    GarbageCollectorMarkingState collector;
    collector.AddKnown(managerId);
    GetGlobalCallbacks().beforeUnloadUnusedAssets.Invoke(collector);
    EXPECT_TRUE(collector.IsMarked(managerId));
}

TEST_F(RuntimeSceneManagerTest, CollectActiveScenesSkipsUnloadedOnes)
{
    VeltaScene* a = AddLoadedScene("A");
    VeltaScene* b = AddLoadedScene("B");
    b->SetLoadState(VeltaScene::kNotLoaded);
    dynamic_array<VeltaScene*> scenes(kMemTempAlloc);
    m_Manager->CollectActiveScenes(scenes);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0], a);
}
} // namespace
