#include "Game/Samples/FirstScreen.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/PlayerPrefs.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Resources.h"
#include "ScriptApi/VeltaEngine/SceneManagement/SceneManager.h"
#include "ScriptApi/VeltaEngine/TextAsset.h"
#include "ScriptApi/VeltaEngine/YieldInstruction.h"

using namespace Quenix::Literals;

namespace Game
{
using VeltaEngine::SceneManagement::LoadSceneMode;
using VeltaEngine::SceneManagement::Scene;
using VeltaEngine::SceneManagement::SceneManager;

class FirstScreen : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(FirstScreen, VeltaEngine::QuenixBehaviour);

public:
    Quenix::Enumerator Start()
    {
        ReadTeamTable();
        CountLaunch();
        SceneManager::sceneLoaded = SceneManager::SceneLoadedDelegate::Bind<&FirstScreen::OnSceneLoaded>();
        SceneManager::activeSceneChanged =
            SceneManager::ActiveSceneChangedDelegate::Bind<&FirstScreen::OnActiveSceneChanged>();
        // The diamond plays for kDiamondFrames frames before the bullpen opens.
        for (int frame = 0; frame < kDiamondFrames; ++frame)
            co_yield nullptr;
        Quenix::Ref<VeltaEngine::AsyncOperation> beside =
            SceneManager::LoadSceneAsync("Bullpen"_qs, LoadSceneMode::Alongside);
        co_yield beside;
        Log(Quenix::String::Format("loading 'Bullpen' beside the diamond done: {0}"_qs, beside->get_isDone()));
        VeltaEngine::Object::DontDestroyOnLoad(Quenix::Ref<VeltaEngine::Object>(get_gameObject().Get()));
        Quenix::Ref<VeltaEngine::AsyncOperation> single = SceneManager::LoadSceneAsync("Bullpen"_qs);
        co_yield single;
        Log(Quenix::String::Format("loading 'Bullpen' alone done: {0}"_qs, single->get_isDone()));
        SceneManager::sceneLoaded = nullptr;
        SceneManager::activeSceneChanged = nullptr;
    }

private:
    static constexpr int kDiamondFrames = 400;

    void ReadTeamTable()
    {
        Quenix::Ref<VeltaEngine::TextAsset> table = VeltaEngine::Resources::Load<VeltaEngine::TextAsset>("Tables/Teams"_qs);
        if (table.Get() == nullptr)
            return Log("no team table in the resources"_qs);
        Quenix::Array<Quenix::String> rows = table->get_text().Trim().Split(u'\n');
        Log(Quenix::String::Format("team table has {0} teams, first '{1}'"_qs, rows.Length() - 1,
                                   rows.Length() > 1 ? rows[1] : ""_qs));
    }

    void CountLaunch()
    {
        VeltaEngine::PlayerPrefs::SetInt("launches"_qs, VeltaEngine::PlayerPrefs::GetInt("launches"_qs) + 1);
        Log(Quenix::String::Format("launch {0} by the preferences"_qs, VeltaEngine::PlayerPrefs::GetInt("launches"_qs)));
    }

    static void OnSceneLoaded(Scene scene, LoadSceneMode mode)
    {
        Log(Quenix::String::Format("sceneLoaded: scene {0}, mode {1}"_qs, scene.sceneHandle, static_cast<int>(mode)));
    }

    static void OnActiveSceneChanged(Scene previous, Scene next)
    {
        Log(Quenix::String::Format("activeSceneChanged: scene {0} to scene {1}"_qs, previous.sceneHandle,
                                   next.sceneHandle));
    }

    static void Log(const Quenix::String& what)
    {
        VeltaEngine::Debug::Log(Quenix::String::Concat("FirstScreen: "_qs, what));
    }
};

const Quenix::ClassInfo& FirstScreen::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&FirstScreen::Start>("Start")};
    static const ClassInfo info = DescribeClass<FirstScreen>("Game", "FirstScreen", methods);
    return info;
}
} // namespace Game

void RegisterFirstScreen(Quenix::Image& image)
{
    image.AddClass(Game::FirstScreen::StaticClass());
}
