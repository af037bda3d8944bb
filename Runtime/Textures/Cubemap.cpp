#include "Runtime/Textures/Cubemap.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/TextureMipRebuild.h"
#include "Runtime/Textures/TextureFormat.h"

TypeRecord Cubemap::s_TypeRecord;

namespace
{
constexpr int kFaceCount = 6;
}

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(kFaceCount)
{
}

bool Cubemap::InitStorage(int width, int height, std::int32_t format, std::uint32_t flags,
                          int imageCount, int mipCount, void* nativeTexture)
{
    (void)imageCount;
    if (!(IsPowerOfTwo(width) && IsPowerOfTwo(height)) && !NpotSupportFor(mipCount > 1))
    {
        ErrorStringObject("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitStorage(width, width, format, flags, kFaceCount, mipCount,
                                  nativeTexture);
}

void Cubemap::RebuildMips()
{
    if (!HasMips())
        return;
    if (TextureFormatIsCompressed(EffectiveFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported",
                          GetInstanceID());
        return;
    }
    SharedTextureData* data = GetImageData();
    if (data == nullptr || data->ImageCount() != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    UnshareImageData();
    data = GetImageData();
    for (int face = 0; face < kFaceCount; ++face)
        RebuildStoredMipmaps(data->Data() + std::int64_t(face) * data->ImageSize(), data->Width(),
                      data->Width(), 1, data->Format(), data->MipCount());
}

void Cubemap::UploadToGpu(bool)
{
    SharedTextureData* data = GetImageData();
    if (Width() != Height() || data == nullptr || data->ImageCount() != kFaceCount)
    {
        ErrorStringObject("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6",
                          GetInstanceID());
        if (data == nullptr || data->ImageCount() != kFaceCount)
            return;
    }
    if (data->DataSize() == 0)
        return;
    UnshareImageData();
    data = GetImageData();
    GfxDevice& device = GetGfxDevice();
    data->Retain();
    TextureUploadDesc upload;
    upload.data = data->Data();
    upload.dataSize = std::uint32_t(data->ImageSize() * kFaceCount);
    upload.width = Width();
    upload.height = Width();
    upload.format = data->Format();
    upload.mipCount = m_MipCount;
    upload.uploadFlags = 1;
    upload.colorSpace = ActiveColorSpace();
    device.LoadTextureCubeFaces(m_TexID, upload);
    device.ReleaseSharedTextureData(data);
    RegisterTextureId(m_TexID, this);
    m_TextureSettings.m_WrapMode = 1;
    ReapplySamplerSettings();
    MarkUploaded();
    device.SetTextureDebugName(m_TexID, GetName());
    if (!IsReadable())
        ReleaseImageData();
}

void Cubemap::FillStreamedUploadCommand(AsyncUploadCommand& command, int)
{
    using namespace AsyncUploadSettings;
    command.format = TextureFormat();
    command.path = StreamedFilePath();
    command.fileOffset = m_StreamData.offset;
    command.totalSize = std::uint64_t(CompleteImageSize()) * std::uint64_t(ImageCount());
    command.imageSize = command.totalSize;
    command.sizeArgument = CompleteImageSize();
    command.imageCount = 1;
    command.width = command.dataWidth = StoredWidth();
    command.height = command.dataHeight = StoredHeight();
    m_TextureSettings.m_WrapMode = 1;
    command.settings = (command.settings & ~(3u << kWrapShift)) | (1u << kWrapShift);
    command.settings &= ~(kConvertBit | kSecondTextureBit | kHasMipsBit);
    if (HasMips())
        command.settings |= kHasMipsBit;
    MarkUploaded();
}

template <class TransferFunction>
void Cubemap::TransferSources(TransferFunction& transfer)
{
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

void Cubemap::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture2D::TransferWrite(transfer);
    TransferSources(transfer);
}

void Cubemap::TransferRead(StreamReadTransfer& transfer)
{
    Texture2D::TransferRead(transfer);
    TransferSources(transfer);
}

void Cubemap::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Texture2D::TransferRemapReferences(transfer);
    TransferSources(transfer);
}

void Cubemap::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Texture2D::TransferBuildTypeTree(transfer);
    TransferSources(transfer);
}

void Cubemap::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Texture2D::TransferReadSwapped(transfer);
    TransferSources(transfer);
}

void Cubemap::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Texture2D::TransferSafeRead(transfer);
    TransferSources(transfer);
}
