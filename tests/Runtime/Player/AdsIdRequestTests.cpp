#include "Runtime/Player/AdsIdRequest.h"

#include "Platform/iOS/DeviceIdentityKit.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Player/IAdsIdListener.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
// Every answer it receives, tagged with its own name.
class RecordingListener : public IAdsIdListener
{
public:
    RecordingListener(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}

    void OnAdsIdReceived(const basic_string& identifier, bool, const basic_string& errorText) override
    {
        m_Log.push_back(m_Name + ":" + identifier.c_str() + (errorText.empty() ? "" : "!"));
    }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

std::string DeviceIdentifier()
{
    return GetDeviceIdentity().advertisingIdentifier;
}

TEST(AdsIdRequestTest, EachRequestAsksTheDeviceAndNotifiesEveryListenerInOrder)
{
    AdsIdRequest request;
    std::vector<std::string> log;
    RecordingListener pending("pending", log);
    RecordingListener first("first", log);
    request.AddListener(&pending); // left from an answer that was to come later
    EXPECT_TRUE(request.RequestAdsId(&first));
    EXPECT_EQ(log, (std::vector<std::string>{"pending:" + DeviceIdentifier(), "first:" + DeviceIdentifier()}));
    EXPECT_EQ(request.ListenerCount(), 0u);

    request.advertisingIdentifier = "stale";
    EXPECT_TRUE(request.RequestAdsId(&first)); // nothing held: the device is asked again
    EXPECT_EQ(log.back(), "first:" + DeviceIdentifier());
    EXPECT_EQ(log.size(), 3u);
}

TEST(AdsIdRequestTest, HeldAnswerIsHandedOutUntilItIsTwoMinutesOld)
{
    struct Case
    {
        double age;
        bool asksTheDevice;
    };
    for (const Case& c : {Case{0.0, false}, Case{119.0, false}, Case{121.0, true}})
    {
        SCOPED_TRACE(c.age);
        AdsIdRequest request;
        std::vector<std::string> log;
        RecordingListener listener("l", log);
        request.advertisingIdentifier = "held";
        request.resultHeld = true;
        request.resultTime = static_cast<float>(GetTimeSinceStartup() - c.age);
        request.RequestAdsId(&listener);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.asksTheDevice ? "l:" + DeviceIdentifier() : std::string("l:held"));
        EXPECT_EQ(request.resultHeld, !c.asksTheDevice);
    }
}

TEST(AdsIdRequestTest, TheDeviceIdentifierIsWellFormedAndFixed)
{
    const std::string identifier = DeviceIdentifier();
    ASSERT_EQ(identifier.size(), 36u);
    for (std::size_t i = 0; i < identifier.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(identifier[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(identifier[i]))) << identifier;
    }
    AdsIdRequest request;
    RequestAdsIdFromPlatform(request);
    EXPECT_EQ(std::string(request.advertisingIdentifier.c_str()), identifier);
}
TEST(AdsIdRequestTest, LaunchOptionMakesTheIdentifierUnavailable)
{
    const char* const arguments[] = {"player", kNoAdvertisingIdentifierOption};
    InitCommandLine(2, arguments);
    AdsIdRequest request;
    request.advertisingIdentifier = "old";
    RequestAdsIdFromPlatform(request);
    InitCommandLine(0, nullptr);
    EXPECT_TRUE(request.advertisingIdentifier.empty());
    EXPECT_FALSE(request.trackingEnabled);
}
} // namespace
