#include "Runtime/Text/TextGenerator.h"

#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TextRendering
{
namespace
{
constexpr float kLimitSlack = 0.0001f;
// The best-fit search halves its range every step; far fewer steps than this always suffice.
constexpr int kMaxLayoutPasses = 64;

std::uint32_t PackedColor(const ColorRGBA& c)
{
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

std::int32_t ScaledSize(std::int32_t size, float scale)
{
    const float scaled = std::floor(float(size) * scale);
    if (!std::isfinite(scaled))
        return 0;
    return std::int32_t(std::clamp(scaled, -1.0f, float(kMaxGlyphSize)));
}

std::int32_t AlignmentOfAnchor(std::int32_t anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}

float RoundUnit(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

Vector2f TextGenerator::ComputePivotOffset(const Vector2f& extents, const Rectf& text,
                                           std::int32_t anchor, const Vector2f& pivot)
{
    const float W = extents.x, H = extents.y;
    float x = 0.0f, y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int column = anchor % 3, row = anchor / 3;
        x = column == 0 ? 0.0f : column == 1 ? W / 2.0f : W;
        y = row == 0 ? -text.y : row == 1 ? (H - text.height) / 2.0f - text.y : H - (text.y + text.height);
    }
    x -= pivot.x * W;
    y -= (1.0f - pivot.y) * H;
    return Vector2f(RoundUnit(x), RoundUnit(y));
}

std::uint32_t TextGenerator::Populate(const std::uint16_t* text, std::int32_t length, Font* font,
                                      const TextGenerationSettings& settings)
{
    std::uint32_t errors = 0;
    m_Generated = false;
    m_SizesTried.clear();
    if (font == nullptr)
        return kTextGeneratorNoFont;
    length = std::max(0, length);
    const float scale = settings.scaleFactor;
    const float rectWidth = settings.extents.x * scale + kLimitSlack;
    const float rectHeight = settings.extents.y * scale + kLimitSlack;
    Vector2f limits(settings.horizontalOverflow == 1 ? FLT_MAX : rectWidth,
                    settings.verticalOverflow == 1 ? FLT_MAX : rectHeight);
    const bool bestFit = settings.resizeTextForBestFit &&
                         !(settings.horizontalOverflow == 1 && settings.verticalOverflow == 1);
    std::int32_t fontSize = settings.fontSize;
    if (fontSize == 0 && font->IsDynamic())
        fontSize = font->m_FontSize;
    std::int32_t F = ScaledSize(fontSize, scale);
    std::int32_t lo = ScaledSize(settings.resizeTextMinSize, scale);
    std::int32_t hi = ScaledSize(std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize), scale);
    if (bestFit)
        F = std::clamp(F, lo, std::max(lo, hi));

    TextLayoutSettings layout;
    layout.color = PackedColor(settings.color);
    layout.fontSize = F;
    layout.limits = limits;
    layout.richText = settings.richText;
    layout.fontStyle = settings.fontStyle;
    layout.sizeTagScale = scale;
    layout.lineSpacing = settings.lineSpacing;
    layout.pixelsPerPoint = 1.0f;
    layout.alignment = AlignmentOfAnchor(settings.textAnchor);
    layout.tabSize = 4;
    layout.pixelCorrect = true;
    layout.allowVerticalOverflow = settings.updateBounds;
    layout.alignByGeometry = settings.alignByGeometry;

    std::int32_t G = F;
    TextLayoutState state;
    for (int pass = 0;; ++pass)
    {
        m_Vertices.assign(4 * (std::size_t(length) + 1), UIVertex());
        state = TextLayoutState();
        layout.scale = F != 0 ? float(G) / float(F) : 1.0f;
        state.Init(text, length, *font, layout, m_Vertices);
        state.Prepare();
        const bool fits = state.Layout(&errors);
        m_SizesTried.push_back(G);
        if (bestFit && lo < hi && pass < kMaxLayoutPasses)
        {
            if (fits)
                lo = G;
            else
                hi = G - 1;
            G = (lo + hi + 1) / 2;
            continue;
        }
        break;
    }
    m_FontSizeUsed = G;

    const Rectf extents = state.ComputeExtents();
    m_RectExtents.x =
        settings.generateOutOfBounds && settings.horizontalOverflow == 1 ? extents.width : rectWidth;
    m_RectExtents.y =
        settings.generateOutOfBounds && settings.verticalOverflow == 1 ? extents.height : rectHeight;
    const Vector2f offset =
        ComputePivotOffset(m_RectExtents, extents, settings.textAnchor, settings.pivot);

    m_VertexCount = std::min<std::int32_t>(state.VertexCount(), std::int32_t(m_Vertices.size()));
    m_Vertices.resize(std::size_t(m_VertexCount));
    for (UIVertex& vertex : m_Vertices)
    {
        vertex.position.x += offset.x;
        vertex.position.y = -(vertex.position.y + offset.y);
    }
    const auto& cursors = state.CursorPositions();
    const auto& advances = state.Advances();
    m_Characters.resize(cursors.size());
    for (std::size_t i = 0; i < cursors.size(); ++i)
        m_Characters[i] = UICharInfo{Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y)),
                                     i < advances.size() ? advances[i] : 0.0f};
    m_Lines = state.Lines();
    for (UILineInfo& line : m_Lines)
        line.topY = -(line.topY + offset.y);
    m_Generated = true;
    return errors;
}
} // namespace TextRendering
