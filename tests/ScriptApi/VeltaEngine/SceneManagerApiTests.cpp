#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptSceneEvents.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/SceneManagement/SceneManager.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using VeltaEngine::SceneManagement::LoadSceneMode;
using VeltaEngine::SceneManagement::Scene;
using VeltaEngine::SceneManagement::SceneManager;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void HearLoaded(Scene scene, LoadSceneMode mode)
{
    Heard().push_back("loaded " + std::to_string(scene.sceneHandle) + " " +
                      std::to_string(static_cast<int>(mode)));
}
void HearUnloaded(Scene scene)
{
    Heard().push_back("unloaded " + std::to_string(scene.sceneHandle));
}
void HearActiveChanged(Scene previous, Scene next)
{
    Heard().push_back("active " + std::to_string(previous.sceneHandle) + " " + std::to_string(next.sceneHandle));
}

// An operation that records what script code asked of it.
class RecordingOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return done; }
    float GetProgress() const override { return 0.5f; }
    std::int32_t GetPriority() const override { return priority; }
    void SetPriority(std::int32_t value) override { priority = value; }

    bool done = false;
    std::int32_t priority = 7;

protected:
    ~RecordingOperation() override = default;
};

class SceneManagerApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        CreateRuntimeSceneManager();
        m_Scenes = GetRuntimeSceneManager();
        Heard().clear();
    }
    void TearDown() override
    {
        SceneManager::sceneLoaded = nullptr;
        SceneManager::sceneUnloaded = nullptr;
        SceneManager::activeSceneChanged = nullptr;
        DestroyRuntimeSceneManager();
        ScriptingBridgeTest::TearDown();
    }

    VeltaScene* AddLoadedScene(const char* path)
    {
        VeltaScene* scene = VeltaScene::Create(kMemSceneLoad, path, "", -1);
        m_Scenes->AddScene(scene);
        scene->SetLoadState(VeltaScene::kLoaded);
        return scene;
    }
    static Transform& TransformOf(GameObject* gameObject)
    {
        return *static_cast<Transform*>(gameObject->QueryTransform());
    }
    static Ref<VeltaEngine::GameObject> Wrap(GameObject* gameObject)
    {
        return Ref<VeltaEngine::GameObject>(
            static_cast<VeltaEngine::GameObject*>(GetOrCreateManagedWrapper(gameObject)));
    }
    std::vector<std::string> ErrorTexts() const
    {
        std::vector<std::string> texts;
        for (const LoggedEntry& entry : Logged())
            if ((entry.modeFlags & kLogFlagError) != 0)
                texts.push_back(entry.text.substr(0, entry.text.find('\n')));
        return texts;
    }

    RuntimeSceneManager* m_Scenes = nullptr;
};

TEST_F(SceneManagerApiTest, TheEnginesSceneEventsReachTheSubscribers)
{
    VeltaScene* first = AddLoadedScene("First");
    // Nobody listens yet: nothing happens.
    EXPECT_TRUE(m_Scenes->SetActiveScene(first));
    EXPECT_TRUE(Heard().empty());

    SceneManager::sceneLoaded = SceneManager::SceneLoadedDelegate::Bind<&HearLoaded>();
    SceneManager::sceneUnloaded = SceneManager::SceneUnloadedDelegate::Bind<&HearUnloaded>();
    SceneManager::activeSceneChanged = SceneManager::ActiveSceneChangedDelegate::Bind<&HearActiveChanged>();
    VeltaScene* second = AddLoadedScene("Second");
    const std::string firstHandle = std::to_string(first->GetHandle());
    const std::string secondHandle = std::to_string(second->GetHandle());
    EXPECT_TRUE(m_Scenes->SetActiveScene(second));
    InvokeScriptSceneLoaded(second->GetHandle(), 1);
    InvokeScriptSceneUnloaded(first->GetHandle());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"active " + firstHandle + " " + secondHandle,
                                                 "loaded " + secondHandle + " 1", "unloaded " + firstHandle}));
}

TEST_F(SceneManagerApiTest, AScenesHandleIsItsIdentity)
{
    Scene a;
    a.sceneHandle = 12;
    Scene b = a;
    EXPECT_TRUE(a.Equals(Quenix::Box(b)));
    b.sceneHandle = 13;
    EXPECT_FALSE(a.Equals(Quenix::Box(b)));
    EXPECT_FALSE(a.Equals(Quenix::Box(std::int32_t{12})));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_EQ(a.GetHashCode(), 12);
}

TEST_F(SceneManagerApiTest, ASceneOutsideTheBuildLogsAndGivesNoOperation)
{
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"_qs).Get(), nullptr);
    SceneManager::LoadScene("Nowhere"_qs, static_cast<LoadSceneMode>(5));
    const std::string expected = "Scene 'Nowhere' couldn't be loaded because it has not been added to the build "
                                 "settings or the AssetBundle has not been loaded.";
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{expected, expected}));
}

TEST_F(SceneManagerApiTest, OnlyRootsMoveAndOnlyIntoLoadedScenes)
{
    VeltaScene* source = AddLoadedScene("Source");
    VeltaScene* destination = AddLoadedScene("Destination");
    VeltaScene* loading = VeltaScene::Create(kMemSceneLoad, "Loading", "", -1);
    m_Scenes->AddScene(loading);
    GameObject* root = MakeGameObject("Root");
    GameObject* child = MakeGameObject("Child");
    source->AddRoot(TransformOf(root));
    TransformOf(child).SetParent(&TransformOf(root), Transform::kWorldPositionStays);

    using Raised = std::pair<std::string, std::string>;
    Scene target;
    target.sceneHandle = 987654;
    EXPECT_EQ(RaisedBy([&] { SceneManager::MoveGameObjectToScene(Wrap(root), target); }),
              Raised("ArgumentException", "Destination scene is not valid"));
    target.sceneHandle = loading->GetHandle();
    EXPECT_EQ(RaisedBy([&] { SceneManager::MoveGameObjectToScene(Wrap(root), target); }),
              Raised("ArgumentException", "Destination scene is not loaded"));
    target.sceneHandle = destination->GetHandle();
    EXPECT_EQ(RaisedBy([&] { SceneManager::MoveGameObjectToScene(Wrap(child), target); }),
              Raised("ArgumentException", "Gameobject is not a root in a scene"));
    EXPECT_EQ(RaisedBy([&] { SceneManager::MoveGameObjectToScene(nullptr, target); }).first,
              "NullReferenceException");

    SceneManager::MoveGameObjectToScene(Wrap(root), target);
    EXPECT_EQ(TransformOf(root).GetScene(), destination);
    EXPECT_EQ(source->RootCount(), 0u);
    EXPECT_EQ(destination->RootCount(), 1u);
}

TEST_F(SceneManagerApiTest, AScriptOperationAnswersFromItsEngineOperation)
{
    auto* operation = new RecordingOperation();
    operation->Retain();
    {
        ScriptingObjectPtr wrapper = WrapAsyncOperation(operation);
        auto* script = static_cast<VeltaEngine::AsyncOperation*>(wrapper.Get());
        EXPECT_FALSE(script->get_isDone());
        EXPECT_EQ(script->get_progress(), 0.5f);
        EXPECT_EQ(script->get_priority(), 7);
        EXPECT_TRUE(script->get_allowSceneActivation());
        script->set_allowSceneActivation(false);
        EXPECT_TRUE(script->get_allowSceneActivation()) << "an operation without scene activation ignores it";
        script->set_priority(-5);
        EXPECT_EQ(operation->priority, 0);
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Priority can't be set to negative value"});
        operation->done = true;
        EXPECT_TRUE(script->get_isDone());
        EXPECT_EQ(operation->RefCount(), 2);
    }
    // The script object gave its reference back when it went.
    EXPECT_EQ(operation->RefCount(), 1);
    operation->Release();
}

TEST_F(SceneManagerApiTest, AScriptOperationWithoutAnEngineOperationRaisesGetRef)
{
    Ref<VeltaEngine::AsyncOperation> empty = Quenix::New<VeltaEngine::AsyncOperation>();
    using Raised = std::pair<std::string, std::string>;
    EXPECT_EQ(RaisedBy([&] { empty->get_isDone(); }), Raised("NullReferenceException", "GetRef"));
    EXPECT_EQ(RaisedBy([&] { empty->get_progress(); }), Raised("NullReferenceException", "GetRef"));
    Logged().clear();
    EXPECT_EQ(RaisedBy([&] { empty->set_priority(-1); }), Raised("NullReferenceException", "GetRef"));
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Priority can't be set to negative value"});
    EXPECT_EQ(WrapAsyncOperation(nullptr).Get(), nullptr);
}
} // namespace
