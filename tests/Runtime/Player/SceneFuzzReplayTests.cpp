#include "Runtime/Player/SceneFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/EngineStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kCorpus = std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / "scene";
const std::filesystem::path kSampleData = std::filesystem::path(VELTA_TEST_DATA_DIR) / ".." / ".." / "data";

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

class SceneFuzzReplayTest : public testing::Test
{
protected:
    void SetUp() override { InitializeRuntimeBasics(); }
    void TearDown() override { CleanupRuntimeBasics(); }
};

// Replays the scene fuzz corpus under the test build's sanitizers, the whole road: start-up on
// the sample's managers, the scene loaded, awakened and run for a few frames, the shutdown.
// "valid_*" files are sound scenes and "repaired_*" damaged ones that load once repaired; both
// run. The others (inputs that once hung or crashed) only have to end without a fault.
TEST_F(SceneFuzzReplayTest, CorpusScenesRunOrEndAsTheirNamesSay)
{
    ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
    SceneFuzzRunner runner(kSampleData.string());
    ASSERT_TRUE(runner.IsReady()) << kSampleData;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(entry.path());
        ScopedLogCapture capture;
        const SceneFuzzResult result = runner.Run(bytes.data(), bytes.size());
        EXPECT_NE(result, kSceneFuzzStartupFailed);
        if (StartsWith(name, "valid_") || StartsWith(name, "repaired_"))
        {
            EXPECT_EQ(result, kSceneFuzzSceneRan);
        }
        if (StartsWith(name, "repaired_"))
        {
            EXPECT_TRUE(capture.Contains("CheckConsistency: Transform"));
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
} // namespace
