#pragma once

#include <cstdint>
#include <memory>

struct VideoPixelBuffer;
class VideoTexture;

// The video texture cache of this machine, over GL ES: it turns decoded pictures into 2D
// textures of the GL context that was current when the cache was made. A texture is the
// caller's; once released, its texture name returns to the cache at the next Flush and is
// refilled in place (glTexSubImage2D) by a later picture of the same size. Main thread, with the
// cache's context current.
class VideoTextureCache
{
public:
    // Null, printing "Error at CVOpenGLESTextureCacheCreate: %d", when no GL context is current
    // or it cannot take BGRA texels.
    static std::unique_ptr<VideoTextureCache> Create();
    ~VideoTextureCache();
    VideoTextureCache(const VideoTextureCache&) = delete;
    VideoTextureCache& operator=(const VideoTextureCache&) = delete;

    // A texture of the picture, which must be `width` x `height`; null, printing "Error at
    // CVOpenGLESTextureCacheCreateTextureFromImage: %d", when it is not or GL refuses it.
    std::shared_ptr<VideoTexture> TextureFromPixelBuffer(const VideoPixelBuffer& picture,
                                                         std::uint32_t width, std::uint32_t height);
    // Takes back the names of the textures released since the last flush.
    void Flush();
    // Texture names the cache holds for reuse.
    std::size_t SpareCount() const;

    struct Pool;

private:
    explicit VideoTextureCache(std::shared_ptr<Pool> pool) : m_Pool(std::move(pool)) {}
    std::shared_ptr<Pool> m_Pool;
};

class VideoTexture
{
public:
    ~VideoTexture();
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    unsigned GLName() const { return m_Name; }
    std::uint32_t Width() const { return m_Width; }
    std::uint32_t Height() const { return m_Height; }

private:
    friend class VideoTextureCache;
    VideoTexture(std::shared_ptr<VideoTextureCache::Pool> pool, unsigned name, std::uint32_t width,
                 std::uint32_t height)
        : m_Pool(std::move(pool)), m_Name(name), m_Width(width), m_Height(height)
    {
    }

    std::shared_ptr<VideoTextureCache::Pool> m_Pool;
    unsigned m_Name;
    std::uint32_t m_Width;
    std::uint32_t m_Height;
};

// The platform's names for the same operations.
std::unique_ptr<VideoTextureCache> NewCVTextureCache();
void FlushVideoTextureCache(VideoTextureCache& cache);
std::shared_ptr<VideoTexture> TextureFromPixelBuffer(VideoTextureCache& cache, const VideoPixelBuffer& picture,
                                                     std::uint32_t width, std::uint32_t height);
unsigned GetGLTextureFromCVTextureCache(const VideoTexture& texture);
// The GL texture name widened to a pointer-sized integer (0 for none).
std::uintptr_t TextureNameOrObject(const VideoTexture* texture);
// A zeroed picture that the caller fills.
VideoPixelBuffer NewReadablePixelBuffer(std::uint32_t width, std::uint32_t height);
