#pragma once

#include "Platform/MovieKit/VideoPixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace webm
{
class Reader;
}
struct vpx_image;
class VideoFrameSampling;
class WebmAudioDecoder;

// The movie service that this machine offers in place of the device's: WebM files with one VP8
// or VP9 video track, parsed with libwebm and decoded with libvpx, played by a clock that the
// caller gives (no window is needed: the pictures are decoded but not shown). The first audio
// track, when it is Vorbis, is decoded into float frames for the caller to play.

struct WebmMovieFrame
{
    // Presentation time in seconds from the start of the movie.
    double time = 0.0;
    std::vector<std::uint8_t> data;
};

class WebmMovie
{
public:
    WebmMovie();
    ~WebmMovie();
    WebmMovie(const WebmMovie&) = delete;
    WebmMovie& operator=(const WebmMovie&) = delete;

    // Reads the whole file; false with the reason when it is no WebM file, has no VP8 or VP9
    // video track or no frame of it.
    bool Open(const std::string& path, std::string* error);
    // The same for a movie in memory; `name` stands for it in the messages.
    bool OpenBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, std::string* error);

    std::uint32_t Width() const { return m_Width; }
    std::uint32_t Height() const { return m_Height; }
    // The duration the file states, else the time of its last frame.
    double DurationSeconds() const { return m_Duration; }
    const std::string& Codec() const { return m_Codec; }
    const std::vector<WebmMovieFrame>& Frames() const { return m_Frames; }

    // Decodes the frame (frames go in order, from the first on) and keeps its picture as BGRA
    // texels; false with the reason when the decoder refuses it or its picture format is one
    // this player cannot show.
    bool DecodeFrame(std::size_t index, std::string* error);
    // The picture decoded last.
    const VideoPixelBuffer& DecodedPicture() const { return m_Picture; }

    // The first audio track: true when it has one that decodes. A track that does not (another
    // codec, damaged headers) leaves the movie silent, AudioProblem() saying why.
    bool HasAudio() const;
    int AudioChannels() const;
    int AudioSampleRate() const;
    const std::string& AudioProblem() const { return m_AudioProblem; }
    const std::vector<WebmMovieFrame>& AudioPackets() const { return m_AudioPackets; }
    // Decodes the packet (packets go in order, from the first on) and appends its interleaved
    // float frames; false with the reason when the decoder refuses it.
    bool DecodeAudioPacket(std::size_t index, std::vector<float>& frames, std::string* error);
    // The size of the picture decoded last (0 before the first).
    std::uint32_t DecodedWidth() const { return m_DecodedWidth; }
    std::uint32_t DecodedHeight() const { return m_DecodedHeight; }

private:
    struct Decoder;

    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    double m_Duration = 0.0;
    std::string m_Codec;
    std::vector<WebmMovieFrame> m_Frames;
    bool Read(webm::Reader& reader, std::uint64_t size, const std::string& name, std::string* error);
    bool ConvertPicture(const vpx_image& image);
    void StartAudio(const std::string& codec, const std::vector<std::uint8_t>& codecPrivate);

    std::unique_ptr<Decoder> m_Decoder;
    std::uint32_t m_DecodedWidth = 0;
    std::uint32_t m_DecodedHeight = 0;
    VideoPixelBuffer m_Picture;
    std::unique_ptr<WebmAudioDecoder> m_Audio;
    std::vector<WebmMovieFrame> m_AudioPackets;
    std::string m_AudioProblem;
};

// One movie played against a clock: prepared, started, each frame as its time comes, the end.
// Every failure, from opening to decoding, ends in the error event and stops the playback.
class MoviePlayback
{
public:
    struct Events
    {
        std::function<void()> prepareCompleted;
        std::function<void()> started;
        std::function<void(std::int64_t frame)> frameReady;
        std::function<void()> loopPointReached;
        std::function<void(const std::string& message)> errorReceived;
        // Decoded audio, interleaved frames in the movie's audio format, a little ahead of the
        // pictures so that the sound never waits for the next update.
        std::function<void(const float* samples, std::size_t frames)> audioReady;
    };

    explicit MoviePlayback(Events events);
    ~MoviePlayback();

    // Opens the movie; prepareCompleted or errorReceived. True when prepared.
    bool Prepare(const std::string& path);
    // Starts at the clock's `now` (seconds); nothing unless prepared.
    void Play(double now);
    // Decodes and reports every frame whose time has come; at the end of the movie reports the
    // loop point (and starts over when looping) or stops.
    void Update(double now);

    bool IsPrepared() const { return m_Prepared; }
    bool IsPlaying() const { return m_Playing; }
    void SetLooping(bool looping) { m_Looping = looping; }
    std::int64_t FrameIndex() const { return static_cast<std::int64_t>(m_NextFrame) - 1; }
    const WebmMovie& Movie() const { return m_Movie; }
    // Plays to a texture from here on: the picture of the newest decoded frame goes into a GL
    // texture of the context current now (none when headless, Texture() staying 0).
    void PlayToTexture();
    // The GL name of the newest frame's texture; 0 before the first, headless, or not playing
    // to a texture.
    std::uintptr_t CurFrameTexture() const;

private:
    void Fail(const std::string& message);
    void DecodeAudioUntil(double elapsed);

    Events m_Events;
    WebmMovie m_Movie;
    std::string m_Path;
    bool m_Prepared = false;
    bool m_Playing = false;
    bool m_Looping = false;
    double m_StartTime = 0.0;
    std::size_t m_NextFrame = 0;
    std::size_t m_NextAudioPacket = 0;
    bool m_AudioFailed = false;
    std::vector<float> m_AudioFrames;
    std::unique_ptr<VideoFrameSampling> m_Sampling;
};
