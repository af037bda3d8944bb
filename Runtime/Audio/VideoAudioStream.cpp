#include "Runtime/Audio/VideoAudioStream.h"

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace Velta::SoundKit;

namespace
{
constexpr const char* kFile = "Runtime/Audio/VideoAudioStream";

bool KitCall(Result result, int line, const char* callText)
{
    return CheckAudioKitResult(result, kFile, line, callText);
}
} // namespace

std::uint32_t VideoAudioStream::RingCapacity(int channels, int sampleRate)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(channels) *
                                static_cast<std::uint64_t>(sampleRate) * 8u;
    std::uint64_t capacity = 1;
    while (capacity * 2 < bytes && capacity < (std::uint64_t(1) << 31))
        capacity *= 2;
    return static_cast<std::uint32_t>(capacity);
}

VideoAudioStream* VideoAudioStream::Create(int channels, int sampleRate)
{
    // More than 64 channels or a rate above 384 kHz is no audio track of a video.
    if (channels <= 0 || sampleRate <= 0 || channels > 64 || sampleRate > 384000)
        return nullptr;
    const std::uint32_t capacity = RingCapacity(channels, sampleRate);
    auto* ring = static_cast<std::uint8_t*>(VELTA_MALLOC(kMemAudio, capacity));
    void* memory = VELTA_MALLOC_ALIGNED(kMemVideo, sizeof(VideoAudioStream), alignof(VideoAudioStream));
    if (ring == nullptr || memory == nullptr)
    {
        VELTA_FREE(kMemAudio, ring);
        VELTA_FREE(kMemVideo, memory);
        return nullptr;
    }
    return new (memory) VideoAudioStream(channels, sampleRate, ring, capacity);
}

void VideoAudioStream::Destroy(VideoAudioStream* stream)
{
    if (stream == nullptr)
        return;
    stream->Release();
    stream->~VideoAudioStream();
    VELTA_FREE(kMemVideo, stream);
}

VideoAudioStream::VideoAudioStream(int channels, int sampleRate, std::uint8_t* ring,
                                   std::uint32_t capacity)
    : m_Channels(channels), m_SampleRate(sampleRate), m_Ring(ring), m_Capacity(capacity)
{
}

VideoAudioStream::~VideoAudioStream()
{
    VELTA_FREE(kMemAudio, m_Ring);
}

bool VideoAudioStream::CreateChannel(AudioSource& source)
{
    AudioManager* manager = GetAudioManagerPointer();
    System* system = manager && !manager->IsAudioDisabled() ? manager->GetKitSystem() : nullptr;
    if (system == nullptr)
        return false;
    DSPDescription description{};
    std::strncpy(description.name, "Video Audio", sizeof(description.name) - 1);
    description.channels = m_Channels;
    description.read = &VideoAudioStream::ReadCallback;
    description.userdata = this;
    DSP* dsp = nullptr;
    if (!KitCall(system->createDSP(&description, &dsp), __LINE__,
                 "system->createDSP(&dspDesc, &customdsp)") ||
        dsp == nullptr)
        return false;
    Channel* kitChannel = nullptr;
    if (!KitCall(system->playDSP(kChannelFree, dsp, true, &kitChannel), __LINE__,
                 "system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel)") ||
        kitChannel == nullptr)
    {
        KitCall(dsp->release(), __LINE__, "dsp->release()");
        return false;
    }
    KitCall(kitChannel->setMode(kModeSoftware | kMode3D | kModeLoopNormal), __LINE__,
            "customchannel->setMode(mode)");
    KitCall(kitChannel->setFrequency(static_cast<float>(m_SampleRate)), __LINE__,
            "customchannel->setFrequency(sampleRate)");
    m_DSP = dsp;
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* channel = m_Channel.Get();
    channel->SetKitChannel(kitChannel);
    channel->m_Owner = &source;
    channel->m_Paused = false;
    channel->UpdatePauseState();
    return true;
}

void VideoAudioStream::Release()
{
    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        // The source does not hear of this stop: the stream is no playback of its own.
        channel->m_Owner = nullptr;
        channel->Stop();
    }
    m_Channel.Release();
    if (m_DSP != nullptr)
        KitCall(m_DSP->release(), __LINE__, "dsp->release()");
    m_DSP = nullptr;
}

std::uint32_t VideoAudioStream::GetUnreadBytes() const
{
    return m_WritePosition.load(std::memory_order_acquire) -
           m_ReadPosition.load(std::memory_order_acquire);
}

std::size_t VideoAudioStream::Write(const float* samples, std::size_t frames)
{
    if (IsDetached() || frames == 0)
        return 0;
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(m_Channels) * 4u;
    const std::uint32_t written = m_WritePosition.load(std::memory_order_relaxed);
    const std::uint32_t free = m_Capacity - (written - m_ReadPosition.load(std::memory_order_acquire));
    const std::size_t kept = std::min<std::size_t>(frames, free / frameBytes);
    if (kept < frames)
        WarningString(FormatString("A video's audio arrived faster than it plays: %zu of %zu "
                                   "frames were dropped",
                                   frames - kept, frames));
    const std::uint32_t bytes = static_cast<std::uint32_t>(kept) * frameBytes;
    const auto* source = reinterpret_cast<const std::uint8_t*>(samples);
    const std::uint32_t offset = written & (m_Capacity - 1);
    const std::uint32_t first = std::min(bytes, m_Capacity - offset);
    std::memcpy(m_Ring + offset, source, first);
    std::memcpy(m_Ring, source + first, bytes - first);
    m_WritePosition.fetch_add(bytes, std::memory_order_acq_rel);
    return kept;
}

std::uint32_t VideoAudioStream::Stretch(std::uint32_t position, std::uint32_t written,
                                        std::uint32_t limit) const
{
    const std::uint32_t toEnd = m_Capacity - (position & (m_Capacity - 1));
    return std::min({toEnd, written - position, limit});
}

int VideoAudioStream::Read(float* destination, int samples, int channels)
{
    if (samples <= 0 || channels <= 0)
        return 0;
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels) * 4u;
    const std::uint32_t want = static_cast<std::uint32_t>(samples) * 4u;
    const std::uint32_t written = m_WritePosition.load(std::memory_order_acquire);
    std::uint32_t position = m_ReadPosition.load(std::memory_order_relaxed);
    auto* target = reinterpret_cast<std::uint8_t*>(destination);
    const std::uint32_t first = Stretch(position, written, want);
    const std::uint32_t firstWhole = first - first % frameBytes;
    std::memcpy(target, m_Ring + (position & (m_Capacity - 1)), firstWhole);
    if (firstWhole == want)
    {
        m_ReadPosition.fetch_add(want, std::memory_order_acq_rel);
        return samples;
    }
    // A partial frame at the end of a stretch is skipped.
    m_ReadPosition.fetch_add(first, std::memory_order_acq_rel);
    position += first;
    const std::uint32_t second = Stretch(position, written, want - firstWhole);
    const std::uint32_t secondWhole = second - second % frameBytes;
    std::memcpy(target + firstWhole, m_Ring + (position & (m_Capacity - 1)), secondWhole);
    m_ReadPosition.fetch_add(secondWhole != 0 ? secondWhole : second, std::memory_order_acq_rel);
    return static_cast<int>((firstWhole + secondWhole) / 4u);
}

Result VideoAudioStream::ReadCallback(DSPState* state, float*, float* output, unsigned int length,
                                      int inputChannels, int)
{
    const int wanted = static_cast<int>(length) * inputChannels;
    void* userData = nullptr;
    state->instance->getUserData(&userData);
    auto* stream = static_cast<VideoAudioStream*>(userData);
    const int copied = stream ? stream->Read(output, wanted, inputChannels) : 0;
    std::fill(output + copied, output + wanted, 0.0f);
    return kOk;
}
