#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>
#include <cmath>

// Image inputs: the kit asks for an input's pixels while it computes on the worker; the main
// thread extracts them from the texture, and the worker converts them to the kit's layout.

namespace
{
constexpr std::int32_t kNormalMapUsage = 3;
constexpr std::uint8_t kWideFormatBit = 16;
constexpr std::uint8_t kLuminanceBits = 12;

// Channels of a kit image format, 0 for a format not taken as an input.
int ChannelsOfKitFormat(std::uint8_t format)
{
    switch (format)
    {
    case 0:
    case 16: return 4;
    case 8:
    case 24: return 3;
    case 12:
    case 28: return 1;
    default: return 0;
    }
}

// A normal map keeps x in alpha and y in green; the kit wants x, y and z in red, green, blue.
void UnpackNormalMap(const ImageView& image)
{
    for (int y = 0; y < image.height; ++y)
    {
        std::uint8_t* pixel = image.Row(y);
        for (int x = 0; x < image.width; ++x, pixel += 4)
        {
            const float nx = float(pixel[3]) / 255.0f * 2.0f - 1.0f;
            const float ny = float(pixel[1]) / 255.0f * 2.0f - 1.0f;
            const float squared = nx * nx + ny * ny;
            pixel[0] = pixel[3];
            pixel[2] = squared > 1.0f ? 0
                                      : std::uint8_t(std::min(255.0f, std::trunc(255.0f * std::sqrt(1.0f - squared))));
            pixel[3] = 255;
        }
    }
}

const char* NameOrInvalid(std::int32_t materialId)
{
    const ProceduralMaterial* material = PPtr<ProceduralMaterial>(materialId).Get();
    return material != nullptr ? material->GetName() : "INVALID";
}
} // namespace

void SubstanceSystem::ApplyTextureInput(unsigned inputIndex, const SubstanceKitImageRequest& request)
{
    SubstanceMaterialData* copy = m_CurrentCopy;
    if (copy == nullptr)
        return;
    const SubstanceInput* input = nullptr;
    std::size_t image = 0;
    for (const SubstanceInput& candidate : copy->inputs)
    {
        if (candidate.internalIndex == inputIndex)
        {
            input = &candidate;
            break;
        }
        image += candidate.internalType == kSubstanceKitTypeImage ? 1 : 0;
    }
    if (input == nullptr || image >= copy->imageInputs.size())
    {
        PostError(*copy, 0, "Failed to push Substance texture input : unexpected error");
        return;
    }
    const int channels = ChannelsOfKitFormat(request.format);
    if (channels == 0)
    {
        ErrorString(FormatString("Failed to push Substance texture input : unsupported format %d for input %s",
                                 int(request.format), input->name.c_str()));
        return;
    }
    const bool wide = (request.format & kWideFormatBit) != 0;
    const TextureFormat convertedFormat = channels == 4 ? kTexFormatRGBA32 : kTexFormatRGB24;
    SubstanceImageInput& record = copy->imageInputs[image];
    if (record.requestedWidth != request.width || record.requestedHeight != request.height ||
        record.requestedFormat != request.format || record.converted == nullptr ||
        record.converted->format != convertedFormat)
    {
        record.requestedWidth = request.width;
        record.requestedHeight = request.height;
        record.requestedFormat = request.format;
        record.requestedMipCount = request.mipCount;
        record.kitImage.width = std::uint16_t(request.width);
        record.kitImage.height = std::uint16_t(request.height);
        record.kitImage.format = request.format;
        record.kitImage.channelOrder = 0;
        record.kitImage.mipCount = request.mipCount;
        if (record.converted == nullptr)
            record.converted = std::make_unique<OwnedImage>();
        record.converted->Resize(std::int32_t(request.width), std::int32_t(request.height), convertedFormat, true);
        record.ReleaseWideBuffer();
        record.kitImage.pixels = record.converted->data;
        if (wide)
        {
            const std::size_t bytes = std::size_t(request.width) * 2 * channels * request.height;
            record.wideBuffer = VELTA_MALLOC(kMemSubstance, bytes == 0 ? 1 : bytes);
            if (record.wideBuffer == nullptr)
            {
                PostError(*copy, 0, "Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            record.kitImage.pixels = record.wideBuffer;
        }
    }
    if (record.textureId != 0)
    {
        RequestTextureInput(copy->ownerId, record.textureId, record.converted.get());
        ConvertTextureInput(record, (request.format & kLuminanceBits) == kLuminanceBits, wide);
    }
    else
    {
        record.converted->Clear(0, 0xF);
    }
    SubstanceCommand user{kSubstanceAddHandleUser};
    user.handle = copy->linkedData != nullptr ? copy->linkedData->handle : nullptr;
    user.materialId = copy->ownerId;
    PostResult(user);
}

void SubstanceSystem::RequestTextureInput(std::int32_t materialId, std::int32_t textureId, OwnedImage* image)
{
    m_TextureInputRequest.materialId = materialId;
    m_TextureInputRequest.textureId = textureId;
    m_TextureInputRequest.image = image;
    std::int32_t idle = 0;
    m_TextureInputRequest.flag.compare_exchange_strong(idle, 1);
    m_HandshakeSemaphore.Wait();
}

void SubstanceSystem::ServiceTextureInputRequest()
{
    std::int32_t requested = 1;
    if (!m_TextureInputRequest.flag.compare_exchange_strong(requested, 0))
        return;
    OwnedImage& image = *m_TextureInputRequest.image;
    Texture2D* texture = PPtr<Texture2D>(m_TextureInputRequest.textureId).Get();
    if (texture != nullptr && texture->ExtractImage(image, kImageBlitBilinear, false, 0))
    {
        if (texture->GetUsageMode() == kNormalMapUsage && image.format == kTexFormatRGBA32)
            UnpackNormalMap(image);
        image.FlipVertical();
        m_HandshakeSemaphore.Signal();
        return;
    }
    if (texture != nullptr)
    {
        const char* name = NameOrInvalid(m_TextureInputRequest.materialId);
        if (texture->GetImageData() == nullptr)
            ErrorStringObject(FormatString("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport", name),
                              texture->GetInstanceID());
        else
            ErrorStringObject(FormatString("ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material", name),
                              texture->GetInstanceID());
    }
    // Opaque red: r in bits 0-7, a in bits 24-31.
    image.Clear(0xFF0000FFu, 0xF);
    m_HandshakeSemaphore.Signal();
}

void SubstanceSystem::ConvertTextureInput(SubstanceImageInput& record, bool luminance, bool wide)
{
    OwnedImage& image = *record.converted;
    const int channels = image.format == kTexFormatRGBA32 ? 4 : 3;
    const std::size_t pixels = std::size_t(image.width) * image.height;
    auto* wideOut = static_cast<std::uint16_t*>(record.wideBuffer);
    if (luminance && !wide)
    {
        auto narrowed = std::make_unique<OwnedImage>(image.width, image.height, kTexFormatAlpha8);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const std::uint8_t* rgb = image.Row(y) + x * channels;
                narrowed->Row(y)[x] = std::uint8_t((rgb[0] + rgb[1] + rgb[2]) / 3);
            }
        record.converted = std::move(narrowed);
        record.kitImage.pixels = record.converted->data;
        return;
    }
    if (!wide || wideOut == nullptr)
        return;
    for (std::size_t i = 0; i < pixels; ++i)
    {
        const std::uint8_t* texel = image.Row(std::int32_t(i / image.width)) + (i % image.width) * channels;
        if (luminance)
            wideOut[i] = std::uint16_t(std::floor(double(texel[0] + texel[1] + texel[2]) * 256.0 / 3.0));
        else
            for (int c = 0; c < channels; ++c)
                wideOut[i * channels + c] = std::uint16_t(texel[c] * 257);
    }
}
