#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace kinetra;

namespace
{
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.AssignKeys(keys.begin(), keys.end());
    return curve;
}

// Curves of every shape the compiler sorts: Hermite, linear, stepped, constant, a curve that
// starts after the clip and one that ends before it.
struct ClipFixture : ::testing::Test
{
    memory::ChainedAllocator allocator{kMemAnimation};
    std::vector<AnimationCurve> curves{
        MakeCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 2.0f, 0.5f, -1.0f}, {1.0f, -1.0f, 3.0f, 3.0f}}),
        MakeCurve({{0.0f, 1.0f, 2.0f, 2.0f}, {1.0f, 3.0f, 2.0f, 2.0f}}),
        MakeCurve({{0.0f, 1.0f, 0.0f, INFINITY}, {0.4f, 5.0f, INFINITY, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}}),
        MakeCurve({{0.0f, 7.0f, 0.0f, 0.0f}, {1.0f, 7.0f, 0.0f, 0.0f}}),
        MakeCurve({{0.25f, 4.0f, 0.0f, 0.0f}, {0.75f, -4.0f, 1.0f, 0.0f}}),
        MakeCurve({{0.0f, 2.0f, 0.0f, 1.0f}, {0.6f, 1.0f, 0.0f, 0.0f}}),
    };

    Clip* Compile(ClipCurveForm form, std::vector<std::uint32_t>& valueIndex)
    {
        ClipCurveCompileInput input;
        for (const AnimationCurve& curve : curves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(form);
        }
        input.sampleRate = 30.0f;
        return CompileClipCurves(input, allocator, valueIndex);
    }

    std::vector<float> Sample(const Clip& clip, ClipSamplingState& state, float time)
    {
        ClipValues* values = CreateClipValues(ClipTotalCurveCount(clip), allocator);
        SampleClipCurves(clip, time, state, *values);
        std::vector<float> result(values->values, values->values + ClipTotalCurveCount(clip));
        DestroyClipValues(values, allocator);
        return result;
    }
};
} // namespace

TEST_F(ClipFixture, StreamedAndConstantFormsGiveTheCurvesValues)
{
    std::vector<std::uint32_t> valueIndex;
    Clip* clip = Compile(ClipCurveForm::kStreamed, valueIndex);
    EXPECT_EQ(clip->m_StreamedClip.curveCount, 5u);
    EXPECT_EQ(clip->m_ConstantClip.dataSize, 1u);
    EXPECT_EQ(valueIndex[3], 5u);
    ClipSamplingState* state = CreateClipSamplingState(*clip, allocator);
    // Forward, then a jump back that replays the stream.
    std::vector<float> times;
    for (int i = 0; i <= 100; ++i)
        times.push_back(i / 100.0f);
    times.insert(times.end(), {0.3f, 0.3f, 0.05f, 0.9f, 1.5f});
    for (float time : times)
    {
        const std::vector<float> values = Sample(*clip, *state, time);
        for (std::size_t c = 0; c < curves.size(); ++c)
            EXPECT_NEAR(values[valueIndex[c]], curves[c].Evaluate(time), 1e-5f)
                << "curve " << c << " at " << time;
    }
}

TEST_F(ClipFixture, DenseFormMatchesTheCurvesAtItsSampleTimesAndInterpolatesBetween)
{
    std::vector<std::uint32_t> valueIndex;
    Clip* clip = Compile(ClipCurveForm::kDense, valueIndex);
    const DenseClip& dense = clip->m_DenseClip;
    EXPECT_EQ(dense.m_CurveCount, 5u);
    EXPECT_EQ(dense.m_FrameCount, 31);
    ClipSamplingState* state = CreateClipSamplingState(*clip, allocator);
    for (int frame = 0; frame <= 30; ++frame)
    {
        const float time = frame / 30.0f;
        const std::vector<float> values = Sample(*clip, *state, time);
        for (std::size_t c = 0; c < curves.size(); ++c)
            EXPECT_NEAR(values[valueIndex[c]], curves[c].Evaluate(time), 1e-5f)
                << "curve " << c << " at frame " << frame;
    }
    // The linear curve is linear between the samples too; past the end the last row holds.
    EXPECT_NEAR(Sample(*clip, *state, 0.51f)[valueIndex[1]], curves[1].Evaluate(0.51f), 1e-5f);
    EXPECT_FLOAT_EQ(Sample(*clip, *state, 3.0f)[valueIndex[1]], 3.0f);
    // -1 < x < 0 extrapolates from rows 0 and 1; x <= -1 is row 0.
    const float row0 = 1.0f, row1 = 1.0f + 2.0f / 30.0f;
    EXPECT_NEAR(Sample(*clip, *state, -0.5f / 30.0f)[valueIndex[1]], row0 - 0.5f * (row1 - row0), 1e-5f);
    EXPECT_FLOAT_EQ(Sample(*clip, *state, -2.0f)[valueIndex[1]], row0);
}

TEST_F(ClipFixture, SamplingTheSameTimeTwiceLeavesTheCacheAlone)
{
    std::vector<std::uint32_t> valueIndex;
    Clip* clip = Compile(ClipCurveForm::kStreamed, valueIndex);
    ClipSamplingState* state = CreateClipSamplingState(*clip, allocator);
    const std::vector<float> first = Sample(*clip, *state, 0.6f);
    const std::int32_t cursor = state->keyCache.cursor;
    EXPECT_EQ(Sample(*clip, *state, 0.6f), first);
    EXPECT_EQ(state->keyCache.cursor, cursor);
    // Before the first frame a fresh state's streamed values are 0.
    ClipSamplingState* fresh = CreateClipSamplingState(*clip, allocator);
    EXPECT_EQ(Sample(*clip, *fresh, -1.0f)[0], 0.0f);
}

TEST_F(ClipFixture, ConstantCountFollowsTheRequestedTotal)
{
    std::vector<std::uint32_t> valueIndex;
    Clip* clip = Compile(ClipCurveForm::kStreamed, valueIndex);
    ClipSamplingState* none = CreateClipSamplingStateForCount(*clip, 5, allocator);
    EXPECT_EQ(none->constantCount, 0u);
    ClipSamplingState* all = CreateClipSamplingStateForCount(*clip, 6, allocator);
    EXPECT_EQ(all->constantCount, 1u);
    DestroyClipSamplingState(none, allocator);
    DestroyClipSamplingState(nullptr, allocator);
}

TEST(ClipSamplingTest, ClipWithoutCurvesWritesNothing)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    Clip clip;
    ClipValues* values = CreateClipValues(ClipTotalCurveCount(clip), allocator);
    EXPECT_EQ(values->values, nullptr);
    ClipSamplingState* state = CreateClipSamplingState(clip, allocator);
    SampleClipCurves(clip, 0.5f, *state, *values);
    DestroyClipSamplingState(state, allocator);
    DestroyClipValues(values, allocator);
}

// Counts that claim more than the arrays hold: the sampler reads only what is there (the
// sanitizers would report a read past the arrays).
TEST(ClipSamplingTest, CountsBeyondTheStoredWordsAndRowsAreNotRead)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    struct Case
    {
        const char* what;
        std::vector<std::uint32_t> words;
        float expected;
    };
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    const Case cases[] = {
        {"key count past the words", {bits(0.0f), 1000, 0, 0, 0, 0, bits(9.0f)}, 0.0f},
        {"truncated frame header", {bits(0.0f), 1, 0, 0, 0, 0, bits(2.0f), bits(0.1f)}, 2.0f},
        {"curve index out of range", {bits(0.0f), 2, 7, 0, 0, 0, bits(5.0f), 0, 0, 0, 0, bits(3.0f)}, 3.0f},
    };
    for (const Case& c : cases)
    {
        Clip clip;
        clip.m_StreamedClip.curveCount = 1;
        clip.m_StreamedClip.dataSize = static_cast<std::uint32_t>(c.words.size());
        auto* words = static_cast<std::uint32_t*>(allocator.Allocate(c.words.size() * 4, 4));
        std::memcpy(words, c.words.data(), c.words.size() * 4);
        clip.m_StreamedClip.data.Set(words);
        ClipSamplingState* state = CreateClipSamplingState(clip, allocator);
        ClipValues* values = CreateClipValues(1, allocator);
        SampleClipCurves(clip, 1.0f, *state, *values);
        EXPECT_EQ(values->values[0], c.expected) << c.what;
    }

    Clip dense;
    dense.m_DenseClip.m_CurveCount = 2;
    dense.m_DenseClip.m_FrameCount = 50;
    dense.m_DenseClip.m_SampleRate = 10.0f;
    dense.m_DenseClip.m_SampleArraySize = 5; // two whole rows and a half
    auto* samples = static_cast<float*>(allocator.Allocate(5 * sizeof(float), 4));
    const float stored[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    std::memcpy(samples, stored, sizeof(stored));
    dense.m_DenseClip.m_SampleArray.Set(samples);
    ClipSamplingState* state = CreateClipSamplingState(dense, allocator);
    ClipValues* values = CreateClipValues(2, allocator);
    SampleClipCurves(dense, 4.0f, *state, *values);
    EXPECT_EQ(values->values[0], 3.0f);
    EXPECT_EQ(values->values[1], 4.0f);
    dense.m_DenseClip.m_FrameCount = -3;
    SampleClipCurves(dense, 0.0f, *state, *values);
    EXPECT_EQ(values->values[0], 0.0f);
}
