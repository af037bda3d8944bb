#include "Runtime/Video/VideoAudioOutput.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoAudioStream.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kClipRate = 22050;

float MixedDown(const float* frame, int channels)
{
    float sum = 0;
    for (int c = 0; c < channels; ++c)
        sum += frame[c];
    return sum / float(channels);
}

std::int16_t Pcm16(float value)
{
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}
} // namespace

VideoAudioOutput::~VideoAudioOutput()
{
    Stop();
}

bool VideoAudioOutput::ToSource(AudioSource& source, int channels, int sampleRate)
{
    Stop();
    m_Stream = source.AddVideoAudio(channels, sampleRate);
    if (m_Stream == nullptr)
        return false;
    m_Source = &source;
    m_Channels = channels;
    m_SampleRate = sampleRate;
    return true;
}

bool VideoAudioOutput::ToClip(AudioClip& clip, MoviePlayback* movie, int channels, int sampleRate)
{
    Stop();
    if (movie == nullptr || channels <= 0 || sampleRate <= 0)
        return false;
    clip.SetMovie(movie);
    m_Clip = PPtr<AudioClip>(&clip);
    m_Channels = channels;
    m_SampleRate = sampleRate;
    m_Position = 0.0;
    m_Previous = 0.0f;
    return true;
}

void VideoAudioOutput::Write(const float* samples, std::size_t frames)
{
    if (samples == nullptr || frames == 0)
        return;
    if (m_Stream != nullptr)
        m_Stream->Write(samples, frames);
    else if (!m_Clip.IsNull())
        WriteToClip(samples, frames);
}

// Mixes down and resamples linearly, between the last frame of the previous write and the
// frames of this one.
void VideoAudioOutput::WriteToClip(const float* samples, std::size_t frames)
{
    AudioClip* clip = m_Clip.Get();
    if (clip == nullptr)
    {
        m_Clip = PPtr<AudioClip>();
        return;
    }
    const double step = double(m_SampleRate) / kClipRate;
    const auto channels = static_cast<std::size_t>(m_Channels);
    auto input = [&](std::size_t index) { return index == 0 ? m_Previous : MixedDown(samples + (index - 1) * channels, m_Channels); };
    std::vector<std::int16_t> out;
    out.reserve(std::size_t(double(frames) / step) + 2);
    for (; m_Position < double(frames); m_Position += step)
    {
        const auto index = static_cast<std::size_t>(m_Position);
        const auto fraction = static_cast<float>(m_Position - double(index));
        out.push_back(Pcm16(input(index) * (1.0f - fraction) + input(index + 1) * fraction));
    }
    m_Position -= double(frames);
    m_Previous = input(frames);
    clip->QueueMovieAudio(out.data(), out.size() * sizeof(std::int16_t));
}

void VideoAudioOutput::Stop()
{
    if (m_Stream != nullptr)
    {
        // A detached stream's source is gone: the record is ours to free.
        if (m_Stream->IsDetached())
            VideoAudioStream::Destroy(m_Stream);
        else
            m_Source->RemoveVideoAudio(m_Stream);
    }
    m_Stream = nullptr;
    m_Source = nullptr;
    m_Clip = PPtr<AudioClip>();
}
