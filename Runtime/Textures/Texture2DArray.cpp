#include "Runtime/Textures/Texture2DArray.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TexelBufferTextureTransfer.h"
#include "Runtime/Textures/TextureMipRebuild.h"
#include "Runtime/Textures/TextureFormat.h"

TypeRecord Texture2DArray::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kMetaHidden = 16;
constexpr std::int64_t kLargestTexelBuffer = std::int64_t(1) << 31;
} // namespace

bool Texture2DArray::InitStorage(int width, int height, int depth, std::int32_t format,
                                 bool mipmaps)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int id = GetInstanceID();
    if (!caps.has2DArrayTextures)
    {
        ErrorStringObject("Texture2DArray is not supported on this platform/GPU", id);
        return false;
    }
    if (!TextureFormatIsValid(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%i) for Texture2DArray", format),
                          id);
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("Texture2DArray has out of range width (got %i max "
                                       "supported %i)",
                                       width, caps.maxTextureSize),
                          id);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("Texture2DArray has out of range height (got %i max "
                                       "supported %i)",
                                       height, caps.maxTextureSize),
                          id);
        return false;
    }
    if (depth < 1 || depth > caps.maxTextureArraySlices)
    {
        ErrorStringObject(FormatString("Texture2DArray has out of range depth (got %i max "
                                       "supported %i)",
                                       depth, caps.maxTextureArraySlices),
                          id);
        return false;
    }
    const int mipCount = mipmaps ? TextureFormatMipLevels(width, height, 1) : 1;
    const std::int64_t sliceSize = TextureFormatImageSizeMips(width, height, format, mipCount);
    const std::int64_t total = sliceSize * depth;
    if (total >= kLargestTexelBuffer)
    {
        ErrorStringObject("Texture2DArray is too large; only support up to 2GB sizes", id);
        return false;
    }
    std::uint8_t* memory = TexelBuffer::AllocateFilled(std::uint64_t(total), 0xFF);
    if (memory == nullptr)
        return false;
    ReplaceData(memory, std::uint64_t(total));
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_SliceDataSize = std::uint64_t(sliceSize);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture2DArray::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMips();
    UploadToGpu();
}

void Texture2DArray::RebuildMips()
{
    if (m_MipCount == 1 || m_Data.Empty())
        return;
    if (TextureFormatIsCompressed(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed 2DArray textures is not supported",
                          GetInstanceID());
        return;
    }
    for (int slice = 0; slice < m_Depth; ++slice)
        RebuildStoredMipmaps(m_Data.Data() + std::uint64_t(slice) * m_SliceDataSize, m_Width, m_Height,
                      1, m_Format, m_MipCount);
}

void Texture2DArray::UploadToGpu()
{
    if (!GetGraphicsCaps().has2DArrayTextures || m_Data.Empty() || m_SliceDataSize == 0)
        return;
    TextureUploadDesc upload;
    upload.data = m_Data.Data();
    upload.dataSize = std::uint32_t(m_SliceDataSize * std::uint64_t(m_Depth));
    upload.width = m_Width;
    upload.height = m_Height;
    upload.depth = m_Depth;
    upload.format = m_Format;
    upload.mipCount = m_MipCount;
    upload.colorSpace = ActiveColorSpace();
    GetGfxDevice().LoadTexture2DArrayLevels(m_TexID, upload);
    FinishUpload();
}

void Texture2DArray::FillStreamedUploadCommand(AsyncUploadCommand& command, int)
{
    const int mips = command.MipCount();
    FillCommonStreamedUpload(command, std::uint64_t(TextureFormatImageSizeMips(
                                          command.dataWidth, command.dataHeight, m_Format, mips)) *
                                          std::uint64_t(SliceCount()));
    command.imageSize = m_SliceDataSize;
    command.depth = m_Depth;
}

template <class TransferFunction>
void Texture2DArray::TransferFields(TransferFunction& transfer)
{
    std::uint32_t storedSize = std::uint32_t(m_DataSize);
    transfer.Transfer(m_Width, "m_Width", kMetaHidden);
    transfer.Transfer(m_Height, "m_Height", kMetaHidden);
    transfer.Transfer(m_Depth, "m_Depth", kMetaHidden);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kMetaHidden);
    transfer.Transfer(storedSize, "m_DataSize", kMetaHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    TransferTexels(transfer, 0);
    if constexpr (TransferFunction::IsReading())
    {
        m_SliceDataSize = storedSize != 0 && m_Depth > 0 ? storedSize / std::uint32_t(m_Depth) : 0;
        // Sizes that do not describe the stored texels leave the texture without them.
        const bool consistent =
            m_Width > 0 && m_Height > 0 && m_MipCount >= 1 && m_MipCount <= 32 &&
            TextureFormatIsValid(m_Format) &&
            std::uint64_t(TextureFormatImageSizeMips(m_Width, m_Height, m_Format, m_MipCount)) <=
                m_SliceDataSize &&
            (m_DataSize == 0 || m_SliceDataSize * std::uint64_t(m_Depth) <= m_DataSize);
        if (!consistent)
        {
            m_Data.Free();
            m_DataSize = 0;
            m_SliceDataSize = 0;
        }
        m_TexelSizeX = 1.0f / float(m_Width > 0 ? m_Width : 1);
        m_TexelSizeY = 1.0f / float(m_Height > 0 ? m_Height : 1);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Texture2DArray, NamedObject, TransferFields)
