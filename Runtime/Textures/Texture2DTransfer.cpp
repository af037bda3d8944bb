#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Serialization/TypelessData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
constexpr TransferMetaFlags kMetaHidden = 16;
constexpr TransferMetaFlags kMetaNotEditable = 1;

template <class TransferFunction>
constexpr bool kReadsSwapped = std::is_same_v<TransferFunction, StreamReadSwapTransfer>;

// Texels stored in the other byte order: 16-bit formats by 16-bit unit, the 32-bit float
// format by 32-bit unit.
void SwapTexels(std::uint8_t* texels, std::uint32_t byteCount, std::int32_t format)
{
    if (format == 2 || format == 7 || format == 13)
    {
        for (std::uint32_t i = 0; i + 1 < byteCount; i += 2)
            std::swap(texels[i], texels[i + 1]);
    }
    else if (format == 6)
    {
        for (std::uint32_t i = 0; i + 3 < byteCount; i += 4)
        {
            std::swap(texels[i], texels[i + 3]);
            std::swap(texels[i + 1], texels[i + 2]);
        }
    }
}
} // namespace

template <class TransferFunction>
void Texture2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    UnshareImageData();
    std::int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
    if constexpr (TransferFunction::IsWriting() || TransferFunction::IsTypeTreeBuild())
    {
        if (m_ImageData != nullptr)
        {
            width = m_ImageData->Width();
            height = m_ImageData->Height();
            imageSize = std::int32_t(m_ImageData->ImageSize());
            format = m_ImageData->Format();
            mipCount = m_ImageData->MipCount();
            imageCount = m_ImageData->ImageCount();
        }
    }
    transfer.Transfer(width, "m_Width", kMetaHidden);
    transfer.Transfer(height, "m_Height", kMetaHidden);
    transfer.Transfer(imageSize, "m_CompleteImageSize", kMetaHidden);
    transfer.Transfer(format, "m_TextureFormat", kMetaNotEditable);
    bool oldMipMap = false;
    bool oldVersion = false;
    if constexpr (TransferFunction::IsSafeRead())
        oldVersion = transfer.VersionAtMost(1);
    if (oldVersion)
        transfer.Transfer(oldMipMap, "m_MipMap");
    else
        transfer.Transfer(mipCount, "m_MipCount", kMetaHidden);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kMetaHidden);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaNotEditable);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if (oldVersion)
        mipCount = oldMipMap ? TextureFormatMipLevels(TextureSizeForDevice(width, true, format),
                                                      TextureSizeForDevice(height, true, format), 1)
                             : 1;

    if constexpr (TransferFunction::IsReading())
    {
        ReadImageData(transfer, width, height, format, imageSize, imageCount, mipCount);
    }
    else
    {
        std::uint32_t byteCount = 0;
        std::uint8_t* bytes = nullptr;
        if (m_ImageData != nullptr && m_ImageData->DataSize() != 0)
        {
            byteCount = std::uint32_t(m_ImageData->ImageSize() * m_ImageData->ImageCount());
            bytes = m_ImageData->Data();
        }
        TransferTypelessData(transfer, byteCount, "image data", kMetaNotEditable);
        TransferTypelessDataBytes(transfer, byteCount, bytes);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

template <class TransferFunction>
void Texture2D::ReadImageData(TransferFunction& transfer, int width, int height,
                              std::int32_t format, std::int32_t imageSize, int imageCount,
                              int mipCount)
{
    std::uint32_t byteCount = 0;
    TransferTypelessData(transfer, byteCount, "image data", kMetaNotEditable);
    const bool keep = IsReadable() || (transfer.GetFlags() & kTransferKeepTextureData) != 0;
    const bool mips = mipCount > 1;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = imageSize;
    m_ImageCount = imageCount;
    m_GLWidth = TextureSizeForDevice(width, mips, format);
    m_GLHeight = TextureSizeForDevice(height, mips, format);
    m_MipCount = mipCount;
    ReleaseImageData();
    UnloadFromGfxDevice(false);

    // The stored sizes must describe the stored bytes; a record that does not is read as one
    // without texels, so that no access can reach past them.
    const std::int64_t expected = std::int64_t(imageSize) * std::int64_t(imageCount);
    const bool consistent = width >= 0 && height >= 0 && imageSize >= 0 && imageCount >= 0 &&
                            width <= kMaxSize && height <= kMaxSize && mipCount >= 1 &&
                            mipCount <= 32 && TextureFormatIsValid(format) &&
                            TextureFormatImageSizeMips(width, height, format, mipCount) <=
                                imageSize &&
                            imageSize <= std::max(TextureFormatImageSizeMips(width, height, format,
                                                                             mipCount),
                                                  TextureFormatImageSizeAllMips(width, height,
                                                                                format)) &&
                            expected <= INT32_MAX &&
                            (byteCount == 0 || std::int64_t(byteCount) == expected);
    const bool allocate = consistent && (byteCount != 0 || keep);
    m_ImageData = SharedTextureData::Create(kMemTexture, width, height, format,
                                            consistent ? imageSize : 0,
                                            consistent ? imageCount : 0, mipCount, false,
                                            allocate);
    if (m_ImageData == nullptr && allocate)
        ErrorStringObject("Texture data could not be allocated", GetInstanceID());
    m_TexelSizeX = 1.0f / float(m_GLWidth > 0 ? m_GLWidth : 1);
    m_TexelSizeY = 1.0f / float(m_GLHeight > 0 ? m_GLHeight : 1);
    m_PowerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);

    std::uint8_t* target = nullptr;
    if (m_ImageData != nullptr && allocate && byteCount != 0)
        target = m_ImageData->Data();
    TransferTypelessDataBytes(transfer, byteCount, target);
    if constexpr (TransferFunction::IsSafeRead())
        transfer.Align();
    if (target != nullptr && (kReadsSwapped<TransferFunction> ||
                              (TransferFunction::IsSafeRead() && transfer.ConvertEndianess())))
        SwapTexels(target, byteCount, format);
}

void Texture2D::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Texture2D::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void Texture2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void Texture2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void Texture2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    TransferFields(transfer);
}

void Texture2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
}
