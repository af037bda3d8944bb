#include "Runtime/Animation/ControllerFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr const char* kTarget = "animator_controller";

// Replays the corpus under the test build's sanitizers: "valid_*" seeds read whole, every seed
// ends without a fault.
TEST(ControllerFuzzReplay, CorpusFilesReadOrEndWithoutAFault)
{
    ForEachFuzzSeed(kTarget, [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ScopedLogCapture capture;
        const ControllerFuzzResult result = ReadControllerFuzzInput(bytes.data(), bytes.size());
        if (HasFuzzSeedPrefix(name, "valid_"))
        {
            EXPECT_EQ(result, ControllerFuzzResult::kRead) << name;
        }
    });
}

// Every cut of a well-formed input, and every read mode of it, ends without a fault.
TEST(ControllerFuzzReplay, EveryCutAndModeOfAWellFormedInputEndsWithoutAFault)
{
    for (const std::vector<std::uint8_t>& seed : {MakeControllerFuzzSeed(), MakeControllerConstantFuzzSeed()})
    {
        ScopedLogCapture capture;
        EXPECT_EQ(ReadControllerFuzzInput(seed.data(), seed.size()), ControllerFuzzResult::kRead);
        for (std::size_t cut = 1; cut < seed.size(); cut += 5)
            EXPECT_EQ(ReadControllerFuzzInput(seed.data(), cut), ControllerFuzzResult::kPartial) << cut;
        for (std::uint8_t mode = 0; mode < 8; ++mode)
        {
            std::vector<std::uint8_t> other = seed;
            other[0] = mode;
            (void)ReadControllerFuzzInput(other.data(), other.size());
        }
    }
}

// Writes the seed corpus: the two well-formed inputs, both read swapped and guided, and inputs
// whose counts claim far more than they hold.
TEST(ControllerFuzzReplay, DISABLED_WriteSeeds)
{
    const std::vector<std::uint8_t> controller = MakeControllerFuzzSeed();
    const std::vector<std::uint8_t> constant = MakeControllerConstantFuzzSeed();
    WriteFuzzSeed(kTarget, "valid_controller", controller);
    WriteFuzzSeed(kTarget, "valid_constant", constant);
    std::vector<std::uint8_t> other = controller;
    other[0] = 1;
    WriteFuzzSeed(kTarget, "swapped_controller", other);
    other[0] = 2;
    WriteFuzzSeed(kTarget, "guided_controller", other);
    other = constant;
    other[0] |= 1;
    WriteFuzzSeed(kTarget, "swapped_constant", other);
    // The constant starts with its layer count: claim far more layers than it holds.
    other = constant;
    const std::uint32_t claim = 0x7FFFFFFF;
    std::memcpy(other.data() + 1, &claim, 4);
    WriteFuzzSeed(kTarget, "huge_layer_count", other);
    other = controller;
    other.resize(other.size() / 2);
    WriteFuzzSeed(kTarget, "truncated_controller", other);
}
} // namespace
