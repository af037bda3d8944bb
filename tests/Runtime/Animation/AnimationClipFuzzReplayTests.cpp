#include "Runtime/Animation/AnimationClipFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kTarget = "animation_clip";

// Replays the corpus under the test build's sanitizers: "valid_*" seeds read whole, every seed
// ends without a fault.
TEST(AnimationClipFuzzReplay, CorpusFilesReadOrEndWithoutAFault)
{
    ForEachFuzzSeed(kTarget, [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ScopedLogCapture capture;
        const AnimationClipFuzzResult result = ReadAnimationClipFuzzInput(bytes.data(), bytes.size());
        if (HasFuzzSeedPrefix(name, "valid_"))
        {
            EXPECT_EQ(result, AnimationClipFuzzResult::kRead) << name;
        }
    });
}

// Every cut of a well-formed input, in every read mode, is read as far as it goes and used
// without a fault.
TEST(AnimationClipFuzzReplay, EveryCutOfAWellFormedInputEndsWithoutAFault)
{
    for (bool compressed : {false, true})
    {
        std::vector<std::uint8_t> seed = MakeAnimationClipFuzzSeed(compressed);
        ScopedLogCapture capture;
        for (std::uint8_t mode : {0, 1, 2})
        {
            seed[0] = mode;
            if (mode != 1)
            {
                EXPECT_EQ(ReadAnimationClipFuzzInput(seed.data(), seed.size()),
                          AnimationClipFuzzResult::kRead);
            }
            for (std::size_t cut = 1; cut < seed.size(); cut += 5)
                ReadAnimationClipFuzzInput(seed.data(), cut);
        }
    }
}

// Writes the seed corpus: the well-formed inputs in each read mode and cut short.
TEST(AnimationClipFuzzReplay, DISABLED_WriteSeeds)
{
    for (bool compressed : {false, true})
    {
        const std::string kind = compressed ? "compressed" : "plain";
        std::vector<std::uint8_t> seed = MakeAnimationClipFuzzSeed(compressed);
        WriteFuzzSeed(kTarget, "valid_" + kind + "_stream", seed);
        seed[0] = 2;
        WriteFuzzSeed(kTarget, "valid_" + kind + "_guided", seed);
        seed[0] = 1;
        WriteFuzzSeed(kTarget, "swapped_" + kind, seed);
        seed[0] = 0;
        seed.resize(seed.size() / 2);
        WriteFuzzSeed(kTarget, "truncated_" + kind, seed);
    }
}
} // namespace
