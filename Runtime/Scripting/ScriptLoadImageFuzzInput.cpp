#include "Runtime/Scripting/ScriptLoadImageFuzzInput.h"

#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Platform/Quenix/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/InternalCalls/TextureInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <cstring>

namespace
{
bool IsBlockCompressed(std::int32_t format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

ScriptingObjectPtr ByteArray(const std::uint8_t* data, std::size_t size)
{
    ScriptingObjectPtr bytes = ScriptingArrayNew(GetCorlibTypes().byte, static_cast<std::int32_t>(size));
    if (size > 0)
        std::memcpy(ScriptingArrayElementAddress(bytes.Get(), 0), data, size);
    return bytes;
}

bool TexelsMatchTheSize(const Texture2D& texture)
{
    const SharedTextureData* image = texture.GetImageData();
    if (image == nullptr)
        return false;
    const int width = texture.DataWidth();
    const int height = texture.DataHeight();
    return image->Width() == width && image->Height() == height &&
           image->ImageSize() >= TextureFormatCompressedSize(width, height, TextureFormat(texture.EffectiveFormat())) &&
           std::int64_t(image->DataSize()) >= image->ImageSize();
}

bool PixelsReadBack(ScriptingObject* script, const Texture2D& texture)
{
    const int width = texture.DataWidth();
    const int height = texture.DataHeight();
    const ScriptingObjectPtr pixels = Texture2D_GetPixels(script, 0, 0, width, height, 0);
    return pixels && ScriptingArrayLength(pixels.Get()) == width * height;
}

ScriptLoadImageResult Judge(ScriptingObject* script, Texture2D& texture, bool loaded)
{
    const bool compressed = IsBlockCompressed(texture.EffectiveFormat());
    if (!loaded && !compressed)
        return ScriptLoadImageResult::kBroken;
    const int width = texture.DataWidth();
    const int height = texture.DataHeight();
    if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
        return ScriptLoadImageResult::kBroken;
    if (!TexelsMatchTheSize(texture) || (!compressed && !PixelsReadBack(script, texture)))
        return ScriptLoadImageResult::kBroken;
    const bool placeholder = width == 8 && height == 8 && texture.EffectiveFormat() == kTexFormatRGB24;
    return placeholder ? ScriptLoadImageResult::kPlaceholder : ScriptLoadImageResult::kDecoded;
}
} // namespace

ScriptLoadImageResult LoadScriptImageFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const ScriptingObjectPtr script = ScriptingObjectNew(GetCoreScriptingClasses().object);
    Texture2D_Internal_Create(script.Get(), 4, 4, kTexFormatRGBA32, false, false, nullptr);
    auto* texture = static_cast<Texture2D*>(ManagedObjectNativePointer(script.Get()));
    if (texture == nullptr)
        return ScriptLoadImageResult::kBroken;
    const ScriptingObjectPtr bytes = ByteArray(data, size);
    const bool loaded = Texture2D_LoadImage(script.Get(), bytes.Get(), false);
    const ScriptLoadImageResult result = Judge(script.Get(), *texture, loaded);
    DeleteObjectAndFree(texture);
    return result;
}
