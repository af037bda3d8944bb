#include "Platform/MovieKit/VideoTextureCache.h"

#include "Platform/MovieKit/VideoPixelBuffer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The platform's status codes for a refused cache or texture.
const int kStatusError = -6660;
const int kStatusInvalidArgument = -6661;

struct SpareName
{
    GLuint name;
    std::uint32_t width, height;
};

bool CurrentContextTakesBgra()
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}

void PrintTextureFailure(int status)
{
    std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
}
} // namespace

struct VideoTextureCache::Pool
{
    EGLContext context = EGL_NO_CONTEXT;
    std::vector<SpareName> released;
    std::vector<SpareName> spare;

    ~Pool()
    {
        // The names can only go while their context is current; otherwise they go with it.
        if (eglGetCurrentContext() != context)
            return;
        for (const auto* list : {&released, &spare})
            for (const SpareName& entry : *list)
                glDeleteTextures(1, &entry.name);
    }
};

std::unique_ptr<VideoTextureCache> VideoTextureCache::Create()
{
    const EGLContext context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT || !CurrentContextTakesBgra())
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusError);
        return nullptr;
    }
    auto pool = std::make_shared<Pool>();
    pool->context = context;
    return std::unique_ptr<VideoTextureCache>(new VideoTextureCache(std::move(pool)));
}

VideoTextureCache::~VideoTextureCache() = default;

std::shared_ptr<VideoTexture> VideoTextureCache::TextureFromPixelBuffer(const VideoPixelBuffer& picture,
                                                                        std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0 || picture.width != width || picture.height != height ||
        picture.bgra.size() != picture.RowBytes() * height || eglGetCurrentContext() != m_Pool->context)
    {
        PrintTextureFailure(kStatusInvalidArgument);
        return nullptr;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint name = 0;
    for (auto entry = m_Pool->spare.begin(); entry != m_Pool->spare.end(); ++entry)
        if (entry->width == width && entry->height == height)
        {
            name = entry->name;
            m_Pool->spare.erase(entry);
            break;
        }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (name != 0)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_BGRA_EXT,
                        GL_UNSIGNED_BYTE, picture.bgra.data());
    }
    else
    {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // GL ES takes BGRA texels only into textures of that internal format.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, GLsizei(width), GLsizei(height), 0, GL_BGRA_EXT,
                     GL_UNSIGNED_BYTE, picture.bgra.data());
    }
    const GLenum failure = glGetError();
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    if (failure != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        PrintTextureFailure(int(failure));
        return nullptr;
    }
    return std::shared_ptr<VideoTexture>(new VideoTexture(m_Pool, name, width, height));
}

void VideoTextureCache::Flush()
{
    m_Pool->spare.insert(m_Pool->spare.end(), m_Pool->released.begin(), m_Pool->released.end());
    m_Pool->released.clear();
}

std::size_t VideoTextureCache::SpareCount() const
{
    return m_Pool->spare.size();
}

VideoTexture::~VideoTexture()
{
    m_Pool->released.push_back({m_Name, m_Width, m_Height});
}

std::unique_ptr<VideoTextureCache> NewCVTextureCache()
{
    return VideoTextureCache::Create();
}

void FlushVideoTextureCache(VideoTextureCache& cache)
{
    cache.Flush();
}

std::shared_ptr<VideoTexture> TextureFromPixelBuffer(VideoTextureCache& cache, const VideoPixelBuffer& picture,
                                                     std::uint32_t width, std::uint32_t height)
{
    return cache.TextureFromPixelBuffer(picture, width, height);
}

unsigned GetGLTextureFromCVTextureCache(const VideoTexture& texture)
{
    return texture.GLName();
}

std::uintptr_t TextureNameOrObject(const VideoTexture* texture)
{
    return texture != nullptr ? std::uintptr_t(texture->GLName()) : 0;
}

VideoPixelBuffer NewReadablePixelBuffer(std::uint32_t width, std::uint32_t height)
{
    VideoPixelBuffer picture;
    picture.width = width;
    picture.height = height;
    picture.bgra.assign(picture.RowBytes() * height, 0);
    return picture;
}
