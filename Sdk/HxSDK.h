#pragma once

#include <map>
#include <string>

// The studio platform SDK's start: the shared instance, its delegate, and the application
// events that the application delegate hands on (launch, opened URLs, notifications).
class HxSDKDelegate
{
public:
    virtual ~HxSDKDelegate() = default;
    virtual void DidFinishedLogin() = 0;
    virtual void DidFailedLogin(const std::string& error) = 0;
    virtual void DidFinishedLoginForLink() {}
    virtual void DidFinishedShowLogo() {}
    virtual void DidAgreedTerms() {}
    virtual void DidAgreedTermsAndNightPush() {}
    virtual void DidFinishedLogout() {}
    virtual void DidFailedLogout() {}
    virtual void DidNotConnectedNetwork() {}
    virtual void DidReceivePushUrl(const std::string&) {}
    virtual void DidFinishedBilling(const std::string&) {}
    virtual void DidFinishedGetAccountLinkStatus() {}
    virtual void DidReceivedBannerLink(const std::string&) {}
    virtual void DidFinishedBanner(const std::string&) {}
    virtual void DidFinishedAgreedPush() {}
};

// Launch options and payloads as text dictionaries.
using HxDictionary = std::map<std::string, std::string>;

class HxSDK
{
public:
    // Created on first use.
    static HxSDK& SharedManager();
    // Stores the delegate in the shared instance (the SDK's own spelling).
    static void SetDelgate(HxSDKDelegate* delegate);

    void SetDelegate(HxSDKDelegate* delegate) { m_Delegate = delegate; }
    HxSDKDelegate* Delegate() const { return m_Delegate; }

    // Prepares the SDK; a launch with a remote-notification payload hands it to the push
    // handling.
    void DidFinishLaunching(const HxDictionary& launchOptions);
    // URLs whose text contains "facebook" or "google" go to the social logins, which answer
    // no here (none is linked); any other URL: no.
    bool OpenUrl(const std::string& url, const std::string& sourceApplication,
                 const std::string& annotation);
    void DidRegisterForRemoteNotifications(const std::string& token);
    void DidReceiveRemoteNotification(const HxDictionary& payload);
    void DidReceiveLocalNotification(const HxDictionary& notification);

    bool Launched() const { return m_Launched; }
    const std::string& PushToken() const { return m_PushToken; }
    // The push payloads handed to the SDK's push listener so far.
    int ReceivedPushCount() const { return m_ReceivedPushes; }
    // The URLs routed to a social login ("facebook", "google", or empty for none).
    const std::string& LastSocialRoute() const { return m_LastSocialRoute; }

    // Forgets everything (tests).
    void Reset();

private:
    HxSDKDelegate* m_Delegate = nullptr;
    bool m_Launched = false;
    std::string m_PushToken;
    int m_ReceivedPushes = 0;
    std::string m_LastSocialRoute;
};
