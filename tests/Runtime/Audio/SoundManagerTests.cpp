#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/SoundBank.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "tests/Runtime/Audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
// A mono 16-bit silent WAV of frames samples at 48 kHz.
std::vector<std::uint8_t> SilentWav(std::uint32_t frames)
{
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    for (std::uint32_t value : {16u, 1u | (1u << 16), 48000u, 96000u, 2u | (16u << 16)})
        put(value, 4);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    bytes.resize(bytes.size() + frames * 2);
    return bytes;
}

class SoundManagerTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-sound-manager-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        ASSERT_TRUE(m_Manager->StartKitSystem(kOutputNoSoundNRT, nullptr));
        m_Sounds = m_Manager->GetSoundManager();
        ASSERT_NE(m_Sounds, nullptr);
        // A container of two sub-sounds of 100 and 300 samples.
        const std::vector<std::uint8_t> bank =
            WriteSoundBank({{kSoundTypeWAV, SilentWav(100)}, {kSoundTypeWAV, SilentWav(300)}});
        const std::string path = (m_Folder / "sounds.resS").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
        m_Resource.m_Source = path.c_str();
        m_Resource.m_Size = bank.size();
    }
    void TearDown() override
    {
        m_Manager->ShutdownKitSystem();
        AudioFixture::TearDown();
        std::filesystem::remove_all(m_Folder);
    }

    SoundHandle Get(std::int32_t subsound, std::uint32_t mode = kModeCreateSample,
                    std::uint32_t flags = 0, bool forceNew = false)
    {
        return m_Sounds->GetHandle(m_Resource, subsound, mode, flags, nullptr, forceNew);
    }
    static unsigned int Frames(const SoundHandle& handle)
    {
        unsigned int frames = 0;
        EXPECT_EQ(handle.Get()->m_Sound->getLength(&frames, kTimeUnitPCM), kOk);
        return frames;
    }
    // Updates until the kit has finished opening what is pending (bounded).
    void SettlePending()
    {
        for (int i = 0; i < 10000 && m_Sounds->CountInstances().pending != 0; ++i)
        {
            m_Manager->GetKitSystem()->update();
            m_Sounds->Update();
            usleep(1000);
        }
        ASSERT_EQ(m_Sounds->CountInstances().pending, 0u);
    }

    std::filesystem::path m_Folder;
    SoundManager* m_Sounds = nullptr;
    StreamedResource m_Resource;
};
} // namespace

// A container plays its sub-sound of the index; with no such sub-sound, the container itself.
TEST_F(SoundManagerTest, TheSubSoundOfTheIndexIsPlayedAndTheContainerWithoutOne)
{
    const SoundHandle second = Get(1);
    ASSERT_EQ(second.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(Frames(second), 300u);
    EXPECT_NE(second.Get()->m_FSB, nullptr);
    for (std::int32_t index : {-1, 2})
    {
        SCOPED_TRACE(index);
        const SoundHandle none = Get(index);
        ASSERT_EQ(none.GetLoadState(), SoundHandle::kLoadStateLoaded);
        EXPECT_EQ(none.Get()->m_FSB, nullptr);
        int subsounds = 0;
        EXPECT_EQ(none.Get()->m_Sound->getNumSubSounds(&subsounds), kOk);
        EXPECT_EQ(subsounds, 2);
    }
}

// With the engine's file system up, the kit opens resources through it, so a resource that
// only the engine can see (here a memory file) plays like one on disk.
TEST_F(SoundManagerTest, ResourcesAreReadThroughTheEngineFileSystem)
{
    struct MemoryFiles
    {
        bool createdRegistry = FileSystemInstance() == nullptr;
        MemoryFiles()
        {
            FileSystemRegistry::Create();
            FileSystemInstance()->AcquireMemoryFileSystem();
        }
        ~MemoryFiles()
        {
            FileSystemInstance()->ReleaseMemoryFileSystem();
            if (createdRegistry)
                FileSystemRegistry::Destroy();
        }
    } memoryFiles;
    m_Manager->ShutdownKitSystem();
    ASSERT_TRUE(m_Manager->StartKitSystem(kOutputNoSoundNRT, nullptr));
    m_Sounds = m_Manager->GetSoundManager();

    const std::vector<std::uint8_t> bank =
        WriteSoundBank({{kSoundTypeWAV, SilentWav(100)}, {kSoundTypeWAV, SilentWav(300)}});
    FileAccessor file;
    ASSERT_TRUE(file.Open("mem:/sounds.resS", kFileOpenWrite, 0));
    std::uint64_t written = 0;
    ASSERT_TRUE(file.Write(bank.size(), bank.data(), &written));
    ASSERT_TRUE(file.Close());
    m_Resource.m_Source = "mem:/sounds.resS";
    {
        const SoundHandle second = Get(1);
        ASSERT_EQ(second.GetLoadState(), SoundHandle::kLoadStateLoaded);
        EXPECT_EQ(Frames(second), 300u);
    }
    m_Manager->ShutdownKitSystem();
}

// Only a loaded instance marked shareable is handed to a second request, and never when a new
// one is forced or the sub-sound or mode differ.
TEST_F(SoundManagerTest, OnlyShareableLoadedInstancesAreReused)
{
    const SoundHandle plain = Get(0);
    EXPECT_NE(Get(0).Get(), plain.Get());
    const std::uint32_t shareable = SoundHandle::Instance::kShareable;
    const SoundHandle shared = Get(0, kModeCreateSample, shareable);
    EXPECT_EQ(Get(0, kModeCreateSample, shareable).Get(), shared.Get());
    EXPECT_NE(Get(0, kModeCreateSample, shareable, true).Get(), shared.Get());
    EXPECT_NE(Get(1, kModeCreateSample, shareable).Get(), shared.Get());
    EXPECT_NE(Get(0, kModeCreateStream, shareable).Get(), shared.Get());
}

// Only the last handle of a loaded instance queues it; the next update destroys it.
TEST_F(SoundManagerTest, TheLastHandleOfALoadedSoundQueuesItForDisposal)
{
    SoundHandle first = Get(0);
    SoundHandle copy = first;
    first.Release();
    EXPECT_EQ(m_Sounds->CountInstances().disposed, 0u);
    EXPECT_EQ(copy.GetLoadState(), SoundHandle::kLoadStateLoaded);
    copy.Release();
    EXPECT_EQ(m_Sounds->CountInstances().disposed, 1u);
    m_Sounds->Update();
    const SoundManager::InstanceCounts counts = m_Sounds->CountInstances();
    EXPECT_EQ(counts.disposed + counts.loaded + counts.pending, 0u);
}

// A non-blocking sound waits in the pending list until the kit has opened it; its last handle
// going meanwhile does not queue it, and it becomes loaded (and shareable again) when ready.
TEST_F(SoundManagerTest, ANonBlockingSoundIsPendingUntilTheKitHasOpenedIt)
{
    SoundHandle handle = Get(1, kModeCreateSample | kModeNonBlocking);
    ASSERT_FALSE(handle.IsNull());
    EXPECT_NE(handle.GetLoadState(), SoundHandle::kLoadStateFailed);
    SettlePending();
    ASSERT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(Frames(handle), 300u);
    EXPECT_EQ(m_Sounds->CountInstances().loaded, 1u);

    SoundHandle dropped = Get(0, kModeCreateSample | kModeNonBlocking);
    dropped.Release();
    EXPECT_EQ(m_Sounds->CountInstances().disposed, 0u);
    SettlePending();
    EXPECT_EQ(m_Sounds->CountInstances().loaded, 2u);
}

// Unloading a clip destroys every instance of its resource before it returns, those still
// opening included; other resources keep theirs.
TEST_F(SoundManagerTest, UnloadingAClipDestroysEverySoundOfItsResource)
{
    AudioClip& clip = Make<AudioClip>();
    clip.m_Resource = m_Resource;
    const SoundHandle loaded = Get(0);
    const SoundHandle opening = Get(1, kModeCreateSample | kModeNonBlocking);
    AudioClip& other = Make<AudioClip>();
    const std::vector<std::uint8_t> wav = SilentWav(50);
    const std::string path = (m_Folder / "other.wav").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    other.m_Resource.m_Source = path.c_str();
    other.m_Resource.m_Size = wav.size();
    ASSERT_TRUE(other.LoadSound());

    m_Sounds->UnloadClip(clip);
    EXPECT_TRUE(loaded.IsNull());
    EXPECT_TRUE(opening.IsNull());
    const SoundManager::InstanceCounts counts = m_Sounds->CountInstances();
    EXPECT_EQ(counts.pending + counts.disposed, 0u);
    EXPECT_EQ(counts.loaded, 1u);
    EXPECT_NE(other.GetKitSound(), nullptr);
}

// A resource the kit cannot open gives an empty handle and the message naming it.
TEST_F(SoundManagerTest, AResourceThatCannotBeOpenedGivesAnEmptyHandle)
{
    m_Resource.m_Source = (m_Folder / "none.resS").string().c_str();
    ScopedLogCapture capture;
    EXPECT_TRUE(Get(0).IsNull());
    const std::string message = "Error: Cannot create a sound kit sound instance for resource " +
                                (m_Folder / "none.resS").string() + ", (";
    EXPECT_TRUE(capture.Contains(message.c_str()));
    const SoundManager::InstanceCounts counts = m_Sounds->CountInstances();
    EXPECT_EQ(counts.pending + counts.loaded + counts.disposed, 0u);
}

// Data whose encoder put a delay before its first sample loops from after the delay to the
// clip's length.
TEST_F(SoundManagerTest, DataWithAnEncoderDelayLoopsAfterTheDelay)
{
    AudioClip& clip = Make<AudioClip>();
    clip.m_Resource = m_Resource;
    clip.m_CompressionFormat = 7;
    clip.m_Length = 0.0025f;
    clip.m_Frequency = 48000;
    const SoundHandle handle =
        m_Sounds->GetHandle(m_Resource, 1, kModeCreateSample, 0, &clip, false);
    ASSERT_FALSE(handle.IsNull());
    unsigned int start = 0, end = 0;
    ASSERT_EQ(handle.Get()->m_FSB->getLoopPoints(&start, kTimeUnitPCM, &end, kTimeUnitPCM), kOk);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 2232u);
}

// A stream plays once per kit sound: a second playback while the first goes on is given a new
// instance of the same resource in the first one's ring, and the handle moves over to it.
TEST_F(SoundManagerTest, ASecondPlayOfAStreamTakesASiblingInstance)
{
    SoundHandle handle = Get(1, kModeCreateStream, SoundHandle::Instance::kOneChannelPerInstance);
    ASSERT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateLoaded);
    SoundHandle::Instance* first = handle.Get();
    SoundChannel playing = handle.CreateChannel(false);
    ASSERT_FALSE(playing.IsNull());
    EXPECT_EQ(handle.Get(), first);

    SoundChannel second = handle.CreateChannel(false);
    ASSERT_FALSE(second.IsNull());
    SoundHandle::Instance* sibling = handle.Get();
    ASSERT_NE(sibling, first);
    EXPECT_EQ(first->m_NextSibling, sibling);
    EXPECT_EQ(first->m_PrevSibling, sibling);
    EXPECT_EQ(sibling->m_NextSibling, first);
    EXPECT_NE(playing.Get()->GetKitChannel(), nullptr);
    EXPECT_NE(second.Get()->GetKitChannel(), nullptr);
    EXPECT_EQ(m_Sounds->CountInstances().loaded, 2u);

    // The first instance lives while its playback does, and leaves the ring when it goes.
    playing.Get()->Stop();
    playing = SoundChannel();
    m_Manager->GetKitSystem()->update();
    m_Sounds->Update();
    const SoundManager::InstanceCounts counts = m_Sounds->CountInstances();
    EXPECT_EQ(counts.loaded, 1u);
    EXPECT_EQ(counts.disposed, 0u);
    EXPECT_EQ(sibling->m_NextSibling, sibling);
    EXPECT_EQ(handle.Get(), sibling);
}

// A sample can play on many channels; it never takes a sibling.
TEST_F(SoundManagerTest, ASampleSoundPlaysTwiceOnItsOwnInstance)
{
    SoundHandle handle = Get(1);
    SoundHandle::Instance* first = handle.Get();
    SoundChannel a = handle.CreateChannel(false);
    SoundChannel b = handle.CreateChannel(false);
    ASSERT_FALSE(a.IsNull());
    ASSERT_FALSE(b.IsNull());
    EXPECT_EQ(handle.Get(), first);
    EXPECT_EQ(first->m_NextSibling, first);
}
