#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/GameCenterKit.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/GameCenterQueue.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/Social.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using namespace VeltaEngine::SocialPlatforms;
using namespace VeltaEngine::SocialPlatforms::GameCenter;

class GameCenterSampleTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-gamecenter-sample-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        SetApplicationDataFolder(m_Folder.string());
        Restart();
    }
    void TearDown() override
    {
        Restart();
        SetApplicationDataFolder("");
        std::filesystem::remove_all(m_Folder);
        BehaviourTest::TearDown();
    }
    // A new launch: the service reads its store again and scripts have no local user yet.
    static void Restart()
    {
        ClearGameCenterCalls();
        ResetGameCenterKit();
        SocialServiceRegistry::activeService = nullptr;
        GameCenterPlatform::localUserRecord = nullptr;
        GameCenterPlatform::pendingAuthenticate = nullptr;
        GameCenterPlatform::pendingReset = nullptr;
        GameCenterPlatform::achievementInfoCache = nullptr;
        GameCenterPlatform::loadingBoards = nullptr;
    }
    // One launch of the sample: its frames, with the player's Game Center answers between them.
    void Launch()
    {
        GameObject* gameObject = MakeGameObject("Scorer");
        AddBehaviour(*gameObject, "GameCenterSample");
        const std::size_t before = SampleLines().size();
        for (int frame = 0; frame < 20 && SampleLines().size() < before + 2; ++frame)
        {
            RunFrame();
            DeliverGameCenterCallback();
        }
        DestroyGameObjectHierarchy(*gameObject);
    }
    std::vector<std::string> SampleLines() const
    {
        std::vector<std::string> lines;
        for (const BehaviourLogEntry& entry : Logged())
            if (entry.text.rfind("GameCenterSample: ", 0) == 0)
                lines.push_back(entry.text.substr(0, entry.text.find_last_not_of('\n') + 1));
        return lines;
    }

    std::filesystem::path m_Folder;
};
} // namespace

// The done-when sample: the score one launch reports is the best score the next launch loads.
TEST_F(GameCenterSampleTest, TheScoreOfOneLaunchIsLoadedByTheNext)
{
    Launch();
    Restart();
    Launch();
    EXPECT_THAT(SampleLines(), ElementsAre("GameCenterSample: no score on 'runs' yet",
                                           "GameCenterSample: reported 1: True",
                                           "GameCenterSample: best score on 'runs': 1",
                                           "GameCenterSample: reported 2: True"));
}
