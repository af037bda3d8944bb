#include "Runtime/Textures/TexelBufferTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureFormat.h"

TexelBufferTexture::~TexelBufferTexture()
{
    m_Data.Free();
    m_DataSize = 0;
    DropGpuTexture();
}

void TexelBufferTexture::ReleaseBeforeDestroy()
{
    DropGpuTexture();
    Texture::ReleaseBeforeDestroy();
}

void TexelBufferTexture::ActivateAfterLoad(std::int32_t awakeMode)
{
    if ((awakeMode == 0 || awakeMode == 4) && m_Data.Empty())
        return;
    if (!CompleteStreamedUpload())
        UploadToGpu();
}

void TexelBufferTexture::PrepareOnLoadThread()
{
    ScheduleStreamedUpload(0, MipCount());
}

void TexelBufferTexture::FillCommonStreamedUpload(AsyncUploadCommand& command,
                                                  std::uint64_t totalSize)
{
    using namespace AsyncUploadSettings;
    command.format = m_Format;
    command.path = StreamedFilePath();
    command.fileOffset = m_StreamData.offset;
    command.width = command.dataWidth;
    command.height = command.dataHeight;
    command.imageCount = SliceCount();
    command.totalSize =
        (m_Format == 28 || m_Format == 29) ? std::uint64_t(m_StreamData.size) : totalSize;
    command.settings &= ~(kConvertBit | kSecondTextureBit | kHasMipsBit);
    if (HasMips())
        command.settings |= kHasMipsBit;
    m_UploadedToGfxDevice = true;
}

void TexelBufferTexture::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

bool TexelBufferTexture::IsReloadable() const
{
    return !m_Data.Empty() || CanReloadFromDisk();
}

void TexelBufferTexture::DropGpuTexture()
{
    if (!m_UploadedToGfxDevice)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DropTexture(m_TexID);
    m_UploadedToGfxDevice = false;
}

void TexelBufferTexture::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_IsDeviceOnly && !forceUnloadAll)
        return;
    DropGpuTexture();
}

void TexelBufferTexture::ReloadToGfxDevice()
{
    if (m_IsDeviceOnly)
        return;
    if (!ReloadFromDisk(!m_Data.Empty(), m_IsReadable))
        UploadToGpu();
}

bool TexelBufferTexture::ExtractImage(ImageView& destination, int blitMode, bool useNearestMip,
                                      int imageIndex) const
{
    (void)useNearestMip;
    (void)imageIndex;
    if (m_Data.Empty())
        return false;
    ImageView first;
    first.Init(m_Width, m_Height, m_Width * TextureFormatBytesPerPixel(m_Format), m_Format,
               m_Data.Data());
    destination.BlitFrom(first, false, blitMode);
    return true;
}

void TexelBufferTexture::ReplaceData(std::uint8_t* memory, std::uint64_t size)
{
    m_Data.Adopt(memory);
    m_DataSize = memory != nullptr ? size : 0;
    DropGpuTexture();
}

void TexelBufferTexture::FinishUpload()
{
    RegisterTextureId(m_TexID, this);
    ReapplySamplerSettings();
    GetGfxDevice().SetTextureDebugName(m_TexID, GetName());
    m_UploadedToGfxDevice = true;
    if (!m_IsReadable)
    {
        m_Data.Free();
        m_DataSize = 0;
    }
}
