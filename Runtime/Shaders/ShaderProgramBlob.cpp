#include "Runtime/Shaders/ShaderProgramBlob.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Storage/Archive/Compression/IDecompressor.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
constexpr std::uint32_t kPlatformForRenderer[23] = {
    20, 1, 4, 20, 20, 20, 20, 20, 5, 20, 20, 9, 10, 11, 12, 20, 14, 15, 4, 16, 17, 18, 19,
};

std::uint32_t ReadWord(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
} // namespace

std::uint32_t BlobPlatformForRenderer(int rendererId)
{
    if (rendererId < 0 || rendererId >= static_cast<int>(std::size(kPlatformForRenderer)))
        return kNoBlobPlatform;
    return kPlatformForRenderer[rendererId];
}

std::uint32_t SelectBlobPlatform(const dynamic_array<std::uint32_t>& platforms, int rendererId)
{
    if (rendererId == kGfxRendererNull)
        return 0;
    const std::uint32_t platform = BlobPlatformForRenderer(rendererId);
    for (std::size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == platform)
            return static_cast<std::uint32_t>(i);
    char message[96];
    std::snprintf(message, sizeof(message),
                  "Desired shader compiler platform %u is not available in shader blob", platform);
    ErrorString(static_cast<const char*>(message));
    return 0;
}

std::uint32_t SelectBlobPlatform(const dynamic_array<std::uint32_t>& platforms)
{
    GfxDevice* device = GetUnderlyingGfxDevicePointer();
    return SelectBlobPlatform(platforms, device != nullptr ? static_cast<int>(device->GetRenderer())
                                                           : static_cast<int>(kGfxRendererNull));
}

bool DecompressBlobPart(IDecompressor& decompressor, const dynamic_array<std::uint8_t>& blob,
                        dynamic_array<std::uint8_t>& destination, std::uint32_t decompressedLength,
                        std::uint32_t compressedLength, std::uint32_t offset)
{
    if (compressedLength == 0 || decompressedLength == 0 || offset >= blob.size() ||
        static_cast<std::uint64_t>(offset) + compressedLength > blob.size())
        return false;
    destination.Resize(decompressedLength);
    std::size_t sourceSize = compressedLength;
    std::size_t decodedSize = decompressedLength;
    const bool decoded =
        decompressor.Decompress(blob.data() + offset, &sourceSize, destination.data(), &decodedSize);
    if (!decoded)
        decodedSize = 0;
    if (decodedSize > decompressedLength)
        decodedSize = decompressedLength;
    if (decodedSize != decompressedLength)
    {
        destination.Resize(decodedSize);
        return false;
    }
    return true;
}

bool FindBlobEntry(const std::uint8_t* part, std::size_t partLength, std::uint32_t blobIndex,
                   const std::uint8_t** entry, std::size_t* entryLength)
{
    if (part == nullptr || partLength < 4)
        return false;
    const std::uint32_t count = ReadWord(part);
    if (blobIndex >= count)
        return false;
    const std::uint64_t slot = 4 + 8 * static_cast<std::uint64_t>(blobIndex);
    if (slot + 8 > partLength)
        return false;
    const std::uint32_t offset = ReadWord(part + slot);
    const std::uint32_t length = ReadWord(part + slot + 4);
    if (static_cast<std::uint64_t>(offset) + length > partLength)
        return false;
    *entry = part + offset;
    *entryLength = length;
    return true;
}
