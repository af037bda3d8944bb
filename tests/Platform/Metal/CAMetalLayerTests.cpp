#include "MetalTestDevice.h"

#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <set>
#include <string>

namespace
{
class CAMetalLayerTest : public MetalTest
{
protected:
    void SetUp() override
    {
        MetalTest::SetUp();
        m_Layer = MTLRef<CAMetalLayer>::Adopt(new CAMetalLayer());
        m_Layer->setDevice(m_Device.get());
        m_Layer->setPixelFormat(MTLPixelFormatBGRA8Unorm);
        m_Layer->setDrawableSize({4, 2});
    }

    // Clears the frame's drawable to `red` and presents it on the frame's command buffer.
    MTLTexture* RenderFrame(double red)
    {
        AutoreleasePool frame;
        CAMetalDrawable* drawable = m_Layer->nextDrawable();
        EXPECT_NE(drawable, nullptr);
        if (!drawable)
            return nullptr;
        MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachments[0].setTexture(drawable->texture());
        pass->colorAttachments[0].loadAction = MTLLoadActionClear;
        pass->colorAttachments[0].clearColor = {red, 0, 0, 1};
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        commandBuffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        commandBuffer->presentDrawable(drawable);
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        return drawable->texture();
    }

    MTLRef<CAMetalLayer> m_Layer;
};

TEST_F(CAMetalLayerTest, HeadlessFramesCycleThroughThePoolAndPresentTheLatest)
{
    std::set<MTLTexture*> images;
    for (int frame = 0; frame < 6; ++frame)
    {
        images.insert(RenderFrame(frame / 5.0));
        EXPECT_EQ(m_Layer->PresentedCount(), static_cast<unsigned>(frame + 1));
        MTLTexture* shown = m_Layer->PresentedTexture();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width(), 4u);
        EXPECT_EQ(shown->height(), 2u);
        EXPECT_EQ(ReadAll(shown, 4)[2], static_cast<unsigned char>(frame * 51)) << frame; // BGRA: red third
    }
    EXPECT_LE(images.size(), static_cast<std::size_t>(CAMetalLayer::kDrawableCount));
}

TEST_F(CAMetalLayerTest, NoDrawableWhileAllAreOutOrWithoutASize)
{
    std::vector<MTLRef<CAMetalDrawable>> held;
    {
        AutoreleasePool pool;
        for (int i = 0; i < CAMetalLayer::kDrawableCount; ++i)
            held.push_back(MTLRef<CAMetalDrawable>::Share(m_Layer->nextDrawable()));
        EXPECT_EQ(m_Layer->nextDrawable(), nullptr);
    }
    held.pop_back();
    EXPECT_NE(m_Layer->nextDrawable(), nullptr) << "a dropped drawable gives its image back";

    auto unsized = MTLRef<CAMetalLayer>::Adopt(new CAMetalLayer());
    unsized->setDevice(m_Device.get());
    EXPECT_EQ(unsized->nextDrawable(), nullptr);
}
} // namespace

namespace
{
// On an X server (the suite runs it under Xvfb): frames reach an SDL2 window through its
// Vulkan surface. Without one the test has nothing to show to and is skipped.
TEST_F(CAMetalLayerTest, FramesReachAWindowThroughItsSurface)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11" || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no X server to show a window on";
    SDL_Window* window = SDL_CreateWindow("Metal layer", 0, 0, 64, 48, SDL_WINDOW_VULKAN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    m_Layer->setWindow(window);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame)
        RenderFrame(frame / 2.0);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("Metal layer:"), std::string::npos) << printed;
    EXPECT_EQ(m_Layer->WindowPresentCount(), 3u);
    m_Layer = {};
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace
