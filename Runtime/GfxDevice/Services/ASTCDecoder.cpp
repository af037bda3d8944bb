#include "Runtime/GfxDevice/Services/ASTCDecoder.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <astcenc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
// One decode-only codec context per block size, made on first use and kept for the process.
// A context decodes one image at a time, so decoding holds the mutex.
std::mutex& CodecMutex()
{
    static std::mutex mutex;
    return mutex;
}

astcenc_context* ContextFor(int blockWidth, int blockHeight)
{
    static std::map<std::pair<int, int>, astcenc_context*> contexts;
    astcenc_context*& context = contexts[{blockWidth, blockHeight}];
    if (context != nullptr)
        return context;
    astcenc_config config;
    astcenc_error error = astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockWidth),
                                              unsigned(blockHeight), 1, ASTCENC_PRE_FASTEST,
                                              ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    if (error == ASTCENC_SUCCESS)
        error = astcenc_context_alloc(&config, 1, &context);
    if (error != ASTCENC_SUCCESS)
    {
        PrintfToConsole("ASTCenc: cannot decode %dx%d blocks: %s\n", blockWidth, blockHeight,
                        astcenc_get_error_string(error));
        context = nullptr;
    }
    return context;
}
} // namespace

bool DecodeASTC(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight, int blockWidth, int blockHeight)
{
    if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0)
        return false;
    std::lock_guard<std::mutex> lock(CodecMutex());
    astcenc_context* context = ContextFor(blockWidth, blockHeight);
    if (context == nullptr)
        return false;
    const std::size_t blocksAcross = std::size_t(width + blockWidth - 1) / std::size_t(blockWidth);
    const std::size_t blocksDown = std::size_t(height + blockHeight - 1) / std::size_t(blockHeight);
    // Straight into the destination when its rows fit the image exactly; else through a copy.
    const bool direct = destinationWidth == width && destinationHeight >= height;
    std::vector<std::uint8_t> decoded(direct ? 0 : std::size_t(width) * std::size_t(height) * 4);
    void* slice = direct ? destination : decoded.data();
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, &slice};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const astcenc_error error =
        astcenc_decompress_image(context, static_cast<const std::uint8_t*>(blocks),
                                 blocksAcross * blocksDown * 16, &image, &identity, 0);
    astcenc_decompress_reset(context);
    if (error != ASTCENC_SUCCESS)
    {
        PrintfToConsole("ASTCenc: decoding a %dx%d image failed: %s\n", width, height,
                        astcenc_get_error_string(error));
        return false;
    }
    if (direct)
        return true;
    const int rows = std::min(height, destinationHeight);
    const std::size_t rowBytes = std::size_t(std::min(width, destinationWidth)) * 4;
    auto* out = static_cast<std::uint8_t*>(destination);
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + std::size_t(y) * std::size_t(destinationWidth) * 4,
                    decoded.data() + std::size_t(y) * std::size_t(width) * 4, rowBytes);
    return true;
}
