#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

struct ColorRGBA;
struct ColorRGBA32;

// Pixel reads and writes on one mip level of a texture's CPU image data (rows packed), with
// the bounds checks and messages the texture scripting API reports. A non-zero clamp flag
// clamps coordinates into the image; zero repeats them. Arrays are row-major with a row stride
// of blockWidth elements, the first element being pixel (x, y).

void WritePixel(std::uint8_t* pixel, const ColorRGBA& colour, TextureFormat format);
void ReadPixel(const std::uint8_t* pixel, TextureFormat format, ColorRGBA& colour);

ColorRGBA GetPixelFromImageData(const std::uint8_t* data, int width, int height,
                                TextureFormat format, int clamp, int x, int y);
ColorRGBA GetPixelBilinearFromImageData(const std::uint8_t* data, int width, int height,
                                        TextureFormat format, int clamp, float u, float v);
bool GetPixelsFromImageData(const std::uint8_t* data, int width, int height, TextureFormat format,
                            int x, int y, int blockWidth, int blockHeight, ColorRGBA* colours);
bool GetPixels32FromImageData(const std::uint8_t* data, int width, int height,
                              TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                              ColorRGBA32* colours);
bool SetPixelsToImageData(std::uint8_t* data, int width, int height, TextureFormat format, int x,
                          int y, int blockWidth, int blockHeight, int arrayLength,
                          const ColorRGBA* colours);

// A decoded rectangle of compressed data: RGBA32 pixels, or RGBAFloat for format 24.
struct DecodedRegion
{
    std::uint8_t* pixels = nullptr;
    int blockSize = 1;
    int rowWidth = 0;
    bool isFloat = false;
    bool ok = false;

    DecodedRegion() = default;
    DecodedRegion(const DecodedRegion&) = delete;
    DecodedRegion& operator=(const DecodedRegion&) = delete;
    DecodedRegion(DecodedRegion&& other) noexcept;
    ~DecodedRegion();
};

DecodedRegion DecompressImageRegion(const std::uint8_t* data, int width, int height,
                                    TextureFormat format, int x, int y, int blockWidth,
                                    int blockHeight);
