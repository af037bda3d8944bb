#include "Runtime/Text/TextLayoutState.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TextRendering
{
namespace
{
constexpr std::int32_t kMaxLaidOutCharacters = 16382;
} // namespace

void TextLayoutState::Init(const std::uint16_t* text, std::int32_t length, Font& font,
                           const TextLayoutSettings& settings, std::vector<UIVertex>& vertices)
{
    m_Text = text;
    m_Length = std::max(0, length);
    m_Font = &font;
    m_Settings = settings;
    m_Vertices = &vertices;
    const std::int32_t size = settings.fontSize != 0 ? settings.fontSize : font.m_FontSize;
    m_BaseSize = SaturatedInt32(std::floor(float(size) * settings.scale + 0.5f));
    m_Format.Init(settings.color, m_BaseSize, settings.fontStyle);
    m_Success = true;
    m_PreviousGlyph = -1;
}

float TextLayoutState::Round(float v) const
{
    if (!m_Settings.pixelCorrect)
        return v;
    const float p = m_Settings.pixelsPerPoint;
    return std::floor(v * p + 0.5f) / p;
}

float TextLayoutState::Scaled(float v, float size) const
{
    const float own = float(m_Font->m_FontSize);
    if (size == 0.0f || own == 0.0f)
        return v;
    return v * std::min(size, float(kMaxGlyphSize)) / own;
}

void TextLayoutState::Prepare()
{
    if (m_Settings.richText)
        ParseRichText(m_Text, m_Length, m_Changes);
    m_MaterialCount = 1;
    for (FormatChange& change : m_Changes)
    {
        if ((change.flags & kFormatSize) != 0)
            change.size = change.size != 0
                              ? SaturatedInt32(float(change.size) * m_Settings.sizeTagScale *
                                               m_Settings.scale)
                              : SaturatedInt32(float(m_BaseSize) * m_Settings.sizeTagScale);
        if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            if (change.material < 0 || change.material >= kMaxTextMaterials)
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.",
                                           kMaxTextMaterials)
                                  .c_str());
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    const std::uint32_t blocked = SetImmediateDestroyBlocked(1);
    const std::uint16_t space = ' ';
    m_Font->RequestCharacters(&space, 1, m_BaseSize, m_Settings.fontStyle, nullptr,
                              m_Settings.pixelsPerPoint);
    m_Font->RequestCharacters(m_Text, m_Length, m_BaseSize, m_Settings.fontStyle, &m_Changes,
                              m_Settings.pixelsPerPoint);
    SetImmediateDestroyBlocked(blocked);

    FontCore& core = m_Font->Core();
    m_SpaceAdvance = core.GetAdvance(
        core.MakeKey(' ', m_BaseSize, m_Settings.fontStyle, nullptr, m_Settings.pixelsPerPoint));
    if (m_SpaceAdvance == 0.0f)
        m_SpaceAdvance = 4.0f;
    m_TabWidth = SaturatedInt32(float(m_Settings.tabSize) * m_SpaceAdvance);

    m_Top = FLT_MAX;
    m_Bottom = 0.0f;
    m_WidestLine = 0.0f;
    m_Pen = Vector3f(0.0f, 0.0f, 0.0f);

    const std::int64_t capacity =
        m_Vertices->size() >= 4 ? std::int64_t((m_Vertices->size() - 4) / 4) : 0;
    m_CharacterCount = std::int32_t(std::min<std::int64_t>(m_Length, capacity));
    if (4 * std::int64_t(m_CharacterCount) + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxLaidOutCharacters;
    }
    m_Cursor.assign(std::size_t(m_CharacterCount) + 1, Vector2f());
    m_Advance.assign(std::size_t(m_CharacterCount) + 1, 0.0f);
    m_Size.assign(std::size_t(m_CharacterCount) + 1, 0.0f);
    m_VertexWrite = 0;
}

bool TextLayoutState::Layout(std::uint32_t* errorFlags)
{
    if (m_Vertices->size() < 4)
        return false;
    for (std::int32_t i = 0; i <= m_CharacterCount; ++i)
    {
        m_Current = i;
        if (!ApplyFormatChanges(i))
            return false;
        if (i > m_CharacterCount)
            break;
        m_Current = i;
        const std::uint16_t character = i == m_CharacterCount ? std::uint16_t('\n') : m_Text[i];
        const float ascent = Round(Scaled(m_Font->Core().m_Ascent, m_Format.Top().size));
        m_Cursor[std::size_t(i)] = Vector2f(m_Pen.x, m_Pen.y - ascent);
        bool ok = true;
        if (character == '\t')
            ok = AdvanceTab(i);
        else if (character == ' ')
            AdvanceSpace(i);
        else if (character == '\n')
            ok = BreakLine(i);
        else
            ok = EmitGlyph(i, character, errorFlags);
        if (!ok)
            return false;
    }
    return m_Success;
}

void TextLayoutState::EmitZeroQuad(std::int32_t i)
{
    for (int k = 0; k < 4; ++k)
        (*m_Vertices)[std::size_t(4 * i + k)].position = m_Pen;
    m_VertexWrite = std::max(m_VertexWrite, 4 * i + 4);
}

void TextLayoutState::AppendQuadIndices(std::int32_t i)
{
    const std::uint16_t b = std::uint16_t(4 * i);
    std::vector<std::uint16_t>& list =
        m_Indices[std::clamp(m_Format.Top().material, 0, kMaxTextMaterials - 1)];
    for (int offset : {1, 2, 0, 2, 3, 0})
        list.push_back(std::uint16_t(b + offset));
}

void TextLayoutState::TrackWordStart(std::int32_t i)
{
    if (m_PendingWhitespace >= 1)
    {
        m_PendingWhitespace = 0;
        m_WordStart = i;
        m_WordStartX = m_Pen.x;
    }
}

bool TextLayoutState::CheckWidth(std::int32_t i, float advance)
{
    if (m_Settings.limits.x > 0.0f && m_Pen.x + advance > m_Settings.limits.x)
        return WrapWord(i);
    return true;
}

bool TextLayoutState::ApplyFormatChanges(std::int32_t& i)
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= i)
    {
        const FormatChange& change = m_Changes[m_NextChange++];
        m_Format.Apply(change);
        const std::int32_t appliedAt = i;
        if ((change.flags & kFormatQuad) != 0 && (change.flags & kFormatClosing) == 0 &&
            i < m_CharacterCount)
        {
            float h = Round(float(m_Format.Top().size));
            if (h == 0.0f)
                h = m_Font->m_FontSize != 0 ? Round(float(m_Font->m_FontSize))
                                            : Round(m_Font->Core().m_Ascent);
            const float w =
                change.quad.height != 0.0f ? Round(h * (change.quad.width / change.quad.height)) : 0.0f;
            UIVertex* q = &(*m_Vertices)[std::size_t(4 * i)];
            const Vector3f corners[4] = {{m_Pen.x, m_Pen.y - h, m_Pen.z},
                                         {m_Pen.x + w, m_Pen.y - h, m_Pen.z},
                                         {m_Pen.x + w, m_Pen.y, m_Pen.z},
                                         {m_Pen.x, m_Pen.y, m_Pen.z}};
            const Rectf& r = change.quad;
            const Vector2f uvs[4] = {{r.x, r.y + r.height},
                                     {r.x + r.width, r.y + r.height},
                                     {r.x + r.width, r.y},
                                     {r.x, r.y}};
            const std::uint32_t color = m_Format.Top().color;
            for (int k = 0; k < 4; ++k)
            {
                q[k].position = corners[k];
                q[k].uv0 = uvs[k];
                for (int c = 0; c < 4; ++c)
                    q[k].color[c] = std::uint8_t(color >> (8 * c));
            }
            m_VertexWrite = std::max(m_VertexWrite, 4 * i + 4);
            AppendQuadIndices(i);
            m_Cursor[std::size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advance[std::size_t(i)] = w;
            m_Size[std::size_t(i)] = h;
            m_Current = i;
            TrackWordStart(i);
            if (!CheckWidth(i, w))
                return false;
            m_WordWidth += w;
            m_Pen.x += w;
            m_LineWidth += w;
            m_PreviousGlyph = 0;
            ++i;
        }
        const std::int32_t tagEnd =
            std::min<std::int64_t>(std::int64_t(appliedAt) + change.length, m_CharacterCount);
        for (; i < tagEnd; ++i)
        {
            EmitZeroQuad(i);
            m_Cursor[std::size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advance[std::size_t(i)] = 0.0f;
            m_Size[std::size_t(i)] = 0.0f;
        }
    }
    if (i <= m_CharacterCount)
        m_Size[std::size_t(i)] = float(m_Format.Top().size);
    return true;
}

float TextLayoutState::AdvanceOf(std::uint16_t character)
{
    FontCore& core = m_Font->Core();
    return Round(core.GetAdvance(core.MakeKey(character, m_Format.Top().size,
                                              m_Format.Top().style, nullptr,
                                              m_Settings.pixelsPerPoint)));
}

bool TextLayoutState::EmitGlyph(std::int32_t i, std::uint16_t character, std::uint32_t* errorFlags)
{
    FontCore& core = m_Font->Core();
    const GlyphKey key = core.MakeKey(character, m_Format.Top().size, m_Format.Top().style,
                                      errorFlags, m_Settings.pixelsPerPoint);
    Rectf uv, vert;
    bool flipped = false;
    core.GetCharacterInfo(key, uv, vert, flipped);
    const float a = Round(core.GetAdvance(key));
    m_Advance[std::size_t(i)] = a;
    if (vert.width == 0.0f)
    {
        vert.width = a;
        vert.height = 0.0f;
    }
    const float p = m_Settings.pixelsPerPoint;
    float left = vert.x, right = vert.x + vert.width, top = -vert.y,
          bottom = -(vert.y + vert.height);
    if (m_Settings.pixelCorrect)
    {
        left = Round(left);
        right = Round(right);
        top = Round(top);
        bottom = std::floor(0.5f - (vert.y + vert.height) * p) / p;
    }
    if (!core.m_KerningValues.empty() && m_PreviousGlyph != -1)
        if (const float* kerning =
                core.FindKerningPair(std::uint16_t(m_PreviousGlyph), character))
        {
            float k = *kerning;
            const float size = float(m_Format.Top().size), own = float(m_Font->m_FontSize);
            if (m_BaseSize != 0 && size != 0.0f && own != 0.0f)
                k *= size / own;
            k = Round(k);
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    if (core.m_CharacterPadding == 0)
        if (const Texture* texture = GetFontTextureObject(*m_Font);
            texture != nullptr && texture->DataWidth() > 0 && texture->DataHeight() > 0)
        {
            const float d = 0.5f / p;
            left -= d;
            right += d;
            top -= d;
            bottom += d;
            const float sx = (uv.width >= 0.0f ? 1.0f : -1.0f) / float(texture->DataWidth());
            const float sy = (uv.height >= 0.0f ? 1.0f : -1.0f) / float(texture->DataHeight());
            uv.x -= sx / 2.0f;
            uv.width += sx;
            uv.y -= sy / 2.0f;
            uv.height += sy;
        }
    UIVertex* q = &(*m_Vertices)[std::size_t(4 * i)];
    const Vector3f corners[4] = {{m_Pen.x + left, m_Pen.y + top, m_Pen.z},
                                 {m_Pen.x + right, m_Pen.y + top, m_Pen.z},
                                 {m_Pen.x + right, m_Pen.y + bottom, m_Pen.z},
                                 {m_Pen.x + left, m_Pen.y + bottom, m_Pen.z}};
    const float ux = uv.x, uy = uv.y, uw = uv.width, uh = uv.height;
    const Vector2f straight[4] = {{ux, uy + uh}, {ux + uw, uy + uh}, {ux + uw, uy}, {ux, uy}};
    const Vector2f turned[4] = {{ux + uw, uy}, {ux + uw, uy + uh}, {ux, uy + uh}, {ux, uy}};
    const std::uint32_t color = m_Format.Top().color;
    for (int k = 0; k < 4; ++k)
    {
        q[k].position = corners[k];
        q[k].uv0 = flipped ? turned[k] : straight[k];
        for (int c = 0; c < 4; ++c)
            q[k].color[c] = std::uint8_t(color >> (8 * c));
    }
    m_VertexWrite = std::max(m_VertexWrite, 4 * i + 4);
    AppendQuadIndices(i);
    TrackWordStart(i);
    if (!CheckWidth(i, a))
        return false;
    m_WordWidth += a;
    m_Pen.x += a;
    m_LineWidth += a;
    m_PreviousGlyph = character;
    return true;
}

void TextLayoutState::AdvanceSpace(std::int32_t i)
{
    const float a = AdvanceOf(' ');
    UIVertex* q = &(*m_Vertices)[std::size_t(4 * i)];
    q[0].position = q[3].position = m_Pen;
    q[1].position = q[2].position = Vector3f(m_Pen.x + a, m_Pen.y, m_Pen.z);
    m_VertexWrite = std::max(m_VertexWrite, 4 * i + 4);
    m_Advance[std::size_t(i)] = a;
    if (m_PendingWhitespace++ == 0)
        m_LastBreak = i - 1;
    m_LineWidth += a;
    m_WordWidth = 0.0f;
    m_Pen.x += a;
}

bool TextLayoutState::AdvanceTab(std::int32_t i)
{
    if (m_PendingWhitespace++ == 0)
        m_LastBreak = i;
    const float tab = float(m_TabWidth);
    const float n = tab > 0.0f ? std::floor(m_Pen.x / tab) + 1.0f : 0.0f;
    const float x = Round(n * tab);
    m_Advance[std::size_t(i)] = x - m_Pen.x;
    m_Pen.x = m_LineWidth = x;
    EmitZeroQuad(i);
    m_WordWidth = 0.0f;
    if (m_Settings.limits.x > 0.0f && n * tab > m_Settings.limits.x)
        return WrapWord(i);
    return true;
}

bool TextLayoutState::BreakLine(std::int32_t i)
{
    EmitZeroQuad(i);
    m_Advance[std::size_t(i)] = 0.0f;
    AlignLine(m_LineStart, i - 1, i);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    float advance = 0.0f;
    if (!FinishLine(m_LineStart, i + 1, advance))
        return false;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_PendingWhitespace = 0;
    m_LineStart = m_WordStart = m_LastBreak = i + 1;
    return true;
}

void TextLayoutState::MoveCharacters(std::int32_t first, std::int32_t through, float dx, float dy)
{
    const std::int32_t last = std::min(through, std::int32_t(m_Cursor.size()) - 1);
    for (std::int32_t j = std::max(0, first); j <= last; ++j)
    {
        m_Cursor[std::size_t(j)].x += dx;
        m_Cursor[std::size_t(j)].y += dy;
        for (int k = 0; k < 4; ++k)
        {
            Vector3f& position = (*m_Vertices)[std::size_t(4 * j + k)].position;
            position.x += dx;
            position.y += dy;
        }
    }
}

bool TextLayoutState::FinishLine(std::int32_t first, std::int32_t end, float& advance)
{
    float s = 0.0f;
    for (std::int32_t j = first; j < end && j < std::int32_t(m_Size.size()); ++j)
        s = std::max(s, m_Size[std::size_t(j)]);
    const FontCore& core = m_Font->Core();
    const float A = Round(Scaled(core.m_Ascent, s));
    const float D = Round(Scaled(core.m_Descent, s));
    const float S = Round(Scaled(m_Font->m_LineSpacing, s));
    const float leading = S - (A - D);
    const float h = m_Lines.empty()
                        ? A
                        : Round(m_Settings.lineSpacing * (leading + A - m_PreviousDescent));
    MoveCharacters(first, end - 1, 0.0f, h);
    m_Pen.y += h;
    advance = h;
    if (m_Pen.y - D > m_Settings.limits.y)
    {
        m_Success = false;
        if (!m_Settings.allowVerticalOverflow)
        {
            m_VertexWrite = std::max(0, m_VertexWrite - 4 * (m_Current - first));
            m_Cursor.resize(std::size_t(std::max(0, first)));
            m_Advance.resize(std::size_t(std::max(0, first)));
            m_Size.resize(std::size_t(std::max(0, first)));
            return false;
        }
    }
    if (m_Settings.alignByGeometry)
    {
        for (std::int32_t j = first; j < end; ++j)
            for (int k = 0; k < 4; ++k)
            {
                const float y = (*m_Vertices)[std::size_t(4 * j + k)].position.y;
                m_Top = std::min(m_Top, y);
                m_Bottom = std::max(m_Bottom, y);
            }
    }
    else
    {
        m_Top = std::min(m_Top, m_Pen.y - A - (core.m_UseLegacyBoundsCalculation ? leading : 0.0f));
        m_Bottom = std::max(m_Bottom, m_Pen.y - D);
    }
    m_PreviousDescent = D;
    UILineInfo line;
    line.startCharIdx = first;
    line.height = SaturatedInt32(Scaled(m_Font->m_LineSpacing, s));
    line.topY = m_Pen.y - A;
    line.leading = leading;
    m_Lines.push_back(line);
    return true;
}

bool TextLayoutState::WrapWord(std::int32_t i)
{
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        m_LastBreak = i - 1;
        m_Success = false;
    }
    AlignLine(m_LineStart, m_LastBreak, m_WordStart - 1);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    float h = 0.0f;
    if (!FinishLine(m_LineStart, m_WordStart, h))
        return false;
    MoveCharacters(m_WordStart, i, -m_WordStartX, h);
    m_Pen.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_LastBreak = m_WordStart;
    return true;
}

void TextLayoutState::AlignLine(std::int32_t first, std::int32_t last, std::int32_t through)
{
    if (last < first || first < 0)
        return;
    float left = m_Cursor[std::size_t(first)].x;
    float right = m_Cursor[std::size_t(last)].x + m_Advance[std::size_t(last)];
    if (m_Settings.alignByGeometry)
    {
        left = (*m_Vertices)[std::size_t(4 * first)].position.x;
        right = (*m_Vertices)[std::size_t(4 * last + 1)].position.x;
    }
    float offset = 0.0f;
    switch (m_Settings.alignment)
    {
    case 0:
        offset = -left;
        break;
    case 1:
        offset = -(left + right) / 2.0f;
        break;
    case 2:
        offset = -right;
        break;
    default:
        return;
    }
    MoveCharacters(first, through, Round(offset), 0.0f);
}

Rectf TextLayoutState::ComputeExtents() const
{
    const float top = m_Top == FLT_MAX ? 0.0f : m_Top;
    Rectf extents;
    extents.y = Round(top);
    extents.height = Round(m_Bottom) - Round(top);
    const float widest = Round(m_WidestLine);
    switch (m_Settings.alignment)
    {
    case 0:
        extents.width = widest;
        break;
    case 1:
        extents.x = -Round(m_WidestLine / 2.0f);
        extents.width = widest;
        break;
    case 2:
        extents.x = -widest;
        extents.width = std::fabs(widest);
        break;
    default:
        break;
    }
    return extents;
}
} // namespace TextRendering
