#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class CallLayerGLES;

// Eight-bit RGBA pixels, top row first.
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The bound read framebuffer's rectangle from (0, 0), turned top row first.
RgbaImage ReadFramebuffer(CallLayerGLES& layer, int width, int height);

// Compares with tests/data/images/<name>.png: a pixel differs when a channel is more than
// 2/255 off, and at most 0.1% of the pixels may differ. On a mismatch <name>.actual.png and
// <name>.diff.png are written into the working folder (the build's test folder). With
// VELTA_UPDATE_IMAGES=1 in the environment the reference is written instead.
::testing::AssertionResult MatchesReferenceImage(const RgbaImage& actual, const std::string& name);
