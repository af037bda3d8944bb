#pragma once

#include <cstdint>

// Render-texture colour format codes: 1 and 3 are the depth formats (depth and shadow map),
// 7 is the device's default format and 9 its default HDR format.
constexpr int kRenderTextureFormatDepth = 1;
constexpr int kRenderTextureFormatShadowMap = 3;
constexpr int kRenderTextureFormatDefault = 7;
constexpr int kRenderTextureFormatDefaultHdr = 9;
constexpr int kRenderTextureFormatLast = 25;

bool RenderTextureFormatIsDepth(int code);
bool RenderTextureFormatIsFloatingPoint(int code);
// Point filtering (0) for formats the device cannot filter; otherwise *filterMode is kept.
void RestrictRenderTextureFilter(int* filterMode, int code);

// Bytes per pixel of a colour format code (0 outside 0..25) and of a depth format (0, 1, 2).
int RenderTextureFormatBytesPerPixel(int code);
int DepthBufferFormatBytesPerPixel(int depthFormat);

// Device memory of a render texture's colour and depth buffers, one sample per pixel.
std::uint64_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int colorFormat,
                                          int depthFormat, int dimension, bool mips);
