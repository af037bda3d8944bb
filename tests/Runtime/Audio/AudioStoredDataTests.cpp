// Audio objects stored in the current and the older layouts read into the current fields.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Audio/AudioFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>

namespace
{
// A source as older versions stored it: the behaviour head, then the version's fields.
struct StoredSource
{
    static constexpr const char* kClass = "AudioSource";
    int version = 4;
    PPtr<GameObject> gameObject;
    std::uint8_t enabled = 1;
    PPtr<AudioMixerGroup> output;
    PPtr<AudioClip> clip;
    bool playOnAwake = false;
    float volume = 0.5f, pitch = 1, minVolume = 0.1f, maxVolume = 0.9f, rolloffFactor = 0.5f;
    bool loop = true;
    std::int32_t priority = 10;
    float doppler = 2, minDistance = 1, maxDistance = 50, pan = 0;
    std::int32_t rolloffMode = 1;
    AnimationCurve rolloff, panLevel, spread, reverbMix;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        if (version == 1)
        {
            transfer.Transfer(clip, "m_audioClip");
            transfer.Transfer(playOnAwake, "m_PlayOnAwake");
            transfer.Align();
            transfer.Transfer(volume, "m_Volume");
            transfer.Transfer(pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(loop, "Loop");
            transfer.Align();
            return;
        }
        bool no = false;
        transfer.Transfer(output, "OutputAudioMixerGroup");
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(loop, "Loop");
        transfer.Transfer(no, "Mute");
        transfer.Transfer(no, "Spatialize");
        transfer.Transfer(no, "SpatializePostEffects");
        transfer.Align();
        transfer.Transfer(priority, "Priority");
        transfer.Transfer(doppler, "DopplerLevel");
        transfer.Transfer(minDistance, "MinDistance");
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(pan, "Pan2D");
        transfer.Transfer(rolloffMode, "rolloffMode");
        transfer.Transfer(no, "BypassEffects");
        transfer.Transfer(no, "BypassListenerEffects");
        transfer.Transfer(no, "BypassReverbZones");
        transfer.Align();
        transfer.Transfer(rolloff, "rolloffCustomCurve");
        transfer.Transfer(panLevel, "panLevelCustomCurve");
        transfer.Transfer(spread, "spreadCustomCurve");
        transfer.Transfer(reverbMix, "reverbZoneMixCustomCurve");
    }
};

using AudioStoredData = AudioFixture;
} // namespace

TEST_F(AudioStoredData, SourceVersionsSetTheUpgradeFlagAndScaleVersion2Curves)
{
    struct Case
    {
        int version;
        bool upgrade;
        float rolloffKeyTime;
    };
    for (const Case& c : {Case{4, false, 25}, Case{3, true, 25}, Case{2, true, 0.5f}})
    {
        SCOPED_TRACE(c.version);
        StoredSource stored;
        stored.version = c.version;
        stored.rolloff.AddKey(Keyframe{25, 0.5f, 0.2f, 0.2f});
        stored.rolloff.AddKey(MakeKeyframe(50, 0));
        AudioSource& source = Make<AudioSource>();
        SafeReadStored(stored, source);
        EXPECT_EQ(source.NeedsUpgrade(), c.upgrade);
        EXPECT_EQ(source.m_Priority, 10);
        EXPECT_EQ(source.m_MaxDistance, 50);
        EXPECT_EQ(source.m_RolloffMode, 1);
        ASSERT_EQ(source.m_RolloffCustomCurve.GetKeyCount(), 2);
        EXPECT_FLOAT_EQ(source.m_RolloffCustomCurve.GetKey(0).time, c.rolloffKeyTime);
        if (c.version == 2)
            EXPECT_FLOAT_EQ(source.m_RolloffCustomCurve.GetKey(0).inSlope, 0.2f * 50);
    }
}

TEST_F(AudioStoredData, Version1SourcesGetACustomRolloffFromTheirVolumeRange)
{
    StoredSource stored;
    stored.version = 1;
    AudioSource& source = Make<AudioSource>();
    source.m_MaxDistance = 500;
    SafeReadStored(stored, source);
    EXPECT_TRUE(source.NeedsUpgrade());
    EXPECT_EQ(source.m_RolloffMode, AudioSource::kRolloffCustom);
    EXPECT_TRUE(source.m_Loop);
    EXPECT_EQ(source.m_Volume, 0.5f);
    const AnimationCurve& curve = source.m_RolloffCustomCurve;
    ASSERT_EQ(curve.GetKeyCount(), 15);
    // g(0) = 0.5 / (1 - 0.5) = 1, limited to the maximum volume 0.9.
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 0.9f);
    // Far away the gain falls to the minimum volume.
    EXPECT_FLOAT_EQ(curve.GetKey(14).value, 0.1f);
}

// Upgraded sources of 2D clips become fully 2D; those of 3D clips keep their blend.
TEST_F(AudioStoredData, UpgradedSourcesOf2DClipsBecome2D)
{
    for (bool legacy3D : {false, true})
    {
        SCOPED_TRACE(legacy3D);
        AudioClip& clip = Make<AudioClip>();
        clip.m_Legacy3D = legacy3D;
        StoredSource stored;
        stored.version = 3;
        stored.clip = PPtr<AudioClip>(&clip);
        stored.panLevel.AddKey(MakeKeyframe(0, 1));
        stored.reverbMix.AddKey(MakeKeyframe(0, 1));
        AudioSource& source = Make<AudioSource>();
        SafeReadStored(stored, source);
        source.CheckConsistency();
        const float expected = legacy3D ? 1.0f : 0.0f;
        EXPECT_EQ(source.m_PanLevelCustomCurve.GetKey(0).value, expected);
        EXPECT_EQ(source.m_ReverbZoneMixCustomCurve.GetKey(0).value, expected);
    }
}

// The plain layout by hand: the behaviour head (12-byte game object reference, the enabled
// byte, aligned: 16 bytes), two references, the play-on-awake byte aligned, then the floats.
TEST_F(AudioStoredData, SourcePlainLayoutPlacesTheFieldsAtTheirOffsets)
{
    AudioSource& source = Make<AudioSource>();
    source.ResetToDefaults();
    source.m_Volume = 0.25f;
    source.m_Priority = 77;
    source.m_MaxDistance = 123;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    auto floatAt = [&](std::size_t offset) {
        float value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    std::int32_t priority;
    std::memcpy(&priority, bytes.data() + 56, 4);
    EXPECT_EQ(floatAt(44), 0.25f);
    EXPECT_EQ(priority, 77);
    EXPECT_EQ(floatAt(68), 123);

    AudioSource& copy = Make<AudioSource>();
    ReadObjectBytes(copy, bytes);
    EXPECT_EQ(copy.m_Volume, 0.25f);
    EXPECT_EQ(copy.m_MaxDistance, 123);
    EXPECT_EQ(copy.m_RolloffCustomCurve.GetKeyCount(), 2);
}

TEST_F(AudioStoredData, ClipFieldsRoundTrip)
{
    AudioClip& clip = Make<AudioClip>();
    clip.m_LoadType = SampleClip::kStreaming;
    clip.m_Channels = 2;
    clip.m_Frequency = 44100;
    clip.m_Length = 1.5f;
    clip.m_PreloadAudioData = false;
    clip.m_Legacy3D = true;
    clip.m_Resource.m_Source = "sharedassets0.resource";
    clip.m_Resource.m_Offset = 96;
    clip.m_Resource.m_Size = 4000;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(clip);
    AudioClip& copy = Make<AudioClip>();
    ReadObjectBytes(copy, bytes);
    EXPECT_EQ(copy.m_LoadType, SampleClip::kStreaming);
    EXPECT_EQ(copy.m_Channels, 2);
    EXPECT_EQ(copy.m_Frequency, 44100);
    EXPECT_EQ(copy.m_Length, 1.5f);
    EXPECT_FALSE(copy.m_PreloadAudioData);
    EXPECT_TRUE(copy.m_Legacy3D);
    EXPECT_STREQ(copy.m_Resource.m_Source.c_str(), "sharedassets0.resource");
    EXPECT_EQ(copy.m_Resource.m_Offset, 96u);
    EXPECT_EQ(copy.m_Resource.m_Size, 4000u);
}

TEST_F(AudioStoredData, ManagerSettingsAreClampedAfterLoading)
{
    m_Manager->m_Volume = -1;
    m_Manager->m_RolloffScale = 20;
    m_Manager->m_DefaultSpeakerMode = 0;
    m_Manager->m_RealVoiceCount = 1000;
    m_Manager->m_SpatializerPlugin = "Spatial";
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*m_Manager);
    AudioManager& copy = Make<AudioManager>();
    ReadObjectBytes(copy, bytes);
    copy.CheckConsistency();
    EXPECT_EQ(copy.m_Volume, 0);
    EXPECT_EQ(copy.m_RolloffScale, 10);
    EXPECT_EQ(copy.m_DefaultSpeakerMode, 1);
    EXPECT_EQ(copy.m_RealVoiceCount, 255);
    EXPECT_STREQ(copy.m_SpatializerPlugin.c_str(), "Spatial");
}

// Loaded groups and snapshots keep their stored identity; those made from code get new ones.
TEST_F(AudioStoredData, GroupsAndSnapshotsMadeFromCodeGetFreshIdentities)
{
    AudioMixerGroup& child = Make<AudioMixerGroup>();
    AudioMixerGroup& group = Make<AudioMixerGroup>();
    group.m_GroupID.data[0] = 7;
    group.m_Children.push_back(PPtr<AudioMixerGroup>(&child));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(group);
    // The name (empty: count 0), the mixer reference, the GUID, then one child.
    EXPECT_EQ(bytes.size(), 4u + 12 + 16 + 4 + 12);
    AudioMixerGroup& loaded = Make<AudioMixerGroup>();
    ReadObjectBytes(loaded, bytes);
    loaded.ActivateAfterLoad(0);
    EXPECT_EQ(loaded.m_GroupID.data[0], 7u);
    ASSERT_EQ(loaded.m_Children.size(), 1u);
    EXPECT_EQ(loaded.m_Children[0].GetInstanceID(), child.GetInstanceID());
    loaded.ActivateAfterLoad(4);
    EXPECT_FALSE(loaded.m_GroupID == group.m_GroupID);

    AudioMixerSnapshot& snapshot = Make<AudioMixerSnapshot>();
    snapshot.ActivateAfterLoad(4);
    EXPECT_FALSE(snapshot.m_SnapshotID.IsZero());
}
