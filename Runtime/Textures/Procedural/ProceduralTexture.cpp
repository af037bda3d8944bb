#include "Runtime/Textures/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureUpload.h"

#include <cstring>
#include <vector>

TypeRecord ProceduralTexture::s_TypeRecord;

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_BakedData(label)
{
}

namespace
{
// Output descriptor flag: the texture has a device copy.
constexpr std::int32_t kDeviceTextureExists = 0x2;
// Output descriptor flag: material properties still name the source texture.
constexpr std::int32_t kRebindPending = 0x4;
constexpr int kFormatRGBA32 = 4;
constexpr int kFormatARGB32 = 5;
// Compressed outputs are 4-bit PVRTC with or without alpha; uncompressed ones 32-bit RGBA.
constexpr std::int32_t kEngineFormatOfSetting[4] = {33, kFormatRGBA32, 32, kFormatRGBA32};
// Usage mode 3 is read as 4.
constexpr std::int32_t kReplacedUsageMode = 3;
constexpr std::int32_t kUsageModeInItsPlace = 4;
} // namespace

void ProceduralTexture::ReleaseBeforeDestroy()
{
    DropDeviceTexture();
    Texture::ReleaseBeforeDestroy();
}

void ProceduralTexture::PrepareOnLoadThread()
{
    m_Output.engineFormat = kEngineFormatOfSetting[m_Output.format & 3];
    if (m_LightmapFormat == kReplacedUsageMode)
        m_LightmapFormat = kUsageModeInItsPlace;
    m_Output.lightmapFormat = m_LightmapFormat;
}

void ProceduralTexture::ActivateAfterLoad(std::int32_t awakeMode)
{
    Texture::ActivateAfterLoad(awakeMode);
    m_Output.textureId = GetInstanceID();
    if ((awakeMode & 2) == 0)
        PPtr<ProceduralMaterial>(m_SubstanceMaterial).Get();
    const bool hasBakedImage = m_BakedParameters.width != 0 && !m_BakedData.empty();
    if (hasBakedImage)
    {
        if (m_Output.uploadState == kSubstanceUploadNothing ||
            m_Output.uploadState == kSubstanceUploadPlaceholder)
            UploadBakedData();
    }
    else if (m_Output.uploadState == kSubstanceUploadNothing)
    {
        UploadPlaceholder();
    }
    PrepareOnLoadThread();
}

void ProceduralTexture::UploadImage(GfxDevice* device, const std::uint8_t* data,
                                    std::int64_t size, const TextureParameters& image)
{
    m_TexelSizeX = image.width != 0 ? 1.0f / float(image.width) : 1.0f;
    m_TexelSizeY = image.height != 0 ? 1.0f / float(image.height) : 1.0f;
    if (device != nullptr)
    {
        Texture2DUploadRecord record;
        record.id = m_TexID;
        record.data = data;
        record.size = size;
        record.width = image.width;
        record.height = image.height;
        record.mipCount = image.mipLevels;
        record.format = image.textureFormat;
        record.usageMode = m_LightmapFormat;
        record.colorSpace = ActiveColorSpace();
        record.masterTextureLimit = GetMasterTextureLimit();
        record.device = device;
        UploadTexture2DLevels(record);
    }
    RegisterTextureId(m_TexID, this);
}

void ProceduralTexture::UploadBakedData()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    UploadImage(device, m_BakedData.data(), std::int64_t(m_BakedData.size()), m_BakedParameters);
    m_Output.flags |= kDeviceTextureExists;
    m_Output.uploadState = kSubstanceUploadBaked;
    ApplySettingsToTextureId(m_TextureSettings, m_TexID, 2, m_BakedParameters.mipLevels != 1,
                             ActiveColorSpace(), ShadowSamplingMode(), false);
    m_TextureParameters = m_BakedParameters;
    m_BakedData.Resize(0);
}

void ProceduralTexture::UploadPlaceholder()
{
    DropDeviceTexture();
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    static const std::uint8_t kPlaceholder[4] = {0xFF, 0x00, 0x00, 0xFF};
    TextureUploadDesc upload;
    upload.data = kPlaceholder;
    upload.dataSize = sizeof(kPlaceholder);
    upload.width = 1;
    upload.height = 1;
    upload.format = kFormatARGB32;
    upload.mipCount = 1;
    device->LoadTexture2DLevels(m_TexID, upload);
    RegisterTextureId(m_TexID, this);
    m_Output.flags |= kDeviceTextureExists;
    m_Output.uploadState = kSubstanceUploadPlaceholder;
    ApplySettingsToTextureId(m_TextureSettings, m_TexID, 2, false, 0, ShadowSamplingMode(), false);
}

void ProceduralTexture::DropDeviceTexture()
{
    if ((m_Output.flags & kDeviceTextureExists) == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DropTexture(m_TexID);
    m_Output.flags &= ~kDeviceTextureExists;
    m_Output.uploadState = kSubstanceUploadNothing;
}

void ProceduralTexture::ApplyOutput(const SubstanceOutputTexture& output)
{
    const int width = output.width;
    const int height = output.height;
    const int mipCount =
        output.mipCount != 0 ? output.mipCount : TextureFormatMipLevels(width, height, 1);
    const std::int32_t format = EngineFormatOfKitFormat(output.formatCode, true);
    if (!m_HasGeneratedImage || width != m_TextureParameters.width ||
        height != m_TextureParameters.height || mipCount != m_TextureParameters.mipLevels ||
        format != m_TextureParameters.textureFormat)
        DropDeviceTexture();
    const std::int64_t size =
        TextureFormatImageSizeMips(width, height, TextureFormat(format), mipCount);
    const TextureParameters image{width, height, mipCount, format};
    GfxDevice* device = GetGfxDevicePointer();
    UploadImage(device, static_cast<const std::uint8_t*>(output.pixels), size, image);
    m_Output.flags |= kDeviceTextureExists;
    m_TextureParameters = image;
    m_HasGeneratedImage = width != 0;
    const ProceduralMaterial* owner = PPtr<ProceduralMaterial>(m_Owner).Get();
    if (owner != nullptr && format == kFormatRGBA32 &&
        owner->GetData().HasFlag(kSubstanceReadable) && output.pixels != nullptr)
    {
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        m_BakedData.Resize(bytes);
        std::memcpy(m_BakedData.data(), output.pixels, bytes);
        m_BakedParameters = m_TextureParameters;
    }
    if ((m_Output.flags & kRebindPending) != 0)
        RebindMaterialProperties();
    if (device != nullptr)
        ApplySettingsToTextureId(m_TextureSettings, m_TexID, 2, mipCount != 1, ActiveColorSpace(),
                                 ShadowSamplingMode(), false);
    m_Output.uploadState = kSubstanceUploadGenerated;
}

void ProceduralTexture::RebindMaterialProperties()
{
    m_Output.flags &= ~kRebindPending;
    ProceduralMaterial* owner = PPtr<ProceduralMaterial>(m_Owner).Get();
    if (owner == nullptr)
        return;
    owner->BuildPropertySheet();
    owner->UnshareSharedData();
    const SharedMaterialData* shared = owner->GetSharedData();
    if (shared == nullptr)
        return;
    std::vector<std::int32_t> rebound;
    const ShaderPropertySheet& sheet = shared->sheet;
    for (int property = sheet.GetSectionBegin(ShaderPropertySheet::kSectionTextures);
         property < sheet.GetSectionEnd(ShaderPropertySheet::kSectionTextures); ++property)
    {
        const std::int32_t name = sheet.GetNameId(property);
        const TextureEnvironment* environment = sheet.FindTexture(name);
        if (environment != nullptr && std::int32_t(environment->textureID) == m_SourceTextureId &&
            m_SourceTextureId != 0)
            rebound.push_back(name);
    }
    for (std::int32_t name : rebound)
        owner->SetTexture(name, this);
}

ProceduralTexture* ProceduralTexture::CreateCopy(const ProceduralTexture& source,
                                                 ProceduralMaterial* owner)
{
    Object* object = ProduceObject(s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* copy = static_cast<ProceduralTexture*>(object);
    copy->ResetToDefaults();
    copy->ActivateAfterLoad(4);
    const std::int32_t ownerId = owner != nullptr ? owner->GetInstanceID() : 0;
    copy->m_SubstanceMaterial = ownerId;
    copy->m_Owner = ownerId;
    copy->m_Output = source.TakeDescriptor();
    copy->m_Output.textureId = copy->GetInstanceID();
    copy->m_Output.flags = (copy->m_Output.flags | kRebindPending) & ~0x8;
    copy->m_SourceTextureId = std::int32_t(source.GetTexID());
    copy->SetName(source.GetName());
    copy->SetUsageMode(source.GetUsageMode());
    copy->SetStoredColorSpaceNoReapply(source.GetStoredColorSpace());
    return copy;
}

SubstanceOutputDesc ProceduralTexture::TakeDescriptor() const
{
    SubstanceOutputDesc descriptor = m_Output;
    descriptor.lightmapFormat = m_LightmapFormat;
    descriptor.ready = m_HasGeneratedImage && m_TextureParameters.width != 0;
    return descriptor;
}

void ProceduralTexture::UnloadFromGfxDevice(bool /*forceUnloadAll*/)
{
    DropDeviceTexture();
}

// A baked image already handed to the device and let go comes back only with the file.
void ProceduralTexture::ReloadToGfxDevice()
{
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
        UploadBakedData();
}

bool ProceduralTexture::ReadPixels32(std::uint8_t* destination) const
{
    const ProceduralMaterial* owner = PPtr<ProceduralMaterial>(m_Owner).Get();
    const char* ownerName = owner != nullptr ? owner->GetName() : "INVALID";
    if (m_Output.format != 1)
    {
        WarningString(FormatString("Substance %s should be set to RAW in order to use "
                                   "GetPixels32 on its texture outputs.",
                                   ownerName));
        return false;
    }
    if (owner != nullptr && !owner->GetData().HasFlag(kSubstanceReadable))
    {
        WarningString(FormatString("The isReadable property of Substance %s should be set to "
                                   "true in order to use GetPixels32 on its texture outputs.",
                                   ownerName));
        return false;
    }
    const int format = m_BakedParameters.textureFormat;
    if (m_BakedData.empty() || (format != kFormatRGBA32 && format != kFormatARGB32))
        return false;
    const int width = m_BakedParameters.width;
    const int height = m_BakedParameters.height;
    ImageView source;
    source.Init(width, height, width * 4, format, const_cast<std::uint8_t*>(m_BakedData.data()));
    ImageView target;
    target.Init(width, height, width * 4, kFormatRGBA32, destination);
    target.BlitFrom(source);
    return true;
}

bool ProceduralTexture::ExtractImage(ImageView& destination, int blitMode,
                                     bool /*useNearestMip*/, int /*imageIndex*/) const
{
    const int width = m_BakedParameters.width;
    const int height = m_BakedParameters.height;
    std::vector<std::uint8_t> pixels(std::size_t(width > 0 ? width : 0) *
                                     std::size_t(height > 0 ? height : 0) * 4);
    if (!ReadPixels32(pixels.data()))
    {
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
        return false;
    }
    ImageView source;
    source.Init(width, height, width * 4, kFormatRGBA32, pixels.data());
    destination.BlitFrom(source, false, blitMode);
    return true;
}

template <class TransferFunction>
void ProceduralTexture::TransferFields(TransferFunction& transfer)
{
    PPtr<ProceduralMaterial> material(m_SubstanceMaterial);
    transfer.Transfer(material, "m_SubstanceMaterial");
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_SubstanceMaterial = material.GetInstanceID();
    }
    else
    {
        if constexpr (TransferFunction::IsReading())
            m_SubstanceMaterial = material.GetInstanceID();
        transfer.Transfer(m_Output.uidPair, "m_SubstanceTextureUID");
        transfer.Transfer(m_Output.type, "Type");
        transfer.Transfer(m_Output.alphaSource, "AlphaSource");
        transfer.Transfer(m_Output.alphaSourceUIDPair, "m_AlphaSourceUID");
        transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
        transfer.Align();
        transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Output.format, "Format");
    }
    // Formats past the last one known fall back to the first.
    if (std::uint32_t(m_Output.format) > 3u)
        m_Output.format = 0;
    if constexpr (!TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_TextureParameters, "m_TextureParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
}

DEFINE_FIELD_TRANSFERS(ProceduralTexture, Texture, TransferFields)
