#include "Platform/MovieKit/VideoFrameSampling.h"

#include "Platform/MovieKit/VideoPixelBuffer.h"
#include "Platform/MovieKit/VideoTextureCache.h"

#include <GLES2/gl2.h>

VideoFrameSampling::VideoFrameSampling() : m_Cache(NewCVTextureCache())
{
}

VideoFrameSampling::~VideoFrameSampling()
{
    Cleanup();
}

std::uintptr_t VideoFrameSampling::Sample(const VideoPixelBuffer& picture)
{
    if (m_Cache == nullptr)
        return 0;
    if (m_Texture != nullptr)
    {
        m_Texture.reset();
        FlushVideoTextureCache(*m_Cache);
    }
    m_Texture = TextureFromPixelBuffer(*m_Cache, picture, picture.width, picture.height);
    if (m_Texture == nullptr)
        return 0;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, m_Texture->GLName());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return TextureNameOrObject(m_Texture.get());
}

std::uintptr_t VideoFrameSampling::Texture() const
{
    return TextureNameOrObject(m_Texture.get());
}

void VideoFrameSampling::Cleanup()
{
    m_Texture.reset();
    m_Cache.reset();
}
