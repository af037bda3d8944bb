#include "Runtime/Text/TextMeshGenerator.h"

#include "Runtime/Core/Containers/UTF16String.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextLayoutState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace TextRendering
{
namespace
{
constexpr std::int32_t kMaxMeshVertices = 65532;
constexpr std::int32_t kFramesKept = 5;
constexpr std::uint32_t kGeneratedMeshHideFlags = 61;

std::vector<std::unique_ptr<TextMeshGenerator>>& Cache()
{
    static std::vector<std::unique_ptr<TextMeshGenerator>> cache;
    return cache;
}

float RoundUnit(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

std::vector<std::uint16_t> Utf8ToUtf16(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    std::vector<std::uint16_t> units(length);
    const std::int32_t written =
        length != 0 ? ConvertUtf8ToUtf16(text, std::int32_t(length), units.data()) : 0;
    units.resize(std::size_t(std::max(0, written)));
    return units;
}

TextMeshGenerator::~TextMeshGenerator()
{
    // At engine shutdown the objects may all be gone before the cache of generated texts.
    const InstanceIdMap* map = GetInstanceIdMap();
    if (m_Mesh != nullptr && map != nullptr && map->Find(m_MeshInstanceId) == m_Mesh)
        DeleteObjectAndFree(m_Mesh);
}

bool TextMeshGenerator::Matches(std::int32_t font, const std::uint16_t* text, std::int32_t length,
                                const TextMeshSettings& wanted) const
{
    const TextMeshSettings& own = m_Settings;
    if (m_Font != font)
        return false;
    if (wanted.anchor != 9 && (own.anchor != wanted.anchor || own.alignment != wanted.alignment))
        return false;
    return own.wrapWidth == wanted.wrapWidth && own.tabSize == wanted.tabSize &&
           own.lineSpacing == wanted.lineSpacing && std::int32_t(m_Text.size()) == length &&
           (length == 0 || std::memcmp(m_Text.data(), text, std::size_t(length) * 2) == 0) &&
           own.fontSize == wanted.fontSize && own.pixelsPerPoint == wanted.pixelsPerPoint &&
           own.fontStyle == wanted.fontStyle && own.richText == wanted.richText &&
           own.pixelCorrect == wanted.pixelCorrect && own.color == wanted.color;
}

TextMeshGenerator* GetTextMeshGenerator(const std::uint16_t* text, std::int32_t length, Font* font,
                                        const TextMeshSettings& settings)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    if (font == nullptr)
        return nullptr;
    length = std::max(0, length);
    TextMeshSettings wanted = settings;
    if (font->IsDynamic())
        wanted.fontSize = std::min(settings.fontSize, kMaxGlyphSize);
    else
    {
        wanted.fontSize = 0;
        wanted.fontStyle = 0;
    }
    if (wanted.alignment == 3 && wanted.anchor >= 0 && wanted.anchor <= 8)
        wanted.alignment = wanted.anchor % 3;
    const std::int32_t fontId = font->GetInstanceID();
    for (const std::unique_ptr<TextMeshGenerator>& record : Cache())
        if (record->Matches(fontId, text, length, wanted))
        {
            record->m_LastUsedFrame = CurrentGlyphFrame();
            return record.get();
        }
    if ((settings.fontSize != 0 || settings.fontStyle != 0) && !font->IsDynamic())
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    auto record = std::make_unique<TextMeshGenerator>();
    record->m_Font = fontId;
    record->m_Settings = wanted;
    if (record->m_Settings.anchor == 9)
        record->m_Settings.anchor = 0;
    record->m_Text.assign(text, text + length);
    record->Generate(*font);
    record->m_LastUsedFrame = CurrentGlyphFrame();
    Cache().push_back(std::move(record));
    return Cache().back().get();
}

void TextMeshGenerator::Generate(Font& font)
{
    std::vector<UIVertex> vertices(4 * (m_Text.size() + 1));
    TextLayoutSettings layout;
    layout.color = m_Settings.color;
    layout.fontSize = m_Settings.fontSize;
    layout.limits = Vector2f(m_Settings.wrapWidth, FLT_MAX);
    layout.richText = m_Settings.richText;
    layout.fontStyle = m_Settings.fontStyle;
    layout.lineSpacing = m_Settings.lineSpacing;
    layout.pixelsPerPoint = m_Settings.pixelsPerPoint;
    layout.alignment = m_Settings.alignment;
    layout.tabSize = SaturatedInt32(m_Settings.tabSize);
    layout.pixelCorrect = m_Settings.pixelCorrect;
    TextLayoutState state;
    state.Init(m_Text.data(), std::int32_t(m_Text.size()), font, layout, vertices);
    state.Prepare();
    state.Layout(nullptr);
    m_Extents = state.ComputeExtents();
    state.FillMesh(*this);
}

void TextLayoutState::FillMesh(TextMeshGenerator& record)
{
    Mesh* mesh = record.m_Mesh;
    if (mesh != nullptr)
        mesh->Clear(true);
    else
    {
        mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (mesh == nullptr)
            return;
        mesh->ResetToDefaults();
        mesh->ActivateAfterLoad(kAwakeAddedOrCloned);
        mesh->SetHideFlags(kGeneratedMeshHideFlags);
        mesh->MarkDynamic();
        record.m_Mesh = mesh;
        record.m_MeshInstanceId = mesh->GetInstanceID();
    }
    const std::uint32_t count =
        std::uint32_t(std::min<std::size_t>(m_Vertices->size(), kMaxMeshVertices));
    std::vector<float> positions(std::size_t(count) * 3), uvs(std::size_t(count) * 2);
    std::vector<ColorRGBA32> colors(count);
    record.m_DrawVertices.resize(count);
    record.m_DrawIndices.clear();
    for (std::uint32_t v = 0; v < count; ++v)
    {
        const UIVertex& vertex = (*m_Vertices)[v];
        std::uint32_t packed = 0;
        std::memcpy(&packed, vertex.color, 4);
        record.m_DrawVertices[v] = {vertex.position.x, vertex.position.y, vertex.position.z, packed,
                                    vertex.uv0.x, vertex.uv0.y};
        positions[3 * v] = vertex.position.x;
        positions[3 * v + 1] = vertex.position.y;
        positions[3 * v + 2] = vertex.position.z;
        uvs[2 * v] = vertex.uv0.x;
        uvs[2 * v + 1] = vertex.uv0.y;
        colors[v] = ColorRGBA32(vertex.color[0], vertex.color[1], vertex.color[2], vertex.color[3]);
    }
    mesh->SetVertices(positions.data(), count);
    mesh->SetColors32(colors.data(), count);
    mesh->SetUVs(0, uvs.data(), 2, count);
    mesh->SetSubMeshCount(std::uint32_t(m_MaterialCount), false);
    for (int slot = 0; slot < m_MaterialCount; ++slot)
        if (!m_Indices[slot].empty())
        {
            record.m_DrawIndices.insert(record.m_DrawIndices.end(), m_Indices[slot].begin(),
                                        m_Indices[slot].end());
            mesh->SetTriangles16(m_Indices[slot].data(), std::uint32_t(m_Indices[slot].size()),
                                 std::uint32_t(slot), kPrimitiveTriangles, false);
        }
    const Rectf& e = record.m_Extents;
    mesh->SetBounds(AABB(Vector3f(e.x + e.width / 2.0f, e.y + e.height / 2.0f, 0.0f),
                         Vector3f(e.width / 2.0f, e.height / 2.0f, 0.0f)));
    mesh->MarkChanged(0xFFFFFFFFu, true);
    record.m_CursorPositions = m_Cursor;
}

Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
{
    const float H = m_Extents.height;
    Vector2f offset;
    if (m_Settings.anchor < 0 || m_Settings.anchor > 8)
        return offset;
    const int column = m_Settings.anchor % 3, row = m_Settings.anchor / 3;
    offset.x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width / 2.0f : rect.x + rect.width;
    offset.y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - H) / 2.0f : rect.y + rect.height - H;
    if (m_Settings.pixelCorrect)
        offset = Vector2f(RoundUnit(offset.x), RoundUnit(offset.y));
    return offset;
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, std::int32_t index) const
{
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    index = std::max(0, index);
    index = std::min(index, std::int32_t(m_Text.size()));
    if (4 * std::int64_t(index) + 4 >= 65536)
        index = 16382;
    index = std::min(index, std::int32_t(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f& position = m_CursorPositions[std::size_t(index)];
    return Vector2f(position.x + offset.x, position.y + offset.y);
}

std::int32_t TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect,
                                                         const Vector2f& point) const
{
    const std::int32_t count = std::int32_t(m_CursorPositions.size());
    if (count == 0)
        return 0;
    const Vector2f offset = GetTextOffset(rect);
    const float px = point.x - offset.x, py = point.y - offset.y;
    float L = 0.0f;
    if (const Font* font = static_cast<const Font*>(PPtr<Font>(m_Font).Get()))
    {
        const float own = float(font->m_FontSize);
        L = font->m_LineSpacing;
        if (m_Settings.fontSize != 0 && own != 0.0f)
            L = L * float(std::min(m_Settings.fontSize, kMaxGlyphSize)) / own;
    }
    if (m_Settings.pixelCorrect)
        L = std::floor(L + 0.5f);
    std::int32_t lo = 0, hi = count - 1;
    const auto& positions = m_CursorPositions;
    while (lo <= hi)
    {
        const std::int32_t mid = (lo + hi) / 2;
        const float cy = positions[std::size_t(mid)].y;
        const float cx = positions[std::size_t(mid)].x;
        bool goRight;
        if (cy <= py - L)
            goRight = true;
        else if (cy > py)
            goRight = false;
        else
        {
            const std::int32_t next = mid + 1 < count ? mid + 1 : mid;
            const float nx = positions[std::size_t(next)].y == cy ? positions[std::size_t(next)].x : 10000.0f;
            if ((cx + nx) / 2.0f < px)
                goRight = true;
            else
            {
                const std::int32_t prev = mid > 0 ? mid - 1 : 0;
                const float pxv =
                    positions[std::size_t(prev)].y == cy ? positions[std::size_t(prev)].x : -10000.0f;
                if ((cx + pxv) / 2.0f <= px)
                    return mid;
                goRight = false;
            }
        }
        if (goRight)
        {
            lo = mid + 1;
            if (!(mid < hi))
                break;
        }
        else
        {
            hi = mid - 1;
            if (!(lo < mid))
                break;
        }
    }
    return std::max(hi, 0);
}

void TextMeshGenerator::GarbageCollect()
{
    auto& cache = Cache();
    const std::int32_t frame = CurrentGlyphFrame();
    for (std::size_t i = cache.size(); i-- > 0;)
        if (frame - cache[i]->m_LastUsedFrame > kFramesKept)
            cache.erase(cache.begin() + std::ptrdiff_t(i));
}

void TextMeshGenerator::Flush()
{
    Cache().clear();
}

std::size_t TextMeshGenerator::CachedCount()
{
    return Cache().size();
}
} // namespace TextRendering
