#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"
#include "Runtime/Web/Cloud/VeltaConnectService.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaults.h"
#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/time.h>
#include <thread>
#include <vector>

namespace
{
struct Notice
{
    int state;
    std::uint64_t sessionId;
    std::uint64_t elapsed;
};

// A service over a fresh preferences store, recording the session-state list.
class VeltaConnectServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetApplicationDataFolder(m_Folder.Path());
        UserDefaults::ResetStandard();
        GetGlobalCallbacks().sessionStateChanged.Register(nullptr, &Record, this);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().sessionStateChanged.Unregister(&Record, this);
        UserDefaults::ResetStandard();
        SetApplicationDataFolder("");
    }
    static void Record(void* test, int state, std::uint64_t sessionId, std::uint64_t elapsed)
    {
        static_cast<VeltaConnectServiceTest*>(test)->m_Notices.push_back({state, sessionId, elapsed});
    }
    static std::int64_t NowMs()
    {
        timeval now = {};
        gettimeofday(&now, nullptr);
        return std::int64_t(now.tv_sec) * 1000 + now.tv_usec / 1000;
    }
    // Stores a session as an earlier run would have left it, `agoMs` after going to the
    // background.
    static void StorePreviousSession(std::uint64_t id, std::uint64_t elapsed, std::int64_t agoMs)
    {
        PlayerPrefs::SetString("velta.player_sessionid", FormatString("%llu", (unsigned long long)id));
        PlayerPrefs::SetString("velta.player_session_elapsed_time",
                               FormatString("%llu", (unsigned long long)elapsed));
        PlayerPrefs::SetString("velta.player_session_background_time",
                               FormatString("%llu", (unsigned long long)(NowMs() - agoMs)));
    }
    static void FirstSceneLoaded()
    {
        AwakeFromLoadQueue loaded(kMemDefault);
        GetGlobalCallbacks().sceneObjectsLoaded.Invoke(0, loaded, 2);
    }

    TemporaryFolder m_Folder;
    std::vector<Notice> m_Notices;
};
} // namespace

TEST_F(VeltaConnectServiceTest, EnginesNotificationsDriveTheSessionAndPauseBeforeStartIsIgnored)
{
    VeltaConnectService service;
    GetGlobalCallbacks().applicationPauseChanged.Invoke(true);
    EXPECT_TRUE(m_Notices.empty());
    FirstSceneLoaded();
    // Some foreground time, so that the resume continues the session.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    GetGlobalCallbacks().applicationPauseChanged.Invoke(true);
    GetGlobalCallbacks().applicationPauseChanged.Invoke(false);
    GetGlobalCallbacks().playerQuitting.Invoke();
    ASSERT_EQ(m_Notices.size(), 4u);
    const int states[] = {1, 2, 3, 0};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_Notices[i].state, states[i]);
        EXPECT_EQ(m_Notices[i].sessionId, m_Notices[0].sessionId);
    }
    EXPECT_EQ(m_Notices[0].sessionId >> 63, 0u);
    EXPECT_EQ(m_Notices[0].elapsed, 0u);
    EXPECT_GE(m_Notices[1].elapsed, 5u);
    EXPECT_EQ(PlayerPrefs::GetString("velta.player_sessionid", "").c_str(),
              std::to_string(m_Notices[0].sessionId));
}

TEST_F(VeltaConnectServiceTest, ARecentSessionContinuesAndAnOldOrEmptyOneIsReplaced)
{
    const struct
    {
        std::uint64_t elapsed;
        std::int64_t agoMs;
        bool continues;
    } cases[] = {
        {5000, 60000, true},
        {5000, VeltaConnectService::kSessionTimeoutMs - 60000, true},
        {5000, VeltaConnectService::kSessionTimeoutMs + 60000, false},
        {0, 1000, false}, // no foreground time yet: always a new session
    };
    for (const auto& c : cases)
    {
        m_Notices.clear();
        StorePreviousSession(123456789, c.elapsed, c.agoMs);
        VeltaConnectService service;
        service.SetSessionState(VeltaConnectService::kStarted);
        ASSERT_EQ(m_Notices.size(), 1u);
        EXPECT_EQ(m_Notices[0].sessionId == 123456789u, c.continues) << c.agoMs;
        EXPECT_EQ(m_Notices[0].elapsed, c.continues ? c.elapsed : 0u) << c.agoMs;
    }
}

TEST_F(VeltaConnectServiceTest, SessionIdRepeatsItsLowBitsInItsHighHalf)
{
    const std::uint64_t id = VeltaConnectService::NewSessionId();
    EXPECT_EQ(id >> 32, id & 0x7FFFFFFFu);
}
