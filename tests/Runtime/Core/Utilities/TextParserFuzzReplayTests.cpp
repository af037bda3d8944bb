#include "Runtime/Core/Utilities/TextParserFuzzInputs.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the corpora of the core's text-parser fuzz targets under the test build's sanitizers:
// every file keeps the promises its family's entry checks.
TEST(TextParserFuzzReplay, CorpusFilesKeepTheParsersPromises)
{
    const struct
    {
        const char* target;
        bool (*read)(const std::uint8_t*, std::size_t);
    } families[] = {
        {"number_text", ReadNumberTextFuzzInput},
        {"version_text", ReadVersionTextFuzzInput},
        {"html_color", ReadHtmlColorFuzzInput},
        {"text_utilities", ReadTextUtilitiesFuzzInput},
    };
    for (const auto& family : families)
    {
        SCOPED_TRACE(family.target);
        ForEachFuzzSeed(family.target,
                        [&](const std::string&, const std::vector<std::uint8_t>& bytes)
                        {
                            ScopedLogCapture capture;
                            EXPECT_TRUE(family.read(bytes.data(), bytes.size()));
                        });
    }
}
