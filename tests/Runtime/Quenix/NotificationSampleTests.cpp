#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/LocalNotifications.h"
#include "Platform/iOS/RemoteNotifications.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/NotificationDelivery.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using ::testing::ElementsAre;

class NotificationSampleTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-notification-sample-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "Data");
        SetApplicationDataFolder(m_Folder.string());
        ReloadScheduledLocalNotifications();
        ForgetReceivedNotifications();
        InstallNotificationDelivery();
    }
    void TearDown() override
    {
        SetLocalNotificationHandler(nullptr);
        SetRemoteNotificationHandlers(nullptr, nullptr, nullptr);
        ReloadScheduledLocalNotifications();
        ForgetReceivedNotifications();
        SetApplicationDataFolder("");
        std::filesystem::remove_all(m_Folder);
        BehaviourTest::TearDown();
    }
    std::vector<std::string> SampleLines() const
    {
        std::vector<std::string> lines;
        for (const BehaviourLogEntry& entry : Logged())
            if (entry.text.rfind("NotificationSample: ", 0) == 0)
                lines.push_back(entry.text.substr(0, entry.text.find_last_not_of('\n') + 1));
        return lines;
    }

    std::filesystem::path m_Folder;
};
} // namespace

// The done-when sample: a notification scheduled a second ahead reaches the script once the
// second has passed on the system clock, with the player's delivery pass run every frame.
TEST_F(NotificationSampleTest, TheSampleReceivesItsNotificationAfterOneSecond)
{
    GameObject* gameObject = MakeGameObject("Notifier");
    AddBehaviour(*gameObject, "NotificationSample");
    const auto start = std::chrono::steady_clock::now();
    const std::string dataFolder = (m_Folder / "Data").string();
    while (SampleLines().size() < 2 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        RunFrame();
        ServeNotifications(dataFolder);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_THAT(SampleLines(),
                ElementsAre("NotificationSample: scheduled a notification in 1 s",
                            "NotificationSample: received 'The bullpen is warmed up'"));
    EXPECT_GE(waited, std::chrono::milliseconds(900));
}
