#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Player/VideoModule.h"
#include "ScriptApi/VeltaEngine/Video/VideoPlayer.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"
#include "tests/Support/WebmSample.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using Quenix::Ref;
using VeltaEngine::Video::VideoPlayer;

class VideoPlayerApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-video-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        m_Player = Quenix::New<VideoPlayer>();
        using Source = VideoPlayer::SourceHandler;
        m_Player->onPrepareCompleted += Source::From([this](Ref<VideoPlayer>) { m_Log.push_back("prepared"); });
        m_Player->onStarted += Source::From([this](Ref<VideoPlayer>) { m_Log.push_back("started"); });
        m_Player->onLoopPointReached += Source::From([this](Ref<VideoPlayer> source) {
            EXPECT_EQ(source.Get(), m_Player.Get());
            m_Log.push_back("end");
        });
        m_Player->onFrameReady += VideoPlayer::SourceFrameHandler::From(
            [this](Ref<VideoPlayer>, std::int64_t frame) { m_Log.push_back("frame " + std::to_string(frame)); });
        m_Player->onErrorReceived += VideoPlayer::SourceMessageHandler::From(
            [this](Ref<VideoPlayer>, Quenix::String message) { m_Log.push_back("error: " + Quenix::ToUtf8(message)); });
    }
    void TearDown() override
    {
        StopVideoPlayback(m_Player.Get());
        m_Player = nullptr;
        std::filesystem::remove_all(m_Folder);
        ScriptingBridgeTest::TearDown();
    }
    std::string Write(const std::string& name, const WebmSample::Bytes& bytes)
    {
        const std::string path = (m_Folder / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path m_Folder;
    Ref<VideoPlayer> m_Player;
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(VideoPlayerApiTest, AMoviePlaysToItsEndThroughTheScriptEvents)
{
    StartVideoPlayback(m_Player.Get(), Write("sample.webm", WebmSample::Movie(WebmSample::EncodeFrames(2))), false, 5.0);
    EXPECT_EQ(ActiveVideoPlaybackCount(), 1u);
    UpdateVideoPlaybacks(5.125);
    UpdateVideoPlaybacks(5.25);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"prepared", "started", "frame 0", "frame 1", "end"}));
    EXPECT_EQ(ActiveVideoPlaybackCount(), 0u);
}

TEST_F(VideoPlayerApiTest, AMovieThatCannotBeReadRaisesTheErrorEvent)
{
    StartVideoPlayback(m_Player.Get(), Write("broken.webm", {'n', 'o', 'p', 'e'}), false, 0.0);
    ASSERT_EQ(m_Log.size(), 1u);
    EXPECT_EQ(m_Log[0].rfind("error: The movie", 0), 0u) << m_Log[0];
    EXPECT_EQ(ActiveVideoPlaybackCount(), 0u);
}

TEST_F(VideoPlayerApiTest, InvokersRaiseInSubscriptionOrderAndRefuseANullSource)
{
    std::vector<int> order;
    Ref<VideoPlayer> player = Quenix::New<VideoPlayer>();
    // No subscribers: nothing happens.
    VideoPlayer::InvokeSeekCompletedCallback_Internal(player);
    player->onSeekCompleted += VideoPlayer::SourceHandler::From([&](Ref<VideoPlayer>) { order.push_back(1); });
    player->onSeekCompleted += VideoPlayer::SourceHandler::From([&](Ref<VideoPlayer>) { order.push_back(2); });
    VideoPlayer::InvokeSeekCompletedCallback_Internal(player);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(RaisedBy([] { VideoPlayer::InvokeStartedCallback_Internal(nullptr); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([] { VideoPlayer::InvokeFrameReadyCallback_Internal(nullptr, 3); }).first,
              "NullReferenceException");
}
