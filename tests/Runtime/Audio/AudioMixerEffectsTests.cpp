// The mixer's own effects (fader, send, receive, ducking) on hand-made blocks, the definition
// adapter and registry of effect plug-ins, and sends, receives and ducking in a mixed graph.

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/EffectDefinitionEntry.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/NativePlugins.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
AudioEffectState StateWith(void* creatorData, float* sideChain = nullptr)
{
    AudioEffectState state{};
    state.creatorData = creatorData;
    state.sideChainBuffer = sideChain;
    state.sampleRate = 48000;
    return state;
}

std::vector<float> Ones(std::size_t samples)
{
    return std::vector<float>(samples, 1.0f);
}

void Process(const AudioEffectDefinition& definition, AudioEffectState& state,
             std::vector<float>& input, std::vector<float>& output, std::uint32_t frames,
             int channels)
{
    output.assign(input.size(), 0.0f);
    ASSERT_EQ(definition.process(&state, input.data(), output.data(), frames, channels, channels), 0);
}
} // namespace

TEST(AudioMixerEffects, TheFaderRampsOverOneBlockAndRestsAtAGainOfOne)
{
    AudioMixerFaderState fader;
    fader.flags = AudioMixerFaderState::kApplyGain;
    fader.targetGain = 0.5f;
    AudioEffectState state = StateWith(&fader);
    std::vector<float> input = Ones(8), output;
    Process(FaderEffectDefinition(), state, input, output, 4, 2);
    const float expected[4] = {1.0f, 0.875f, 0.75f, 0.625f};
    for (int f = 0; f < 4; ++f)
    {
        EXPECT_FLOAT_EQ(output[f * 2], expected[f]) << f;
        EXPECT_FLOAT_EQ(output[f * 2 + 1], expected[f]) << f;
    }
    EXPECT_EQ(fader.currentGain, 0.5f);

    // A target of 1 passes the block unchanged and keeps the current gain.
    fader.targetGain = 1;
    Process(FaderEffectDefinition(), state, input, output, 4, 2);
    EXPECT_EQ(output, input);
    EXPECT_EQ(fader.currentGain, 0.5f);
    // So the next ramp starts from 0.5.
    fader.targetGain = 0.8f;
    Process(FaderEffectDefinition(), state, input, output, 4, 2);
    EXPECT_FLOAT_EQ(output[0], 0.5f);
    EXPECT_FLOAT_EQ(output[6], 0.725f);
}

TEST(AudioMixerEffects, TheSilenceDetectorSmoothsPowerAndCountsDown)
{
    AudioMixerFaderState fader;
    fader.flags = AudioMixerFaderState::kDetectSilence;
    InitFaderState(fader, 48000);
    fader.countdown = 6;
    AudioEffectState state = StateWith(&fader);
    std::vector<float> input = Ones(8), output;
    Process(FaderEffectDefinition(), state, input, output, 4, 2);
    EXPECT_EQ(output, input);
    EXPECT_GT(fader.smoothedPower, 0);
    EXPECT_EQ(fader.countdown, 2);
    Process(FaderEffectDefinition(), state, input, output, 4, 2);
    EXPECT_EQ(fader.countdown, 0);
    // 99 % of a step in 0.3 s.
    const float coefficient = fader.smoothingCoefficient;
    EXPECT_NEAR(1 - std::pow(1 - double(coefficient), 0.3 * 48000), 0.99, 0.005);
}

TEST(AudioMixerEffects, TimeCoefficientsAndFastLogarithms)
{
    EXPECT_EQ(TimeCoefficient(0.5f, 0), 1);
    EXPECT_EQ(TimeCoefficient(0.5f, -3), 1);
    EXPECT_NEAR(TimeCoefficient(0.5f, 1), 0.5f, 0.002f);
    for (float y : {0.001f, 0.3f, 1.0f, 2.5f, 1000.0f})
        EXPECT_NEAR(FastLog2(y), std::log2(y), 0.01) << y;
}

TEST(AudioMixerEffects, ASendAddsItsRampingLevelToTheSideChainAndPassesTheSignal)
{
    AudioMixerEffectRecord record;
    std::vector<float> sideChain(8, 0.0f);
    AudioEffectState state = StateWith(&record, sideChain.data());
    std::vector<float> input = Ones(8), output;
    Process(SendEffectDefinition(), state, input, output, 4, 2);
    EXPECT_EQ(output, input);
    EXPECT_EQ(sideChain, std::vector<float>(8, 0.0f));

    record.wetLevel = 1;
    Process(SendEffectDefinition(), state, input, output, 4, 2);
    EXPECT_EQ(output, input);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(sideChain[i], float(i) / 8) << i;
    EXPECT_FLOAT_EQ(record.currentSendLevel, 1);
}

TEST(AudioMixerEffects, AReceiveAddsItsSideChain)
{
    std::vector<float> sideChain = {0.25f, -0.5f, 1, 0};
    AudioEffectState state = StateWith(nullptr, sideChain.data());
    std::vector<float> input = Ones(4), output;
    Process(ReceiveEffectDefinition(), state, input, output, 2, 2);
    EXPECT_EQ(output, (std::vector<float>{1.25f, 0.5f, 2, 1}));
}

namespace
{
// A ducking effect as the adapter makes it, with its data from the definition's create.
class DuckingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_State = StateWith(nullptr, m_SideChain.data());
        ASSERT_EQ(Definition().create(&m_State), 0);
    }
    void TearDown() override { Definition().release(&m_State); }
    static const AudioEffectDefinition& Definition() { return DuckingEffectDefinition(); }
    void Set(int index, float value) { Definition().setFloatParameter(&m_State, index, value); }
    // Runs a constant input of the level for a second and answers the last gain.
    float GainFor(float level, float sideChainLevel)
    {
        std::vector<float> input(960, level), output;
        for (int block = 0; block < 50; ++block)
        {
            std::fill(m_SideChain.begin(), m_SideChain.end(), sideChainLevel);
            Process(Definition(), m_State, input, output, 480, 2);
        }
        return output.back() / level;
    }

    std::vector<float> m_SideChain = std::vector<float>(960, 0.0f);
    AudioEffectState m_State{};
};
} // namespace

TEST_F(DuckingTest, BelowTheKneeTheGainIsTheMakeUpGain)
{
    Set(4, 6); // make-up +6 dB
    // A side chain at -40 dB against a -10 dB threshold with a 10 dB knee.
    EXPECT_NEAR(GainFor(0.5f, 0.01f), std::pow(10.0f, 0.3f), 1e-4);
}

TEST_F(DuckingTest, ALoudSideChainLowersTheSignalByTheRatio)
{
    Set(5, 0); // a hard knee
    // The side chain at 0 dB, 10 dB above the threshold: ratio 2 gives -5 dB.
    EXPECT_NEAR(20 * std::log10(GainFor(0.1f, 1.0f)), -5, 0.1);
    float meter[2] = {};
    Definition().getFloatBuffer(&m_State, "", meter, 2);
    EXPECT_NEAR(meter[1], -5, 0.1);
}

TEST_F(DuckingTest, WithSideChainMixZeroTheEffectCompressesItsOwnInput)
{
    Set(5, 0);
    Set(6, 0);
    EXPECT_NEAR(20 * std::log10(GainFor(1.0f, 0.0f)), -5, 0.1);
    EXPECT_NEAR(GainFor(0.01f, 1.0f), 1, 1e-4);
}

TEST_F(DuckingTest, ARatioOfOneNeverReduces)
{
    Set(1, 1);
    EXPECT_NEAR(GainFor(0.1f, 1.0f), 1, 1e-4);
}

namespace
{
using AudioEffectPluginTest = AudioMixToWavTest;

struct SeenSideChain
{
    int calls = 0;
    float first = -1;
};

// Notes the side chain's first sample as each block finds it.
std::int32_t RecordingProcess(AudioEffectState* state, float*, float*, std::uint32_t,
                              std::int32_t, std::int32_t)
{
    auto* seen = static_cast<SeenSideChain*>(state->creatorData);
    ++seen->calls;
    seen->first = state->sideChainBuffer ? state->sideChainBuffer[0] : -1;
    return 0;
}

AudioEffectDefinition PluginDefinition(const char* name, std::uint64_t flags = 0)
{
    AudioEffectDefinition definition{};
    definition.recordSize = sizeof(AudioEffectDefinition);
    definition.parameterRecordSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}

std::vector<void*>& ListedDefinitions()
{
    static std::vector<void*> listed;
    return listed;
}

std::int32_t ListDefinitions(void*** definitions)
{
    *definitions = ListedDefinitions().data();
    return static_cast<std::int32_t>(ListedDefinitions().size());
}
} // namespace

TEST_F(AudioEffectPluginTest, ADefinitionWithoutCallbacksPassesItsInputAndAnswersSuccess)
{
    static AudioEffectParameterDefinition level{"Level", "dB", "How loud", -80, 0, 0, 1, 1, 0};
    AudioEffectDefinition definition = PluginDefinition("Quiet");
    definition.parameterCount = 1;
    definition.parameters = &level;
    EffectDefinitionEntry entry;
    entry.Init(definition);
    ASSERT_FALSE(entry.m_Failed);
    Velta::SoundKit::DSP* dsp = entry.CreateDSP(*m_Manager->GetKitSystem(), nullptr, nullptr);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(dsp->setParameter(0, 1), Velta::SoundKit::kOk);
    EXPECT_EQ(dsp->reset(), Velta::SoundKit::kOk);
    entry.Release();
    // The DSP keeps the adapter alive after the entry let it go.
    EXPECT_EQ(dsp->release(), Velta::SoundKit::kOk);
}

TEST_F(AudioEffectPluginTest, AMalformedDefinitionFails)
{
    AudioEffectDefinition wrongSize = PluginDefinition("Wrong");
    wrongSize.recordSize = 100;
    AudioEffectDefinition noParameters = PluginDefinition("Empty");
    noParameters.parameterCount = 3;
    for (const AudioEffectDefinition* definition : {&wrongSize, &noParameters})
    {
        EffectDefinitionEntry entry;
        entry.Init(*definition);
        EXPECT_TRUE(entry.m_Failed) << definition->name;
        EXPECT_EQ(entry.CreateDSP(*m_Manager->GetKitSystem(), nullptr, nullptr), nullptr);
    }
}

// A side-chain target finds in its buffer what was written during its block: the buffer is
// cleared after each block, and before one that does not follow the previous block.
TEST_F(AudioEffectPluginTest, ASideChainTargetSeesOnlyThisBlocksWrites)
{
    SeenSideChain seen;
    std::vector<float> sideChain(2 * 1024, 0.0f);
    AudioEffectDefinition definition =
        PluginDefinition("Target", AudioEffectDefinition::kSideChainTarget);
    definition.process = &RecordingProcess;
    EffectDefinitionEntry entry;
    entry.Init(definition);
    Velta::SoundKit::DSP* dsp =
        entry.CreateDSP(*m_Manager->GetKitSystem(), &seen, sideChain.data());
    ASSERT_NE(dsp, nullptr);
    void* userData = nullptr;
    dsp->getUserData(&userData);
    const auto* state = static_cast<const AudioEffectState*>(userData);
    EXPECT_EQ(state->stateSize, 80u);
    EXPECT_EQ(state->hostAPIVersion, 0x10300u);
    EXPECT_NE(state->flags & AudioEffectState::kSideChainTarget, 0u);
    ASSERT_EQ(m_Manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), Velta::SoundKit::kOk);

    std::vector<float> seenValues;
    for (int block = 0; block < 3; ++block)
    {
        if (block == 2)
            GetAudioHostClock().dspClock += 123456;
        std::fill(sideChain.begin(), sideChain.end(), 0.5f);
        m_Manager->Update();
        seenValues.push_back(seen.first);
        EXPECT_EQ(sideChain[0], 0) << block;
    }
    EXPECT_GE(seen.calls, 3);
    // The second block follows the first; the third follows a jump of the clock.
    EXPECT_EQ(seenValues[1], 0.5f);
    EXPECT_EQ(seenValues[2], 0);
    dsp->release();
}

TEST_F(AudioEffectPluginTest, TheRegistryFollowsThePluginsLists)
{
    static AudioEffectDefinition echo = PluginDefinition("Plug Echo");
    static AudioEffectDefinition space =
        PluginDefinition("Plug Space", AudioEffectDefinition::kSpatializer);
    ListedDefinitions() = {&echo, &space};
    NativePluginRecord record;
    record.getAudioEffectDefinitions = &ListDefinitions;
    NativePlugins::Register(record);

    int count = 0;
    m_Manager->GetEffectDefinitions(count);
    EXPECT_EQ(count, 2);
    m_Manager->m_SpatializerPlugin = "Plug Echo";
    EXPECT_EQ(m_Manager->FindSpatializerPlugin(), nullptr);
    m_Manager->m_SpatializerPlugin = "Plug Space";
    ASSERT_NE(m_Manager->FindSpatializerPlugin(), nullptr);
    EXPECT_STREQ(m_Manager->FindSpatializerPlugin()->GetDefinition()->name, "Plug Space");

    ListedDefinitions() = {&space};
    EffectDefinitionEntry** entries = m_Manager->GetEffectDefinitions(count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(entries[0]->GetDefinition()->name, "Plug Space");
    ListedDefinitions() = {&space, &echo};
    m_Manager->GetEffectDefinitions(count);
    EXPECT_EQ(count, 2);
    NativePlugins::Clear();
    m_Manager->GetEffectDefinitions(count);
    EXPECT_EQ(count, 0);
}

namespace
{
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// A mixer of a master and groups "A" (routed to by sources) and "B" with the given effects
// and one snapshot of the given values.
class MixerGraphTest : public AudioMixToWavTest
{
protected:
    AudioMixer& MakeMixer(std::vector<GroupConstant> groups, std::vector<EffectConstantDescription> effects,
                          std::vector<float> values, std::uint32_t sideChains)
    {
        auto constant = std::make_unique<AudioMixerConstantDescription>();
        constant->groups = std::move(groups);
        constant->groupGUIDs.resize(constant->groups.size());
        constant->groupGUIDs[1].data[0] = 42;
        const char names[] = "Master\0A\0B";
        constant->groupNameBuffer.assign(names, names + sizeof(names));
        constant->effects = std::move(effects);
        constant->numSideChainBuffers = sideChains;
        constant->snapshots = {{MixerNameHash("Only"), std::move(values), 0, {}, {}}};
        constant->snapshotGUIDs.resize(1);
        AudioMixer& mixer = Make<AudioMixer>();
        mixer.ResetToDefaults();
        mixer.SetConstant(*constant);
        AudioMixerSnapshot& only = Make<AudioMixerSnapshot>();
        only.SetName("Only");
        mixer.m_StartSnapshot = PPtr<AudioMixerSnapshot>(&only);
        mixer.m_EnableSuspend = false;
        mixer.ActivateAfterLoad(0);
        EXPECT_TRUE(mixer.EnsureRuntime());
        return mixer;
    }
    // A tone at 1 m played into group A; the level of the mix in decibels against its level
    // without the mixer.
    double LevelThroughGroupA(AudioMixer& mixer)
    {
        AudioMixerGroup& group = Make<AudioMixerGroup>();
        group.m_AudioMixer = PPtr<AudioMixer>(&mixer);
        group.m_GroupID.data[0] = 42;
        Place(Vector3f(0, 0, 0), "AudioListener");
        AudioSource& source = MakeSource(Vector3f(0, 0, 1), MakeToneClip(440));
        source.m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(&group);
        source.Play();
        const StereoMix mix = MixAndRead();
        const double full = 0.5 / std::sqrt(2.0) * std::sqrt(0.5);
        return Decibels(Rms(mix.left, 4800, 38400) / full);
    }
    static GroupConstant Group(std::int32_t parent, std::uint32_t volumeIndex = kNone)
    {
        GroupConstant group;
        group.parentConstantIndex = parent;
        group.volumeIndex = volumeIndex;
        return group;
    }
    static EffectConstantDescription Effect(std::int32_t type, std::uint32_t group,
                                 std::uint32_t wetIndex = kNone, std::uint32_t target = kNone)
    {
        EffectConstantDescription effect;
        effect.type = type;
        effect.groupConstantIndex = group;
        effect.wetMixLevelIndex = wetIndex;
        effect.sendTargetEffectIndex = target;
        return effect;
    }
};
} // namespace

TEST_F(MixerGraphTest, ASendCarriesItsGroupsSignalToTheReceiveInAnotherGroup)
{
    AudioMixer& mixer = MakeMixer({Group(-1), Group(0), Group(0)},
                                  {Effect(-3, 1, 0, 1), Effect(-4, 2)}, {0}, 1);
    ASSERT_NE(mixer.GetRuntime(), nullptr);
    EXPECT_NE(mixer.GetRuntime()->m_Effects[0].dsp, nullptr);
    EXPECT_EQ(mixer.GetRuntime()->m_Effects[0].sideChainBuffer,
              mixer.GetRuntime()->m_Effects[1].sideChainBuffer);
    // The group's own signal and its copy through the receive: twice the level.
    EXPECT_NEAR(LevelThroughGroupA(mixer), Decibels(2), 0.5);
}

TEST_F(MixerGraphTest, ASendAtTheLowestLevelIsBypassedAndAddsNothing)
{
    AudioMixer& mixer = MakeMixer({Group(-1), Group(0), Group(0)},
                                  {Effect(-3, 1, 0, 1), Effect(-4, 2)}, {-80}, 1);
    bool bypassed = false;
    mixer.GetRuntime()->m_Effects[0].dsp->getBypass(&bypassed);
    EXPECT_TRUE(bypassed);
    EXPECT_NEAR(LevelThroughGroupA(mixer), 0, 0.5);
}

TEST_F(MixerGraphTest, ASendWithoutATargetSideChainHasNoDSPAndNoMessage)
{
    ScopedLogCapture capture;
    AudioMixer& mixer = MakeMixer({Group(-1), Group(0)}, {Effect(-3, 1, 0, 7)}, {0}, 0);
    EXPECT_EQ(mixer.GetRuntime()->m_Effects[0].dsp, nullptr);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
}

TEST_F(MixerGraphTest, AnAttenuationEffectAppliesTheGroupVolumeInPlaceOfTheFader)
{
    AudioMixer& mixer = MakeMixer({Group(-1), Group(0, 0)}, {Effect(-2, 1)}, {-20}, 0);
    const AudioMixerMemory& memory = *mixer.GetRuntime();
    EXPECT_EQ(memory.m_GroupFaderDSPs[1], nullptr);
    EXPECT_NE(memory.m_GroupFaderDSPs[0], nullptr);
    EXPECT_EQ(memory.m_FaderStates[1].flags & AudioMixerFaderState::kApplyGain, 0u);
    EXPECT_NEAR(memory.m_AttenuationStates[1].targetGain, 0.1f, 0.002f);
    EXPECT_NEAR(LevelThroughGroupA(mixer), -20, 0.5);
}

TEST_F(MixerGraphTest, DuckingLowersTheGroupWhileItsSideChainIsLoud)
{
    // Group A sends to the ducking effect on the master; with a threshold of -40 dB and a ratio
    // of 10 the tone (about -15 dB) is pulled down by about 22 dB, less the knee's softening.
    EffectConstantDescription ducking = Effect(-5, 0);
    ducking.parameterIndices = {1, 2};
    AudioMixer& mixer = MakeMixer({Group(-1), Group(0)}, {Effect(-3, 1, 0, 1), ducking},
                                  {0, -40, 10}, 1);
    EXPECT_LT(LevelThroughGroupA(mixer), -15);
}

namespace
{
bool HeadActive(const AudioMixerMemory& memory)
{
    Velta::SoundKit::DSP* head = nullptr;
    memory.m_GroupChannelGroups[0]->getDSPHead(&head);
    bool active = false;
    head->getActive(&active);
    return active;
}
} // namespace

// A mixer with nothing playing suspends at once; it resumes when a channel plays in it, and
// suspends again no earlier than a second after its sound stopped.
TEST_F(MixerGraphTest, ASilentMixerSuspendsAndResumesWhenItsGroupsPlay)
{
    auto constant = std::make_unique<AudioMixerConstantDescription>();
    constant->groups = {Group(-1), Group(0)};
    constant->groupGUIDs.resize(2);
    constant->groupGUIDs[1].data[0] = 42;
    const char names[] = "Master\0A";
    constant->groupNameBuffer.assign(names, names + sizeof(names));
    constant->snapshots = {{MixerNameHash("Only"), {}, 0, {}, {}}};
    constant->snapshotGUIDs.resize(1);
    AudioMixer& mixer = Make<AudioMixer>();
    mixer.ResetToDefaults();
    mixer.SetConstant(*constant);
    ASSERT_TRUE(mixer.m_EnableSuspend);
    mixer.ActivateAfterLoad(0);
    ASSERT_TRUE(mixer.EnsureRuntime());
    const AudioMixerMemory& memory = *mixer.GetRuntime();
    EXPECT_FALSE(HeadActive(memory));
    EXPECT_EQ(memory.m_FaderStates[0].countdown, -1);

    AudioMixerGroup& group = Make<AudioMixerGroup>();
    group.m_AudioMixer = PPtr<AudioMixer>(&mixer);
    group.m_GroupID.data[0] = 42;
    Place(Vector3f(0, 0, 0), "AudioListener");
    const std::vector<std::uint8_t> wav = ToneWav(440, 0.1);
    const std::string path = (m_Folder / "blip.wav").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                std::streamsize(wav.size()));
    AudioClip& clip = Make<AudioClip>();
    clip.m_Resource.m_Source = path.c_str();
    clip.m_Resource.m_Size = wav.size();
    AudioSource& source = MakeSource(Vector3f(0, 0, 1), clip);
    source.m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(&group);
    source.Play();
    m_Manager->Update();
    mixer.Update(0);
    EXPECT_TRUE(HeadActive(memory));
    EXPECT_EQ(memory.m_FaderStates[0].countdown, kRate);

    // 1024 frames a block: the blip ends after 5 blocks, the countdown after about 47.
    int suspendedAt = -1;
    for (int block = 1; block < 120 && suspendedAt < 0; ++block)
    {
        m_Manager->Update();
        mixer.Update(1024.0f / kRate);
        if (!HeadActive(memory))
            suspendedAt = block;
    }
    EXPECT_GE(suspendedAt, 47);
    EXPECT_LT(suspendedAt, 120);
}
