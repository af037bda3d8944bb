#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <condition_variable>
#include <mutex>
#include <vector>

class CAMetalLayer;
class MTLDevice;
class MTLTexture;
struct SDL_Window;

struct CGSize
{
    double width = 0;
    double height = 0;
};

// One frame's image of a layer. The image goes back to the layer when the drawable is gone.
class CAMetalDrawable : public MTLObject
{
public:
    MTLTexture* texture() const { return m_Texture; }
    CAMetalLayer* layer() const { return m_Layer; }
    // Shows the image as the layer's latest frame.
    void present();

private:
    friend class CAMetalLayer;
    CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture, unsigned generation);
    ~CAMetalDrawable() override;

    CAMetalLayer* m_Layer;
    MTLTexture* m_Texture;
    unsigned m_Generation;
};

// The surface a display shows. Its drawables come from a pool of three off-screen images of the
// drawable size and pixel format; the latest presented one is kept for readers and, with a
// window, shown in the window through a swapchain of its Vulkan surface.
class CAMetalLayer : public MTLObject
{
public:
    static constexpr int kDrawableCount = 3;

    CAMetalLayer() = default;

    // An SDL2 window made with Vulkan support (null: headless). Presenting fails, printed, when
    // the window has no surface the device can present to.
    void setWindow(SDL_Window* window);
    // Presents that reached the window.
    unsigned WindowPresentCount() const;

    void setDevice(MTLDevice* device);
    MTLDevice* device() const { return m_Device.get(); }
    void setPixelFormat(MTLPixelFormat format);
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    void setDrawableSize(CGSize size);
    CGSize drawableSize() const { return m_DrawableSize; }

    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    double backgroundColor[4] = {0, 0, 0, 0};

    // An autoreleased drawable, waiting up to a second for an image to come back; null when
    // none does, or without a device or size.
    CAMetalDrawable* nextDrawable();

    // The image presented last (null before the first) and the number of presents.
    MTLTexture* PresentedTexture() const;
    unsigned PresentedCount() const;

private:
    friend class CAMetalDrawable;
    void Return(MTLTexture* texture, unsigned generation);
    void Present(MTLTexture* texture);
    void DropPool();
    void PresentToWindow(MTLTexture* texture);
    bool EnsureSwapchain();
    void DropSwapchain();
    ~CAMetalLayer() override;

    MTLRef<MTLDevice> m_Device;
    MTLPixelFormat m_PixelFormat = MTLPixelFormatBGRA8Unorm;
    CGSize m_DrawableSize;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Returned;
    std::vector<MTLRef<MTLTexture>> m_Free;
    unsigned m_Generation = 0;
    MTLRef<MTLTexture> m_Presented;
    unsigned m_PresentedCount = 0;
    bool m_PoolMade = false;
    SDL_Window* m_Window = nullptr;
    void* m_Surface = nullptr;
    void* m_Swapchain = nullptr;
    std::vector<void*> m_SwapchainImages;
    unsigned m_SwapchainWidth = 0, m_SwapchainHeight = 0;
    unsigned m_WindowPresents = 0;
};
