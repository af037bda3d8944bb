#pragma once

#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Platform/GL/GlContext.h"
#include "Platform/GL/RenderingApiChoice.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using Rgba = std::array<unsigned char, 4>;

// The selected GL ES API, its capabilities, and a display manager whose main screen is a
// small off-screen view; every test starts from none of them.
class GlesSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        DisplayManager::DestroyInstance();
        GlContext::ClearCurrent();
        ResetRenderingApiSelection();
        ResetGlesCapabilities();
        SetPlatformScreens({});
        SetDisplayListReceiver(nullptr);
        SetDisplaySurfaceRecreatedReceiver(nullptr);
    }

    // Selects `api`, probes it, and gives the main display a view of width x height pixels.
    DisplayConnection* StartMainDisplay(int api, int width, int height)
    {
        const int list[] = {api};
        EXPECT_TRUE(SelectRenderingApi(list, 1));
        EXPECT_EQ(VeltaSelectedRenderingAPI(), api);
        InitRenderingGLES();
        m_Main = std::make_shared<DisplayScreen>();
        m_Main->pixelWidth = width;
        m_Main->pixelHeight = height;
        SetPlatformScreens({m_Main});
        DisplayManager::Initialize();
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        main->CreateWithWindow(nullptr, width, height, 1.0f);
        return main;
    }

    static RenderingSurfaceParams Params(int msaa, int renderW, int renderH)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = msaa;
        params.renderW = renderW;
        params.renderH = renderH;
        return params;
    }

    // A pixel of the presentable buffer, read on the surface's own context.
    static Rgba ReadSystemPixel(VeltaDisplaySurfaceGLES* surface, int x, int y)
    {
        GlesContextAutoRestore restore(surface->context.get());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Rgba pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    static void ExpectCornersAre(VeltaDisplaySurfaceGLES* surface, Rgba expected)
    {
        const int right = static_cast<int>(surface->systemW) - 1;
        const int top = static_cast<int>(surface->systemH) - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, top}, {right, top}})
            EXPECT_EQ(ReadSystemPixel(surface, x, y), expected) << x << "," << y;
    }

    std::shared_ptr<DisplayScreen> m_Main;
};
