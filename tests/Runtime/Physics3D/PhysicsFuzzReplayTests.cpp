#include "Runtime/Physics3D/PhysicsFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes the seed corpus; run by hand when a class's stored layout changes.
TEST(PhysicsFuzzReplay, DISABLED_WriteSeedCorpus)
{
    for (std::size_t i = 0; i < PhysicsFuzzClassCount(); ++i)
    {
        const std::vector<std::uint8_t> input = PhysicsFuzzDefaultInput(i);
        WriteFuzzSeed("physics_classes", "valid_class_" + std::to_string(i), input);
        WriteFuzzSeed("physics_classes", "short_class_" + std::to_string(i),
                      std::vector<std::uint8_t>(input.begin(), input.begin() + input.size() / 2));
    }
}

// Replays the corpus under the test build's sanitizers: no seed makes the rewrite unstable.
TEST(PhysicsFuzzReplay, CorpusFilesReadStably)
{
    int seeds = 0;
    ForEachFuzzSeed("physics_classes",
                    [&seeds](const std::string&, const std::vector<std::uint8_t>& bytes)
                    {
                        ScopedLogCapture capture;
                        EXPECT_EQ(ReadPhysicsFuzzInput(bytes.data(), bytes.size()),
                                  kPhysicsFuzzStable);
                        ++seeds;
                    });
    EXPECT_GE(seeds, 1);
}
