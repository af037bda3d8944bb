#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Text/TextLayoutState.h"

#include <cstdint>
#include <vector>

namespace TextRendering
{
class Font;

// One character of a populated text: its cursor position (y upward) and its width.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};

// What the script-side text generator asks for.
struct TextGenerationSettings
{
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    std::int32_t fontStyle = 0;
    bool richText = true;
    bool resizeTextForBestFit = false;
    std::int32_t resizeTextMinSize = 10;
    std::int32_t resizeTextMaxSize = 40;
    std::int32_t verticalOverflow = 0;   // 1 overflow, otherwise truncate
    std::int32_t horizontalOverflow = 0; // 1 overflow, otherwise wrap
    bool generateOutOfBounds = false;    // an overflowing axis reports the generated size
    std::int32_t textAnchor = 0;
    Vector2f extents;                    // the rectangle's width and height
    Vector2f pivot;
    bool updateBounds = false;           // keep lines past the height limit
    bool alignByGeometry = false;
};

// Error bits of a population.
enum TextGeneratorError : std::uint32_t
{
    kTextGeneratorSizeIgnored = 1,
    kTextGeneratorStyleIgnored = 2,
    kTextGeneratorNoFont = 4,
};

// The native record of the script-side text generator: vertices, characters and lines of the
// last population, placed around the pivot of a rectangle with y upward.
class TextGenerator
{
public:
    // Lays the text out (with a best-fit size search when asked) and fills the lists. Returns
    // the error bits.
    std::uint32_t Populate(const std::uint16_t* text, std::int32_t length, Font* font,
                           const TextGenerationSettings& settings);
    // Where the block goes for the anchor and the pivot inside an extents-sized rectangle.
    static Vector2f ComputePivotOffset(const Vector2f& extents, const Rectf& textRect,
                                       std::int32_t anchor, const Vector2f& pivot);

    const std::vector<UIVertex>& Vertices() const { return m_Vertices; }
    const std::vector<UICharInfo>& Characters() const { return m_Characters; }
    const std::vector<UILineInfo>& Lines() const { return m_Lines; }
    bool IsGenerated() const { return m_Generated; }
    std::int32_t CharacterCountVisible() const
    {
        return m_Generated ? std::int32_t(m_Characters.size()) : 0;
    }
    const Vector2f& RectExtents() const { return m_RectExtents; }
    std::int32_t VertexCount() const { return m_VertexCount; }
    std::int32_t FontSizeUsedForBestFit() const { return m_FontSizeUsed; }
    // The sizes laid out by the last population, in order (the best-fit search included).
    const std::vector<std::int32_t>& SizesTried() const { return m_SizesTried; }

private:
    std::vector<UIVertex> m_Vertices;
    std::vector<UICharInfo> m_Characters;
    std::vector<UILineInfo> m_Lines;
    bool m_Generated = false;
    Vector2f m_RectExtents;
    std::int32_t m_VertexCount = 0;
    std::int32_t m_FontSizeUsed = 0;
    std::vector<std::int32_t> m_SizesTried;
};
} // namespace TextRendering
