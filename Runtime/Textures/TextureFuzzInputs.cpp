#include "Runtime/Textures/TextureFuzzInputs.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::size_t kLargestWrittenBack = std::size_t(64) << 20;

template <class ReadTransfer>
void ReadInto(Texture2D& texture, dynamic_array<std::uint8_t>& bytes,
              void (Object::*read)(ReadTransfer&))
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0, kMemBaseObject);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    (texture.*read)(transfer);
    transfer.GetCachedReader().EndRead();
}

// Every level view of every image lies inside the texel array, and reading the levels through
// the pixel interface stays inside it too.
TextureFuzzResult CheckTexels(Texture2D& texture)
{
    const SharedTextureData* data = texture.GetImageData();
    if (data == nullptr || data->DataSize() == 0)
        return TextureFuzzResult::kRefused;
    for (int image = 0; image < data->ImageCount(); ++image)
        for (int mip = 0; mip < data->MipCount(); ++mip)
        {
            const std::int64_t end = std::int64_t(image) * data->ImageSize() +
                                     TextureFormatImageSizeMips(data->Width(), data->Height(),
                                                                data->Format(), mip + 1);
            if (end > std::int64_t(data->DataSize()))
                return TextureFuzzResult::kBroken;
        }
    const int width = std::max(data->Width(), 16);
    const int height = std::max(data->Height(), 16);
    if (std::int64_t(width) * height <= (1 << 16))
    {
        std::vector<ColorRGBA32> pixels(std::size_t(width) * std::size_t(height));
        texture.GetPixels32(0, pixels.data(), int(pixels.size()));
    }
    return TextureFuzzResult::kRead;
}

TextureFuzzResult ReadOnce(dynamic_array<std::uint8_t>& bytes, bool swapped)
{
    Object* object = ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    Texture2D& texture = *static_cast<Texture2D*>(object);
    if (swapped)
        ReadInto(texture, bytes, &Object::TransferReadSwapped);
    else
        ReadInto(texture, bytes, &Object::TransferRead);
    texture.CheckConsistency();
    TextureFuzzResult result = CheckTexels(texture);
    // A record may claim (and get) hundreds of megabytes of texels it does not carry: writing
    // those back copies untouched memory and adds nothing but time and resident size.
    const SharedTextureData* data = texture.GetImageData();
    if (data != nullptr && data->DataSize() > kLargestWrittenBack)
    {
        DeleteObjectAndFree(object);
        return result;
    }
    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    texture.TransferWrite(transfer);
    if (!transfer.GetCachedWriter().CompleteWriting())
        result = TextureFuzzResult::kBroken;
    DeleteObjectAndFree(object);
    return result;
}
} // namespace

TextureFuzzResult ReadTexture2DFuzzInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    std::copy(data, data + size, bytes.data());
    const TextureFuzzResult plain = ReadOnce(bytes, false);
    const TextureFuzzResult swapped = ReadOnce(bytes, true);
    if (plain == TextureFuzzResult::kBroken || swapped == TextureFuzzResult::kBroken)
        return TextureFuzzResult::kBroken;
    return plain;
}
