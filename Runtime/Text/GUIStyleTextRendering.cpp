#include "Runtime/Text/GUIStyleTextRendering.h"

#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"

#include <algorithm>
#include <cmath>

namespace TextRendering
{
namespace
{
static_assert(sizeof(TextDrawVertex) == sizeof(GUITextureVertex));

// The style's font when it names a live one, else the GUI's default font, else the built-in
// font (null without any).
Font* StyleFont(const GUIStyle& style)
{
    for (const std::int32_t id : {style.m_Font, GetDefaultGUIFont()})
        if (id != 0)
            if (Font* font = PPtr<Font>(id).Get())
                return font;
    return GetBuiltinFont();
}

std::uint32_t PackedColour(const ColorRGBA& colour)
{
    return GUITextureVertexColour(colour.r, colour.g, colour.b, colour.a);
}

// A generated text as the GUI draws it; it lives as long as the generator's cache record.
class GeneratedTextBlock final : public IGUITextBlock
{
public:
    void Reset(TextMeshGenerator* generator) { m_Generator = generator; }
    const TextMeshGenerator& Generator() const { return *m_Generator; }

    Vector2f GetTextOffset(const Rectf& rect) const override
    {
        return m_Generator->GetTextOffset(rect);
    }
    Texture* GetFontTexture() const override
    {
        const Font* font = PPtr<Font>(m_Generator->GetFontInstanceId()).Get();
        return font != nullptr ? GetFontTextureObject(*font) : nullptr;
    }
    void DrawMesh(GfxDevice& device) const override
    {
        const auto& vertices = m_Generator->GetDrawVertices();
        const auto& indices = m_Generator->GetDrawIndices();
        if (vertices.empty() || indices.empty())
            return;
        DrawGUITextureVertices(device, kGUITextureChannels,
                               reinterpret_cast<const GUITextureVertex*>(vertices.data()),
                               int(vertices.size()), indices.data(), int(indices.size()));
    }

private:
    TextMeshGenerator* m_Generator = nullptr;
};

class GUIStyleTextRendering final : public IGUIStyleText
{
public:
    const IGUITextBlock* Generate(const GUITextRequest& request) override
    {
        if (request.style == nullptr || request.text == nullptr)
            return nullptr;
        const GUIStyle& style = *request.style;
        Font* font = StyleFont(style);
        if (font == nullptr)
            return nullptr;
        TextMeshSettings settings;
        settings.anchor = std::clamp(style.m_Alignment, 0, 8);
        settings.alignment = settings.anchor % 3;
        settings.richText = style.m_RichText != 0;
        settings.color = PackedColour(request.colour);
        settings.fontSize = std::max(0, style.m_FontSize);
        settings.fontStyle = std::clamp(style.m_FontStyle, 0, 3);
        settings.wrapWidth = std::max(0.0f, request.wrapWidth);
        settings.pixelsPerPoint = request.pixelsPerPoint > 0 ? request.pixelsPerPoint : 1.0f;
        const std::u16string& text = *request.text;
        TextMeshGenerator* generator =
            GetTextMeshGenerator(reinterpret_cast<const std::uint16_t*>(text.data()),
                                 std::int32_t(text.size()), font, settings);
        if (generator == nullptr)
            return nullptr;
        m_Block.Reset(generator);
        return &m_Block;
    }

    Vector2f GetExtents(const IGUITextBlock& text) const override
    {
        const Rectf& extents = Block(text).GetExtents();
        return Vector2f(extents.width, extents.height);
    }

    Vector2f GetCursorPosition(const IGUITextBlock& text, const Rectf& rect,
                               int index) const override
    {
        return Block(text).GetCursorPosition(rect, index);
    }

    int GetCursorIndexAtPosition(const IGUITextBlock& text, const Rectf& rect,
                                 const Vector2f& point) const override
    {
        return Block(text).GetCursorIndexAtPosition(rect, point);
    }

    float GetLineHeight(const GUIStyle& style) const override
    {
        const Font* font = StyleFont(style);
        if (font == nullptr)
            return 0.0f;
        // Atlas fonts have one size; the generator ignores a style's size for them too.
        const float own = float(font->m_FontSize);
        if (!font->IsDynamic() || style.m_FontSize <= 0 || own <= 0.0f)
            return font->m_LineSpacing;
        return font->m_LineSpacing * float(style.m_FontSize) / own;
    }

    int CharactersThatFit(const GUIStyle& style, const std::u16string& text,
                          float width) const override
    {
        Font* font = StyleFont(style);
        if (font == nullptr || text.empty() || !(width > 0.0f))
            return 0;
        const std::int32_t index = CharacterIndexAtPosition(
            *font, reinterpret_cast<const std::uint16_t*>(text.data()), std::int32_t(text.size()),
            std::max(0, style.m_FontSize), std::clamp(style.m_FontStyle, 0, 3), width);
        return std::clamp(index, 0, int(text.size()));
    }

private:
    static const TextMeshGenerator& Block(const IGUITextBlock& text)
    {
        return static_cast<const GeneratedTextBlock&>(text).Generator();
    }

    GeneratedTextBlock m_Block;
};

GUIStyleTextRendering* s_StyleText = nullptr;
} // namespace

void InstallGUIStyleText()
{
    if (s_StyleText == nullptr)
        s_StyleText = new GUIStyleTextRendering();
    SetGUIStyleText(s_StyleText);
}

void RemoveGUIStyleText()
{
    if (GetGUIStyleText() == s_StyleText)
        SetGUIStyleText(nullptr);
    delete s_StyleText;
    s_StyleText = nullptr;
}
} // namespace TextRendering
