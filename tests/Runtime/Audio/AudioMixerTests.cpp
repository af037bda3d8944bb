#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Audio/AudioFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// Values: 0 master volume, 1 music volume, 2 sfx volume, 3 pitch of all groups.
// Snapshots "Loud" (0 dB everywhere) and "Quiet" (music at -20 dB); "MusicVolume" drives value 1.
std::unique_ptr<AudioMixerConstantDescription> MakeConstant()
{
    auto constant = std::make_unique<AudioMixerConstantDescription>();
    constant->groups = {{-1, 0, 3, false, false, false},
                        {0, 1, 3, false, false, false},
                        {0, 2, 3, false, false, false},
                        {1, 0xFFFFFFFF, 3, false, false, false}};
    constant->groupGUIDs.resize(4);
    for (std::uint32_t i = 0; i < 4; ++i)
        constant->groupGUIDs[i].data[0] = i + 1;
    const char names[] = "Master\0Music\0Sfx\0Stings";
    constant->groupNameBuffer.assign(names, names + sizeof(names));
    SnapshotConstantDescription loud{MixerNameHash("Loud"), {0, 0, 0, 1}, 0, {}, {}};
    SnapshotConstantDescription quiet{MixerNameHash("Quiet"), {0, -20, 0, 1}, 0, {}, {}};
    constant->snapshots = {loud, quiet};
    constant->snapshotGUIDs.resize(2);
    constant->exposedParameterNames = {MixerNameHash("MusicVolume")};
    constant->exposedParameterIndices = {1};
    return constant;
}

class AudioMixerTest : public AudioFixture
{
protected:
    AudioMixerSnapshot& MakeSnapshot(const char* name)
    {
        AudioMixerSnapshot& snapshot = Make<AudioMixerSnapshot>();
        snapshot.SetName(name);
        return snapshot;
    }
    AudioMixer& MakeMixer(std::unique_ptr<AudioMixerConstantDescription> constant = MakeConstant())
    {
        AudioMixer& mixer = Make<AudioMixer>();
        mixer.ResetToDefaults();
        mixer.SetConstant(*constant);
        return mixer;
    }
    float Value(const AudioMixer& mixer, int index) const
    {
        return mixer.GetRuntime()->m_CurrentValues[static_cast<std::size_t>(index)];
    }
};
} // namespace

TEST(AudioMixerEvaluation, DecibelsBecomeGains)
{
    EXPECT_EQ(DecibelToGain(-80), 0);
    EXPECT_EQ(DecibelToGain(-200), 0);
    for (float db : {-60.0f, -20.0f, -6.0f, 0.0f, 6.0f, 20.0f})
        EXPECT_NEAR(DecibelToGain(db), std::pow(10.0f, db / 20), std::pow(10.0f, db / 20) * 0.01f)
            << db;
    EXPECT_TRUE(std::isfinite(DecibelToGain(1e30f)));
    EXPECT_TRUE(std::isfinite(FastExp2(NAN)));
}

TEST(AudioMixerEvaluation, TransitionTypesShapeTheMove)
{
    struct Case
    {
        std::uint32_t type;
        float t, value;
    };
    const Case cases[] = {{0, 0.5f, 5},  {1, 0.5f, 5},    {1, 0.25f, 1.5625f}, {2, 0.5f, 2.5f},
                          {3, 0.25f, 5}, {4, 0, 0},       {4, 0.001f, 10},     {5, 0.999f, 0},
                          {5, 1, 10},    {9, 0.5f, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(TransitionValue(c.type, 0, 10, c.t), c.value, 1e-5f)
            << "type " << c.type << " at " << c.t;
    // Equal ends give the end whatever the type.
    EXPECT_EQ(TransitionValue(9, 3, 3, 0.5f), 3);
}

// A transition of 1 s toward the quiet snapshot moves the music group's volume linearly.
TEST_F(AudioMixerTest, ASnapshotTransitionMovesTheGroupVolumeOverItsTime)
{
    AudioMixerSnapshot& loud = MakeSnapshot("Loud");
    AudioMixerSnapshot& quiet = MakeSnapshot("Quiet");
    AudioMixer& mixer = MakeMixer();
    mixer.m_StartSnapshot = PPtr<AudioMixerSnapshot>(&loud);
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_EQ(Value(mixer, 1), 0);
    mixer.TransitionToSnapshot(&quiet, 1);
    const float expected[] = {-5, -10, -15, -20, -20};
    for (float value : expected)
    {
        mixer.Update(0.25f);
        EXPECT_NEAR(Value(mixer, 1), value, 1e-4f);
    }
    // A value that stays put is not reported again.
    EXPECT_EQ(mixer.GetRuntime()->m_ChangedValues[1], 0);
    EXPECT_EQ(mixer.GetRuntime()->m_ChangedValues[0], 0);
    // Turning back halfway starts from the partly moved values.
    mixer.TransitionToSnapshot(&loud, 1);
    mixer.Update(0.5f);
    EXPECT_NEAR(Value(mixer, 1), -10, 1e-4f);
}

TEST_F(AudioMixerTest, EveryValueIsReportedChangedAtTheFirstEvaluation)
{
    AudioMixer& mixer = MakeMixer();
    ScopedLogCapture capture; // the unresolved start snapshot falls back to the first
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerMemory memory;
    InitializeMixerValues(*mixer.GetConstant(), memory, 0);
    EvaluateMixerValues(*mixer.GetConstant(), memory, 0);
    for (std::uint8_t changed : memory.m_ChangedValues)
        EXPECT_EQ(changed, 1);
}

TEST_F(AudioMixerTest, ExposedParametersOverrideUntilCleared)
{
    AudioMixer& mixer = MakeMixer();
    ScopedLogCapture capture;
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_FALSE(mixer.SetFloat("NoSuchParameter", 3));
    EXPECT_TRUE(capture.Contains("Exposed name does not exist: NoSuchParameter"));
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -7));
    mixer.Update(0);
    EXPECT_EQ(Value(mixer, 1), -7);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.Update(0);
    EXPECT_EQ(Value(mixer, 1), 0);
}

TEST_F(AudioMixerTest, MuteAndSoloSilenceTheRightGroups)
{
    struct Case
    {
        const char* name;
        bool mute[4], solo[4];
        bool muted[4];
    };
    const Case cases[] = {
        {"nothing", {}, {}, {false, false, false, false}},
        {"a muted group silences its children", {false, true}, {}, {false, true, false, true}},
        {"solo silences the other branches", {}, {false, false, true}, {true, true, false, true}},
        {"two soloed branches both play, a muted child of a soloed group stays audible",
         {false, false, false, true},
         {false, true, true},
         {true, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto constant = MakeConstant();
        for (int i = 0; i < 4; ++i)
        {
            constant->groups[i].mute = c.mute[i];
            constant->groups[i].solo = c.solo[i];
        }
        AudioMixer& mixer = MakeMixer(std::move(constant));
        ScopedLogCapture capture;
        ASSERT_TRUE(mixer.EnsureRuntime());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(mixer.GetRuntime()->m_GroupMuted[i] != 0, c.muted[i]) << "group " << i;
    }
}

TEST_F(AudioMixerTest, SuspendLevelFollowsTheThreshold)
{
    AudioMixer& mixer = MakeMixer();
    EXPECT_NEAR(mixer.GetSuspendLevel(), 1e-8f, 1e-9f);
    mixer.m_EnableSuspend = false;
    EXPECT_EQ(mixer.GetSuspendLevel(), 0);
}

TEST_F(AudioMixerTest, StartSnapshotFallsBackToTheFirst)
{
    AudioMixerSnapshot& first = MakeSnapshot("Loud");
    AudioMixer& mixer = MakeMixer();
    mixer.CheckConsistency();
    EXPECT_TRUE(mixer.m_StartSnapshot.IsNull());
    mixer.m_Snapshots.push_back(PPtr<AudioMixerSnapshot>(&first));
    mixer.m_StartSnapshot = PPtr<AudioMixerSnapshot>(123456);
    mixer.CheckConsistency();
    EXPECT_EQ(mixer.m_StartSnapshot.GetInstanceID(), first.GetInstanceID());
}

TEST_F(AudioMixerTest, WithoutAudioOrAConstantThereIsNoRuntime)
{
    AudioMixer& empty = Make<AudioMixer>();
    EXPECT_FALSE(empty.EnsureRuntime());
    AudioMixer& mixer = MakeMixer();
    m_Manager->m_DisableAudio = true;
    EXPECT_FALSE(mixer.EnsureRuntime());
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", 1));
}

TEST_F(AudioMixerTest, TheConstantRoundTripsThroughTheMixer)
{
    AudioMixer& mixer = MakeMixer();
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(mixer);
    AudioMixer& copy = Make<AudioMixer>();
    ReadObjectBytes(copy, bytes);
    ASSERT_NE(copy.GetConstant(), nullptr);
    EXPECT_EQ(copy.GetConstant()->groups.size(), 4u);
    EXPECT_EQ(copy.GetConstant()->groups[3].parentConstantIndex, 1);
    EXPECT_EQ(FindSnapshotByName(*copy.GetConstant(), "Quiet"), 1);
    EXPECT_EQ(FindGroupByGUID(*copy.GetConstant(), copy.GetConstant()->groupGUIDs[2]), 2);
    EXPECT_STREQ(NameInBuffer(copy.GetConstant()->groupNameBuffer, 3).c_str(), "Stings");
    EXPECT_STREQ(NameInBuffer(copy.GetConstant()->groupNameBuffer, 4).c_str(), "");
}

// A stored constant the runtime could not index safely is dropped with a message naming the
// fault.
TEST_F(AudioMixerTest, InvalidStoredConstantsAreDropped)
{
    struct Case
    {
        const char* name;
        void (*spoil)(AudioMixerConstantDescription&);
        const char* message;
    };
    const Case cases[] = {
        {"unequal group pairs", [](AudioMixerConstantDescription& c) { c.groupGUIDs.pop_back(); },
         "\"groups\" holds 4 entries but \"groupGUIDs\" 3"},
        {"a parent loop",
         [](AudioMixerConstantDescription& c) { c.groups[1].parentConstantIndex = 3; },
         "the parents of group 1 form a loop"},
        {"a parent beyond the groups",
         [](AudioMixerConstantDescription& c) { c.groups[2].parentConstantIndex = 9; },
         "group 2 has the parent index 9"},
        {"a volume index beyond the values", [](AudioMixerConstantDescription& c) { c.groups[1].volumeIndex = 4; },
         "group 1 has a value index beyond the 4 values"},
        {"a short snapshot", [](AudioMixerConstantDescription& c) { c.snapshots[1].values.pop_back(); },
         "snapshot 1 holds 3 values where snapshot 0 holds 4"},
        {"an exposed parameter beyond the values",
         [](AudioMixerConstantDescription& c) { c.exposedParameterIndices[0] = 40; },
         "exposed parameter 0 drives the value 40 beyond the 4 values"},
        {"an effect of a missing group",
         [](AudioMixerConstantDescription& c) {
             c.effects.push_back(EffectConstantDescription{});
             c.effects.back().groupConstantIndex = 8;
             c.effectGUIDs.resize(1);
         },
         "effect 0 belongs to the group 8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto constant = MakeConstant();
        c.spoil(*constant);
        AudioMixer& mixer = MakeMixer(std::move(constant));
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(mixer);
        AudioMixer& copy = Make<AudioMixer>();
        ScopedLogCapture capture;
        ReadObjectBytes(copy, bytes);
        EXPECT_EQ(copy.GetConstant(), nullptr);
        EXPECT_TRUE(capture.Contains(c.message));
        EXPECT_FALSE(copy.EnsureRuntime());
    }
}
