#pragma once

// Fixtures of the sound kit's tests: tones encoded as WAV or Vorbis in memory, and a system
// that mixes on demand and hands every mixed block to the test.
#include "Platform/SoundKit/SoundKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Velta::SoundKit::Test
{
std::vector<float> Tone(float frequency, int rate, float seconds, int channels, float amplitude = 0.5f);
// WAV bytes of interleaved samples: format 1 (PCM) with 8/16/24/32 bits, or 3 (float, 32 bits).
std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int channels, int rate, int bits, int tag = 1);
std::vector<uint8_t> MakeOgg(const std::vector<float>& samples, int channels, int rate);
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes);
float Rms(const float* samples, size_t frames, int channels, int channel);

// A system on the non-real-time output: nothing is mixed until the test asks.
class KitSystem : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Mixes blocks and returns what reached the master group's head (interleaved stereo).
    std::vector<float> Mix(unsigned int blocks);
    Sound* CreateFromMemory(const std::vector<uint8_t>& bytes, Mode mode, Result expected = kOk);

    System* m_System = nullptr;
    ChannelGroup* m_Master = nullptr;
    DSP* m_Capture = nullptr;
    std::vector<float> m_Captured;
    static constexpr int kRate = 48000;
    static constexpr unsigned int kBlock = 1024;
};
} // namespace Velta::SoundKit::Test
