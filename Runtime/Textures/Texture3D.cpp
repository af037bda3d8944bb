#include "Runtime/Textures/Texture3D.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/Image/PixelAccess.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TexelBufferTextureTransfer.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Textures/TextureMipRebuild.h"

#include <algorithm>

TypeRecord Texture3D::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kMetaHidden = 16;
constexpr std::uint64_t kLargestTexelBuffer = std::uint64_t(1) << 31;
} // namespace

std::uint64_t Texture3D::LevelsByteSize(int width, int height, int depth, std::int32_t format,
                                        int levelCount)
{
    std::uint64_t total = 0;
    const std::uint64_t bytes = std::uint64_t(TextureFormatBytesPerPixel(format));
    for (int level = 0; level < levelCount && level < 32; ++level)
        total += bytes * std::uint64_t(std::max(width >> level, 1)) *
                 std::uint64_t(std::max(height >> level, 1)) *
                 std::uint64_t(std::max(depth >> level, 1));
    return total;
}

bool Texture3D::InitStorage(int width, int height, int depth, std::int32_t format, bool mipmaps)
{
    const int id = GetInstanceID();
    if (!(IsPowerOfTwo(width) && IsPowerOfTwo(height) && IsPowerOfTwo(depth)) &&
        !NpotSupportFor(mipmaps))
    {
        ErrorStringObject(
            FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth), id);
        return false;
    }
    if (!TextureFormatIsValid(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture3D", format), id);
        return false;
    }
    if (TextureFormatIsCompressed(format))
    {
        ErrorStringObject(
            FormatString("Texture3D does not support compressed formats (format %d)", format), id);
        return false;
    }
    // A side of 0 holds no texel and would give an infinite texel size.
    if (std::uint32_t(width) - 1 >= kMaxSize || std::uint32_t(height) - 1 >= kMaxSize ||
        std::uint32_t(depth) - 1 >= kMaxSize)
    {
        ErrorStringObject(FormatString("Texture3D has out of range width / height / depth "
                                       "(%dx%dx%d, max allowed %d)",
                                       width, height, depth, kMaxSize),
                          id);
        return false;
    }
    const int mipCount = mipmaps ? TextureFormatMipLevels(width, height, depth) : 1;
    const std::uint64_t size = LevelsByteSize(width, height, depth, format, mipCount);
    if (size >= kLargestTexelBuffer)
    {
        ErrorStringObject(FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is "
                                       "allowed",
                                       width, height, depth),
                          id);
        return false;
    }
    std::uint8_t* memory =
        TexelBuffer::AllocateFilled(size + std::uint64_t(TextureFormatBytesPerPixel(format)), 0xCD);
    if (memory == nullptr)
        return false;
    ReplaceData(memory, size);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_TexelSizeX = 1.0f / float(std::max(width, 1));
    m_TexelSizeY = 1.0f / float(std::max(height, 1));
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMips();
    UploadToGpu();
}

bool Texture3D::SetPixels(int colorCount, const ColorRGBA* colors, int mipLevel)
{
    if (colorCount == 0 || colors == nullptr)
        return false;
    if (m_Data.Empty())
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    // A level is stored as a 2D image of its slices one above the other.
    const int width = std::max(m_Width >> mipLevel, 1);
    const int height = std::max(m_Height >> mipLevel, 1);
    const int depth = std::max(m_Depth >> mipLevel, 1);
    std::uint8_t* level = m_Data.Data() + LevelsByteSize(m_Width, m_Height, m_Depth, m_Format, mipLevel);
    return SetPixelsToImageData(level, width, height * depth, m_Format, 0, 0, width,
                                height * depth, colorCount, colors);
}

void Texture3D::RebuildMips()
{
    if (m_MipCount == 1 || m_Data.Empty())
        return;
    if (TextureFormatIsCompressed(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported",
                          GetInstanceID());
        return;
    }
    RebuildStoredMipmaps(m_Data.Data(), m_Width, m_Height, m_Depth, m_Format, m_MipCount);
}

void Texture3D::UploadToGpu()
{
    if (!GetGraphicsCaps().has3DTextures || m_Data.Empty())
        return;
    TextureUploadDesc upload;
    upload.data = m_Data.Data();
    upload.dataSize = std::uint32_t(m_DataSize);
    upload.width = m_Width;
    upload.height = m_Height;
    upload.depth = m_Depth;
    upload.format = m_Format;
    upload.mipCount = MipCount();
    GetGfxDevice().LoadTexture3DLevels(m_TexID, upload);
    FinishUpload();
}

void Texture3D::FillStreamedUploadCommand(AsyncUploadCommand& command, int)
{
    FillCommonStreamedUpload(command, LevelsByteSize(command.dataWidth, command.dataHeight,
                                                     m_Depth, m_Format, command.MipCount()));
    command.imageSize = command.totalSize;
    command.imageCount = 1;
    command.depth = m_Depth;
}

template <class TransferFunction>
void Texture3D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    std::uint32_t storedSize = std::uint32_t(m_DataSize);
    transfer.Transfer(m_Width, "m_Width", kMetaHidden);
    transfer.Transfer(m_Height, "m_Height", kMetaHidden);
    transfer.Transfer(m_Depth, "m_Depth", kMetaHidden);
    transfer.Transfer(m_Format, "m_Format");
    bool oldVersion = false;
    if constexpr (TransferFunction::IsSafeRead())
        oldVersion = transfer.VersionAtMost(1);
    if (oldVersion)
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        m_MipCount = mipMap ? TextureFormatMipLevels(m_Width, m_Height, m_Depth) : 1;
    }
    else
    {
        transfer.Transfer(m_MipCount, "m_MipCount", kMetaHidden);
    }
    transfer.Align();
    transfer.Transfer(storedSize, "m_DataSize", kMetaHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    const std::uint64_t extra =
        std::uint64_t(std::max(0, TextureFormatBytesPerPixel(m_Format)));
    TransferTexels(transfer, extra);
    if constexpr (TransferFunction::IsReading())
    {
        // Sizes that do not describe the stored texels leave the texture without them.
        const bool consistent =
            m_Width > 0 && m_Height > 0 && m_Depth > 0 && m_MipCount >= 1 && m_MipCount <= 32 &&
            TextureFormatIsValid(m_Format) && !TextureFormatIsCompressed(m_Format) &&
            (m_DataSize == 0 ||
             LevelsByteSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount) <= m_DataSize);
        if (!consistent)
        {
            m_Data.Free();
            m_DataSize = 0;
        }
        m_TexelSizeX = 1.0f / float(m_Width > 0 ? m_Width : 1);
        m_TexelSizeY = 1.0f / float(m_Height > 0 ? m_Height : 1);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Texture3D, NamedObject, TransferFields)
