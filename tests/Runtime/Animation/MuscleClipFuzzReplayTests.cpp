#include "Runtime/Animation/MuscleClipFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr const char* kTarget = "muscle_clip";

std::vector<std::uint8_t> ToVector(const dynamic_array<std::uint8_t>& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Replays the corpus under the test build's sanitizers: "valid_*" seeds read whole, "huge_*"
// seeds have their curve counts lowered, every seed ends without a fault.
TEST(MuscleClipFuzzReplay, CorpusFilesReadOrEndWithoutAFault)
{
    ForEachFuzzSeed(kTarget, [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ScopedLogCapture capture;
        const MuscleClipFuzzResult result = ReadMuscleClipFuzzInput(bytes.data(), bytes.size());
        if (HasFuzzSeedPrefix(name, "valid_"))
        {
            EXPECT_EQ(result, MuscleClipFuzzResult::kRead);
        }
        if (HasFuzzSeedPrefix(name, "huge_"))
        {
            EXPECT_TRUE(capture.Contains("Corrupt clip data: m_StreamedClip.curveCount claims 2147483647 curves"));
        }
    });
}

// Every cut of a well-formed input is read as far as it goes and used without a fault.
TEST(MuscleClipFuzzReplay, EveryCutOfAWellFormedInputEndsWithoutAFault)
{
    for (const dynamic_array<std::uint8_t>& seed : {MakeMuscleClipFuzzSeed(), MakeCompressedCurveFuzzSeed()})
    {
        ScopedLogCapture capture;
        EXPECT_EQ(ReadMuscleClipFuzzInput(seed.data(), seed.size()), MuscleClipFuzzResult::kRead);
        for (std::size_t cut = 1; cut < seed.size(); cut += 7)
            EXPECT_EQ(ReadMuscleClipFuzzInput(seed.data(), cut), MuscleClipFuzzResult::kPartial) << cut;
    }
}

// Writes the seed corpus: the two well-formed inputs, both read swapped, and inputs whose
// counts claim far more than they hold.
TEST(MuscleClipFuzzReplay, DISABLED_WriteSeeds)
{
    const dynamic_array<std::uint8_t> clip = MakeMuscleClipFuzzSeed();
    const dynamic_array<std::uint8_t> curve = MakeCompressedCurveFuzzSeed();
    WriteFuzzSeed(kTarget, "valid_muscle_clip", ToVector(clip));
    WriteFuzzSeed(kTarget, "valid_compressed_curve", ToVector(curve));
    std::vector<std::uint8_t> swapped = ToVector(clip);
    swapped[0] |= 1;
    WriteFuzzSeed(kTarget, "swapped_muscle_clip", swapped);
    swapped = ToVector(curve);
    swapped[0] |= 1;
    WriteFuzzSeed(kTarget, "swapped_compressed_curve", swapped);
    // The streamed curve count sits after the size field, the delta pose, four xforms, the
    // average speed and the streamed words.
    std::vector<std::uint8_t> huge = ToVector(clip);
    std::uint32_t words;
    const std::size_t wordsAt = 1 + 4 + 932 + 4 * 40 + 12;
    std::memcpy(&words, huge.data() + wordsAt, 4);
    const std::uint32_t claim = 0x7FFFFFFF;
    std::memcpy(huge.data() + wordsAt + 4 + 4 * words, &claim, 4);
    WriteFuzzSeed(kTarget, "huge_streamed_curve_count", huge);
    std::vector<std::uint8_t> shortData = ToVector(curve);
    shortData.resize(shortData.size() / 2);
    WriteFuzzSeed(kTarget, "truncated_compressed_curve", shortData);
}
} // namespace
