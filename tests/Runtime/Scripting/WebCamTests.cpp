#include "Platform/iOS/WebCams.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Scripting/WebCamDeviceList.h"
#include "Runtime/Scripting/WebCamTexture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
class WebCamTest : public ::testing::Test
{
protected:
    void TearDown() override { SetShellWebCamsForTesting(std::nullopt); }
};

std::vector<std::string> Names(const std::vector<WebCamDeviceEntry>& list)
{
    std::vector<std::string> names;
    for (const WebCamDeviceEntry& entry : list)
        names.push_back(entry.name);
    return names;
}
} // namespace

TEST_F(WebCamTest, DeviceNodesAreListedInNumberOrderByTheirNames)
{
    const auto root = std::filesystem::temp_directory_path() / ("velta-webcams-" + std::to_string(::getpid()));
    const auto dev = root / "dev", sys = root / "sys";
    std::filesystem::create_directories(dev);
    for (const char* node : {"video10", "video2", "video0", "videox", "vid3", "media0"})
        std::ofstream(dev / node).put('\n');
    std::filesystem::create_directories(sys / "video0");
    std::filesystem::create_directories(sys / "video10");
    std::ofstream(sys / "video0" / "name") << "Integrated Camera\n";
    std::ofstream(sys / "video10" / "name") << "Integrated Camera";

    const std::vector<ShellWebCam> cameras = ShellEnumerateWebCams(dev.string(), sys.string());
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0].name, "Integrated Camera");
    EXPECT_EQ(cameras[1].name, "video2");
    EXPECT_EQ(cameras[2].name, "Integrated Camera");
    EXPECT_FALSE(cameras[0].frontFacing);
    EXPECT_TRUE(ShellEnumerateWebCams((root / "missing").string(), sys.string()).empty());
    std::filesystem::remove_all(root);
}

TEST_F(WebCamTest, TheScriptListMakesEveryNameUnique)
{
    SetShellWebCamsForTesting(std::vector<ShellWebCam>{{"Cam", false}, {"Cam", true}, {"Cam 1", false}, {"Cam", false}});
    std::vector<WebCamDeviceEntry> list{{"stale", false}};
    WebCamDeviceList::Rebuild(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Cam", "Cam 1", "Cam 1 1", "Cam 1 2"}));
    EXPECT_TRUE(list[1].frontFacing);
    WebCamDeviceList::Add(list, "Back", 7);
    EXPECT_TRUE(list.back().frontFacing);
}

TEST_F(WebCamTest, CaptureStartsNowhereAndLeavesTheTextureStopped)
{
    struct Case
    {
        std::vector<ShellWebCam> cameras;
        std::string device;
        const char* logged;
        // Without a device the start just ends; a device without a session stops the texture.
        bool stillPlaying;
    };
    const Case cases[] = {
        {{}, "", "No available webcams are found.", true},
        {{{"Cam", false}}, "Other", "Cannot find webcam device Other.", true},
        {{{"Cam", false}}, "Cam", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SetShellWebCamsForTesting(c.cameras);
        ScopedLogCapture log;
        WebCamTexture texture;
        texture.SetDeviceName(c.device);
        texture.SetRequestedSize(640, 480, 30);
        texture.Play();
        EXPECT_FALSE(texture.IsCapturing()) << c.device;
        EXPECT_EQ(texture.IsPlaying(), c.stillPlaying) << c.device;
        EXPECT_FALSE(texture.DidUpdateThisFrame());
        if (c.logged != nullptr)
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        else
            EXPECT_EQ(log.Count(), 0u);
    }
}
