// The kit's restart after a lost output device: the kit comes up again on the same output,
// clips stored in files are read again, sources may play again on the new kit, and a kit that
// cannot come up again leaves audio off with a message.

#include "Platform/SoundKit/ChannelGroup.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

namespace
{
int g_Notices = 0;
AudioSource* g_ReplayedSource = nullptr;

// What a script answering the configuration change does: count it and play its source again.
void ReplayOnConfigurationChange()
{
    ++g_Notices;
    if (g_ReplayedSource)
        g_ReplayedSource->Play();
}

class AudioKitRestartTest : public AudioMixToWavTest
{
protected:
    void SetUp() override
    {
        m_CreatedFileSystem = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        AudioMixToWavTest::SetUp();
        GetGlobalCallbacks().audioConfigurationChanged.Register(&ReplayOnConfigurationChange);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().audioConfigurationChanged.Unregister(&ReplayOnConfigurationChange);
        g_Notices = 0;
        g_ReplayedSource = nullptr;
        DestroyPersistentManager();
        AudioMixToWavTest::TearDown();
        if (m_CreatedFileSystem)
            FileSystemRegistry::Destroy();
    }

    // Mixes blocks and marks the device lost; the next update mixes one more block and
    // restarts the kit. The frames mixed before the restart.
    std::size_t LoseDeviceAfter(int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            m_Manager->Update();
        unsigned int blockFrames = 0;
        int blockCount = 0;
        m_Manager->GetKitSystem()->getDSPBufferSize(&blockFrames, &blockCount);
        const std::size_t mixed = std::size_t(m_Manager->GetDSPClock()) + blockFrames;
        m_Manager->MarkDeviceLost();
        m_Manager->Update();
        EXPECT_FALSE(m_Manager->IsDeviceLost());
        return mixed;
    }

    // The clip written alone into a serialized file and forgotten, then read back from it.
    AudioClip& StoredToneClip(bool preload = true, std::int32_t loadType = SampleClip::kDecompressOnLoad)
    {
        AudioClip& made = MakeToneClip(440);
        const std::string path = (m_Folder / "clip.assets").string();
        PersistentManager& manager = GetPersistentManager();
        const std::int32_t index = manager.InsertFileIndex(path.c_str());
        const std::int32_t id = manager.InstanceIdOfFileObject(path.c_str(), 1);
        auto* stored = static_cast<AudioClip*>(
            ProduceObject(AudioClip::s_TypeRecord, id, kMemDefault, kCreateObjectDefault));
        stored->m_Resource = made.m_Resource;
        stored->m_PreloadAudioData = preload;
        stored->m_LoadType = loadType;
        SerializedFileWriter writer(index);
        EXPECT_TRUE(writer.AddObject(*stored));
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        DeleteObjectAndFree(stored);
        DestroyPersistentManager();
        auto* loaded = static_cast<AudioClip*>(
            InstanceIdToObject(GetPersistentManager().InstanceIdOfFileObject(path.c_str(), 1)));
        EXPECT_NE(loaded, nullptr);
        m_Objects.push_back(loaded);
        return *loaded;
    }

    bool m_CreatedFileSystem = false;
};

// Clips read from files; the fixture's set-up of the persistent manager is the restart's.
using AudioClipPreloadTest = AudioKitRestartTest;
} // namespace

// A stored clip that preloads a sample has its sound opened while it is read and taken by its
// awake, before anything plays it; a streamed clip and one without preload load on their
// first play. A clip made in memory that preloads makes its sound at its awake.
TEST_F(AudioClipPreloadTest, AClipThatPreloadsHasItsSoundWhenItIsLoaded)
{
    struct Case
    {
        const char* name;
        bool preload;
        std::int32_t loadType;
        bool soundAtLoad;
    };
    for (const Case& c : {Case{"decompressed", true, SampleClip::kDecompressOnLoad, true},
                          Case{"compressed", true, SampleClip::kCompressedInMemory, true},
                          Case{"without preload", false, SampleClip::kDecompressOnLoad, false},
                          Case{"streamed", true, SampleClip::kStreaming, false}})
    {
        SCOPED_TRACE(c.name);
        AudioClip& clip = StoredToneClip(c.preload, c.loadType);
        EXPECT_EQ(clip.GetKitSound() != nullptr, c.soundAtLoad);
        Place(Vector3f(0, 0, 0), "AudioListener");
        AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
        source.Play();
        m_Manager->Update();
        EXPECT_NE(clip.GetKitSound(), nullptr);
        EXPECT_TRUE(source.IsPlaying());
        source.Stop(true);
        DestroyPersistentManager();
    }
    AudioClip& made = MakeToneClip(660);
    EXPECT_EQ(made.GetKitSound(), nullptr);
    made.ActivateAfterLoad(kAwakeCreatedOrReset);
    EXPECT_NE(made.GetKitSound(), nullptr);
}

// A lost device restarts the kit at the next update on the same WAV output, which goes on
// after the mix written before. The restart stops every source and tells of the change once; a
// source played again in answer is heard at its attenuated level, one left alone stays silent.
TEST_F(AudioKitRestartTest, ALostDeviceRestartsTheKitAndSourcesPlayAgainWhenAsked)
{
    struct Case
    {
        bool replay;
        double expectedRms;
    };
    const double attenuated = 0.5 / std::sqrt(2.0) * 0.1 * std::sqrt(0.5);
    for (const Case& c : {Case{true, attenuated}, Case{false, 0.0}})
    {
        SCOPED_TRACE(c.replay ? "played again" : "left alone");
        Place(Vector3f(0, 0, 0), "AudioListener");
        AudioClip& clip = MakeToneClip(440);
        AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
        source.Play();
        g_ReplayedSource = c.replay ? &source : nullptr;
        g_Notices = 0;
        const std::size_t before = LoseDeviceAfter(12);
        EXPECT_EQ(g_Notices, 1);
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
        EXPECT_EQ(source.IsPlaying(), c.replay);
        unsigned int blockFrames = 0;
        int blockCount = 0;
        m_Manager->GetKitSystem()->getDSPBufferSize(&blockFrames, &blockCount);
        const StereoMix mix = MixAndRead(30);
        // The old kit's shutdown may mix a last block while its sounds settle.
        ASSERT_GE(mix.left.size(), before + 30 * blockFrames);
        const std::size_t restart = mix.left.size() - 30 * blockFrames;
        EXPECT_NEAR(Decibels(Rms(mix.left, 4800, before) / attenuated), 0, 0.5);
        if (c.replay)
        {
            EXPECT_NEAR(Decibels(Rms(mix.left, restart + 4800, restart + 28000) / c.expectedRms), 0, 0.5);
            EXPECT_NEAR(Decibels(Rms(mix.right, restart + 4800, restart + 28000) / c.expectedRms), 0, 0.5);
        }
        else
            EXPECT_LT(Rms(mix.left, restart, restart + 28000), 1e-6);
        ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT,
                                              m_MixPath.c_str()));
    }
}

// A clip stored in a file is read from it again by the restart: a setting changed in memory
// since is back as stored, and the clip plays on the new kit. A clip made at run time keeps
// its settings and makes its sound again when played.
TEST_F(AudioKitRestartTest, ARestartReadsStoredClipsAgain)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& stored = StoredToneClip();
    AudioClip& made = MakeToneClip(880);
    AudioSource& storedSource = MakeSource(Vector3f(0, 0, 10), stored);
    AudioSource& madeSource = MakeSource(Vector3f(0, 0, 10), made);
    storedSource.Play();
    madeSource.Play();
    m_Manager->Update();
    ASSERT_NE(stored.GetKitSound(), nullptr);
    stored.m_Resource.m_Source = "changed-in-memory.wav";
    made.m_Frequency = 12345;

    m_Manager->RestartKitSystem();
    EXPECT_STREQ(stored.m_Resource.m_Source.c_str(), (m_Folder / "tone440.wav").c_str());
    EXPECT_EQ(made.m_Frequency, 12345);
    // The stored clip preloads: reading it again opened its sound at once.
    EXPECT_NE(stored.GetKitSound(), nullptr);
    EXPECT_EQ(made.GetKitSound(), nullptr);
    storedSource.Play();
    madeSource.Play();
    m_Manager->Update();
    EXPECT_NE(stored.GetKitSound(), nullptr);
    EXPECT_NE(made.GetKitSound(), nullptr);
    EXPECT_TRUE(storedSource.IsPlaying());
    const StereoMix mix = MixAndRead(30);
    EXPECT_GT(Rms(mix.left, 4800, 28000), 0.01);
}

// A kit that cannot start again (its WAV file's folder is gone) switches audio off with a
// message; the sources and clips then answer at once and updates do nothing.
TEST_F(AudioKitRestartTest, ARestartThatFailsLeavesAudioOffWithAMessage)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
    source.Play();
    g_ReplayedSource = &source;
    m_Manager->Update();
    std::filesystem::remove_all(m_Folder);
    ScopedLogCapture capture;
    LoseDeviceAfter(1);
    EXPECT_TRUE(capture.Contains("The audio system could not be started again after its "
                                 "shutdown; audio is switched off and the game runs silent."));
    EXPECT_EQ(m_Manager->GetKitSystem(), nullptr);
    EXPECT_TRUE(m_Manager->IsAudioDisabled());
    EXPECT_EQ(g_Notices, 0);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(clip.LoadSound());
    m_Manager->Update();
    m_Manager->RestartKitSystem();
}

// Waking the manager with a running kit restarts it when an output setting differs from the
// one it runs with, and the kit then runs with the new one; the effects' virtualisation and the
// volume alone need no restart. The volume reaches the volume groups either way.
TEST_F(AudioKitRestartTest, WakingWithChangedOutputSettingsRestartsTheKit)
{
    struct Case
    {
        const char* name;
        void (*change)(AudioManager&);
        bool restarts;
    };
    const Case cases[] = {
        {"sample rate", [](AudioManager& m) { m.m_SampleRate = 44100; }, true},
        {"real voices", [](AudioManager& m) { m.m_RealVoiceCount = 16; }, true},
        {"virtual voices", [](AudioManager& m) { m.m_VirtualVoiceCount = 100; }, true},
        {"virtualisation", [](AudioManager& m) { m.m_VirtualizeEffects = false; }, false},
        {"volume", [](AudioManager& m) { m.m_Volume = 0.25f; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Manager->ResetToDefaults();
        m_Manager->ShutdownKitSystem();
        ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT,
                                              m_MixPath.c_str()));
        m_Manager->m_Volume = 0.5f;
        m_Manager->ActivateAfterLoad(0);
        EXPECT_EQ(g_Notices, 0);
        c.change(*m_Manager);
        m_Manager->ActivateAfterLoad(0);
        EXPECT_EQ(g_Notices, c.restarts ? 1 : 0);
        g_Notices = 0;
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
        int realVoices = 0;
        ASSERT_EQ(m_Manager->GetKitSystem()->getSoftwareChannels(&realVoices), Velta::SoundKit::kOk);
        EXPECT_EQ(realVoices, m_Manager->m_RealVoiceCount);
        EXPECT_EQ(m_Manager->GetOutputSampleRate(), m_Manager->m_SampleRate ? m_Manager->m_SampleRate : kRate);
        float volume = 0;
        ASSERT_EQ(m_Manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume), Velta::SoundKit::kOk);
        EXPECT_FLOAT_EQ(volume, m_Manager->m_Volume);
    }
}
