#include "Runtime/Camera/DrawGUITexture.h"

#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>

namespace
{
float Snap(float value)
{
    return std::floor(value + 0.5f);
}

std::uint32_t PackedColour(ColorRGBA32 colour)
{
    return std::uint32_t(colour.r) | (std::uint32_t(colour.g) << 8) |
           (std::uint32_t(colour.b) << 16) | (std::uint32_t(colour.a) << 24);
}

// "_MainTex" is the texture, scaled to show only its image when it is kept padded.
void SetUpMaterial(Material& material, Texture& texture)
{
    static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
    material.SetTexture(kMainTexture, &texture);
    const Vector2f scale = GUITextureMainTexScale(texture, GUITextureMipLimit(texture));
    material.SetTextureScaleOffset(kMainTexture, scale.x, scale.y, 0.0f, 0.0f);
}
} // namespace

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                    int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 colour, float borderScale, Material* material, int pass)
{
    Material* guiMaterial = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    Material* drawn = material != nullptr ? material : guiMaterial;
    if (drawn == nullptr)
        return;
    const int passCount = drawn->GetPassCount();
    if (pass >= passCount)
    {
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, "
                                 "npasses=%d",
                                 pass, drawn->GetName(), passCount));
        return;
    }
    const auto [tx, ty] = texture->TexelSize();
    const float ux = tx * float(texture->DataWidth());
    const float uy = ty * float(texture->DataHeight());
    const float x0 = Snap(screenRect.x), x3 = Snap(screenRect.x + screenRect.width);
    const float top = Snap(screenRect.y), bottom = Snap(screenRect.y + screenRect.height);
    const float u0 = ux * sourceRect.x, u3 = ux * (sourceRect.x + sourceRect.width);
    const float v0 = uy * sourceRect.y, v3 = uy * (sourceRect.y + sourceRect.height);
    const std::uint32_t packed = PackedColour(colour);

    GUITextureVertex vertices[16];
    std::uint16_t indices[54];
    int vertexCount = 4;
    int indexCount = 6;
    if (leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0)
    {
        vertices[0] = {x0, bottom, 0, packed, u0, v0};
        vertices[1] = {x3, bottom, 0, packed, u3, v0};
        vertices[2] = {x0, top, 0, packed, u0, v3};
        vertices[3] = {x3, top, 0, packed, u3, v3};
        const std::uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, indices);
    }
    else
    {
        const float xs[4] = {x0, x0 + float(leftBorder), x3 - float(rightBorder), x3};
        const float us[4] = {u0, u0 + float(leftBorder) * tx * borderScale,
                             u3 - float(rightBorder) * tx * borderScale, u3};
        const float ys[4] = {bottom, bottom - float(bottomBorder), top + float(topBorder), top};
        const float vs[4] = {v0, v0 + float(bottomBorder) * ty * borderScale,
                             v3 - float(topBorder) * ty * borderScale, v3};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                vertices[4 * row + column] = {xs[column], ys[row], 0, packed, us[column], vs[row]};
        FillNineSliceIndices(indices);
        vertexCount = 16;
        indexCount = 54;
    }
    PassContext* context = PassContext::GetGlobal();
    if (context == nullptr)
        return;
    SetUpMaterial(*drawn, *texture);
    DrawGUITextureGeometry(GetGfxDevice(), *context, *drawn, pass, vertices, vertexCount, indices,
                           indexCount);
}

void DrawGuiTextureFullRect(const Rectf& screenRect, Texture* texture, ColorRGBA32 colour,
                            Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0, 0, 0, colour, 1.0f,
                   material, pass);
}

void DrawGuiTextureFullRectBorders(const Rectf& screenRect, Texture* texture, int leftBorder,
                                   int rightBorder, int topBorder, int bottomBorder,
                                   ColorRGBA32 colour, Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, leftBorder, rightBorder,
                   topBorder, bottomBorder, colour, 1.0f, material, pass);
}
