#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Audio/AudioFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cmath>
#include <cstring>

namespace
{
using AudioFilterTest = AudioFixture;

// A low-pass filter as version 2 stored it: the behaviour head, then Q and the curve.
struct StoredLowPassV2
{
    static constexpr const char* kClass = "AudioLowPassFilter";
    PPtr<GameObject> gameObject;
    std::uint8_t enabled = 1;
    float q = 2;
    AnimationCurve curve;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(q, "m_LowpassResonanceQ");
        transfer.Transfer(curve, "lowpassLevelCustomCurve");
    }
};
} // namespace

TEST_F(AudioFilterTest, ParametersAreClampedIntoTheirRanges)
{
    AudioEchoFilter& echo = Make<AudioEchoFilter>();
    for (const auto& [stored, repaired] :
         {std::pair<std::uint32_t, std::uint32_t>{0, 10}, {70000, 5000}, {0xFFFFFFF0u, 10}, {700, 700}})
    {
        echo.m_Delay = stored;
        echo.CheckConsistency();
        EXPECT_EQ(echo.m_Delay, repaired) << stored;
    }
    AudioChorusFilter& chorus = Make<AudioChorusFilter>();
    chorus.m_Delay = 0.05f;
    chorus.m_Rate = NAN;
    chorus.CheckConsistency();
    EXPECT_EQ(chorus.m_Delay, 0.1f);
    EXPECT_EQ(chorus.m_Rate, 0);
    AudioHighPassFilter& highPass = Make<AudioHighPassFilter>();
    highPass.m_CutoffFrequency = 5;
    highPass.m_HighpassResonanceQ = 0;
    highPass.CheckConsistency();
    EXPECT_EQ(highPass.m_CutoffFrequency, 10);
    EXPECT_EQ(highPass.m_HighpassResonanceQ, 1);
}

TEST_F(AudioFilterTest, EachFilterCarriesItsKitDSPType)
{
    EXPECT_EQ(Make<AudioLowPassFilter>().GetKitDSPType(), 3);
    EXPECT_EQ(Make<AudioHighPassFilter>().GetKitDSPType(), 5);
    EXPECT_EQ(Make<AudioEchoFilter>().GetKitDSPType(), 6);
    EXPECT_EQ(Make<AudioChorusFilter>().GetKitDSPType(), 12);
}

TEST_F(AudioFilterTest, AResetLowPassHasOneDefaultKey)
{
    AudioLowPassFilter& filter = Make<AudioLowPassFilter>();
    filter.m_LowpassResonanceQ = 4;
    filter.m_LowpassLevelCustomCurve.AddKey(MakeKeyframe(1, 1));
    filter.ResetToDefaults();
    ASSERT_EQ(filter.m_LowpassLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(filter.m_LowpassLevelCustomCurve.GetKey(0).value, 0.22727273f);
    EXPECT_EQ(filter.m_LowpassResonanceQ, 1);
    EXPECT_NEAR(AudioLowPassFilter::CutoffForLevel(0.22727273f), 5008, 1);
}

TEST_F(AudioFilterTest, LevelsMapToCutoffs)
{
    EXPECT_EQ(AudioLowPassFilter::CutoffForLevel(1.5f), 22000);
    EXPECT_EQ(AudioLowPassFilter::CutoffForLevel(-0.5f), 10);
    EXPECT_EQ(AudioLowPassFilter::CutoffForLevel(NAN), 10);
    EXPECT_EQ(AudioLowPassFilter::CutoffForLevel(0), 10);
}

// The echo stores its mixes wet before dry, unlike the kit's parameter order.
TEST_F(AudioFilterTest, EchoStoresWetBeforeDry)
{
    AudioEchoFilter& echo = Make<AudioEchoFilter>();
    echo.m_WetMix = 0.25f;
    echo.m_DryMix = 0.75f;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(echo);
    ASSERT_EQ(bytes.size(), 16u + 16);
    float wet, dry;
    std::memcpy(&wet, bytes.data() + 24, 4);
    std::memcpy(&dry, bytes.data() + 28, 4);
    EXPECT_EQ(wet, 0.25f);
    EXPECT_EQ(dry, 0.75f);
}

// Version-2 curves were keyed by distance: on a source with MaxDistance 500 the keys move to
// fractions of it when the filter wakes.
TEST_F(AudioFilterTest, OldLowPassCurvesAreNormalisedByTheSourceMaxDistance)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(
        "Source", false, 0, "Transform", "AudioSource", "AudioLowPassFilter", nullptr);
    ASSERT_NE(gameObject, nullptr);
    AudioSource* source = gameObject->QueryComponent<AudioSource>();
    source->m_MaxDistance = 500;
    AudioLowPassFilter* filter = gameObject->QueryComponent<AudioLowPassFilter>();
    ASSERT_NE(filter, nullptr);

    StoredLowPassV2 stored;
    stored.gameObject = PPtr<GameObject>(gameObject);
    stored.curve.AddKey(MakeKeyframe(0, 1));
    stored.curve.AddKey(MakeKeyframe(250, 0));
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", StoredLowPassV2::kClass, &stored, 0);
        stored.Transfer(build);
        build.EndNode();
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    stored.Transfer(write);
    ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    SafeReadObjectBytes(*filter, tree, bytes);
    EXPECT_TRUE(filter->m_NeedsCurveNormalising);
    filter->ActivateAfterLoad(0);
    ASSERT_EQ(filter->m_LowpassLevelCustomCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(filter->m_LowpassLevelCustomCurve.GetKey(1).time, 0.5f);
    EXPECT_EQ(filter->m_LowpassResonanceQ, 2);
    DestroyGameObjectHierarchy(*gameObject);
}
