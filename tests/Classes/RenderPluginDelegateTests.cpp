#include "Classes/RenderPluginDelegate.h"

#include "Classes/NotificationCenter.h"
#include "Sdk/HxSDK.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Calls;

class FrameOnly : public RenderPluginDelegate
{
public:
    void OnFrameResolved() override { g_Calls.push_back("resolved"); }
};

class ActiveListener : public RenderPluginDelegate
{
public:
    unsigned ImplementedOperations() const override { return kDidBecomeActive | kDidFinishLaunching; }
    void DidBecomeActive() override { g_Calls.push_back("active"); }
    void DidFinishLaunching() override { g_Calls.push_back("launched"); }
};

class RenderPluginDelegateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        NotificationCenter::Default().Reset();
    }
    void TearDown() override { NotificationCenter::Default().Reset(); }
    static void Post(const char* name)
    {
        Notification notification;
        notification.name = name;
        NotificationCenter::Default().Post(notification);
    }
};

TEST_F(RenderPluginDelegateTest, AnArrayForwardsOnlyWhatItsElementsImplement)
{
    FrameOnly frameOnly;
    RenderPluginArrayDelegate array;
    array.SetDelegateArray({&frameOnly});
    array.MainDisplayInited(nullptr);
    array.OnFrameResolved();
    Post(kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"resolved"});
    // The array itself registered for its five lifecycle notifications, launch not among them.
    EXPECT_EQ(NotificationCenter::Default().ObserverCount(kApplicationDidBecomeActiveNotification), 1);
    EXPECT_EQ(NotificationCenter::Default().ObserverCount(kApplicationDidFinishLaunchingNotification), 0);
}

TEST_F(RenderPluginDelegateTest, AListenerAttachedAfterLaunchHearsLaterNotificationsOnly)
{
    Post(kApplicationDidFinishLaunchingNotification);
    ActiveListener listener;
    RenderPluginArrayDelegate array;
    array.SetDelegateArray({&listener});
    array.MainDisplayInited(nullptr);
    Post(kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"active", "active"}));
}

TEST_F(RenderPluginDelegateTest, AnEmptyArrayDoesNothing)
{
    RenderPluginArrayDelegate array;
    array.MainDisplayInited(nullptr);
    array.OnAfterMainDisplaySurfaceRecreate();
    array.WillTerminate();
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(array.MainDisplaySurface(), nullptr);
}

TEST(HxSDKTest, UrlsGoToTheSocialLoginsByName)
{
    HxSDK& sdk = HxSDK::SharedManager();
    sdk.Reset();
    EXPECT_FALSE(sdk.OpenUrl("fb123://facebook/authorize", "", ""));
    EXPECT_EQ(sdk.LastSocialRoute(), "facebook");
    sdk.OpenUrl("com.googleusercontent.apps:/oauth", "", "");
    EXPECT_EQ(sdk.LastSocialRoute(), "google");
    EXPECT_FALSE(sdk.OpenUrl("", "", ""));
    EXPECT_EQ(sdk.LastSocialRoute(), "");
    sdk.DidFinishLaunching({{"UIApplicationLaunchOptionsRemoteNotificationKey", "{}"}});
    EXPECT_EQ(sdk.ReceivedPushCount(), 1);
    sdk.DidRegisterForRemoteNotifications("token");
    EXPECT_EQ(sdk.PushToken(), "token");
    sdk.Reset();
}
} // namespace
