#include "Sdk/HxSDK.h"

HxSDK& HxSDK::SharedManager()
{
    static HxSDK* shared = new HxSDK();
    return *shared;
}

void HxSDK::SetDelgate(HxSDKDelegate* delegate)
{
    SharedManager().SetDelegate(delegate);
}

void HxSDK::DidFinishLaunching(const HxDictionary& launchOptions)
{
    m_Launched = true;
    if (launchOptions.count("UIApplicationLaunchOptionsRemoteNotificationKey") != 0)
        ++m_ReceivedPushes;
}

bool HxSDK::OpenUrl(const std::string& url, const std::string&, const std::string&)
{
    m_LastSocialRoute.clear();
    if (url.empty())
        return false;
    if (url.find("facebook") != std::string::npos)
        m_LastSocialRoute = "facebook";
    else if (url.find("google") != std::string::npos)
        m_LastSocialRoute = "google";
    // No social-login SDK is linked into this program: none claims the URL.
    return false;
}

void HxSDK::DidRegisterForRemoteNotifications(const std::string& token)
{
    m_PushToken = token;
}

void HxSDK::DidReceiveRemoteNotification(const HxDictionary&)
{
    ++m_ReceivedPushes;
}

void HxSDK::DidReceiveLocalNotification(const HxDictionary&)
{
    ++m_ReceivedPushes;
}

void HxSDK::Reset()
{
    *this = HxSDK();
}
