#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/LocalNotifications.h"
#include "Platform/iOS/RemoteNotifications.h"
#include "Runtime/Player/NotificationDelivery.h"
#include "ScriptApi/VeltaEngine/iOS/LocalNotification.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <filesystem>
#include <fstream>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using VeltaEngine::iOS::LocalNotification;
using VeltaEngine::iOS::NotificationServices;
using VeltaEngine::iOS::RemoteNotification;

double g_Now = 1000.0;

class NotificationApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-notifications-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "Data");
        SetApplicationDataFolder(m_Folder.string());
        ReloadScheduledLocalNotifications();
        ForgetReceivedNotifications();
        g_Now = 1000.0;
        SetNotificationClock([] { return g_Now; });
        InstallNotificationDelivery();
    }
    void TearDown() override
    {
        SetNotificationClock(nullptr);
        SetLocalNotificationHandler(nullptr);
        SetRemoteNotificationHandlers(nullptr, nullptr, nullptr);
        ReloadScheduledLocalNotifications();
        ForgetReceivedNotifications();
        SetApplicationDataFolder("");
        std::filesystem::remove_all(m_Folder);
        ScriptingBridgeTest::TearDown();
    }
    std::string DataFolder() const { return (m_Folder / "Data").string(); }

    std::filesystem::path m_Folder;
};

std::string Text(const Quenix::String& text)
{
    return text.IsNull() ? "(null)" : Quenix::ToUtf8(text);
}
} // namespace

TEST_F(NotificationApiTest, ALocalNotificationIsDeliveredAtItsFireDate)
{
    Ref<LocalNotification> notification = Quenix::New<LocalNotification>();
    notification->SetFireDate(g_Now + 1.0);
    notification->set_alertBody("Your pitcher is rested"_qs);
    NotificationServices::ScheduleLocalNotification(notification);

    ServeNotifications(DataFolder());
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    g_Now += 1.0;
    ServeNotifications(DataFolder());
    ASSERT_EQ(NotificationServices::get_localNotificationCount(), 1);
    Ref<LocalNotification> received = NotificationServices::GetLocalNotification(0);
    EXPECT_EQ(Text(received->get_alertBody()), "Your pitcher is rested");
    EXPECT_EQ(received->GetFireDate(), 1001.0);
    ServeNotifications(DataFolder());
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 1);
    EXPECT_EQ(RaisedBy([] { NotificationServices::GetLocalNotification(1); }).first, "IndexOutOfRangeException");
}

TEST_F(NotificationApiTest, APendingNotificationIsDeliveredAtTheNextLaunch)
{
    Ref<LocalNotification> notification = Quenix::New<LocalNotification>();
    notification->SetFireDate(g_Now + 60.0);
    notification->set_alertBody("Come back"_qs);
    notification->set_applicationIconBadgeNumber(3);
    NotificationServices::ScheduleLocalNotification(notification);
    EXPECT_EQ(std::filesystem::status(m_Folder / "notifications.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    ReloadScheduledLocalNotifications(); // the application ends and starts again
    g_Now += 120.0;
    ServeNotifications(DataFolder());
    ASSERT_EQ(ReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(ReceivedLocalNotifications()[0].alertBody.value_or(""), "Come back");
    EXPECT_EQ(ReceivedLocalNotifications()[0].applicationIconBadgeNumber, 3);
    EXPECT_TRUE(ScheduledLocalNotifications().empty());
}

TEST_F(NotificationApiTest, ADamagedScheduleFileIsDroppedWithoutDelivering)
{
    std::ofstream(m_Folder / "notifications.json") << "[{\"fireDate\": 1, \"alertBody\": ";
    ReloadScheduledLocalNotifications();
    ServeNotifications(DataFolder());
    EXPECT_TRUE(ReceivedLocalNotifications().empty());
}

TEST_F(NotificationApiTest, PropertiesFollowTheirRules)
{
    Ref<LocalNotification> notification = Quenix::New<LocalNotification>();
    EXPECT_EQ(notification->GetFireDate(), 0.0);
    EXPECT_TRUE(notification->get_hasAction());
    notification->set_applicationIconBadgeNumber(-3);
    EXPECT_EQ(notification->get_applicationIconBadgeNumber(), 0);
    EXPECT_EQ(notification->get_repeatCalendar(), VeltaEngine::iOS::CalendarIdentifier::GregorianCalendar);
    notification->set_repeatCalendar(VeltaEngine::iOS::CalendarIdentifier::PersianCalendar);
    notification->set_repeatCalendar(static_cast<VeltaEngine::iOS::CalendarIdentifier>(11));
    EXPECT_EQ(notification->get_repeatCalendar(), VeltaEngine::iOS::CalendarIdentifier::PersianCalendar);
    notification->set_timeZone("Europe/Berlin"_qs);
    EXPECT_EQ(Text(notification->get_timeZone()), "Europe/Berlin");
    for (const char* unknown : {"Mars/Olympus", "../../etc/passwd", "/etc/passwd"})
    {
        notification->set_timeZone(Quenix::String::FromUtf8(unknown));
        EXPECT_EQ(Text(notification->get_timeZone()), "(null)") << unknown;
    }
    notification->set_alertAction("Play"_qs);
    notification->set_alertAction(nullptr);
    EXPECT_EQ(Text(notification->get_alertAction()), "(null)");
    EXPECT_FALSE(Text(LocalNotification::get_defaultSoundName()).empty());

    // A destroyed notification answers neutral values and ignores changes.
    notification->Destroy();
    notification->set_alertBody("ignored"_qs);
    EXPECT_EQ(Text(notification->get_alertBody()), "(null)");
    EXPECT_EQ(notification->get_applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(notification->get_hasAction());
    notification->Destroy();
}

TEST_F(NotificationApiTest, RemotePayloadsAreParsedFromTestsAndDroppedFiles)
{
    struct Case
    {
        const char* payload;
        const char* alert;
        bool hasAction;
        std::int32_t badge;
        const char* sound;
        const char* userInfo;
    };
    const Case cases[] = {
        {R"({"aps":{"alert":"Game on","badge":2,"sound":"bell.caf"}})", "Game on", true, 2, "bell.caf", ""},
        {R"({"aps":{"alert":{"body":"Inning 9"}},"match":7})", "Inning 9", true, 0, "", R"({"match":7})"},
        {R"({"aps":{"alert":{"body":"Quiet","show-view":false}}})", "Quiet", false, 0, "", ""},
        {R"({"team":"Owls"})", "", true, 0, "", R"({"team":"Owls"})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.payload);
        const RemoteNotificationRecord record = ParseRemoteNotification(c.payload);
        EXPECT_STREQ(record.alertBody.c_str(), c.alert);
        EXPECT_EQ(record.hasAction, c.hasAction);
        EXPECT_EQ(record.badge, c.badge);
        EXPECT_STREQ(record.soundName.c_str(), c.sound);
        EXPECT_EQ(record.userInfoJson, c.userInfo);
    }

    Logged().clear();
    EXPECT_TRUE(InjectRemoteNotification(cases[0].payload));
    EXPECT_FALSE(InjectRemoteNotification("[1, 2]"));
    EXPECT_FALSE(InjectRemoteNotification("{\"aps\":"));
    std::ofstream(DataFolder() + "/remote-notification-1.json") << cases[1].payload;
    std::ofstream(DataFolder() + "/remote-notification-2.json") << "not json";
    ServeNotifications(DataFolder());
    EXPECT_FALSE(std::filesystem::exists(DataFolder() + "/remote-notification-1.json"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() + "/remote-notification-2.json"));
    ASSERT_EQ(NotificationServices::get_remoteNotificationCount(), 2);
    Ref<RemoteNotification> second = NotificationServices::GetRemoteNotification(1);
    EXPECT_EQ(Text(second->get_alertBody()), "Inning 9");
    second->Destroy();
    EXPECT_EQ(Text(second->get_alertBody()), "");
    std::size_t refusals = 0;
    for (const LoggedEntry& entry : Logged())
        refusals += entry.text.find("Remote notification") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 3u);
}

TEST_F(NotificationApiTest, RegistrationGivesTheSameDeviceTokenEveryTime)
{
    EXPECT_TRUE(NotificationServices::get_deviceToken().IsNull());
    NotificationServices::RegisterForRemoteNotifications();
    const Quenix::Array<std::uint8_t> token = NotificationServices::get_deviceToken();
    ASSERT_FALSE(token.IsNull());
    EXPECT_EQ(token.Length(), 32);
    EXPECT_EQ(std::vector<std::uint8_t>(token.begin(), token.end()), RemoteNotificationDeviceToken());
}

TEST_F(NotificationApiTest, ARepeatingNotificationStaysScheduledForItsNextDate)
{
    Ref<LocalNotification> notification = Quenix::New<LocalNotification>();
    notification->SetFireDate(g_Now);
    notification->set_repeatInterval(VeltaEngine::iOS::CalendarUnit::Minute);
    NotificationServices::ScheduleLocalNotification(notification);
    g_Now += 150.0; // two and a half minutes late: delivered once, next at the coming minute
    ServeNotifications(DataFolder());
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 1);
    ASSERT_EQ(ScheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(ScheduledLocalNotifications()[0].fireDate.value_or(0.0), 1180.0);
}
