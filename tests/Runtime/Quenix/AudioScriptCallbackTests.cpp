// Script code in the mix: a behaviour with "OnAudioFilterRead" on a source's game object gets
// every block the source mixes, on the thread that mixes it, and its result is what is heard;
// a clip made by script code plays the samples its PCM reader callback writes.
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Audio/AudioClipScriptFeed.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/AudioClip.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace Quenix::Literals;

namespace Game
{
// Each probe is a behaviour with one method, OnAudioFilterRead.
template <class Probe>
const Quenix::ClassInfo& DescribeFilterProbe(const char* name)
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Probe::OnAudioFilterRead>("OnAudioFilterRead")};
    static const ClassInfo info = DescribeClass<Probe>("", name, methods);
    return info;
}

// Halves every sample and counts the blocks it got, and those it got on an attached thread
// other than the main thread.
class HalvingFilterProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(HalvingFilterProbe, VeltaEngine::QuenixBehaviour);

public:
    static inline std::atomic<int> s_Blocks{0};
    static inline std::atomic<int> s_BlocksOnKitThread{0};
    static inline std::atomic<int> s_Channels{0};

    void OnAudioFilterRead(Quenix::Array<float> data, std::int32_t channels)
    {
        for (float& sample : data)
            sample *= 0.5f;
        s_Channels = channels;
        if (!ScriptingIsMainThread() && ScriptingThreadCurrent() != nullptr)
            ++s_BlocksOnKitThread;
        ++s_Blocks;
    }
};

const Quenix::ClassInfo& HalvingFilterProbe::DescribeQuenixClass()
{
    return DescribeFilterProbe<HalvingFilterProbe>("HalvingFilterProbe");
}

// Makes a constant signal of 0.25, whatever it was given.
class ConstantFilterProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(ConstantFilterProbe, VeltaEngine::QuenixBehaviour);

public:
    void OnAudioFilterRead(Quenix::Array<float> data, std::int32_t)
    {
        for (float& sample : data)
            sample = 0.25f;
    }
};

const Quenix::ClassInfo& ConstantFilterProbe::DescribeQuenixClass()
{
    return DescribeFilterProbe<ConstantFilterProbe>("ConstantFilterProbe");
}

// Silences the block it was given, then raises: the block must pass as it was.
class ThrowingFilterProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(ThrowingFilterProbe, VeltaEngine::QuenixBehaviour);

public:
    void OnAudioFilterRead(Quenix::Array<float> data, std::int32_t)
    {
        for (float& sample : data)
            sample = 0;
        Quenix::Throw<System::InvalidOperationException>("filter failed"_qs);
    }
};

const Quenix::ClassInfo& ThrowingFilterProbe::DescribeQuenixClass()
{
    return DescribeFilterProbe<ThrowingFilterProbe>("ThrowingFilterProbe");
}
} // namespace Game

void RegisterAudioFilterTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::HalvingFilterProbe::StaticClass());
    image.AddClass(Game::ThrowingFilterProbe::StaticClass());
    image.AddClass(Game::ConstantFilterProbe::StaticClass());
}

namespace
{
// How the source is made: with the tone clip or none, and a component before the behaviour.
struct SourceSetup
{
    bool toneClip = true;
    const char* componentBefore = nullptr;
};

class AudioScriptFilterTest : public BehaviourTest
{
protected:
    void RegisterMoreClasses() override { RegisterAudioClasses(); }
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_Audio = static_cast<AudioManager*>(
            ProduceObject(AudioManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Audio->ResetToDefaults();
        SetManagerInSlot(kAudioManagerSlot, m_Audio);
        InitializeAudioModuleInterface();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-script-filter-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        const std::vector<std::uint8_t> wav = ToneWav(440, 1.0);
        m_TonePath = (m_Folder / "tone.wav").string();
        std::ofstream(m_TonePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        Game::HalvingFilterProbe::s_Blocks = 0;
        Game::HalvingFilterProbe::s_BlocksOnKitThread = 0;
    }
    void TearDown() override
    {
        DestroyScene();
        m_Audio->ShutdownKitSystem();
        CleanupAudioModuleInterface();
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        DeleteObjectAndFree(m_Audio);
        BehaviourTest::TearDown();
        // The audio classes' message handlers would otherwise reach the next test's classes.
        GetMessageHandlerRegistry().Clear();
        std::filesystem::remove_all(m_Folder);
    }

    // A listener and, beside it, a source (by default playing the tone) with a behaviour of the
    // probe.
    QuenixBehaviour& PlayToneThrough(const char* probe, bool behaviourEnabled, SourceSetup setup = {})
    {
        GameObject* listener = MakeGameObject("Listener");
        AddComponentByName(*listener, "AudioListener", nullptr);
        m_Scene.push_back(listener);
        GameObject* emitter = MakeGameObject("Emitter");
        m_Scene.push_back(emitter);
        auto& source = *static_cast<AudioSource*>(AddComponentByName(*emitter, "AudioSource", nullptr));
        source.ResetToDefaults();
        if (setup.componentBefore != nullptr)
            AddComponentByName(*emitter, setup.componentBefore, nullptr);
        if (setup.toneClip)
        {
            m_Clip = static_cast<AudioClip*>(
                ProduceObject(AudioClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
            m_Clip->m_Resource.m_Source = m_TonePath.c_str();
            m_Clip->m_Resource.m_Size = std::filesystem::file_size(m_TonePath);
            source.m_AudioClip = PPtr<AudioClip>(m_Clip);
        }
        QuenixBehaviour& behaviour = *AddBehaviour(*emitter, probe);
        behaviour.SetEnabled(behaviourEnabled);
        source.Play();
        return behaviour;
    }
    void DestroyScene()
    {
        for (GameObject* gameObject : m_Scene)
            DestroyGameObjectHierarchy(*gameObject);
        m_Scene.clear();
        if (m_Clip)
            DeleteObjectAndFree(m_Clip);
        m_Clip = nullptr;
    }
    // The left channel's RMS over about 0.7 s of a mix written block by block.
    double MixedLevel(const char* probe, bool behaviourEnabled, std::int32_t* behaviourId = nullptr,
                      SourceSetup setup = {})
    {
        const std::string mixPath = (m_Folder / (std::string(probe) + std::to_string(++m_Mixes) + ".wav")).string();
        EXPECT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, mixPath.c_str()));
        QuenixBehaviour& behaviour = PlayToneThrough(probe, behaviourEnabled, setup);
        if (behaviourId)
            *behaviourId = behaviour.GetInstanceID();
        for (int block = 0; block < 48; ++block)
            m_Audio->Update();
        DestroyScene();
        m_Audio->ShutdownKitSystem();
        const StereoMix mix = ReadMix(mixPath);
        return Rms(mix.left, 4800, 38400);
    }

    AudioManager* m_Audio = nullptr;
    AudioClip* m_Clip = nullptr;
    std::vector<GameObject*> m_Scene;
    std::filesystem::path m_Folder;
    std::string m_TonePath;
    int m_Mixes = 0;
};

// The reference is the unfiltered tone: a disabled behaviour's filter is bypassed.
TEST_F(AudioScriptFilterTest, TheScriptsResultIsHeardAndABlockItFailsOnPassesUnchanged)
{
    const double reference = MixedLevel("HalvingFilterProbe", false);
    ASSERT_GT(reference, 0.05);
    EXPECT_EQ(Game::HalvingFilterProbe::s_Blocks, 0) << "a disabled behaviour gets no blocks";

    EXPECT_NEAR(Decibels(MixedLevel("HalvingFilterProbe", true) / reference), Decibels(0.5), 0.1);
    EXPECT_GT(Game::HalvingFilterProbe::s_Blocks, 40);
    EXPECT_EQ(Game::HalvingFilterProbe::s_Channels, 2);

    std::int32_t throwingId = 0;
    EXPECT_NEAR(Decibels(MixedLevel("ThrowingFilterProbe", true, &throwingId) / reference), 0, 0.1);
    const std::vector<BehaviourLogEntry> failures = EntriesContaining("filter failed");
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front().instanceId, throwingId);
}

// A source without a clip plays its first script filter as its sound; a first filter that is
// a built-in one cannot play.
TEST_F(AudioScriptFilterTest, ASourceWithoutAClipPlaysItsFirstScriptFilter)
{
    EXPECT_NEAR(MixedLevel("ConstantFilterProbe", true, nullptr, {false, nullptr}), 0.25, 0.01);
    EXPECT_TRUE(EntriesContaining("Only custom filters can be played").empty());
    EXPECT_TRUE(EntriesContaining("Error executing").empty());

    ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, (m_Folder / "refused.wav").c_str()));
    QuenixBehaviour& behaviour = PlayToneThrough("ConstantFilterProbe", true, {false, "AudioLowPassFilter"});
    EXPECT_FALSE(behaviour.GetGameObject()->QueryComponent<AudioSource>()->IsPlaying());
    EXPECT_EQ(EntriesContaining("Only custom filters can be played. Please add a custom filter or an audioclip "
                                "to the audiosource (Emitter).")
                  .size(),
              1u);
}

// The kit's shutdown releases the script filter's DSP; the next one follows the behaviour's
// state at that time, and later changes of it.
TEST_F(AudioScriptFilterTest, AfterAKitRestartTheFilterFollowsTheBehaviour)
{
    ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, (m_Folder / "first.wav").c_str()));
    QuenixBehaviour& behaviour = PlayToneThrough("HalvingFilterProbe", true);
    AudioSource& source = *behaviour.GetGameObject()->QueryComponent<AudioSource>();
    auto blocksOver = [this](int updates) {
        Game::HalvingFilterProbe::s_Blocks = 0;
        for (int i = 0; i < updates; ++i)
            m_Audio->Update();
        return Game::HalvingFilterProbe::s_Blocks.load();
    };
    EXPECT_GT(blocksOver(4), 0);

    m_Audio->ShutdownKitSystem();
    EXPECT_EQ(behaviour.GetExistingAudioFilterDSP(), nullptr);
    behaviour.SetEnabled(false);
    ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, (m_Folder / "second.wav").c_str()));
    source.Play();
    EXPECT_EQ(blocksOver(4), 0);
    behaviour.SetEnabled(true);
    EXPECT_GT(blocksOver(4), 0);
}

// A clip fed by its script object's reader callback plays what the callback writes, streamed
// or read at once; a callback that raises is reported with the clip's id and its block stays
// silent.
TEST_F(AudioScriptFilterTest, AScriptFedClipPlaysWhatItsReaderCallbackWrites)
{
    struct Case
    {
        bool stream;
        bool raises;
        double expectedLevel;
    };
    // A mono 0.25 in front of the listener: sqrt(0.5) of it on each side.
    const double heard = 0.25 * std::sqrt(0.5);
    for (const Case& c : {Case{true, false, heard}, Case{false, false, heard}, Case{true, true, 0.0}})
    {
        SCOPED_TRACE(testing::Message() << "stream " << c.stream << ", raises " << c.raises);
        const std::string mixPath = (m_Folder / ("fed" + std::to_string(++m_Mixes) + ".wav")).string();
        ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, mixPath.c_str()));
        GameObject* listener = MakeGameObject("Listener");
        AddComponentByName(*listener, "AudioListener", nullptr);
        m_Scene.push_back(listener);
        GameObject* emitter = MakeGameObject("Emitter");
        m_Scene.push_back(emitter);
        auto& source = *static_cast<AudioSource*>(AddComponentByName(*emitter, "AudioSource", nullptr));
        source.ResetToDefaults();
        m_Clip = static_cast<AudioClip*>(ProduceObject(AudioClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Clip->m_Channels = 1;
        m_Clip->m_Frequency = kRate;
        auto script = Quenix::Cast<VeltaEngine::AudioClip>(Quenix::Ref<Quenix::Object>(GetOrCreateManagedWrapper(m_Clip)));
        const bool raises = c.raises;
        script->m_PCMReaderCallback = VeltaEngine::AudioClip::PCMReaderCallback::From([raises](Quenix::Array<float> data) {
            for (float& sample : data)
                sample = 0.25f;
            if (raises)
                Quenix::Throw<System::InvalidOperationException>("reader failed"_qs);
        });
        ASSERT_TRUE(m_Clip->InitScriptFed(kRate, c.stream));
        source.m_AudioClip = PPtr<AudioClip>(m_Clip);
        source.Play();
        for (int block = 0; block < 48; ++block)
            m_Audio->Update();
        const std::int32_t clipId = m_Clip->GetInstanceID();
        script->m_PCMReaderCallback = nullptr;
        DestroyScene();
        m_Audio->ShutdownKitSystem();
        EXPECT_NEAR(Rms(ReadMix(mixPath).left, 4800, 38400), c.expectedLevel, 0.01);
        const std::vector<BehaviourLogEntry> failures = EntriesContaining("reader failed");
        EXPECT_EQ(!failures.empty(), c.raises);
        if (!failures.empty())
        {
            EXPECT_EQ(failures.front().instanceId, clipId);
        }
    }
}

// With a real-time output the kit's mixer thread calls the script, attached to the runtime
// for the call.
TEST_F(AudioScriptFilterTest, TheMixerThreadRunsTheScriptAttachedToTheRuntime)
{
    ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputNoSound, nullptr));
    PlayToneThrough("HalvingFilterProbe", true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Game::HalvingFilterProbe::s_Blocks < 8 && std::chrono::steady_clock::now() < deadline)
    {
        m_Audio->Update();
        std::this_thread::yield();
    }
    DestroyScene();
    const int blocks = Game::HalvingFilterProbe::s_Blocks;
    ASSERT_GE(blocks, 8);
    EXPECT_EQ(Game::HalvingFilterProbe::s_BlocksOnKitThread, blocks);
}
} // namespace

namespace
{
// A reader callback on a sound thread of its own that asks to detach that thread: the detach
// is refused with an error, the thread stays attached for the rest of the callback, its samples
// are delivered, and the thread is detached once the callback returns.
TEST_F(AudioScriptFilterTest, AReaderCallbackCannotDetachItsSoundThread)
{
    ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputNoSound, nullptr));
    m_Clip = static_cast<AudioClip*>(ProduceObject(AudioClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    m_Clip->m_Channels = 1;
    m_Clip->m_Frequency = kRate;
    ASSERT_TRUE(m_Clip->InitScriptFed(kRate, true));
    auto script = Quenix::Cast<VeltaEngine::AudioClip>(Quenix::Ref<Quenix::Object>(GetOrCreateManagedWrapper(m_Clip)));
    std::atomic<bool> attachedAfterDetach{false};
    script->m_PCMReaderCallback = VeltaEngine::AudioClip::PCMReaderCallback::From([&](Quenix::Array<float> data) {
        ScriptingThreadDetach();
        attachedAfterDetach = ScriptingThreadCurrent() != nullptr;
        for (float& sample : data)
            sample = 0.5f;
    });
    std::vector<float> block(256, 0.0f);
    bool read = false;
    bool attachedAfterwards = true;
    std::thread soundThread([&] {
        read = ReadScriptFedSamples(*m_Clip, block.data(), unsigned(block.size() * sizeof(float)));
        attachedAfterwards = ScriptingThreadCurrent() != nullptr;
    });
    soundThread.join();
    script->m_PCMReaderCallback = nullptr;
    EXPECT_TRUE(read);
    EXPECT_TRUE(attachedAfterDetach);
    EXPECT_FALSE(attachedAfterwards);
    EXPECT_EQ(block.front(), 0.5f);
    EXPECT_EQ(block.back(), 0.5f);
    EXPECT_FALSE(EntriesContaining("Detaching the thread from the script runtime was refused").empty());
}
} // namespace
