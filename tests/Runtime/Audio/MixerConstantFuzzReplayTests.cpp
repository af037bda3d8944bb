#include "Runtime/Audio/mixer/AudioMixerFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes the seed corpus; run by hand when the constant's stored layout changes.
TEST(MixerConstantFuzzReplay, DISABLED_WriteSeedCorpus)
{
    const std::vector<std::uint8_t> seed = MixerConstantFuzzSeed();
    WriteFuzzSeed("mixer_constant", "valid_constant", seed);
    WriteFuzzSeed("mixer_constant", "invalid_short_constant",
                  std::vector<std::uint8_t>(seed.begin(), seed.begin() + seed.size() / 2));
    std::vector<std::uint8_t> loop = seed;
    // The second group becomes its own parent (its index follows the count and the master).
    loop[4 + 16] = 1;
    WriteFuzzSeed("mixer_constant", "invalid_self_parent", loop);
    WriteFuzzSeed("mixer_constant", "invalid_empty", {});
}

// Replays the corpus under the test build's sanitizers: valid seeds run, invalid ones are
// refused, none makes the rewrite unstable.
TEST(MixerConstantFuzzReplay, CorpusFilesReadSafely)
{
    int seeds = 0;
    ForEachFuzzSeed("mixer_constant",
                    [&seeds](const std::string& name, const std::vector<std::uint8_t>& bytes)
                    {
                        ScopedLogCapture capture;
                        const MixerFuzzResult result =
                            ReadMixerConstantFuzzInput(bytes.data(), bytes.size());
                        EXPECT_NE(result, kMixerFuzzRewriteDiffers) << name;
                        if (name.rfind("valid_", 0) == 0)
                            EXPECT_EQ(result, kMixerFuzzRan) << name;
                        if (name.rfind("invalid_", 0) == 0)
                            EXPECT_EQ(result, kMixerFuzzRefused) << name;
                        ++seeds;
                    });
    EXPECT_GE(seeds, 4);
}
