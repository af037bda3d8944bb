#include "Runtime/Physics2D/Physics2DFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Writes the seed corpus; run by hand when a class's stored layout changes.
TEST(Physics2DFuzzReplay, DISABLED_WriteSeedCorpus)
{
    for (std::size_t i = 0; i < Physics2DFuzzClassCount(); ++i)
    {
        const std::vector<std::uint8_t> input = Physics2DFuzzDefaultInput(i);
        WriteFuzzSeed("physics2d_classes", "valid_class_" + std::to_string(i), input);
        WriteFuzzSeed("physics2d_classes", "short_class_" + std::to_string(i),
                      std::vector<std::uint8_t>(input.begin(), input.begin() + input.size() / 2));
    }
}

// Replays the corpus under the test build's sanitizers: no seed makes the rewrite unstable.
TEST(Physics2DFuzzReplay, CorpusFilesReadStably)
{
    int seeds = 0;
    ForEachFuzzSeed("physics2d_classes",
                    [&seeds](const std::string&, const std::vector<std::uint8_t>& bytes)
                    {
                        ScopedLogCapture capture;
                        EXPECT_EQ(ReadPhysics2DFuzzInput(bytes.data(), bytes.size()),
                                  kPhysics2DFuzzStable);
                        ++seeds;
                    });
    EXPECT_GE(seeds, 1);
}

// Every selector with its default bytes, with each byte flipped in turn, rewrites stably.
TEST(Physics2DFuzzReplay, FlippedDefaultBytesReadStably)
{
    ScopedLogCapture capture;
    for (std::size_t i = 0; i < Physics2DFuzzClassCount(); ++i)
    {
        const std::vector<std::uint8_t> input = Physics2DFuzzDefaultInput(i);
        for (std::size_t at = 1; at < input.size(); ++at)
            for (const std::uint8_t mask : {std::uint8_t{0xff}, std::uint8_t{0x80}, std::uint8_t{0x01}})
            {
                std::vector<std::uint8_t> bytes = input;
                bytes[at] ^= mask;
                EXPECT_EQ(ReadPhysics2DFuzzInput(bytes.data(), bytes.size()), kPhysics2DFuzzStable)
                    << "class " << i << " byte " << at;
            }
    }
}

// Random bytes behind every selector, of random lengths up to twice the stored size.
TEST(Physics2DFuzzReplay, RandomBytesReadStably)
{
    ScopedLogCapture capture;
    std::mt19937 random(35);
    for (int round = 0; round < 400; ++round)
        for (std::size_t i = 0; i < Physics2DFuzzClassCount(); ++i)
        {
            const std::size_t stored = Physics2DFuzzDefaultInput(i).size();
            std::vector<std::uint8_t> bytes(1 + random() % (2 * stored));
            bytes[0] = static_cast<std::uint8_t>(i);
            for (std::size_t at = 1; at < bytes.size(); ++at)
                bytes[at] = static_cast<std::uint8_t>(random());
            EXPECT_EQ(ReadPhysics2DFuzzInput(bytes.data(), bytes.size()), kPhysics2DFuzzStable)
                << "class " << i << " round " << round;
        }
}
