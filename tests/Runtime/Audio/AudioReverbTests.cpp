// Reverb zones and the reverb filter: presets, repairs, stored layouts, what reaches the kit,
// and the reverb a zone adds to the mix.

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Reverb3D.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cmath>
#include <cstring>

namespace
{
using AudioReverbTest = AudioFixture;

std::int32_t StoredInt(const dynamic_array<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

float StoredFloat(const dynamic_array<std::uint8_t>& bytes, std::size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The behaviour head: game object reference (12 bytes) and the enabled byte, aligned.
constexpr std::size_t kFieldsStart = 16;
} // namespace

TEST_F(AudioReverbTest, ANewZoneHoldsPresetOneAndPicksUpAnotherPresetWhenItWakes)
{
    AudioReverbZone& zone = Make<AudioReverbZone>();
    EXPECT_EQ(zone.m_ReverbPreset, 1);
    EXPECT_EQ(zone.m_Room, -1000);
    EXPECT_EQ(zone.m_RoomHF, -100);
    EXPECT_EQ(zone.m_DecayTime, 1.49f);
    EXPECT_EQ(zone.m_Reflections, -2602);
    EXPECT_EQ(zone.m_HFReference, 5000);
    EXPECT_EQ(zone.m_LFReference, 250);
    EXPECT_EQ(zone.m_MinDistance, 10);
    EXPECT_EQ(zone.m_MaxDistance, 15);

    zone.m_ReverbPreset = 12;
    zone.ActivateAfterLoad(0);
    EXPECT_EQ(zone.m_RoomHF, -4000);
    EXPECT_EQ(zone.m_DecayTime, 0.3f);
    EXPECT_EQ(zone.m_Reverb, -1630);
    EXPECT_EQ(zone.m_ReverbDelay, 0.03f);
}

TEST_F(AudioReverbTest, EveryPresetOutsideTheTableKeepsTheZoneFields)
{
    for (std::int32_t preset : {27, 40, -1})
    {
        AudioReverbZone& zone = Make<AudioReverbZone>();
        zone.m_ReverbPreset = preset;
        zone.m_Room = -123;
        zone.m_DecayTime = 7;
        zone.m_LFReference = 600;
        zone.ActivateAfterLoad(0);
        EXPECT_EQ(zone.m_Room, -123) << preset;
        EXPECT_EQ(zone.m_DecayTime, 7) << preset;
        const Velta::SoundKit::ReverbProperties properties = zone.GetProperties();
        EXPECT_EQ(properties.Room, -123) << preset;
        EXPECT_EQ(properties.LFReference, 600) << preset;
        // The rest of the user template is row 0's.
        EXPECT_EQ(properties.Environment, -1) << preset;
        EXPECT_EQ(properties.Flags, 0x33Fu) << preset;
    }
}

TEST_F(AudioReverbTest, TheResetReturnsToPresetOne)
{
    AudioReverbZone& zone = Make<AudioReverbZone>();
    zone.m_ReverbPreset = 5;
    zone.m_MinDistance = 1;
    zone.m_Room = -5;
    zone.ResetToDefaults();
    EXPECT_EQ(zone.m_ReverbPreset, 1);
    EXPECT_EQ(zone.m_MinDistance, 10);
    EXPECT_EQ(zone.m_Room, -1000);
}

TEST_F(AudioReverbTest, ConsistencyRepairsDistancesAndRanges)
{
    AudioReverbZone& zone = Make<AudioReverbZone>();
    zone.m_MinDistance = 20;
    zone.m_MaxDistance = 15;
    zone.m_LFReference = 5000;
    zone.m_DecayTime = NAN;
    zone.m_Room = 300;
    zone.CheckConsistency();
    EXPECT_EQ(zone.m_MinDistance, 20);
    EXPECT_EQ(zone.m_MaxDistance, 20);
    EXPECT_EQ(zone.m_LFReference, 1000);
    EXPECT_EQ(zone.m_DecayTime, 0.1f);
    EXPECT_EQ(zone.m_Room, 0);

    zone.m_MinDistance = -3;
    zone.m_MaxDistance = -5;
    zone.CheckConsistency();
    EXPECT_EQ(zone.m_MinDistance, 0);
    EXPECT_EQ(zone.m_MaxDistance, 0);

    AudioReverbFilter& filter = Make<AudioReverbFilter>();
    filter.m_LFReference = 5000;
    filter.m_ReflectionsDelay = 4;
    filter.m_DryLevel = 10;
    filter.CheckConsistency();
    EXPECT_EQ(filter.m_LFReference, 5000);
    EXPECT_EQ(filter.m_ReflectionsDelay, 4);
    EXPECT_EQ(filter.m_DryLevel, 0);
}

TEST_F(AudioReverbTest, TheZoneStoresItsFieldsInTheirOrderAndReadsThemBack)
{
    AudioReverbZone& zone = Make<AudioReverbZone>();
    zone.m_ReverbPreset = 27;
    zone.m_MinDistance = 2;
    zone.m_RoomLF = -77;
    zone.m_LFReference = 333;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(zone);
    ASSERT_EQ(bytes.size(), kFieldsStart + 16 * 4);
    EXPECT_EQ(StoredFloat(bytes, kFieldsStart), 2);
    EXPECT_EQ(StoredInt(bytes, kFieldsStart + 8), 27);
    EXPECT_EQ(StoredFloat(bytes, kFieldsStart + 14 * 4), 333);
    EXPECT_EQ(StoredInt(bytes, kFieldsStart + 15 * 4), -77);

    AudioReverbZone& copy = Make<AudioReverbZone>();
    ReadObjectBytes(copy, bytes);
    EXPECT_EQ(copy.m_MinDistance, 2);
    EXPECT_EQ(copy.m_ReverbPreset, 27);
    EXPECT_EQ(copy.m_RoomLF, -77);
    EXPECT_EQ(copy.m_LFReference, 333);
    EXPECT_EQ(copy.m_Room, -1000);
}

TEST_F(AudioReverbTest, TheFilterStoresReflectionsDelayAndPresetLast)
{
    AudioReverbFilter& filter = Make<AudioReverbFilter>();
    filter.m_ReflectionsDelay = 0.25f;
    filter.m_ReverbPreset = 3;
    filter.m_DryLevel = -50;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(filter);
    ASSERT_EQ(bytes.size(), kFieldsStart + 15 * 4);
    EXPECT_EQ(StoredFloat(bytes, kFieldsStart), -50);
    EXPECT_EQ(StoredFloat(bytes, kFieldsStart + 13 * 4), 0.25f);
    EXPECT_EQ(StoredInt(bytes, kFieldsStart + 14 * 4), 3);
}

TEST_F(AudioReverbTest, AFilterPresetOverwritesAllButDryLevelAndReflectionsDelay)
{
    AudioReverbFilter& filter = Make<AudioReverbFilter>();
    filter.m_ReverbPreset = 0;
    filter.m_DryLevel = -20;
    filter.m_ReflectionsDelay = 0.1f;
    filter.ApplyPreset();
    EXPECT_EQ(filter.m_Room, -10000);
    EXPECT_EQ(filter.m_RoomHF, -10000);
    EXPECT_EQ(filter.m_ReflectionsLevel, -2602);
    EXPECT_EQ(filter.m_ReverbLevel, 200);
    EXPECT_EQ(filter.m_DryLevel, -20);
    EXPECT_EQ(filter.m_ReflectionsDelay, 0.1f);
}

class AudioReverbMixTest : public AudioMixToWavTest
{
protected:
    // A tone of a quarter second that stops, leaving only reverb afterwards.
    AudioClip& MakeShortToneClip()
    {
        const std::vector<std::uint8_t> wav = ToneWav(440, 0.25);
        const std::string path = (m_Folder / "short.wav").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                    static_cast<std::streamsize>(wav.size()));
        AudioClip& clip = Make<AudioClip>();
        clip.m_Resource.m_Source = path.c_str();
        clip.m_Resource.m_Size = wav.size();
        return clip;
    }
    // The level of what follows the tone: from 0.35 s to 0.9 s.
    double TailLevel(const StereoMix& mix) { return Rms(mix.left, 16800, 43200); }
};

TEST_F(AudioReverbMixTest, WithoutAZoneTheToneEndsInSilence)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    MakeSource(Vector3f(0, 0, 1), MakeShortToneClip()).Play();
    const StereoMix mix = MixAndRead();
    ASSERT_GT(mix.left.size(), 43200u);
    EXPECT_GT(Rms(mix.left, 0, 9600), 0.05);
    EXPECT_LT(TailLevel(mix), 1e-6);
}

TEST_F(AudioReverbMixTest, AZoneAroundTheListenerLeavesAReverbTail)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    GameObject& zoneObject = Place(Vector3f(0, 0, 0), "AudioReverbZone");
    AudioReverbZone& zone = *zoneObject.QueryComponent<AudioReverbZone>();
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    bool active = false;
    zone.GetKitReverb()->getActive(&active);
    EXPECT_TRUE(active);
    zone.m_ReverbPreset = 10; // a long decay
    zone.ActivateAfterLoad(0);
    MakeSource(Vector3f(0, 0, 1), MakeShortToneClip()).Play();
    const StereoMix mix = MixAndRead();
    ASSERT_GT(mix.left.size(), 43200u);
    EXPECT_GT(TailLevel(mix), 1e-3);
}

TEST_F(AudioReverbMixTest, ADisabledZoneIsInactiveAndAddsNothing)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    GameObject& zoneObject = Place(Vector3f(0, 0, 0), "AudioReverbZone");
    AudioReverbZone& zone = *zoneObject.QueryComponent<AudioReverbZone>();
    zone.m_ReverbPreset = 10;
    zone.ActivateAfterLoad(0);
    zone.SetEnabled(false);
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    bool active = true;
    zone.GetKitReverb()->getActive(&active);
    EXPECT_FALSE(active);
    MakeSource(Vector3f(0, 0, 1), MakeShortToneClip()).Play();
    EXPECT_LT(TailLevel(MixAndRead()), 1e-6);
}

TEST_F(AudioReverbMixTest, TheZoneFollowsItsGameObjectEveryFrame)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    GameObject& zoneObject = Place(Vector3f(0, 0, 0), "AudioReverbZone");
    AudioReverbZone& zone = *zoneObject.QueryComponent<AudioReverbZone>();
    static_cast<Transform*>(zoneObject.QueryTransform())->SetWorldPosition(Vector3f(4, 5, 6));
    m_Manager->Update();
    Velta::SoundKit::Vector3 position{};
    float minDistance = 0, maxDistance = 0;
    zone.GetKitReverb()->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(position.x, 4);
    EXPECT_EQ(position.y, 5);
    EXPECT_EQ(position.z, 6);
    EXPECT_EQ(minDistance, 10);
    EXPECT_EQ(maxDistance, 15);
}

TEST_F(AudioReverbMixTest, TheKitShutdownReleasesTheZoneReverb)
{
    GameObject& zoneObject = Place(Vector3f(0, 0, 0), "AudioReverbZone");
    AudioReverbZone& zone = *zoneObject.QueryComponent<AudioReverbZone>();
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    m_Manager->ShutdownKitSystem();
    EXPECT_EQ(zone.GetKitReverb(), nullptr);
}

// A kit restart makes the zone's reverb again with the zone's settings: its tail is heard.
TEST_F(AudioReverbMixTest, AKitRestartMakesTheZoneReverbAgain)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    GameObject& zoneObject = Place(Vector3f(0, 0, 0), "AudioReverbZone");
    AudioReverbZone& zone = *zoneObject.QueryComponent<AudioReverbZone>();
    zone.m_ReverbPreset = 10;
    zone.ActivateAfterLoad(0);
    m_Manager->RestartKitSystem();
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    bool active = false;
    zone.GetKitReverb()->getActive(&active);
    EXPECT_TRUE(active);
    MakeSource(Vector3f(0, 0, 1), MakeShortToneClip()).Play();
    EXPECT_GT(TailLevel(MixAndRead()), 1e-3);
}

TEST_F(AudioReverbMixTest, TheFilterSendsItsFieldsOrItsPresetToTheDSP)
{
    GameObject& gameObject = Place(Vector3f(0, 0, 0), "AudioListener", "AudioReverbFilter");
    AudioReverbFilter& filter = *gameObject.QueryComponent<AudioReverbFilter>();
    ASSERT_NE(filter.GetDSP(), nullptr);
    filter.m_Room = -321;
    filter.m_LFReference = 800;
    filter.RunUpdate();
    float value = 0;
    filter.GetDSP()->getParameter(Velta::SoundKit::kReverbRoom, &value, nullptr, 0);
    EXPECT_EQ(value, -321);
    filter.GetDSP()->getParameter(Velta::SoundKit::kReverbLFReference, &value, nullptr, 0);
    EXPECT_EQ(value, 800);

    filter.m_ReverbPreset = 0;
    filter.RunUpdate();
    filter.GetDSP()->getParameter(Velta::SoundKit::kReverbRoom, &value, nullptr, 0);
    EXPECT_EQ(value, -10000);
    filter.GetDSP()->getParameter(Velta::SoundKit::kReverbLFReference, &value, nullptr, 0);
    EXPECT_EQ(value, 250);
}

// The kit's reverb unit leaves the output for the master group's chain at start-up, so that
// the master volume applies to it.
TEST_F(AudioReverbMixTest, TheKitReverbFeedsTheMasterChainInsteadOfTheOutput)
{
    Velta::SoundKit::ChannelGroup* master = nullptr;
    ASSERT_EQ(m_Manager->GetKitSystem()->getMasterChannelGroup(&master), Velta::SoundKit::kOk);
    Velta::SoundKit::DSP* head = nullptr;
    master->getDSPHead(&head);
    Velta::SoundKit::DSP* output = nullptr;
    head->getOutput(0, &output, nullptr);
    ASSERT_NE(output, nullptr);
    auto hasReverbInput = [](Velta::SoundKit::DSP* unit) {
        int inputs = 0;
        unit->getNumInputs(&inputs);
        for (int n = 0; n < inputs; ++n)
        {
            Velta::SoundKit::DSP* input = nullptr;
            unit->getInput(n, &input, nullptr);
            char name[32] = {};
            input->getInfo(name, nullptr, nullptr, nullptr, nullptr);
            if (std::string(name) == "SFX Reverb")
                return true;
        }
        return false;
    };
    EXPECT_FALSE(hasReverbInput(output));
    Velta::SoundKit::DSP* first = nullptr;
    head->getInput(0, &first, nullptr);
    Velta::SoundKit::DSP* target = nullptr;
    first->getInput(0, &target, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(hasReverbInput(target));
    // Moving it again finds nothing to move.
    m_Manager->RerouteKitReverb();
    EXPECT_TRUE(hasReverbInput(target));
}
