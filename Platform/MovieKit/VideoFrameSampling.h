#pragma once

#include <cstdint>
#include <memory>

struct VideoPixelBuffer;
class VideoTexture;
class VideoTextureCache;

// The frame-to-texture state of a movie played to a texture: a texture cache, made on the GL
// context current at construction, and the texture of the last sampled picture. Without a GL
// context (headless) there is no cache, and pictures stay in memory only. Main thread.
class VideoFrameSampling
{
public:
    VideoFrameSampling();
    ~VideoFrameSampling();
    VideoFrameSampling(const VideoFrameSampling&) = delete;
    VideoFrameSampling& operator=(const VideoFrameSampling&) = delete;

    bool HasCache() const { return m_Cache != nullptr; }
    // Drops the previous texture (flushing the cache, so its name is refilled), makes the
    // picture's texture with linear filtering and edges clamped, and answers its GL name; 0
    // without a cache or when the texture could not be made.
    std::uintptr_t Sample(const VideoPixelBuffer& picture);
    // The GL name of the last sampled texture; 0 when none.
    std::uintptr_t Texture() const;
    // Releases the texture and the cache.
    void Cleanup();

private:
    std::unique_ptr<VideoTextureCache> m_Cache;
    std::shared_ptr<VideoTexture> m_Texture;
};
