#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Bytes held in memory, handed out front to back.
struct MemoryReadSource
{
    const std::uint8_t* data = nullptr;
    std::size_t remaining = 0;

    // Copies min(count, remaining) bytes and answers how many.
    static std::size_t Read(void* source, void* buffer, std::size_t count);
};

using ImageReadFunction = std::size_t (*)(void* context, void* buffer, std::size_t count);

// Reads one image file from a read function into caller memory. Any failure sets `failed`
// and zeroes the size; after that Decode does nothing.
class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;

    // Stores the read function and reads the header.
    virtual void Open(void* context, ImageReadFunction read);
    virtual void ReadHeader() = 0;
    // Decodes every row into destination (row bytes apart; flipRows puts the file's first row
    // last) in the target format.
    virtual void Decode(std::uint8_t* destination, std::size_t rowBytes, bool flipRows,
                        TextureFormat format) = 0;

    bool failed = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    void* readContext = nullptr;
    ImageReadFunction readFunction = nullptr;
    MemoryReadSource memory;

    // Points the read function at the bytes.
    void UseMemory(const void* data, std::size_t size);

protected:
    void Fail();
};

// PNG through libpng: targets RGBA32, ARGB32 and BGRA32.
class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(std::uint8_t* destination, std::size_t rowBytes, bool flipRows,
                TextureFormat format) override;

private:
    void Release();
    void* m_Read = nullptr; // png_structp
    void* m_Info = nullptr; // png_infop
};

struct JpegDecoderState;

// JPEG through libjpeg-turbo: targets RGB24, RGBA32, ARGB32, BGR24 and BGRA32. The library's
// error exit returns to the decoder instead of ending the process.
class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(std::uint8_t* destination, std::size_t rowBytes, bool flipRows,
                TextureFormat format) override;

private:
    void Release();
    JpegDecoderState* m_State = nullptr;
};

// The 8 x 8 RGB24 image (white with a red question mark, bottom row first) that stands in
// for an image that could not be decoded.
inline constexpr int kPlaceholderImageSide = 8;
const std::uint8_t* GetPlaceholderImagePixels();
