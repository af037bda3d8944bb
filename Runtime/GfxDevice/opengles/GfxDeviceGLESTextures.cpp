#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdint>

// The texture, render-surface, resolve and readback operations of the GL ES device.

namespace
{
bool IsSRGB(const TextureUploadDesc& upload)
{
    return upload.colorSpace == 1;
}

// The two records of a copy, or null (logged) when either has no GL texture yet or their
// format groups differ.
bool FindCopyRecords(const CallLayerGLES& layer, TextureID source, TextureID destination,
                     TextureGLES*& sourceRecord, TextureGLES*& destinationRecord)
{
    sourceRecord = FindTextureGLES(source);
    destinationRecord = FindTextureGLES(destination);
    if (sourceRecord == nullptr || sourceRecord->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a "
                    "RenderTexture that is not created yet?");
        return false;
    }
    if (destinationRecord == nullptr || destinationRecord->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it "
                    "is a RenderTexture that is not created yet?");
        return false;
    }
    const GLFormatDesc& from = layer.Translation().GetGLFormatDesc(GLFormatGLES(sourceRecord->format));
    const GLFormatDesc& to =
        layer.Translation().GetGLFormatDesc(GLFormatGLES(destinationRecord->format));
    if (from.size != to.size)
    {
        ErrorString(FormatString("Graphics.CopyTexture can only copy between same texture format "
                                 "groups (OpenGL internal formats: src=%i, blockSize=%i ; dst=%i, "
                                 "blockSize=%i)",
                                 int(from.internalFormat), int(from.size), int(to.internalFormat),
                                 int(to.size)));
        return false;
    }
    return true;
}
} // namespace

void GfxDeviceGLES::BindTextures(ShaderStage, int count, const GfxTextureBinding* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        if (const TextureGLES* record = FindTextureGLES(binding.texture))
        {
            NoteResourceUseGLES(m_State, record->writeStamp, kBarrierTextureFetch);
            SetTextureOnUnit(m_State, record->name, record->target, binding.unit, 4);
        }
        else
        {
            SetTextureOnUnit(m_State, 0, GL_TEXTURE_2D, binding.unit, 4);
        }
    }
}

void GfxDeviceGLES::ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                                         const GfxSamplerSettings& settings)
{
    if (dimension < kTexDim2D || dimension > kTexDimCubeArray)
        return;
    TextureGLES* record = GetOrCreateTextureGLES(texture);
    if (record->name == 0)
    {
        record->name = GenTexture(m_Api);
        record->target = m_Api.Translation().GetTextureTarget(dimension);
    }
    SetTextureOnUnit(m_State, record->name, record->target, 0, 4);
    // The interface carries no mipmap flag or compare mode: the record's chain tells the one,
    // and comparison is left as the surface set it.
    const bool hasMips = record->mipCount > 1;
    const int filter = settings.filterMode == 2 && !hasMips ? 1 : settings.filterMode;
    SetTextureParameters(m_Api, record->target, filter, settings.wrapU, settings.anisoLevel,
                         hasMips, 2, settings.mipBias, 0);
}

void GfxDeviceGLES::LoadTextureLevels(TextureID texture, TextureDimension dimension,
                                      const TextureUploadDesc& upload, std::int64_t layerStride,
                                      int width, int height, int depth)
{
    TextureGLES* record = GetOrCreateTextureGLES(texture);
    // The placeholder's storage may be immutable at 1 x 1: a new upload takes a new name.
    if (record->allocationFailed)
        DeleteTextureOnUnits(record->name);
    if (record->name == 0 || record->allocationFailed)
    {
        record->name = GenTexture(m_Api);
        record->target = m_Api.Translation().GetTextureTarget(dimension);
    }
    NoteResourceUseGLES(m_State, record->writeStamp, kBarrierTextureUpdate);
    UploadTextureLevelsGLES(m_Api, *record, upload.format, upload.data, layerStride, width, height,
                            depth, upload.mipCount, IsSRGB(upload));
    record->allocationFailed =
        TakeOutOfMemoryError(m_Api, "Texture upload", __FILE__, __LINE__);
    if (record->allocationFailed)
        ReplaceWithPlaceholder(texture, dimension, *record, width, height);
}

void GfxDeviceGLES::ReplaceWithPlaceholder(TextureID texture, TextureDimension dimension,
                                           TextureGLES& record, int width, int height)
{
    ErrorString(FormatString("Texture %d of %dx%d could not be allocated on the device "
                             "(GL_OUT_OF_MEMORY); it draws as the default texture",
                             int(texture), width, height));
    // A fresh name: storage made immutable by the failed upload cannot be respecified.
    DeleteTextureOnUnits(record.name);
    record.name = GenTexture(m_Api);
    record.target = m_Api.Translation().GetTextureTarget(dimension);
    // The texture classes' placeholder texel (ARGB32 in memory order), once per cube face.
    std::uint8_t texels[6 * 4];
    for (int face = 0; face < 6; ++face)
    {
        texels[face * 4 + 0] = 255;
        texels[face * 4 + 1] = 128;
        texels[face * 4 + 2] = 128;
        texels[face * 4 + 3] = 255;
    }
    const int depth = dimension == kTexDimCubeArray ? 6 : 1;
    UploadTextureLevelsGLES(m_Api, record, kTexFormatARGB32, texels, 4, 1, 1, depth, 1, false);
    TakeOutOfMemoryError(m_Api, "Texture placeholder upload", __FILE__, __LINE__);
}

void GfxDeviceGLES::LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadTextureLevels(texture, kTexDim2D, upload, 0, upload.width, upload.height, 1);
}

void GfxDeviceGLES::LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload)
{
    const std::int64_t faceStride = upload.dataSize / 6;
    LoadTextureLevels(texture, kTexDimCube, upload, faceStride, upload.width, upload.width, 1);
}

void GfxDeviceGLES::LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadTextureLevels(texture, kTexDim3D, upload, 0, upload.width, upload.height, upload.depth);
}

void GfxDeviceGLES::LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload)
{
    const std::int64_t layerStride = upload.depth > 0 ? upload.dataSize / upload.depth : 0;
    LoadTextureLevels(texture, kTexDim2DArray, upload, layerStride, upload.width, upload.height,
                      upload.depth);
}

void GfxDeviceGLES::LoadTextureCubeArrayLevels(TextureID texture, const TextureUploadDesc& upload)
{
    const int faces = upload.depth * 6;
    const std::int64_t layerStride = faces > 0 ? upload.dataSize / faces : 0;
    LoadTextureLevels(texture, kTexDimCubeArray, upload, layerStride, upload.width, upload.width,
                      faces);
}

void GfxDeviceGLES::UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                                         const TextureUploadDesc& upload)
{
    const TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr || record->allocationFailed)
        return;
    UploadTextureRectGLES(m_Api, record->name, upload.format, upload.data, mipLevel, rect.x, rect.y,
                          rect.width, rect.height, IsSRGB(upload));
}

void GfxDeviceGLES::AttachNativeTexture(TextureID texture, void* nativeTexture,
                                        TextureDimension dimension)
{
    TextureGLES* record = GetOrCreateTextureGLES(texture);
    record->name = std::uint32_t(reinterpret_cast<std::uintptr_t>(nativeTexture));
    record->target = TextureTargetForDimension(dimension);
}

bool GfxDeviceGLES::DetachNativeTexture(TextureID texture)
{
    return DestroyTextureGLES(texture);
}

void GfxDeviceGLES::DropTexture(TextureID texture)
{
    TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr)
        return;
    ForgetSparseTextureGLES(texture);
    std::uint32_t name = record->name;
    TextureIdMap::Unregister(texture);
    DeleteTextureOnUnits(name);
    FreeTextureGLES(texture, record);
}

void GfxDeviceGLES::DeleteTextureOnUnits(std::uint32_t& name)
{
    const int units = std::min(GetGraphicsCaps().maxTextureUnits, DeviceStateGLES::kTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (m_State.textureUnits[unit].name == std::int64_t(name))
            m_State.textureUnits[unit] = DeviceStateGLES::TextureUnit();
    DeleteTexture(m_Api, name);
}

void GfxDeviceGLES::DestroyTexturesOfThisDevice()
{
    for (DeviceStateGLES::TextureUnit& unit : m_State.textureUnits)
        unit = DeviceStateGLES::TextureUnit();
    if (!IsDeviceUsable())
    {
        DestroyAllTexturesGLES(nullptr, nullptr);
        return;
    }
    DestroyAllTexturesGLES(
        [](void* user, std::uint32_t name) { DeleteTexture(*static_cast<CallLayerGLES*>(user), name); },
        &m_Api);
}

void GfxDeviceGLES::GenerateSurfaceMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (const TextureGLES* record = FindTextureGLES(surface->textureID))
        GenerateMipmaps(m_Api, record->name, record->target);
}

void GfxDeviceGLES::QueueMipmapRegeneration(RenderSurfaceBase* surface)
{
    m_PendingMipSurfaces.push_back(surface);
}

void GfxDeviceGLES::GenerateQueuedMipmapsGLES()
{
    for (RenderSurfaceBase* surface : m_PendingMipSurfaces)
        GenerateSurfaceMips(surface);
    m_PendingMipSurfaces.clear();
    m_PendingMipSurfaces.shrink_to_fit();
}

void GfxDeviceGLES::RemoveFromMipmapQueue(RenderSurfaceBase* surface)
{
    m_PendingMipSurfaces.erase(
        std::remove(m_PendingMipSurfaces.begin(), m_PendingMipSurfaces.end(), surface),
        m_PendingMipSurfaces.end());
}

void GfxDeviceGLES::CopyTextureWhole(TextureID source, TextureID destination)
{
    TextureGLES* from = nullptr;
    TextureGLES* to = nullptr;
    if (!FindCopyRecords(m_Api, source, destination, from, to))
        return;
    const bool volume = to->target == GL_TEXTURE_3D;
    CopyImage(m_Api, from->name, from->target, 0, 0, 0, 0, to->name, to->target, 0, 0, 0, 0,
              from->width, from->height, volume ? from->depth : 1, from->mipCount,
              volume ? 1 : from->depth);
}

void GfxDeviceGLES::CopyTextureElement(TextureID source, int sourceElement, int sourceMip,
                                       TextureID destination, int destinationElement,
                                       int destinationMip)
{
    TextureGLES* from = nullptr;
    TextureGLES* to = nullptr;
    if (!FindCopyRecords(m_Api, source, destination, from, to))
        return;
    CopyImage(m_Api, from->name, from->target, sourceMip, 0, 0, sourceElement, to->name, to->target,
              destinationMip, 0, 0, destinationElement, std::max(from->width >> sourceMip, 1),
              std::max(from->height >> sourceMip, 1), 1, 1, 1);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip,
                                      const RectInt& sourceRect, TextureID destination,
                                      int destinationElement, int destinationMip,
                                      int destinationX, int destinationY)
{
    TextureGLES* from = nullptr;
    TextureGLES* to = nullptr;
    if (!FindCopyRecords(m_Api, source, destination, from, to))
        return;
    CopyImage(m_Api, from->name, from->target, sourceMip, sourceRect.x, sourceRect.y, sourceElement,
              to->name, to->target, destinationMip, destinationX, destinationY, destinationElement,
              sourceRect.width, sourceRect.height, 1, 1, 1);
}

SparseTextureTileSize GfxDeviceGLES::MakeSparseTexture(TextureID texture, int width, int height,
                                                       int format, int mipCount)
{
    const GLFormatGLES row = m_Api.Translation().TextureFormatToGLFormat(format, false);
    const SparseTextureTile tile = CreateSparseTextureGLES(m_Api, texture, width, height, row,
                                                           mipCount);
    return {tile.width, tile.height};
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mipLevel,
                                            const std::uint8_t* data, int, int)
{
    UploadSparseTileGLES(m_Api, texture, tileX, tileY, mipLevel, data);
}

