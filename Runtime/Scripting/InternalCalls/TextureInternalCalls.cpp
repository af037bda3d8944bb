#include "Runtime/Scripting/InternalCalls/TextureInternalCalls.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

// The Texture family: VeltaEngine.Texture, Texture2D, Texture3D and RenderTexture.
namespace
{
template <class T>
T& UnwrapSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<T>())
        ThrowNullReferenceException();
    return *static_cast<T*>(native);
}

// Pixel calls reach only textures whose CPU copy scripts may use.
template <class T>
T& UnwrapReadableSelf(ScriptingObject* self)
{
    T& texture = UnwrapSelf<T>(self);
    if (!texture.IsReadable())
        RaiseEngineException("Texture '%s' is not readable, the texture memory can not be accessed "
                             "from scripts. You can make the texture readable in the Texture "
                             "Import Settings.",
                             texture.GetName());
    return texture;
}

const ColorRGBA* ColorsOf(ScriptingObject* colors)
{
    return ScriptingArrayLength(colors) > 0
               ? static_cast<const ColorRGBA*>(ScriptingArrayElementAddress(colors, 0))
               : nullptr;
}

template <class T>
T* ProduceTexture()
{
    Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        RaiseEngineException("Failed to create texture because of invalid parameters.");
    T* texture = static_cast<T*>(object);
    texture->ResetToDefaults();
    return texture;
}

constexpr std::uint32_t kBuiltinTextureHideFlags = 61;

[[noreturn]] void RefuseCreation(Object* texture)
{
    DeleteObjectAndFree(texture);
    RaiseEngineException("Failed to create texture because of invalid parameters.");
}

// Bits of a depth buffer as the depth format code: none, 16 bits, or 24 with stencil.
std::int32_t DepthFormatForBits(std::int32_t bits)
{
    if (bits < 1)
        return 0;
    return bits <= 16 ? 1 : 2;
}

RenderTexture* RenderTextureOrNull(ScriptingObject* texture)
{
    Object* native = ManagedObjectNativePointer(texture);
    return native != nullptr && native->Is<RenderTexture>() ? static_cast<RenderTexture*>(native)
                                                            : nullptr;
}

// A render buffer of the texture: its instance id and surface, the surfaces made first when
// missing; {0, null} for a null or destroyed texture.
void FillRenderBuffer(ScriptingObject* self, bool color, ScriptRenderBuffer* buffer)
{
    RequireNonNullPointer(buffer);
    RenderTexture* texture = RenderTextureOrNull(self);
    if (texture == nullptr)
    {
        *buffer = ScriptRenderBuffer();
        return;
    }
    buffer->renderTextureInstanceId = texture->GetInstanceID();
    if (!texture->IsCreated())
        texture->Create();
    buffer->surface = color ? texture->ColorSurface() : texture->DepthSurface();
}

// The script-visible white texture: a hidden 2D texture with the pixels of the built-in white
// texture (4 x 4 white when graphics have not made it), made on first use. Kept by instance id,
// so a texture gone with the object model is made again.
Texture2D* SharedWhiteTexture()
{
    static PPtr<Texture2D> s_White;
    if (Texture2D* existing = s_White)
        return existing;
    const Texture2D* builtin = GetBuiltinWhiteTexture();
    const int width = builtin != nullptr ? builtin->DataWidth() : 4;
    const int height = builtin != nullptr ? builtin->DataHeight() : 4;
    Texture2D* white = ProduceTexture<Texture2D>();
    if (!white->InitStorage(width, height, kTexFormatRGBA32, 0, 1, -1))
        RefuseCreation(white);
    SharedTextureData& texels = *white->GetImageData();
    std::memset(texels.Data(), 0xFF, std::size_t(texels.ImageSize()));
    white->SetName(builtin != nullptr ? builtin->GetName() : "VeltaWhite");
    white->SetHideFlags(kBuiltinTextureHideFlags);
    white->ActivateAfterLoad(kAwakeAddedOrCloned);
    s_White = PPtr<Texture2D>(white);
    return white;
}

// Block formats the image loader may compress into.
bool IsDxtFormat(std::int32_t format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}
} // namespace

Texture& UnwrapTextureSelf(ScriptingObject* self)
{
    return UnwrapSelf<Texture>(self);
}

std::int32_t Texture_Internal_GetWidth(ScriptingObject* self)
{
    return UnwrapTextureSelf(self).DataWidth();
}

std::int32_t Texture_Internal_GetHeight(ScriptingObject* self)
{
    return UnwrapTextureSelf(self).DataHeight();
}

void Texture_set_filterMode(ScriptingObject* self, std::int32_t mode)
{
    UnwrapTextureSelf(self).ChangeFilterMode(mode);
}

void Texture_set_anisoLevel(ScriptingObject* self, std::int32_t level)
{
    UnwrapTextureSelf(self).ChangeAnisoLevel(level);
}

std::int32_t Texture_get_wrapMode(ScriptingObject* self)
{
    return UnwrapTextureSelf(self).GetSettings().m_WrapMode;
}

void Texture_set_wrapMode(ScriptingObject* self, std::int32_t mode)
{
    UnwrapTextureSelf(self).ChangeWrapMode(mode);
}

void Texture_INTERNAL_get_texelSize(ScriptingObject* self, Vector2f* value)
{
    const auto [x, y] = UnwrapTextureSelf(self).TexelSize();
    RequireNonNullPointer(value)->x = x;
    value->y = y;
}

void Texture2D_Internal_Create(ScriptingObject* scriptObject, std::int32_t width,
                               std::int32_t height, std::int32_t format, bool mipmap, bool linear,
                               void* nativeTexture)
{
    Texture2D* texture = ProduceTexture<Texture2D>();
    const std::uint32_t flags = mipmap ? std::uint32_t(Texture2D::kStorageMipmaps) : 0u;
    if (!texture->InitStorage(width, height, format, flags, 1, -1, nativeTexture))
        RefuseCreation(texture);
    texture->SetStoredColorSpace(linear ? 0 : 1);
    BindManagedWrapper(scriptObject, texture);
    texture->ActivateAfterLoad(kAwakeAddedOrCloned);
}

ScriptingObject* Texture2D_get_whiteTexture()
{
    return GetOrCreateManagedWrapper(SharedWhiteTexture());
}

void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObject* self, std::int32_t x, std::int32_t y,
                                      const ColorRGBA* color)
{
    UnwrapReadableSelf<Texture2D>(self).SetPixel(0, x, y, *RequireNonNullPointer(color));
}

void Texture2D_INTERNAL_CALL_GetPixelBilinear(ScriptingObject* self, float u, float v,
                                              ColorRGBA* value)
{
    const ColorRGBA color = UnwrapReadableSelf<Texture2D>(self).GetPixelBilinear(0, u, v);
    *RequireNonNullPointer(value) = color;
}

void Texture2D_SetPixels(ScriptingObject* self, std::int32_t x, std::int32_t y,
                         std::int32_t blockWidth, std::int32_t blockHeight,
                         ScriptingObject* colors, std::int32_t mipLevel)
{
    UnwrapReadableSelf<Texture2D>(self).SetPixels(x, y, blockWidth, blockHeight,
                                                  ScriptingArrayLength(colors), ColorsOf(colors),
                                                  mipLevel, 0);
}

ScriptingObjectPtr Texture2D_GetPixels(ScriptingObject* self, std::int32_t x, std::int32_t y,
                                       std::int32_t blockWidth, std::int32_t blockHeight,
                                       std::int32_t mipLevel)
{
    Texture2D& texture = UnwrapReadableSelf<Texture2D>(self);
    // Negative sides ask for no pixels; a product beyond 32 bits gets no array at all.
    const std::int64_t count = std::int64_t(std::max(blockWidth, 0)) * std::max(blockHeight, 0);
    if (count > INT32_MAX)
        return ScriptingObjectPtr();
    ScriptingObjectPtr colors =
        ScriptingArrayNew(GetCoreScriptingClasses().color, std::int32_t(count));
    if (count > 0)
        texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel,
                          static_cast<ColorRGBA*>(ScriptingArrayElementAddress(colors.Get(), 0)), 0);
    return colors;
}

// The whole mip level as packed colours, copied straight into the level (converted when the
// texture has another format); an array of another length leaves the level as it was.
void Texture2D_SetPixels32(ScriptingObject* self, ScriptingObject* colors, std::int32_t mipLevel)
{
    Texture2D& texture = UnwrapReadableSelf<Texture2D>(self);
    const std::int32_t count = ScriptingArrayLength(colors);
    if (count == 0)
        return;
    texture.SetPixels32(mipLevel, static_cast<const ColorRGBA32*>(ScriptingArrayElementAddress(colors, 0)), count);
}

void Texture2D_Apply(ScriptingObject* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    UnwrapReadableSelf<Texture2D>(self).Apply(updateMipmaps, makeNoLongerReadable);
}

ScriptingObjectPtr Texture2D_EncodeToPNG(ScriptingObject* self)
{
    Texture2D& texture = UnwrapReadableSelf<Texture2D>(self);
    dynamic_array<std::uint8_t> encoded;
    if (!texture.EncodeTo(encoded, 0, 0))
        return ScriptingObjectPtr();
    ScriptingObjectPtr bytes =
        ScriptingArrayNew(GetCorlibTypes().byte, static_cast<std::int32_t>(encoded.size()));
    if (!encoded.empty())
        std::memcpy(ScriptingArrayElementAddress(bytes.Get(), 0), encoded.data(), encoded.size());
    return bytes;
}

bool Texture2D_LoadImage(ScriptingObject* self, ScriptingObject* data, bool markNonReadable)
{
    Texture2D& texture = UnwrapSelf<Texture2D>(self);
    RequireNonNullPointer(data);
    const std::int32_t length = ScriptingArrayLength(data);
    const void* bytes = length > 0 ? ScriptingArrayElementAddress(data, 0) : nullptr;
    return LoadImageIntoTexture(texture, bytes, std::size_t(length),
                                IsDxtFormat(texture.EffectiveFormat()), markNonReadable);
}

void Texture3D_Internal_Create(ScriptingObject* scriptObject, std::int32_t width,
                               std::int32_t height, std::int32_t depth, std::int32_t format,
                               bool mipmap)
{
    Texture3D* texture = ProduceTexture<Texture3D>();
    if (!texture->InitStorage(width, height, depth, format, mipmap))
        RefuseCreation(texture);
    BindManagedWrapper(scriptObject, texture);
    texture->ActivateAfterLoad(kAwakeAddedOrCloned);
}

bool Texture3D_SetPixels(ScriptingObject* self, ScriptingObject* colors, std::int32_t mipLevel)
{
    return UnwrapReadableSelf<Texture3D>(self).SetPixels(ScriptingArrayLength(colors),
                                                         ColorsOf(colors), mipLevel);
}

void Texture3D_Apply(ScriptingObject* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Texture3D& texture = UnwrapReadableSelf<Texture3D>(self);
    if (makeNoLongerReadable)
        texture.MakeDeviceOnly();
    texture.Apply(updateMipmaps);
}

void RenderTexture_Internal_CreateRenderTexture(ScriptingObject* scriptObject)
{
    Object* object = ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return;
    auto* texture = static_cast<RenderTexture*>(object);
    texture->SetFlagBits(RenderTexture::kFlagCreatedFromScript, true);
    texture->ResetToDefaults();
    BindManagedWrapper(scriptObject, texture);
    texture->ActivateAfterLoad(kAwakeAddedOrCloned);
}

ScriptingObject* RenderTexture_GetTemporary(std::int32_t width, std::int32_t height,
                                            std::int32_t depthBits, std::int32_t format,
                                            std::int32_t readWrite, std::int32_t antiAliasing,
                                            std::int32_t vrUsage)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    constexpr std::uint32_t kRequestedByScript = 2;
    const std::int32_t id = pool->Acquire(width, height, DepthFormatForBits(depthBits), format,
                                          kRequestedByScript, readWrite, vrUsage, antiAliasing);
    return GetOrCreateManagedWrapper(InstanceIdToObject(id));
}

void RenderTexture_ReleaseTemporary(ScriptingObject* texture)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
    {
        RenderTexture* native = RenderTextureOrNull(texture);
        pool->Release(native != nullptr ? native->GetInstanceID() : 0);
    }
}

std::int32_t RenderTexture_Internal_GetWidth(ScriptingObject* texture)
{
    return UnwrapSelf<RenderTexture>(texture).DataWidth();
}

std::int32_t RenderTexture_Internal_GetHeight(ScriptingObject* texture)
{
    return UnwrapSelf<RenderTexture>(texture).DataHeight();
}

void RenderTexture_Internal_SetWidth(ScriptingObject* texture, std::int32_t width)
{
    UnwrapSelf<RenderTexture>(texture).SetWidth(width);
}

void RenderTexture_Internal_SetHeight(ScriptingObject* texture, std::int32_t height)
{
    UnwrapSelf<RenderTexture>(texture).SetHeight(height);
}

void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObject* texture, bool srgb)
{
    UnwrapSelf<RenderTexture>(texture).SetSRGBReadWrite(srgb);
}

void RenderTexture_set_depth(ScriptingObject* self, std::int32_t bits)
{
    UnwrapSelf<RenderTexture>(self).SetDepthFormat(DepthFormatForBits(bits));
}

std::int32_t RenderTexture_get_format(ScriptingObject* self)
{
    return UnwrapSelf<RenderTexture>(self).GetColorFormat();
}

void RenderTexture_set_format(ScriptingObject* self, std::int32_t format)
{
    UnwrapSelf<RenderTexture>(self).SetFormat(format);
}

void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptingObject* texture)
{
    UnwrapSelf<RenderTexture>(texture).DiscardContents();
}

void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(ScriptingObject* texture)
{
    UnwrapSelf<RenderTexture>(texture).MarkRestoreExpected();
}

void RenderTexture_GetColorBuffer(ScriptingObject* self, ScriptRenderBuffer* buffer)
{
    FillRenderBuffer(self, true, buffer);
}

void RenderTexture_GetDepthBuffer(ScriptingObject* self, ScriptRenderBuffer* buffer)
{
    FillRenderBuffer(self, false, buffer);
}

void RenderTexture_set_active(ScriptingObject* texture)
{
    RenderTexture::BindAsRenderTarget(RenderTextureOrNull(texture), 0, -1, 0, 0);
}

void RegisterTextureInternalCalls()
{
    static const InternalCallEntry kTextureInternalCalls[] = {
        VELTA_INTERNAL_CALL("Texture", "Internal_GetWidth", Texture_Internal_GetWidth),
        VELTA_INTERNAL_CALL("Texture", "Internal_GetHeight", Texture_Internal_GetHeight),
        VELTA_INTERNAL_CALL("Texture", "set_filterMode", Texture_set_filterMode),
        VELTA_INTERNAL_CALL("Texture", "set_anisoLevel", Texture_set_anisoLevel),
        VELTA_INTERNAL_CALL("Texture", "get_wrapMode", Texture_get_wrapMode),
        VELTA_INTERNAL_CALL("Texture", "set_wrapMode", Texture_set_wrapMode),
        VELTA_INTERNAL_CALL("Texture", "INTERNAL_get_texelSize", Texture_INTERNAL_get_texelSize),
        VELTA_INTERNAL_CALL("Texture2D", "Internal_Create", Texture2D_Internal_Create),
        VELTA_INTERNAL_CALL("Texture2D", "get_whiteTexture", Texture2D_get_whiteTexture),
        VELTA_INTERNAL_CALL("Texture2D", "INTERNAL_CALL_SetPixel", Texture2D_INTERNAL_CALL_SetPixel),
        VELTA_INTERNAL_CALL("Texture2D", "INTERNAL_CALL_GetPixelBilinear",
                            Texture2D_INTERNAL_CALL_GetPixelBilinear),
        VELTA_INTERNAL_CALL("Texture2D", "SetPixels", Texture2D_SetPixels),
        VELTA_INTERNAL_CALL("Texture2D", "GetPixels", Texture2D_GetPixels),
        VELTA_INTERNAL_CALL("Texture2D", "SetPixels32", Texture2D_SetPixels32),
        VELTA_INTERNAL_CALL("Texture2D", "Apply", Texture2D_Apply),
        VELTA_INTERNAL_CALL("Texture2D", "EncodeToPNG", Texture2D_EncodeToPNG),
        VELTA_INTERNAL_CALL("Texture2D", "LoadImage", Texture2D_LoadImage),
        VELTA_INTERNAL_CALL("Texture3D", "Internal_Create", Texture3D_Internal_Create),
        VELTA_INTERNAL_CALL("Texture3D", "SetPixels", Texture3D_SetPixels),
        VELTA_INTERNAL_CALL("Texture3D", "Apply", Texture3D_Apply),
        VELTA_INTERNAL_CALL("RenderTexture", "Internal_CreateRenderTexture",
                            RenderTexture_Internal_CreateRenderTexture),
        VELTA_INTERNAL_CALL("RenderTexture", "GetTemporary", RenderTexture_GetTemporary),
        VELTA_INTERNAL_CALL("RenderTexture", "ReleaseTemporary", RenderTexture_ReleaseTemporary),
        VELTA_INTERNAL_CALL("RenderTexture", "Internal_GetWidth", RenderTexture_Internal_GetWidth),
        VELTA_INTERNAL_CALL("RenderTexture", "Internal_GetHeight", RenderTexture_Internal_GetHeight),
        VELTA_INTERNAL_CALL("RenderTexture", "Internal_SetWidth", RenderTexture_Internal_SetWidth),
        VELTA_INTERNAL_CALL("RenderTexture", "Internal_SetHeight", RenderTexture_Internal_SetHeight),
        VELTA_INTERNAL_CALL("RenderTexture", "Internal_SetSRGBReadWrite",
                            RenderTexture_Internal_SetSRGBReadWrite),
        VELTA_INTERNAL_CALL("RenderTexture", "set_depth", RenderTexture_set_depth),
        VELTA_INTERNAL_CALL("RenderTexture", "get_format", RenderTexture_get_format),
        VELTA_INTERNAL_CALL("RenderTexture", "set_format", RenderTexture_set_format),
        VELTA_INTERNAL_CALL("RenderTexture", "INTERNAL_CALL_DiscardContents",
                            RenderTexture_INTERNAL_CALL_DiscardContents),
        VELTA_INTERNAL_CALL("RenderTexture", "INTERNAL_CALL_MarkRestoreExpected",
                            RenderTexture_INTERNAL_CALL_MarkRestoreExpected),
        VELTA_INTERNAL_CALL("RenderTexture", "GetColorBuffer", RenderTexture_GetColorBuffer),
        VELTA_INTERNAL_CALL("RenderTexture", "GetDepthBuffer", RenderTexture_GetDepthBuffer),
        VELTA_INTERNAL_CALL("RenderTexture", "set_active", RenderTexture_set_active),
    };
    ScriptingAddInternalCalls(kTextureInternalCalls);
}
