#include "Runtime/Textures/TextureRawData.h"

#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture2DArray.h"
#include "Runtime/Textures/Texture3D.h"

void GetTextureRawData(Texture* texture, int imageIndex, std::uint8_t*& data, int& format)
{
    data = nullptr;
    format = -1;
    if (texture == nullptr)
        return;
    if (texture->Is<Texture2D>())
    {
        Texture2D* texture2D = static_cast<Texture2D*>(texture);
        texture2D->UnshareImageData();
        format = texture2D->TextureFormat();
        SharedTextureData* image = texture2D->GetImageData();
        if (image != nullptr && image->DataSize() != 0 && imageIndex >= 0 &&
            imageIndex < image->ImageCount())
            data = image->Data() + std::int64_t(imageIndex) * image->ImageSize();
    }
    else if (texture->Is<Texture2DArray>())
    {
        Texture2DArray* array = static_cast<Texture2DArray*>(texture);
        format = array->Format();
        if (array->GetData() != nullptr && imageIndex >= 0 && imageIndex < array->SliceCount())
            data = array->GetData() + std::uint64_t(imageIndex) * array->SliceDataSize();
    }
    else if (texture->Is<Texture3D>())
    {
        Texture3D* volume = static_cast<Texture3D*>(texture);
        format = volume->Format();
        data = volume->GetData();
    }
}

void GetTextureRawBuffer(Texture* texture, std::uint8_t*& data, std::uint64_t& size)
{
    data = nullptr;
    size = 0;
    if (texture == nullptr)
        return;
    if (texture->Is<Texture2D>())
    {
        Texture2D* texture2D = static_cast<Texture2D*>(texture);
        texture2D->UnshareImageData();
        SharedTextureData* image = texture2D->GetImageData();
        if (image != nullptr && image->DataSize() != 0)
        {
            data = image->Data();
            size = std::uint64_t(image->ImageSize()) * std::uint64_t(image->ImageCount());
        }
    }
    else if (texture->Is<Texture2DArray>() || texture->Is<Texture3D>())
    {
        TexelBufferTexture* buffered = static_cast<TexelBufferTexture*>(texture);
        data = buffered->GetData();
        size = data != nullptr ? buffered->DataSize() : 0;
    }
}
