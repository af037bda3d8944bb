#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureDecompression.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Textures/TextureMipRebuild.h"
#include "Runtime/Textures/TextureUpload.h"

#include <algorithm>
#include <cstring>

TypeRecord Texture2D::s_TypeRecord;

namespace
{
constexpr int kUsageModePadded = 6;

SharedTextureData* NewImageData(int width, int height, std::int32_t format,
                                std::int64_t imageSize, int imageCount, int mipCount,
                                bool allocate, bool fill)
{
    return SharedTextureData::Create(kMemTexture, width, height, format, imageSize, imageCount,
                                     mipCount, fill, allocate);
}

void Drop(SharedTextureData*& data)
{
    if (data != nullptr)
        data->Release(kMemTexture);
    data = nullptr;
}

// Copies one level into the top-left of a larger level of the same format and repeats its edge
// texels into the rest.
void CopyLevelUnscaled(const ImageView& source, const ImageView& destination)
{
    destination.BlitFrom(source);
    PadImageEdges(destination, source.width, source.height);
}
// Copies level `level` of one image into the destination, decoding compressed data first, and
// fits it to the destination's size by the blit mode.
void ExtractLevelInto(const SharedTextureData& data, int image, int level,
                      const ImageView& destination, int mode)
{
    if (data.DataSize() == 0 || destination.data == nullptr)
        return;
    const std::int32_t format = data.Format();
    if (!TextureFormatIsCompressed(format))
    {
        destination.BlitFrom(data.GetImageViewByValue(image, level), false, mode);
        return;
    }
    const int granularity = TextureFormatDecompressGranularity(format);
    const int width = std::max(data.Width() >> level, 1);
    const int height = std::max(data.Height() >> level, 1);
    const std::uint8_t* blocks = data.Data() + std::int64_t(image) * data.ImageSize() +
                                 TextureFormatImageSizeMips(data.Width(), data.Height(), format,
                                                            level);
    OwnedImage decoded(std::max(width, granularity), std::max(height, granularity),
                       kTexFormatRGBA32);
    if (decoded.data == nullptr ||
        !DecompressTextureImage(format, kTexFormatRGBA32, width, height, blocks, decoded.width,
                                decoded.height, decoded.data))
        return;
    ImageView used = decoded.SubView(0, 0, width, height);
    destination.BlitFrom(used, false, mode);
}
} // namespace

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_UnscaledTexID(AllocateDeviceTextureId())
{
}

Texture2D::~Texture2D()
{
    ReleaseImageData();
    UnloadFromGfxDevice(true);
}

void Texture2D::ReleaseImageData()
{
    Drop(m_ImageData);
}

void Texture2D::ReleaseBeforeDestroy()
{
    UnloadFromGfxDevice(true);
    UnregisterTextureId(m_UnscaledTexID);
    ReleaseDeviceTextureId(m_UnscaledTexID);
    Texture::ReleaseBeforeDestroy();
}

void Texture2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    if ((awakeMode & 32) != 0)
        return;
    if (!CompleteStreamedUpload() && m_ImageData != nullptr)
        UploadToGpu();
}

void Texture2D::PrepareOnLoadThread()
{
    ScheduleStreamedUpload(1, 0);
}

void Texture2D::FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels)
{
    using namespace AsyncUploadSettings;
    const std::int32_t format = m_TextureFormat == -1 ? kTexFormatARGB32 : m_TextureFormat;
    int width = m_Width;
    int height = m_Height;
    int mipCount = m_MipCount;
    std::uint64_t offset = m_StreamData.offset;
    if (skipMipLevels > 0 && TextureDimension() != kTexDimCube)
    {
        int skip = std::min(skipMipLevels, mipCount - 1);
        while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
            --skip;
        for (int i = 0; i < skip; ++i)
        {
            offset += std::uint64_t(TextureFormatCompressedSize(width, height, format));
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
        mipCount -= std::max(skip, 0);
    }
    const bool mips = HasMips();
    command.format = format;
    command.path = StreamedFilePath();
    command.fileOffset = offset;
    command.width = command.dataWidth = width;
    command.height = command.dataHeight = height;
    if (format == 28 || format == 29)
        command.imageSize = m_StreamData.size;
    else
        command.imageSize = std::uint64_t(mips ? TextureFormatImageSizeAllMips(width, height, format)
                                               : TextureFormatCompressedSize(width, height, format));
    command.imageCount = m_ImageCount;
    command.settings = (command.settings & ~kMipCountMask) | (std::uint32_t(mipCount) & 0xFF);
    command.settings &= ~(kConvertBit | kSecondTextureBit | kHasMipsBit);
    if (mips)
        command.settings |= kHasMipsBit;

    const bool blockMisaligned =
        TextureFormatBlockWidth(format) == 4 && ((width & 3) != 0 || (height & 3) != 0);
    const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
    const bool convert = blockMisaligned || (!powerOfTwo && !CanUseNpotSize());
    const int deviceWidth = TextureSizeForDevice(width, mips, format);
    const int deviceHeight = TextureSizeForDevice(height, mips, format);
    if (!convert)
    {
        m_TexelSizeX = 1.0f / float(std::max(width, 1));
        m_TexelSizeY = 1.0f / float(std::max(height, 1));
    }
    else
    {
        command.settings |= kConvertBit;
        const std::int32_t deviceFormat = TextureFormatIsCompressed(format) ? kTexFormatRGBA32 : format;
        auto fill = [&](AsyncUploadImageLayout& layout, std::int32_t layoutFormat) {
            layout.width = deviceWidth;
            layout.height = deviceHeight;
            layout.format = layoutFormat;
            layout.imageCount = m_ImageCount;
            layout.imageSize = std::uint64_t(
                mips ? TextureFormatImageSizeAllMips(deviceWidth, deviceHeight, layoutFormat)
                     : TextureFormatCompressedSize(deviceWidth, deviceHeight, layoutFormat));
        };
        fill(command.layoutB, deviceFormat);
        fill(command.layoutA, format);
        if (m_LightmapFormat == kUsageModePadded)
        {
            m_GLWidth = command.layoutB.width;
            m_GLHeight = command.layoutB.height;
        }
    }
    if ((deviceWidth != width || deviceHeight != height) && m_LightmapFormat != kUsageModePadded)
    {
        command.settings |= kSecondTextureBit;
        m_HasUnscaledTexture = true;
        command.secondTextureId = TextureIdOf();
    }
    if (m_LightmapFormat == kUsageModePadded)
    {
        m_TexelSizeX = 1.0f / float(std::max(m_GLWidth, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_GLHeight, 1));
    }
    m_UploadedToGfxDevice = true;
}

void Texture2D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

std::int32_t Texture2D::EffectiveFormat() const
{
    if (m_ImageData != nullptr)
        return m_ImageData->Format();
    return m_TextureFormat == -1 ? kTexFormatARGB32 : m_TextureFormat;
}

std::uint32_t Texture2D::TextureIdOf() const
{
    return m_HasUnscaledTexture ? m_UnscaledTexID : m_TexID;
}

std::pair<float, float> Texture2D::TexelSize() const
{
    if (m_HasUnscaledTexture)
        return {1.0f / float(m_Width), 1.0f / float(m_Height)};
    return Texture::TexelSize();
}

bool Texture2D::CanUseNpotSize() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && TextureFormatIsCompressed(EffectiveFormat()))
        return false;
    return HasMips() ? caps.npotSupport == 2 : true;
}

bool Texture2D::IsReloadable() const
{
    if (m_IsDeviceOnly)
        return false;
    if (m_ImageData != nullptr || m_IsReadable)
        return true;
    return CanReloadFromDisk();
}

int Texture2D::FullDataMipCount() const
{
    return HasMips() ? TextureFormatMipLevels(m_Width, m_Height, 1) : 1;
}

bool Texture2D::InitStorage(int width, int height, std::int32_t format, std::uint32_t flags,
                            int imageCount, int mipCount, void* nativeTexture)
{
    if (std::uint32_t(width) > kMaxSize || std::uint32_t(height) > kMaxSize)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!TextureFormatIsValid(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (format >= 15 && format <= 22 && !GetGraphicsCaps().supportsTextureFormat[format])
    {
        ErrorStringObject(FormatString("TextureFormat %d is not supported on this platform",
                                       format),
                          GetInstanceID());
        return false;
    }
    const bool mips = (flags & kStorageMipmaps) != 0;
    std::int64_t imageSize = 0;
    if (mipCount == -1)
    {
        if (mips)
        {
            mipCount = TextureFormatMipLevels(TextureSizeForDevice(width, true, format),
                                              TextureSizeForDevice(height, true, format), 1);
            imageSize = TextureFormatImageSizeMips(width, height, format, mipCount);
        }
        else
        {
            mipCount = 1;
            imageSize = TextureFormatCompressedSize(width, height, format);
        }
    }
    else
    {
        imageSize = mips ? TextureFormatImageSizeMips(width, height, format, mipCount)
                         : TextureFormatCompressedSize(width, height, format);
    }
    const std::int64_t total = imageSize * std::int64_t(std::max(imageCount, 0));
    if (imageSize > INT32_MAX || total > INT32_MAX ||
        total + TextureFormatBytesPerPixel(format) > INT32_MAX)
        return false;

    if (nativeTexture != nullptr)
    {
        GetGfxDevice().AttachNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        flags |= kStorageNativeTexture;
    }
    ReleaseImageData();
    if ((flags & kStorageKeepDeviceTexture) == 0)
        UnloadFromGfxDevice(false);
    m_StorageFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = std::int32_t(imageSize);
    m_ImageCount = imageCount;
    m_GLWidth = TextureSizeForDevice(width, mips, format);
    m_GLHeight = TextureSizeForDevice(height, mips, format);
    m_MipCount = 1;
    if (mipCount >= 1 && mipCount <= TextureFormatMipLevels(m_GLWidth, m_GLHeight, 1))
        m_MipCount = mipCount;
    m_PowerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
    m_TexelSizeX = 1.0f / float(std::max(m_GLWidth, 1));
    m_TexelSizeY = 1.0f / float(std::max(m_GLHeight, 1));
    if ((flags & kStorageNativeTexture) == 0)
    {
        m_ImageData = NewImageData(width, height, format, imageSize, imageCount, m_MipCount, true,
                                   (flags & kStorageDontFill) == 0);
        if (m_ImageData == nullptr)
            ErrorStringObject("Texture data could not be allocated", GetInstanceID());
    }
    return true;
}

void Texture2D::UnshareImageData()
{
    if (m_ImageData == nullptr || m_ImageData->RefCount() == 1)
        return;
    SharedTextureData* copy = NewImageData(
        m_ImageData->Width(), m_ImageData->Height(), m_ImageData->Format(),
        m_ImageData->ImageSize(), m_ImageData->ImageCount(), m_ImageData->MipCount(),
        m_ImageData->DataSize() != 0, false);
    if (copy == nullptr)
        return;
    if (m_ImageData->DataSize() != 0)
        std::memcpy(copy->Data(), m_ImageData->Data(),
                    std::min(copy->DataSize(), m_ImageData->DataSize()));
    Drop(m_ImageData);
    m_ImageData = copy;
}

void Texture2D::DropTexelsKeepingSizes()
{
    if (m_ImageData == nullptr)
        return;
    SharedTextureData* sizes = NewImageData(m_ImageData->Width(), m_ImageData->Height(),
                                            m_ImageData->Format(), m_ImageData->ImageSize(),
                                            m_ImageData->ImageCount(), m_ImageData->MipCount(),
                                            false, false);
    Drop(m_ImageData);
    m_ImageData = sizes;
}

bool Texture2D::GetImageReference(ImageView& view, int imageIndex, int mipLevel)
{
    UnshareImageData();
    if (m_ImageData == nullptr)
        return false;
    return GetMipImageView(*m_ImageData, view, imageIndex, mipLevel);
}

void Texture2D::PrepareUploadImages(SharedTextureData*& main, SharedTextureData*& unscaled)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    const std::int32_t format = EffectiveFormat();
    const int alignMask = TextureFormatBlockWidth(format) == 4 ? 3 : 0;
    const int width = m_ImageData->Width();
    const int height = m_ImageData->Height();
    if ((width & alignMask) == 0 && (height & alignMask) == 0 && (m_PowerOfTwo || CanUseNpotSize()))
    {
        m_ImageData->Retain();
        m_ImageData->Retain();
        main = unscaled = m_ImageData;
        m_TexelSizeX = 1.0f / float(width);
        m_TexelSizeY = 1.0f / float(height);
        return;
    }

    const bool mips = HasMips();
    const int deviceWidth = TextureSizeForDevice(width, mips, format);
    const int deviceHeight = TextureSizeForDevice(height, mips, format);
    const int deviceMips = mips ? TextureFormatMipLevels(deviceWidth, deviceHeight, 1) : 1;
    const int imageCount = m_ImageData->ImageCount();
    const bool padded = m_LightmapFormat == kUsageModePadded;
    const bool compressed = TextureFormatIsCompressed(format);
    main = nullptr;
    if (!padded)
    {
        const std::int32_t mainFormat = compressed ? kTexFormatRGBA32 : format;
        main = NewImageData(deviceWidth, deviceHeight, mainFormat,
                            TextureFormatImageSizeMips(deviceWidth, deviceHeight, mainFormat,
                                                       deviceMips),
                            imageCount, deviceMips, true, true);
    }
    unscaled = NewImageData(deviceWidth, deviceHeight, format,
                            TextureFormatImageSizeMips(deviceWidth, deviceHeight, format, deviceMips),
                            imageCount, deviceMips, true, true);
    if (unscaled == nullptr || (main == nullptr && !padded))
        return;
    const int levels = std::min(m_MipCount, deviceMips);
    for (int image = 0; image < imageCount; ++image)
    {
        for (int level = 0; level < levels; ++level)
        {
            const std::int64_t sourceOffset = std::int64_t(image) * m_ImageData->ImageSize() +
                                              TextureFormatImageSizeMips(width, height, format, level);
            const std::int64_t destinationOffset =
                std::int64_t(image) * unscaled->ImageSize() +
                TextureFormatImageSizeMips(deviceWidth, deviceHeight, format, level);
            const int sw = std::max(width >> level, 1);
            const int sh = std::max(height >> level, 1);
            const int dw = std::max(deviceWidth >> level, 1);
            const int dh = std::max(deviceHeight >> level, 1);
            if (main != nullptr)
                ExtractLevelInto(*m_ImageData, image, level, main->GetImageViewByValue(image, level),
                                 kImageBlitBilinear);
            if (compressed)
            {
                CopyBlockRowsPadded(format, m_ImageData->Data() + sourceOffset, sw, sh,
                                    unscaled->Data() + destinationOffset, dw, dh, true);
                continue;
            }
            ImageView source = m_ImageData->GetImageViewByValue(image, level);
            ImageView destination = unscaled->GetImageViewByValue(image, level);
            CopyLevelUnscaled(source, destination);
        }
    }
    if (padded)
    {
        main = unscaled;
        m_ImageData->Retain();
        unscaled = m_ImageData;
    }
}

void Texture2D::ApplySettingsTo(std::uint32_t id, bool hasMips, bool npot)
{
    m_TextureSettings.Apply(GetGfxDevice(), id, TextureDimension(), hasMips, ActiveColorSpace(),
                            ShadowSamplingMode(), npot);
}

void Texture2D::UploadToGpu(bool)
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_ImageData->Width() == 0 || m_ImageData->Height() == 0)
        return;
    SharedTextureData* main = nullptr;
    SharedTextureData* unscaled = nullptr;
    PrepareUploadImages(main, unscaled);
    GfxDevice& device = GetGfxDevice();
    if (main == nullptr || unscaled == nullptr)
    {
        // The device-sized copies could not be allocated: the texture stays without device data
        // and draws as the default texture.
        device.ReleaseSharedTextureData(main);
        device.ReleaseSharedTextureData(unscaled);
        ErrorStringObject("Texture data could not be allocated", GetInstanceID());
        return;
    }
    if (m_LightmapFormat == kUsageModePadded)
    {
        m_GLWidth = main->Width();
        m_GLHeight = main->Height();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    const int mainMips = main == m_ImageData ? m_MipCount : main->MipCount();
    Texture2DUploadRecord record;
    record.id = m_TexID;
    record.data = main->Data();
    record.size = std::int64_t(main->ImageSize()) * main->ImageCount();
    record.width = main->Width();
    record.height = main->Height();
    record.mipCount = mainMips;
    record.format = main->Format();
    record.uploadFlags = m_IsReadable ? 3u : 1u;
    record.usageMode = m_LightmapFormat;
    record.colorSpace = ActiveColorSpace();
    record.masterTextureLimit = GetMasterTextureLimit();
    record.device = &device;
    UploadTexture2DLevels(record);
    RegisterTextureId(m_TexID, this);
    ApplySettingsTo(m_TexID, mainMips > 1,
                    !(IsPowerOfTwo(main->Width()) && IsPowerOfTwo(main->Height())));
    m_UploadedToGfxDevice = true;
    const bool sameSize = m_ImageData->Width() == m_GLWidth && m_ImageData->Height() == m_GLHeight;
    device.ReleaseSharedTextureData(main);

    if (!sameSize && m_LightmapFormat != kUsageModePadded)
    {
        m_HasUnscaledTexture = true;
        record.id = TextureIdOf();
        record.data = unscaled->Data();
        record.size = std::int64_t(unscaled->ImageSize()) * unscaled->ImageCount();
        record.width = unscaled->Width();
        record.height = unscaled->Height();
        record.mipCount = unscaled->MipCount();
        record.format = unscaled->Format();
        record.uploadFlags = 1;
        UploadTexture2DLevels(record);
        RegisterTextureId(TextureIdOf(), this);
        ApplySettingsTo(TextureIdOf(), unscaled->MipCount() > 1,
                        !(IsPowerOfTwo(unscaled->Width()) && IsPowerOfTwo(unscaled->Height())));
        device.ReleaseSharedTextureData(unscaled);
    }
    else
    {
        Drop(unscaled);
    }
    device.SetTextureDebugName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseImageData();
}

void Texture2D::ReapplySamplerSettings()
{
    const std::int32_t format = EffectiveFormat();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfTextureFormat(format) && !caps.hasHalfFloatFilter) ||
        (IsFloatTextureFormat(format) && !caps.hasFloatFilter))
        m_TextureSettings.m_FilterMode = 0;
    ApplySettingsTo(m_TexID, HasMips(), !m_PowerOfTwo);
    if (m_HasUnscaledTexture)
        ApplySettingsTo(TextureIdOf(), HasMips(), !m_PowerOfTwo);
}

bool Texture2D::CompleteStreamedUpload()
{
    if (!m_StreamData.IsStreamed())
        return false;
    if (m_ImageData != nullptr &&
        (m_ImageData->Width() != m_GLWidth || m_ImageData->Height() != m_GLHeight) &&
        m_LightmapFormat != kUsageModePadded)
        RegisterTextureId(TextureIdOf(), this);
    const bool result = Texture::CompleteStreamedUpload();
    ReleaseImageData();
    return result;
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_IsDeviceOnly && !forceUnloadAll)
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    if ((m_StorageFlags & kStorageNativeTexture) != 0 && m_TexID != 0)
        device->DetachNativeTexture(m_TexID);
    if (m_UploadedToGfxDevice)
    {
        device->DropTexture(m_TexID);
        m_UploadedToGfxDevice = false;
    }
    if (m_HasUnscaledTexture)
    {
        device->DropTexture(TextureIdOf());
        m_HasUnscaledTexture = false;
    }
}

void Texture2D::ReloadToGfxDevice()
{
    if (m_IsDeviceOnly)
        return;
    if (!ReloadFromDisk(m_ImageData != nullptr, m_IsReadable))
        UploadToGpu();
}

bool Texture2D::ExtractImage(ImageView& destination, int blitMode, bool useNearestMip,
                             int imageIndex) const
{
    (void)useNearestMip;
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    ExtractLevelInto(*m_ImageData, imageIndex, 0, destination, blitMode);
    return true;
}

bool Texture2D::ExtractLevel(const ImageView& destination, int level, int blitMode) const
{
    if (m_ImageData == nullptr)
        return false;
    ExtractLevelInto(*m_ImageData, 0, level, destination, blitMode);
    return true;
}

void Texture2D::RebuildMips()
{
    if (((m_StorageFlags & kStorageMipmaps) == 0 && !HasMips()) || m_ImageData == nullptr)
        return;
    if (TextureFormatIsCompressed(m_ImageData->Format()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported",
                          GetInstanceID());
        return;
    }
    UnshareImageData();
    for (int image = 0; image < m_ImageData->ImageCount(); ++image)
        RebuildStoredMipmaps(m_ImageData->Data() + std::int64_t(image) * m_ImageData->ImageSize(),
                      m_ImageData->Width(), m_ImageData->Height(), 1, m_ImageData->Format(),
                      m_ImageData->MipCount());
}

void Texture2D::ApplyAndUpload()
{
    RebuildMips();
    UploadToGpu();
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsDeviceOnly = true;
    }
    if (TextureFormatIsCompressed(EffectiveFormat()) || !updateMipmaps)
        Upload();
    else
        ApplyAndUpload();
}

bool Texture2D::Resize(int width, int height, std::int32_t format, bool mipmap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (TextureFormatIsCompressed(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitStorage(width, height, format, mipmap ? kStorageMipmaps : 0, 1, -1);
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    ImageView level;
    if (!GetImageReference(level, 0, mipLevel) || count != level.width * level.height)
        return;
    ImageView source;
    source.Init(level.width, level.height, level.width * 4, kTexFormatRGBA32,
                const_cast<ColorRGBA32*>(colors));
    level.BlitFrom(source);
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* destination, int capacity)
{
    if (m_ImageData == nullptr)
        return false;
    if (m_ImageData->Width() == 0 || m_ImageData->Height() == 0)
    {
        ErrorStringObject(FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)",
                                       m_ImageData->Width(), m_ImageData->Height()),
                          GetInstanceID());
        return false;
    }
    ImageView level;
    if (!GetImageReference(level, 0, mipLevel))
        return false;
    if (level.width * level.height > capacity)
    {
        ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be "
                                 "at least %d x %d",
                                 capacity, level.width, level.height));
        return false;
    }
    ImageView target;
    target.Init(level.width, level.height, level.width * 4, kTexFormatRGBA32, destination);
    target.BlitFrom(level);
    return true;
}
