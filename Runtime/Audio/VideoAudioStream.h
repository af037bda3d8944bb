#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Platform/SoundKit/SoundKitResult.h"
#include "Runtime/Audio/sound/SoundChannel.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AudioSource;

// The decoded audio of a video track playing through an AudioSource: a ring of 32-bit float
// frames that the video side writes and a "Video Audio" DSP reads on the kit's mixer thread, and
// the kit channel the DSP plays on inside the source's dry group. The writer alone advances the
// write position and the reader alone the read position, so no lock is taken.
class VideoAudioStream
{
public:
    // Null when the channel count or sample rate is not positive.
    static VideoAudioStream* Create(int channels, int sampleRate);
    // Frees the record; its DSP must have been released (Release) first.
    static void Destroy(VideoAudioStream* stream);

    VideoAudioStream(const VideoAudioStream&) = delete;
    VideoAudioStream& operator=(const VideoAudioStream&) = delete;

    // The largest power of two below channels x sampleRate x 8 bytes: one to two seconds.
    static std::uint32_t RingCapacity(int channels, int sampleRate);

    // Makes the DSP and its paused kit channel, wraps it for source and starts it; false (with
    // nothing left made) when the kit refuses.
    bool CreateChannel(AudioSource& source);
    // Stops the channel and releases the DSP.
    void Release();

    // Appends the whole frames that fit; answers the frames kept and reports the ones dropped.
    // A detached stream keeps nothing.
    std::size_t Write(const float* samples, std::size_t frames);
    // Copies up to samples values of whole frames of channels values; answers the values copied.
    int Read(float* destination, int samples, int channels);
    static Velta::SoundKit::Result ReadCallback(Velta::SoundKit::DSPState* state, float* input,
                                                float* output, unsigned int length,
                                                int inputChannels, int outputChannels);

    int GetChannelCount() const { return m_Channels; }
    int GetSampleRate() const { return m_SampleRate; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    std::uint32_t GetUnreadBytes() const;
    SoundChannelInstance* GetChannel() const { return m_Channel.Get(); }
    // Set when the source goes before the stream: the video side then destroys the record.
    bool IsDetached() const { return m_Detached.load(std::memory_order_acquire); }
    void Detach() { m_Detached.store(true, std::memory_order_release); }

private:
    VideoAudioStream(int channels, int sampleRate, std::uint8_t* ring, std::uint32_t capacity);
    ~VideoAudioStream();
    // The bytes readable in one piece from position: up to the buffer's end, the write
    // position and limit.
    std::uint32_t Stretch(std::uint32_t position, std::uint32_t written, std::uint32_t limit) const;

    int m_Channels;
    int m_SampleRate;
    std::uint8_t* m_Ring;
    std::uint32_t m_Capacity;
    std::atomic<std::uint32_t> m_ReadPosition{0};
    std::atomic<std::uint32_t> m_WritePosition{0};
    std::atomic<bool> m_Detached{false};
    Velta::SoundKit::DSP* m_DSP = nullptr;
    SoundChannel m_Channel;
};
