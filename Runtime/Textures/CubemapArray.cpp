#include "Runtime/Textures/CubemapArray.h"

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

TypeRecord CubemapArray::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kMetaHidden = 16;
constexpr std::int64_t kLargestTexelBuffer = std::int64_t(1) << 31;
constexpr int kFaces = 6;
} // namespace

bool CubemapArray::InitStorage(int width, int height, int cubemapCount, std::int32_t format,
                               bool mipmaps)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int id = GetInstanceID();
    if (!caps.hasCubeArrayTextures)
    {
        ErrorStringObject("TextureCubeArray is not supported on this platform/GPU", id);
        return false;
    }
    if (!TextureFormatIsValid(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%i) for TextureCubeArray", format),
                          id);
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("TextureCubeArray has out of range width (got %i max "
                                       "supported %i)",
                                       width, caps.maxTextureSize),
                          id);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("TextureCubeArray has out of range height (got %i max "
                                       "supported %i)",
                                       height, caps.maxTextureSize),
                          id);
        return false;
    }
    if (cubemapCount < 1 || std::int64_t(cubemapCount) * kFaces > caps.maxTextureArraySlices)
    {
        ErrorStringObject(FormatString("TextureCubeArray has out of range cubemap count (got %i "
                                       "max supported %i)",
                                       cubemapCount, caps.maxTextureArraySlices / kFaces),
                          id);
        return false;
    }
    const int mipCount = mipmaps ? TextureFormatMipLevels(width, width, 1) : 1;
    const std::int64_t faceSize = TextureFormatImageSizeMips(width, width, format, mipCount);
    const std::int64_t total = faceSize * cubemapCount * kFaces;
    if (total >= kLargestTexelBuffer)
    {
        ErrorStringObject("TextureCubeArray is too large; only support up to 2GB sizes", id);
        return false;
    }
    std::uint8_t* memory = TexelBuffer::AllocateFilled(std::uint64_t(total), 0xFF);
    if (memory == nullptr)
        return false;
    ReplaceData(memory, std::uint64_t(total));
    m_Width = width;
    m_Height = width;
    m_CubemapCount = cubemapCount;
    m_Format = format;
    m_MipCount = mipCount;
    m_FaceDataSize = std::uint32_t(faceSize);
    m_TexelSizeX = m_TexelSizeY = 1.0f / float(width);
    return true;
}

void CubemapArray::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMips();
    UploadToGpu();
}

void CubemapArray::RebuildMips()
{
    if (m_MipCount == 1 || m_Data.Empty())
        return;
    if (TextureFormatIsCompressed(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed CubemapArray textures is not supported",
                          GetInstanceID());
        return;
    }
    for (int face = 0; face < m_CubemapCount * kFaces; ++face)
        RebuildStoredMipmaps(m_Data.Data() + std::uint64_t(face) * m_FaceDataSize, m_Width, m_Width, 1,
                      m_Format, m_MipCount);
}

void CubemapArray::UploadToGpu()
{
    if (!GetGraphicsCaps().hasCubeArrayTextures || m_Data.Empty() || m_FaceDataSize == 0)
        return;
    TextureUploadDesc upload;
    upload.data = m_Data.Data();
    upload.dataSize = std::uint32_t(std::uint64_t(m_FaceDataSize) * m_CubemapCount * kFaces);
    upload.width = m_Width;
    upload.height = m_Width;
    upload.depth = m_CubemapCount;
    upload.format = m_Format;
    upload.mipCount = m_MipCount;
    upload.colorSpace = ActiveColorSpace();
    GetGfxDevice().LoadTextureCubeArrayLevels(m_TexID, upload);
    FinishUpload();
}

void CubemapArray::FillStreamedUploadCommand(AsyncUploadCommand& command, int)
{
    const int mips = command.MipCount();
    FillCommonStreamedUpload(command, std::uint64_t(TextureFormatImageSizeMips(
                                          command.dataWidth, command.dataHeight, m_Format, mips)) *
                                          std::uint64_t(SliceCount()));
    command.imageSize = m_FaceDataSize;
    command.cubeCount = m_CubemapCount;
}

template <class TransferFunction>
void CubemapArray::TransferFields(TransferFunction& transfer)
{
    std::uint32_t storedSize = std::uint32_t(m_DataSize);
    transfer.Transfer(m_Width, "m_Width", kMetaHidden);
    transfer.Transfer(m_CubemapCount, "m_CubemapCount", kMetaHidden);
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
        m_Height = m_Width;
        const std::int64_t faces = std::int64_t(m_CubemapCount) * kFaces;
        m_FaceDataSize = storedSize != 0 && faces > 0 ? std::uint32_t(storedSize / faces) : 0;
        // Sizes that do not describe the stored texels leave the texture without them.
        const bool consistent =
            m_Width > 0 && m_MipCount >= 1 && m_MipCount <= 32 &&
            TextureFormatIsValid(m_Format) &&
            std::uint64_t(TextureFormatImageSizeMips(m_Width, m_Width, m_Format, m_MipCount)) <=
                m_FaceDataSize &&
            (m_DataSize == 0 || std::uint64_t(m_FaceDataSize) * std::uint64_t(faces) <= m_DataSize);
        if (!consistent)
        {
            m_Data.Free();
            m_DataSize = 0;
            m_FaceDataSize = 0;
        }
        m_TexelSizeX = m_TexelSizeY = 1.0f / float(m_Width > 0 ? m_Width : 1);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(CubemapArray, NamedObject, TransferFields)
