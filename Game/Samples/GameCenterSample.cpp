#include "Game/Samples/GameCenterSample.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/Social.h"

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace Quenix::Literals;

namespace Game
{
using VeltaEngine::SocialPlatforms::SocialFacade;
using VeltaEngine::SocialPlatforms::SocialScore;
using VeltaEngine::SocialPlatforms::SocialServiceRegistry;
using VeltaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

class GameCenterSample : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(GameCenterSample, VeltaEngine::QuenixBehaviour);

public:
    Quenix::Enumerator Start()
    {
        // The answers land in state of their own: one that comes after the behaviour is gone
        // writes nowhere that matters.
        auto answers = std::make_shared<Answers>();
        SocialFacade::get_localUser()->Authenticate(Quenix::Delegate<void(bool)>::From(
            [answers](bool success) { answers->signedIn = success ? 1 : 0; }));
        while (answers->signedIn == kWaiting)
            co_yield nullptr;
        if (answers->signedIn == 0)
        {
            Log("the local player could not sign in"_qs);
            co_return;
        }

        SocialServiceRegistry::get_Instance()->LoadScores(
            "runs"_qs, GameCenterPlatform::ScoresCallback::From(
                           [answers](Quenix::Array<Quenix::Ref<SocialScore>> scores)
                           {
                               for (std::int32_t i = 0; i < scores.Length(); ++i)
                                   answers->best = std::max(answers->best, scores[i]->get_value());
                               answers->loaded = true;
                           }));
        while (!answers->loaded)
            co_yield nullptr;
        const std::int64_t best = answers->best;
        Log(best == 0 ? "no score on 'runs' yet"_qs
                      : Quenix::String::Format("best score on 'runs': {0}"_qs, best));

        SocialFacade::ReportScore(
            best + 1, "runs"_qs,
            Quenix::Delegate<void(bool)>::From([answers](bool success)
                                               { answers->reported = success ? 1 : 0; }));
        while (answers->reported == kWaiting)
            co_yield nullptr;
        Log(Quenix::String::Format("reported {0}: {1}"_qs, best + 1, answers->reported == 1));
    }

private:
    static constexpr int kWaiting = -1;

    struct Answers
    {
        int signedIn = kWaiting;
        bool loaded = false;
        std::int64_t best = 0;
        int reported = kWaiting;
    };

    static void Log(const Quenix::String& what)
    {
        VeltaEngine::Debug::Log(Quenix::String::Concat("GameCenterSample: "_qs, what));
    }
};

const Quenix::ClassInfo& GameCenterSample::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&GameCenterSample::Start>("Start")};
    static const ClassInfo info =
        DescribeClass<GameCenterSample>("Game", "GameCenterSample", methods);
    return info;
}
} // namespace Game

void RegisterGameCenterSample(Quenix::Image& image)
{
    image.AddClass(Game::GameCenterSample::StaticClass());
}
