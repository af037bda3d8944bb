#include "Platform/Metal/CAMetalLayer.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"

#include <chrono>

CAMetalDrawable::CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture, unsigned generation)
    : m_Layer(Retain(layer)), m_Texture(texture), m_Generation(generation)
{
}

CAMetalDrawable::~CAMetalDrawable()
{
    m_Layer->Return(m_Texture, m_Generation);
    m_Layer->release();
}

void CAMetalDrawable::present()
{
    m_Layer->Present(m_Texture);
}

void CAMetalLayer::setDevice(MTLDevice* device)
{
    std::lock_guard lock(m_Mutex);
    m_Device = MTLRef<MTLDevice>::Share(device);
    DropPool();
}

void CAMetalLayer::setPixelFormat(MTLPixelFormat format)
{
    std::lock_guard lock(m_Mutex);
    m_PixelFormat = format;
    DropPool();
}

void CAMetalLayer::setDrawableSize(CGSize size)
{
    std::lock_guard lock(m_Mutex);
    m_DrawableSize = size;
    DropPool();
}

// Images out with drawables stay theirs; they are not taken back into a changed pool.
void CAMetalLayer::DropPool()
{
    m_Free.clear();
    m_PoolMade = false;
    ++m_Generation;
}

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    std::unique_lock lock(m_Mutex);
    const auto width = static_cast<NSUInteger>(m_DrawableSize.width);
    const auto height = static_cast<NSUInteger>(m_DrawableSize.height);
    if (!m_Device || width == 0 || height == 0)
        return nullptr;
    if (!m_PoolMade)
    {
        m_PoolMade = true;
        auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(m_PixelFormat, width, height, false);
        descriptor->usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
        for (int i = 0; i < kDrawableCount; ++i)
            if (MTLTexture* texture = m_Device->newTextureWithDescriptor(descriptor))
                m_Free.push_back(MTLRef<MTLTexture>::Adopt(texture));
    }
    if (!m_Returned.wait_for(lock, std::chrono::seconds(1), [this] { return !m_Free.empty(); }))
        return nullptr;
    MTLRef<MTLTexture> texture = m_Free.back();
    m_Free.pop_back();
    // The drawable holds the image's reference until it returns it.
    return Autorelease(new CAMetalDrawable(this, Retain(texture.get()), m_Generation));
}

void CAMetalLayer::Return(MTLTexture* texture, unsigned generation)
{
    {
        std::lock_guard lock(m_Mutex);
        if (generation == m_Generation)
            m_Free.push_back(MTLRef<MTLTexture>::Share(texture));
    }
    texture->release();
    m_Returned.notify_all();
}

void CAMetalLayer::Present(MTLTexture* texture)
{
    std::lock_guard lock(m_Mutex);
    m_Presented = MTLRef<MTLTexture>::Share(texture);
    ++m_PresentedCount;
}

MTLTexture* CAMetalLayer::PresentedTexture() const
{
    std::lock_guard lock(m_Mutex);
    return m_Presented.get();
}

unsigned CAMetalLayer::PresentedCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_PresentedCount;
}
