#include "Runtime/Player/SceneFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Player/EngineStartup.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class SceneFuzzReplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Other suites of this executable end with the object model torn down; start from a
        // fresh one, as the process does.
        CleanupObjectModel();
        InitializeObjectModel();
        InitializeRuntimeBasics();
    }
    void TearDown() override { CleanupRuntimeBasics(); }
};

// Replays the scene fuzz corpus under the test build's sanitizers, the whole road: start-up on
// the sample's managers, the scene loaded, awakened and run for a few frames, the shutdown.
// "valid_*" files are sound scenes and "repaired_*" damaged ones that load once repaired (with
// a message naming the repair); both run. The others (inputs that once hung or crashed) only
// have to end without a fault.
TEST_F(SceneFuzzReplayTest, CorpusScenesRunOrEndAsTheirNamesSay)
{
    const std::filesystem::path sampleData =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / ".." / ".." / "data";
    SceneFuzzRunner runner(sampleData.string());
    ASSERT_TRUE(runner.IsReady()) << sampleData;
    ForEachFuzzSeed(
        "scene",
        [&](const std::string& name, const std::vector<std::uint8_t>& bytes)
        {
            ScopedLogCapture capture;
            const SceneFuzzResult result = runner.Run(bytes.data(), bytes.size());
            EXPECT_NE(result, kSceneFuzzStartupFailed);
            const bool repaired = HasFuzzSeedPrefix(name, "repaired_");
            if (repaired || HasFuzzSeedPrefix(name, "valid_"))
            {
                EXPECT_EQ(result, kSceneFuzzSceneRan);
            }
            if (repaired)
            {
                EXPECT_TRUE(capture.Contains("CheckConsistency: Transform"));
            }
        });
}
} // namespace
