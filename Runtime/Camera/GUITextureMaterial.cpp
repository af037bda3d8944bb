#include "Runtime/Camera/GUITextureMaterial.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;
// The usage mode of a texture kept padded to a power-of-two size.
constexpr int kPaddedUsageMode = 6;

PPtr<Material> s_GUITextureMaterial;

VertexChannelsInfo GUITextureLayout()
{
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[2] = {0, 12, kChannelFormatUNorm8, 4};
    layout.channels[3] = {0, 16, kChannelFormatFloat, 2};
    return layout;
}

std::uint32_t ChannelByte(float value)
{
    return std::uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

float PaddedShare(int data, int size, int mipLimit)
{
    const int divisor = size >> mipLimit;
    return divisor < 1 ? 1.0f : float(data >> mipLimit) / float(divisor);
}

// A size of 0 counts as a power of two.
bool PowerOfTwoOrZero(int value)
{
    return value == 0 || IsPowerOfTwo(value);
}

void DrawPass(GfxDevice& device, PassContext& context, Material& material, int pass,
              const GUITextureVertex* vertices, int vertexCount, const std::uint16_t* indices,
              int indexCount)
{
    const std::int32_t channels = material.SetPass(pass, context, 0, 1);
    if (channels == -1)
        return;
    DrawGUITextureVertices(device, std::uint32_t(channels), vertices, vertexCount, indices,
                           indexCount);
}
} // namespace

void DrawGUITextureVertices(GfxDevice& device, std::uint32_t shaderChannels,
                            const GUITextureVertex* vertices, int vertexCount,
                            const std::uint16_t* indices, int indexCount)
{
    DynamicVBO* buffer = device.AcquireDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (buffer == nullptr ||
        !buffer->ReserveChunk(sizeof(GUITextureVertex), std::uint32_t(vertexCount),
                              std::uint32_t(indexCount), kPrimitiveTriangles, chunk))
        return;
    std::memcpy(chunk.vertexWritePointer, vertices, sizeof(GUITextureVertex) * std::size_t(vertexCount));
    std::memcpy(chunk.indexWritePointer, indices, sizeof(std::uint16_t) * std::size_t(indexCount));
    buffer->CommitChunk(chunk, std::uint32_t(vertexCount), std::uint32_t(indexCount));
    buffer->DrawChunk(chunk, shaderChannels, kGUITextureChannels,
                      device.LookupVertexDeclaration(GUITextureLayout()));
}

VertexDeclaration* GUITextureVertexDeclaration(GfxDevice& device)
{
    return device.LookupVertexDeclaration(GUITextureLayout());
}

Material* GetGUITextureMaterial()
{
    if (Material* existing = s_GUITextureMaterial)
        return existing;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-GUITexture") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kBuiltinMaterialHideFlags);
    s_GUITextureMaterial = PPtr<Material>(material);
    return material;
}

void ForgetGUITextureMaterial()
{
    s_GUITextureMaterial = PPtr<Material>();
}

int GUITextureMipLimit(const Texture& texture)
{
    return texture.HasMips() ? Texture::GetMasterTextureLimit() : 0;
}

Vector2f GUITextureMainTexScale(const Texture& texture, int mipLimit)
{
    const int width = texture.Width();
    const int height = texture.Height();
    if (texture.GetUsageMode() != kPaddedUsageMode ||
        (PowerOfTwoOrZero(width) && PowerOfTwoOrZero(height)))
        return Vector2f(1.0f, 1.0f);
    return Vector2f(PaddedShare(texture.DataWidth(), width, mipLimit),
                    PaddedShare(texture.DataHeight(), height, mipLimit));
}

std::uint32_t GUITextureVertexColour(float r, float g, float b, float a)
{
    return ChannelByte(r) | (ChannelByte(g) << 8) | (ChannelByte(b) << 16) | (ChannelByte(a) << 24);
}

void FillNineSliceIndices(std::uint16_t (&indices)[54])
{
    int at = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const auto v = std::uint16_t(4 * row + column);
            for (const std::uint16_t index : {v, std::uint16_t(v + 4), std::uint16_t(v + 1),
                                              std::uint16_t(v + 1), std::uint16_t(v + 4),
                                              std::uint16_t(v + 5)})
                indices[at++] = index;
        }
}

void DrawGUITextureGeometry(GfxDevice& device, PassContext& context, Material& material, int pass,
                            const GUITextureVertex* vertices, int vertexCount,
                            const std::uint16_t* indices, int indexCount)
{
    const int passCount = material.GetPassCount();
    for (int i = 0; i < passCount; ++i)
        if (pass == -1 || pass == i)
            DrawPass(device, context, material, i, vertices, vertexCount, indices, indexCount);
}
