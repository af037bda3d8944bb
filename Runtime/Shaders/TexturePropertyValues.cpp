#include "Runtime/Shaders/TexturePropertyValues.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDecodeHDRValues.h"

void AddDeclaredTextureProperty(ShaderPropertySheet& sheet, std::int32_t id, int dimension,
                                const char* defaultName)
{
    TextureEnvironment record;
    record.word2 = static_cast<std::uint32_t>(dimension);
    record.word4 = defaultName != nullptr && defaultName[0] != '\0' ? PropertyIdForName(defaultName)
                                                                     : -1;
    sheet.SetTextureValue(id, record);
    sheet.SetVectorValue(ScaleOffsetCompanionId(id), Vector4f(1, 1, 0, 0));
    sheet.SetVectorValue(TexelSizeCompanionId(id), Vector4f(1, 1, 1, 1));
    sheet.SetVectorValue(HDRCompanionId(id), TextureDecodeHDRValues(0, 0));
}

void SetTextureFromObject(ShaderPropertySheet& sheet, std::int32_t id, const Texture* texture)
{
    TextureEnvironment record;
    if (const TextureEnvironment* declared = sheet.FindTexture(id))
        record = *declared;
    record.textureID = 0;
    record.dimension = kTexDimNone;
    record.word3 = 0;
    Vector4f texelSize(1, 1, 1, 1);
    Vector4f decodeHDR = TextureDecodeHDRValues(0, 0);
    if (texture != nullptr)
    {
        record.textureID = texture->TextureIdOf();
        record.dimension = static_cast<TextureDimension>(texture->TextureDimension());
        record.word3 = static_cast<std::uint32_t>(texture->VRUsage());
        const auto [texelX, texelY] = texture->TexelSize();
        texelSize = Vector4f(texelX, texelY, static_cast<float>(texture->Width()),
                             static_cast<float>(texture->Height()));
        decodeHDR = TextureDecodeHDRValues(texture->GetUsageMode(), texture->ActiveColorSpace());
    }
    sheet.SetTextureValue(id, record);
    sheet.SetVectorValue(TexelSizeCompanionId(id), texelSize);
    sheet.SetVectorValue(HDRCompanionId(id), decodeHDR);
}
