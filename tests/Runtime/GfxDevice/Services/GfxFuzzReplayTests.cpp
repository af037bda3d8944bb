#include "Runtime/GfxDevice/Services/GfxFuzzInputs.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the corpora of the graphics services' fuzz targets under the test build's sanitizers:
// every file keeps the promises its entry checks.
TEST(GfxFuzzReplay, CorpusFilesKeepTheServicesPromises)
{
    const struct
    {
        const char* target;
        bool (*run)(const std::uint8_t*, std::size_t);
    } families[] = {
        {"command_buffer", ExecuteCommandBufferFuzzInput},
        {"etc_decoder", DecodeEtcFuzzInput},
    };
    for (const auto& family : families)
    {
        SCOPED_TRACE(family.target);
        int seeds = 0;
        ForEachFuzzSeed(family.target,
                        [&](const std::string&, const std::vector<std::uint8_t>& bytes)
                        {
                            ScopedLogCapture capture;
                            EXPECT_TRUE(family.run(bytes.data(), bytes.size()));
                            ++seeds;
                        });
        EXPECT_GT(seeds, 0);
    }
}
