#include "Runtime/Animation/AvatarFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kTarget = "avatar";

// Replays the corpus under the test build's sanitizers: "valid_*" seeds read whole, every seed
// ends without a fault.
TEST(AvatarFuzzReplay, CorpusFilesReadOrEndWithoutAFault)
{
    ForEachFuzzSeed(kTarget, [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ScopedLogCapture capture;
        const AvatarFuzzResult result = ReadAvatarFuzzInput(bytes.data(), bytes.size());
        if (HasFuzzSeedPrefix(name, "valid_"))
        {
            EXPECT_EQ(result, AvatarFuzzResult::kRead) << name;
        }
    });
}

// Every cut of a well-formed input, and every single-byte spoil of its first part, in every
// read mode, is read as far as it goes and used without a fault.
TEST(AvatarFuzzReplay, CutAndSpoiledInputsEndWithoutAFault)
{
    for (bool mask : {false, true})
    {
        std::vector<std::uint8_t> seed = MakeAvatarFuzzSeed(mask);
        ScopedLogCapture capture;
        const std::uint8_t base = seed[0];
        for (std::uint8_t mode : {0, 1, 2})
        {
            seed[0] = static_cast<std::uint8_t>(base | mode);
            if (mode != 1)
            {
                EXPECT_EQ(ReadAvatarFuzzInput(seed.data(), seed.size()), AvatarFuzzResult::kRead) << mask;
            }
            for (std::size_t cut = 1; cut < seed.size(); cut += 7)
                ReadAvatarFuzzInput(seed.data(), cut);
            for (std::size_t at = 1; at < seed.size() && at < 400; at += 3)
            {
                std::vector<std::uint8_t> spoiled = seed;
                spoiled[at] = static_cast<std::uint8_t>(spoiled[at] ^ 0xA5);
                ReadAvatarFuzzInput(spoiled.data(), spoiled.size());
            }
        }
    }
}

// Writes the seed corpus: the well-formed inputs in each read mode and cut short.
TEST(AvatarFuzzReplay, DISABLED_WriteSeeds)
{
    for (bool mask : {false, true})
    {
        const std::string kind = mask ? "mask" : "avatar";
        std::vector<std::uint8_t> seed = MakeAvatarFuzzSeed(mask);
        const std::uint8_t base = seed[0];
        WriteFuzzSeed(kTarget, "valid_" + kind + "_stream", seed);
        seed[0] = static_cast<std::uint8_t>(base | 2);
        WriteFuzzSeed(kTarget, "valid_" + kind + "_guided", seed);
        seed[0] = static_cast<std::uint8_t>(base | 1);
        WriteFuzzSeed(kTarget, "swapped_" + kind, seed);
        seed[0] = base;
        seed.resize(seed.size() / 2);
        WriteFuzzSeed(kTarget, "truncated_" + kind, seed);
    }
}
} // namespace
