#include "Runtime/Textures/SparseTexture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

TypeRecord SparseTexture::s_TypeRecord;

void SparseTexture::ReleaseBeforeDestroy()
{
    DropGpuTexture();
    Texture::ReleaseBeforeDestroy();
}

void SparseTexture::DropGpuTexture()
{
    if (!m_IsCreated)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DropTexture(m_TexID);
    m_IsCreated = false;
}

void SparseTexture::SetDescription(int width, int height, int mipCount, std::int32_t format)
{
    m_Width = width;
    m_Height = height;
    m_MipCount = mipCount;
    m_Format = format;
}

bool SparseTexture::Create(int width, int height, std::int32_t format, int mipCount)
{
    const int id = GetInstanceID();
    if (GetGraphicsCaps().hasSparseTextures == 0)
    {
        ErrorStringObject("Sparse textures are not supported on this device", id);
        return false;
    }
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    if (width < 1 || height < 1 || width > maxSize || height > maxSize)
    {
        ErrorStringObject(
            FormatString("Sparse texture size %dx%d is outside 1 to %d", width, height, maxSize),
            id);
        return false;
    }
    if (!TextureFormatIsValid(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for SparseTexture", format),
                          id);
        return false;
    }
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return false;
    const int fullChain = TextureFormatMipLevels(width, height, 1);
    if (mipCount < 1 || mipCount > fullChain)
        mipCount = fullChain;

    DropGpuTexture();
    SetDescription(width, height, mipCount, format);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    const SparseTextureTileSize tile =
        device->MakeSparseTexture(m_TexID, width, height, format, mipCount);
    m_TileWidth = tile.width;
    m_TileHeight = tile.height;
    m_IsCreated = true;
    ReapplySamplerSettings();
    return true;
}

bool SparseTexture::TileExtent(const char* operation, int tileX, int tileY, int mip, int& width,
                               int& height) const
{
    const int id = GetInstanceID();
    if (!m_IsCreated)
    {
        ErrorStringObject(FormatString("SparseTexture.%s: the texture is not created", operation),
                          id);
        return false;
    }
    if (m_TileWidth < 1 || m_TileHeight < 1)
    {
        ErrorStringObject(FormatString("SparseTexture.%s: the device gave no usable tile size "
                                       "(%dx%d)",
                                       operation, m_TileWidth, m_TileHeight),
                          id);
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorStringObject(FormatString("SparseTexture.%s: mip %d is outside 0 to %d", operation,
                                       mip, m_MipCount - 1),
                          id);
        return false;
    }
    const int levelWidth = std::max(m_Width >> mip, 1);
    const int levelHeight = std::max(m_Height >> mip, 1);
    const int tilesX = (levelWidth + m_TileWidth - 1) / m_TileWidth;
    const int tilesY = (levelHeight + m_TileHeight - 1) / m_TileHeight;
    if (tileX < 0 || tileY < 0 || tileX >= tilesX || tileY >= tilesY)
    {
        ErrorStringObject(FormatString("SparseTexture.%s: tile (%d, %d) is outside the %dx%d "
                                       "tiles of mip %d",
                                       operation, tileX, tileY, tilesX, tilesY, mip),
                          id);
        return false;
    }
    width = std::min(m_TileWidth, levelWidth - tileX * m_TileWidth);
    height = std::min(m_TileHeight, levelHeight - tileY * m_TileHeight);
    return true;
}

void SparseTexture::UpdateTile(int tileX, int tileY, int mip, const std::uint8_t* data,
                               std::size_t size)
{
    int width = 0;
    int height = 0;
    if (!TileExtent("UpdateTile", tileX, tileY, mip, width, height))
        return;
    const std::int64_t needed = TextureFormatCompressedSize(width, height, m_Format);
    if (data == nullptr || std::int64_t(size) < needed)
    {
        ErrorStringObject(FormatString("SparseTexture.UpdateTile: a %dx%d tile needs %lld bytes, "
                                       "got %lld",
                                       width, height, static_cast<long long>(needed),
                                       data == nullptr ? 0LL : static_cast<long long>(size)),
                          GetInstanceID());
        return;
    }
    const int rowPitch = int(TextureFormatCompressedSize(width, 1, m_Format));
    GetGfxDevice().UploadSparseTextureTile(m_TexID, tileX, tileY, mip, data, int(needed), rowPitch);
}

void SparseTexture::UnloadTile(int tileX, int tileY, int mip)
{
    int width = 0;
    int height = 0;
    if (!TileExtent("UnloadTile", tileX, tileY, mip, width, height))
        return;
    GetGfxDevice().UploadSparseTextureTile(m_TexID, tileX, tileY, mip, nullptr, 0, 0);
}

template <class TransferFunction>
void SparseTexture::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SparseTexture, Texture, TransferFields)
