#pragma once

#include "Runtime/Objects/PPtr.h"

#include <cstddef>
#include <cstdint>

class AudioClip;
class AudioSource;
class MoviePlayback;
class VideoAudioStream;

// Where the sound of a playing movie goes: a video audio stream of an AudioSource, which takes
// the movie's float frames as they are, or a movie-fed AudioClip, which takes 16-bit mono PCM
// at 22050 Hz that is mixed down and resampled here. Main thread only; the kit's threads read
// what is written.
class VideoAudioOutput
{
public:
    VideoAudioOutput() = default;
    ~VideoAudioOutput();
    VideoAudioOutput(const VideoAudioOutput&) = delete;
    VideoAudioOutput& operator=(const VideoAudioOutput&) = delete;

    // Routes the sound (of `channels` channels at `sampleRate`) to a stream of the source;
    // false when the source takes no stream (audio off, a kit refusal): the movie is then
    // silent.
    bool ToSource(AudioSource& source, int channels, int sampleRate);
    // Routes it into the clip, which becomes one fed by the movie; false without a movie or
    // for a format of no channels or no rate.
    bool ToClip(AudioClip& clip, MoviePlayback* movie, int channels, int sampleRate);

    // Interleaved frames in the format given when routed; nothing when not routed.
    void Write(const float* samples, std::size_t frames);
    // Gives the stream back to its source (or frees it when the source went first) and lets go
    // of the clip.
    void Stop();

    bool IsRouted() const { return m_Stream != nullptr || m_Clip.GetInstanceID() != 0; }

private:
    void WriteToClip(const float* samples, std::size_t frames);

    AudioSource* m_Source = nullptr;
    VideoAudioStream* m_Stream = nullptr;
    PPtr<AudioClip> m_Clip;
    int m_Channels = 0;
    int m_SampleRate = 0;
    // The clip's resampling: the position of the next output sample in input frames after the
    // last frame kept, and that frame (mixed down).
    double m_Position = 0.0;
    float m_Previous = 0.0f;
};
