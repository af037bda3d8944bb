#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "tests/Runtime/Audio/AudioFixture.h"

#include <cmath>

namespace
{
class AudioSourceTest : public AudioFixture
{
protected:
    AudioSource& MakeSource(int rolloffMode, float minDistance = 1, float maxDistance = 500)
    {
        AudioSource& source = Make<AudioSource>();
        source.ResetToDefaults();
        source.m_RolloffMode = rolloffMode;
        source.m_MinDistance = minDistance;
        source.m_MaxDistance = maxDistance;
        return source;
    }
};
} // namespace

TEST_F(AudioSourceTest, RolloffFollowsItsMode)
{
    struct Case
    {
        const char* name;
        int mode;
        float minDistance, maxDistance, rolloffScale, distance, gain;
    };
    const Case cases[] = {
        {"logarithmic inside the minimum distance", 0, 1, 500, 1, 0.5f, 1},
        {"logarithmic at the minimum distance", 0, 1, 500, 1, 1, 1},
        {"logarithmic at twice", 0, 1, 500, 1, 2, 0.5f},
        {"logarithmic at ten", 0, 1, 500, 1, 10, 0.1f},
        {"logarithmic with rolloff scale 2", 0, 1, 500, 2, 3, 0.2f},
        {"logarithmic at distance 0 with min 0", 0, 0, 500, 1, 0, 0},
        {"linear halfway", 1, 0, 100, 1, 50, 0.5f},
        {"linear at the maximum", 1, 0, 100, 1, 100, 0},
        {"linear beyond the maximum", 1, 0, 100, 1, 200, 0},
        {"linear with an empty range", 1, 5, 5.000001f, 1, 3, 1},
        {"custom default curve at the start", 2, 1, 100, 1, 0, 1},
        {"custom default curve at the maximum", 2, 1, 100, 1, 100, 0},
        {"custom default curve halfway (flat-ended cubic)", 2, 1, 100, 1, 50, 0.5f},
        {"an unknown mode", 7, 1, 100, 1, 50, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Manager->m_RolloffScale = c.rolloffScale;
        AudioSource& source = MakeSource(c.mode, c.minDistance, c.maxDistance);
        EXPECT_NEAR(source.ComputeRolloff(c.distance), c.gain, 1e-5f);
    }
}

TEST_F(AudioSourceTest, ReverbZoneMixBecomesARoomLevel)
{
    const std::pair<float, int> cases[] = {{1.0f, 0},     {0.5f, -602}, {1.0625f, 625},
                                           {2.0f, 1000},  {0.0f, -10000}, {-1.0f, -10000},
                                           {1.1f, 1000}};
    for (const auto& [mix, level] : cases)
        EXPECT_EQ(AudioSource::ReverbRoomLevelForMix(mix), level) << "mix " << mix;
}

TEST_F(AudioSourceTest, DopplerShiftsByTheRadialSpeed)
{
    // A listener closing in at 34 units per second: 10 % higher.
    EXPECT_NEAR(AudioSource::ComputeDopplerFactor(1, 1, 1, -34), 1.1f, 1e-6f);
    // Moving away plays lower.
    EXPECT_LT(AudioSource::ComputeDopplerFactor(1, 1, 1, 34), 1);
    // Fully 2D: no doppler at all.
    EXPECT_EQ(AudioSource::ComputeDopplerFactor(0, 1, 1, -34), 1);
    // Faster than sound away: the shift stays positive.
    EXPECT_GT(AudioSource::ComputeDopplerFactor(1, 1, 1, 1000), 0);
}

TEST_F(AudioSourceTest, ConsistencyRepairsRangesAndEmptyCurves)
{
    AudioSource& source = Make<AudioSource>();
    source.m_Volume = 2;
    source.m_Priority = 999;
    source.m_Pitch = NAN;
    source.m_DopplerLevel = -1;
    source.m_MinDistance = 10;
    source.m_MaxDistance = 3;
    source.m_RolloffCustomCurve.EraseKeys(0, source.m_RolloffCustomCurve.GetKeyCount());
    source.m_ReverbZoneMixCustomCurve.EraseKeys(0, 1);
    source.m_ReverbZoneMixCustomCurve.AddKey(MakeKeyframe(0, 5));
    source.CheckConsistency();
    EXPECT_EQ(source.m_Volume, 1);
    EXPECT_EQ(source.m_Priority, 256);
    EXPECT_EQ(source.m_Pitch, -3);
    EXPECT_EQ(source.m_DopplerLevel, 0);
    EXPECT_FLOAT_EQ(source.m_MaxDistance, 10.000001f);
    ASSERT_EQ(source.m_RolloffCustomCurve.GetKeyCount(), 2);
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKey(1).time, 1);
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKey(1).value, 0);
    EXPECT_FLOAT_EQ(source.m_ReverbZoneMixCustomCurve.GetKey(0).value, 1.1f);
}

TEST_F(AudioSourceTest, NewSourcesAre3DAndResetOnesAre2D)
{
    AudioSource& source = Make<AudioSource>();
    EXPECT_EQ(source.EvaluateDistanceCurve(source.m_PanLevelCustomCurve, 10), 1);
    source.ResetToDefaults();
    EXPECT_EQ(source.EvaluateDistanceCurve(source.m_PanLevelCustomCurve, 10), 0);
    EXPECT_EQ(source.EvaluateDistanceCurve(source.m_ReverbZoneMixCustomCurve, 10), 1);
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKeyCount(), 2);
}

TEST_F(AudioSourceTest, TheLegacyRolloffCurveHasDoublingKeys)
{
    AudioSource& source = Make<AudioSource>();
    source.m_MaxDistance = 500;
    source.BuildLegacyRolloffCurve(0.1f, 0, 1);
    const AnimationCurve& curve = source.m_RolloffCustomCurve;
    // 0, then 0.1 doubling up to 409.6, then 500.
    ASSERT_EQ(curve.GetKeyCount(), 2 + 13);
    EXPECT_NEAR(curve.GetKey(1).time, 0.1f, 1e-6f);
    EXPECT_NEAR(curve.GetKey(13).time, 409.6f, 1e-3f);
    EXPECT_EQ(curve.GetKey(14).time, 500);
    EXPECT_EQ(curve.GetKey(14).inSlope, 0);
    // g(d) = 1 / ((d - 1) 0.1 + 1)
    EXPECT_NEAR(curve.GetKey(14).value, 1 / (499 * 0.1f + 1), 1e-6f);
    EXPECT_NEAR(curve.GetKey(0).value, 1, 1e-6f);

    source.m_MaxDistance = 0.05f;
    source.BuildLegacyRolloffCurve(0.1f, 0, 1);
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKeyCount(), 2);
}
