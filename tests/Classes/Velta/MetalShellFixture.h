#pragma once

#include "Classes/Velta/MetalHelper.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The Metal device current and Metal selected as the shell's rendering API, with the Metal
// display surfaces' capabilities probed.
class MetalShellTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetRenderingApiSelection();
        ASSERT_TRUE(SelectMetalRenderingApi());
        InitRenderingMTL();
    }

    void TearDown() override
    {
        ResetRenderingApiSelection();
        MetalDeviceTest::TearDown();
    }
};

// Whether every pixel of the RGBA rows has the colour (and there are pixels).
inline bool AllPixels(const std::vector<std::uint8_t>& rgba, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (rgba.empty())
        return false;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] != r || rgba[i + 1] != g || rgba[i + 2] != b)
            return false;
    return true;
}
