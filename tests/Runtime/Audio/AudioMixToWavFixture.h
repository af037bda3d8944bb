#pragma once

// A kit that mixes on demand into a WAV file, a folder for clips, and helpers to place
// sources and listeners and read the mix back.

#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "tests/Runtime/Audio/AudioFixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// A mono 16-bit WAV of a cosine tone of amplitude 0.5.
inline std::vector<std::uint8_t> ToneWav(double frequency, double seconds)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * kRate);
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const double value = 0.5 * std::cos(2 * kPi * frequency * i / kRate);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    return bytes;
}

struct StereoMix
{
    std::vector<float> left, right;
};

// The float stereo samples of the kit's WAV output (44-byte header).
inline StereoMix ReadMix(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    StereoMix mix;
    if (bytes.size() < 44)
        return mix;
    const std::size_t frames = (bytes.size() - 44) / 8;
    mix.left.resize(frames);
    mix.right.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        std::memcpy(&mix.left[i], bytes.data() + 44 + i * 8, 4);
        std::memcpy(&mix.right[i], bytes.data() + 44 + i * 8 + 4, 4);
    }
    return mix;
}

inline double Rms(const std::vector<float>& samples, std::size_t first, std::size_t end)
{
    double sum = 0;
    for (std::size_t i = first; i < end && i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(end - first));
}

inline double Decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

class AudioMixToWavTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-audio-mix-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        m_MixPath = (m_Folder / "mix.wav").string();
        ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT,
                                              m_MixPath.c_str()));
        ASSERT_EQ(m_Manager->GetOutputSampleRate(), kRate);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        AudioFixture::TearDown();
        std::filesystem::remove_all(m_Folder);
    }

    AudioClip& MakeToneClip(double frequency)
    {
        const std::vector<std::uint8_t> wav = ToneWav(frequency, 1.0);
        const std::string path = (m_Folder / ("tone" + std::to_string(int(frequency)) + ".wav")).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                    static_cast<std::streamsize>(wav.size()));
        AudioClip& clip = Make<AudioClip>();
        clip.m_Resource.m_Source = path.c_str();
        clip.m_Resource.m_Size = wav.size();
        return clip;
    }
    GameObject& Place(const Vector3f& position, const char* first, const char* second = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Audio", false, 0, "Transform",
                                                               first, second, nullptr);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        gameObject->Activate();
        m_GameObjects.push_back(gameObject);
        return *gameObject;
    }
    // A fully 3D source with logarithmic rolloff from distance 1, playing the clip.
    AudioSource& MakeSource(const Vector3f& position, AudioClip& clip, const char* filter = nullptr)
    {
        AudioSource& source = *Place(position, "AudioSource", filter).QueryComponent<AudioSource>();
        source.ResetToDefaults();
        Keyframe full = MakeKeyframe(0, 1);
        source.m_PanLevelCustomCurve.AssignKeys(&full, &full + 1);
        source.m_AudioClip = PPtr<AudioClip>(&clip);
        return source;
    }
    // A looping 440 Hz tone at distance 10 ahead of a listener, played for blocks updates.
    AudioSource& PlayLoopingToneAhead(int blocks)
    {
        Place(Vector3f(0, 0, 0), "AudioListener");
        AudioSource& source = MakeSource(Vector3f(0, 0, 10), MakeToneClip(440));
        source.m_Loop = true;
        source.Play();
        for (int i = 0; i < blocks; ++i)
            m_Manager->Update();
        return source;
    }
    // Mixes about a second (the updates run once per block) and closes the file.
    StereoMix MixAndRead(int blocks = 48)
    {
        for (int i = 0; i < blocks; ++i)
            m_Manager->Update();
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        m_Manager->ShutdownKitSystem();
        return ReadMix(m_MixPath);
    }

    std::filesystem::path m_Folder;
    std::string m_MixPath;
    std::vector<GameObject*> m_GameObjects;
};
