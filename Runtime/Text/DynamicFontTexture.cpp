#include "Runtime/Text/DynamicFontTexture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FormatStack.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>

namespace TextRendering
{
namespace
{
constexpr std::int32_t kAlpha8Format = 1;
int s_NotificationDepth = 0;
FontTextureRebuiltHook s_RebuiltHook = nullptr;
FontTextureUsersHook s_UsersHook = nullptr;

// A texture made again is a new device texture: the font's material, whose users (text meshes,
// canvas texts) bind what it holds, is given it again.
void ShowInDefaultMaterial(const Font& font, Texture2D& texture)
{
    if (Material* material = font.m_DefaultMaterial.Get())
        material->SetTexture(PropertyIdForName("_MainTex"), &texture);
}

Texture2D* GlyphTexture(const Font& font)
{
    Texture* texture = GetFontTextureObject(font);
    return texture != nullptr && texture->IsDerivedFrom(Texture2D::s_TypeRecord)
               ? static_cast<Texture2D*>(texture)
               : nullptr;
}

bool UsesCpuImage()
{
    return GetGraphicsCaps().updatesFontTextureThroughTexture;
}

std::uint32_t PowerOfTwoAtLeast(std::uint32_t value)
{
    std::uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}

// Copies a w x h block of 8-bit texels into the texture's CPU image at (x, y).
void CopyIntoImage(Texture2D& texture, const std::uint8_t* pixels, std::int32_t width,
                   std::int32_t rows, std::int32_t pitch, std::int32_t x, std::int32_t y)
{
    ImageView image;
    texture.UnshareImageData();
    if (!texture.GetImageReference(image, 0, 0))
        return;
    for (std::int32_t row = 0; row < rows; ++row)
    {
        const std::int32_t ty = y + row;
        if (ty < 0 || ty >= image.height || x < 0 || x + width > image.width)
            continue;
        std::memcpy(image.Row(ty) + x, pixels + std::size_t(row) * std::size_t(pitch),
                    std::size_t(width));
    }
}

void UploadRect(Texture2D& texture, const std::uint8_t* pixels, std::int32_t width,
                std::int32_t rows, std::int32_t x, std::int32_t y)
{
    TextureUploadDesc upload;
    upload.data = pixels;
    upload.dataSize = std::uint32_t(width) * std::uint32_t(rows);
    upload.width = width;
    upload.height = rows;
    upload.format = kAlpha8Format;
    upload.colorSpace = texture.ActiveColorSpace();
    RectInt rect;
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = rows;
    GetGfxDevice().UploadTextureSubRect(texture.TextureIdOf(), 0, rect, upload);
}

// Rotates a w x h bitmap into an h x w one: source (row k, column i) -> (row w-1-i, column h-1-k).
std::vector<std::uint8_t> RotatedBitmap(const std::uint8_t* pixels, std::int32_t width,
                                        std::int32_t rows, std::int32_t pitch)
{
    std::vector<std::uint8_t> rotated(std::size_t(width) * std::size_t(rows));
    for (std::int32_t k = 0; k < rows; ++k)
        for (std::int32_t i = 0; i < width; ++i)
            rotated[std::size_t(width - 1 - i) * std::size_t(rows) + std::size_t(rows - 1 - k)] =
                pixels[std::size_t(k) * std::size_t(pitch) + std::size_t(i)];
    return rotated;
}

struct PendingGlyphs
{
    std::set<GlyphKey> keys;
    double sumOfSquares = 0.0;
    std::int32_t maxSize = 0;

    void Add(const GlyphKey& key)
    {
        if (!keys.insert(key).second)
            return;
        sumOfSquares += double(key.size) * double(key.size);
        maxSize = std::max(maxSize, key.size);
    }
};
} // namespace

// --- Format stack --------------------------------------------------------------------------

std::uint32_t PackColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) |
           (std::uint32_t(a) << 24);
}

void FormatStack::Init(std::uint32_t color, std::int32_t size, std::int32_t style)
{
    m_Entries.clear();
    FormatEntry base;
    base.style = style;
    base.color = color;
    base.size = size;
    m_Entries.push_back(base);
}

void FormatStack::Apply(const FormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        if (m_Entries.size() > 1)
            m_Entries.pop_back();
        return;
    }
    FormatEntry entry = m_Entries.back();
    if ((change.flags & kFormatBold) != 0)
        entry.style |= kFontStyleBold;
    if ((change.flags & kFormatItalic) != 0)
        entry.style |= kFontStyleItalic;
    if ((change.flags & kFormatColor) != 0)
        entry.color = PackColor(change.color.r, change.color.g, change.color.b, change.color.a);
    if ((change.flags & kFormatSize) != 0)
        entry.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        entry.material = change.material;
    m_Entries.push_back(entry);
}

// --- Packer --------------------------------------------------------------------------------

void FontCore::ResetPacker()
{
    m_PlacedRects.clear();
    m_FreeCorners.assign(1, {0, 0});
    m_SearchCursor = 0;
    m_OccupiedCell = 0;
}

namespace
{
// Calls visit(word, mask) for each 64-bit word of a bit row that columns [x0, x1) touch.
template <class Visit>
void ForEachRowSpan(std::int64_t x0, std::int64_t x1, Visit&& visit)
{
    for (std::int64_t x = x0; x < x1;)
    {
        const std::int64_t bit = x % 64;
        const std::int64_t count = std::min<std::int64_t>(64 - bit, x1 - x);
        const std::uint64_t mask =
            (count == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << count) - 1)) << bit;
        visit(std::size_t(x / 64), mask);
        x += count;
    }
}
} // namespace

void FontCore::SyncOccupancy() const
{
    const std::size_t words = (std::size_t(m_CellSize) + 63) / 64;
    if (m_OccupiedCell != m_CellSize || m_OccupiedCount > m_PlacedRects.size())
    {
        m_Occupied.assign(words * m_CellSize, 0);
        m_OccupiedCell = m_CellSize;
        m_OccupiedCount = 0;
        m_HasEmptyPlaced = false;
    }
    for (; m_OccupiedCount < m_PlacedRects.size(); ++m_OccupiedCount)
    {
        const PackedRect& placed = m_PlacedRects[m_OccupiedCount];
        const std::int64_t x0 = std::max<std::int64_t>(placed.x, 0);
        const std::int64_t y0 = std::max<std::int64_t>(placed.y, 0);
        const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(placed.x) + placed.width, m_CellSize);
        const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(placed.y) + placed.height, m_CellSize);
        if (placed.width <= 0 || placed.height <= 0)
            m_HasEmptyPlaced = true;
        for (std::int64_t y = y0; y < y1; ++y)
            ForEachRowSpan(x0, x1, [&](std::size_t word, std::uint64_t mask)
                           { m_Occupied[std::size_t(y) * words + word] |= mask; });
    }
}

bool FontCore::FitsInCell(const PackedRect& rect) const
{
    const std::int64_t cell = m_CellSize;
    if (rect.x < 0 || rect.y < 0 || std::int64_t(rect.x) + rect.width > cell ||
        std::int64_t(rect.y) + rect.height > cell)
        return false;
    if (rect.width > 0 && rect.height > 0)
    {
        SyncOccupancy();
        if (!m_HasEmptyPlaced)
        {
            // Rectangles of texels overlap exactly when they share a texel.
            const std::size_t words = (std::size_t(m_CellSize) + 63) / 64;
            const std::int64_t x1 = std::int64_t(rect.x) + rect.width;
            for (std::int64_t y = rect.y; y < std::int64_t(rect.y) + rect.height; ++y)
            {
                const std::uint64_t* row = &m_Occupied[std::size_t(y) * words];
                bool taken = false;
                ForEachRowSpan(rect.x, x1, [&](std::size_t word, std::uint64_t mask)
                               { taken = taken || (row[word] & mask) != 0; });
                if (taken)
                    return false;
            }
            return true;
        }
    }
    for (const PackedRect& placed : m_PlacedRects)
        if (rect.x < placed.x + placed.width && placed.x < rect.x + rect.width &&
            rect.y < placed.y + placed.height && placed.y < rect.y + rect.height)
            return false;
    return true;
}

PackedRect FontCore::SlideTowardsOrigin(const PackedRect& rect) const
{
    PackedRect slid = rect;
    SyncOccupancy();
    if (rect.width <= 0 || rect.height <= 0 || m_HasEmptyPlaced)
    {
        for (PackedRect next = slid; (--next.x, FitsInCell(next));)
            slid = next;
        for (PackedRect next = slid; (--next.y, FitsInCell(next));)
            slid = next;
        return slid;
    }
    // The rectangle fits where it is, so it can move left up to the column after the rightmost
    // placed texel left of it in any of its rows, then up while the row above its span is free.
    const std::size_t words = (std::size_t(m_CellSize) + 63) / 64;
    std::int64_t left = 0;
    for (std::int64_t y = rect.y; y < std::int64_t(rect.y) + rect.height && left < rect.x; ++y)
    {
        const std::uint64_t* row = &m_Occupied[std::size_t(y) * words];
        for (std::int64_t word = (std::int64_t(rect.x) - 1) / 64; word >= left / 64; --word)
        {
            std::uint64_t bits = row[word];
            const std::int64_t below = std::int64_t(rect.x) - word * 64;
            if (below < 64)
                bits &= (std::uint64_t(1) << below) - 1;
            if (bits != 0)
            {
                left = std::max<std::int64_t>(left, word * 64 + 64 - std::countl_zero(bits));
                break;
            }
        }
    }
    slid.x = std::int32_t(left);
    const std::int64_t x1 = std::int64_t(slid.x) + slid.width;
    while (slid.y > 0)
    {
        const std::uint64_t* row = &m_Occupied[std::size_t(slid.y - 1) * words];
        bool taken = false;
        ForEachRowSpan(slid.x, x1, [&](std::size_t word, std::uint64_t mask)
                       { taken = taken || (row[word] & mask) != 0; });
        if (taken)
            break;
        --slid.y;
    }
    return slid;
}

bool FontCore::SearchCorners(std::size_t from, PackedRect& rect) const
{
    for (std::size_t i = from; i < m_FreeCorners.size(); ++i)
    {
        rect.x = m_FreeCorners[i].first;
        rect.y = m_FreeCorners[i].second;
        if (FitsInCell(rect))
            return true;
    }
    return false;
}

void FontCore::RecordPlacement(std::size_t corner, const PackedRect& rect)
{
    m_PlacedRects.push_back(rect);
    m_FreeCorners.erase(m_FreeCorners.begin() + std::ptrdiff_t(corner));
    m_SearchCursor = corner;
    auto addCorner = [this](std::int32_t x, std::int32_t y)
    {
        const std::pair<std::int32_t, std::int32_t> point{x, y};
        auto at = std::lower_bound(m_FreeCorners.begin(), m_FreeCorners.end(), point, CornerLess());
        if (at != m_FreeCorners.end() && !CornerLess()(point, *at))
            return;
        if (std::size_t(at - m_FreeCorners.begin()) < m_SearchCursor)
            ++m_SearchCursor;
        m_FreeCorners.insert(at, point);
    };
    if (std::uint32_t(rect.x + rect.width) < m_CellSize)
        addCorner(rect.x + rect.width, rect.y);
    if (std::uint32_t(rect.y + rect.height) < m_CellSize)
        addCorner(rect.x, rect.y + rect.height);
}

bool FontCore::FindPlacement(const PackedRect& size, PackedRect& placed)
{
    for (;;)
    {
        PackedRect rect = size;
        std::size_t from = std::min(m_SearchCursor, m_FreeCorners.size());
        bool found = SearchCorners(from, rect);
        if (!found && from != 0)
        {
            from = 0;
            found = SearchCorners(0, rect);
        }
        if (found)
        {
            std::size_t corner = 0;
            for (std::size_t i = from; i < m_FreeCorners.size(); ++i)
                if (m_FreeCorners[i].first == rect.x && m_FreeCorners[i].second == rect.y)
                {
                    corner = i;
                    break;
                }
            const PackedRect slid = SlideTowardsOrigin(rect);
            RecordPlacement(corner, slid);
            placed = slid;
            return true;
        }
        const std::uint64_t cells =
            std::uint64_t(m_TextureHeight / m_CellSize) * std::uint64_t(m_TextureWidth / m_CellSize);
        if (std::uint64_t(m_CellIndex) + 1 >= cells)
            return false;
        ++m_CellIndex;
        ResetPacker();
    }
}

void FontCore::WriteGlyphPixels(const std::uint8_t* pixels, std::int32_t width,
                                std::int32_t rows, std::int32_t x, std::int32_t y)
{
    Texture2D* texture = GlyphTexture(m_Owner);
    if (texture == nullptr)
        return;
    if (UsesCpuImage())
        CopyIntoImage(*texture, pixels, width, rows, width, x, y);
    else
        UploadRect(*texture, pixels, width, rows, x, y);
}

void FontCore::AddGlyphToCache(CharacterInfo info)
{
    if (info.size == 0)
        info.size = m_Owner.m_FontSize;
    info.lastUsedFrame = CurrentGlyphFrame();
    m_CharacterRects.push_back(info);
    m_GlyphCache.Insert(info);
}

bool FontCore::RenderAndPlaceGlyph(std::uint32_t character, std::int32_t size, std::int32_t style,
                                   float scale)
{
    GlyphBitmap bitmap;
    const std::uint8_t* pixels =
        RenderGlyphBitmap(*this, bitmap, character, size, scale, style | std::int32_t(m_DefaultStyle));
    // A bitmap that did not come back although it has an area becomes an empty glyph.
    if (pixels == nullptr && bitmap.width * bitmap.rows != 0)
    {
        bitmap.width = bitmap.rows = 0;
        bitmap.advance = 0.0f;
    }

    CharacterInfo info;
    info.index = std::int32_t(character - std::uint32_t(m_AsciiStartOffset));
    info.vert = bitmap.vert;
    info.advance = bitmap.advance;
    info.size = size;
    info.style = style;
    info.scale = scale;

    std::int32_t w = bitmap.width, h = bitmap.rows;
    std::vector<std::uint8_t> tight;
    if (pixels != nullptr && w > h)
    {
        tight = RotatedBitmap(pixels, w, h, bitmap.pitch);
        std::swap(w, h);
        info.flipped = true;
        pixels = tight.data();
    }
    else if (pixels != nullptr && bitmap.pitch > w)
    {
        tight.resize(std::size_t(w) * std::size_t(h));
        for (std::int32_t row = 0; row < h; ++row)
            std::memcpy(tight.data() + std::size_t(row) * std::size_t(w),
                        pixels + std::size_t(row) * std::size_t(bitmap.pitch), std::size_t(w));
        pixels = tight.data();
    }

    const std::int32_t p = m_CharacterPadding;
    const float q = float(p) / scale;
    info.vert.x -= q;
    info.vert.y += q;
    info.vert.width += 2.0f * q;
    info.vert.height -= 2.0f * q;

    PackedRect needed{0, 0, w + m_CharacterSpacing + 2 * p, h + m_CharacterSpacing + 2 * p};
    PackedRect placed;
    if (!FindPlacement(needed, placed))
        return false;
    const std::uint64_t g = std::uint64_t(m_CellSize) * m_CellIndex;
    const std::int32_t tx = placed.x + std::int32_t(g % m_TextureWidth);
    const std::int32_t ty = placed.y + std::int32_t(m_CellSize * (g / m_TextureWidth));
    if (pixels != nullptr)
        WriteGlyphPixels(pixels, w, h, tx + p, ty + p);
    const float W = float(m_TextureWidth), H = float(m_TextureHeight);
    info.uv = Rectf{float(tx) / W, float(ty + h + 2 * p) / H, float(w + 2 * p) / W,
                    -float(h + 2 * p) / H};
    AddGlyphToCache(info);
    return true;
}

void FontCore::GrowTexture(std::int32_t glyphSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    const std::uint32_t wanted = PowerOfTwoAtLeast(std::uint32_t(std::max(0, glyphSize)) * 4u);
    m_CellSize = std::min(m_TextureWidth, std::max(m_CellSize, wanted));
}

bool FontCore::RebuildGlyphTexture()
{
    if (!IsDynamic())
        return true;
    const std::uint32_t limit =
        std::uint32_t(std::clamp(GetGraphicsCaps().maxTextureSize, 1, 4096));
    if (m_TextureWidth > limit || m_TextureHeight > limit)
    {
        ErrorStringObject(FormatString("Failed to update dynamic font (%s) texture; all the "
                                       "needed characters do not fit onto a single texture (max "
                                       "size %i). Try using less text or a smaller font size.",
                                       m_Owner.GetName(), int(limit))
                              .c_str(),
                          m_Owner.GetInstanceID());
        m_TextureWidth = m_TextureHeight = limit;
        return false;
    }
    std::vector<CharacterInfo>().swap(m_CharacterRects);
    m_GlyphCache.Clear();
    Texture2D* texture = GlyphTexture(m_Owner);
    if (texture == nullptr)
        return false;
    const bool cpuImage = UsesCpuImage();
    texture->SetIsReadable(cpuImage);
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    const bool alwaysRecreate = renderer == kGfxRendererMetal || renderer == kGfxRendererOpenGLES20 ||
                                int(renderer) == 11 || int(renderer) == 17;
    if (texture->DataWidth() != int(m_TextureWidth) || texture->DataHeight() != int(m_TextureHeight) ||
        !texture->IsUploaded() || alwaysRecreate)
    {
        if (!texture->InitStorage(int(m_TextureWidth), int(m_TextureHeight), kAlpha8Format, 0, 1, 1))
            return false;
        texture->SetIsReadable(cpuImage);
        texture->ApplyAndUpload();
        ShowInDefaultMaterial(m_Owner, *texture);
    }
    std::vector<std::uint8_t> zeros(std::size_t(m_TextureWidth) * m_TextureHeight, 0);
    if (cpuImage)
    {
        CopyIntoImage(*texture, zeros.data(), std::int32_t(m_TextureWidth),
                      std::int32_t(m_TextureHeight), std::int32_t(m_TextureWidth), 0, 0);
        texture->ApplyAndUpload();
    }
    else
        UploadRect(*texture, zeros.data(), std::int32_t(m_TextureWidth),
                   std::int32_t(m_TextureHeight), 0, 0);
    ResetPacker();
    m_CellIndex = 0;
    const std::uint32_t wanted =
        PowerOfTwoAtLeast(std::uint32_t(std::max(0, m_Owner.m_FontSize)) * 8u);
    m_CellSize = std::min(m_TextureWidth, std::max(m_CellSize, wanted));
    return true;
}

// --- Requests ------------------------------------------------------------------------------

bool Font::RequestCharacters(const std::uint16_t* characters, std::int32_t count,
                             std::int32_t size, std::int32_t style,
                             const std::vector<FormatChange>* changes, float scale)
{
    FontCore& core = *m_Core;
    if (!core.IsDynamic())
        return true;
    if (GlyphTexture(*this) == nullptr && !core.RebuildGlyphTexture())
        return false;

    PendingGlyphs pending;
    FormatStack format;
    format.Init(0xFFFFFFFFu, size, style);
    std::size_t nextChange = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        while (changes != nullptr && nextChange < changes->size() &&
               (*changes)[nextChange].start <= i)
        {
            const FormatChange& change = (*changes)[nextChange++];
            format.Apply(change);
            i += std::max(0, change.length);
        }
        if (i >= count)
            break;
        std::int32_t glyphSize = format.Top().size == 0 ? m_FontSize : format.Top().size;
        glyphSize = std::min(glyphSize, kMaxGlyphSize);
        GlyphKey key;
        key.index = core.ConvertCharacter(characters[i]);
        key.size = glyphSize;
        key.style = format.Top().style;
        key.scale = scale;
        pending.Add(key);
    }

    bool textureChanged = false, rebuilt = false, failedBefore = false;
    for (;;)
    {
        bool failed = false;
        for (const GlyphKey& key : pending.keys)
        {
            const std::uint32_t character = std::uint16_t(std::uint32_t(key.index) + std::uint32_t(core.m_AsciiStartOffset));
            if (character < 32 || core.IsGlyphCached(key))
                continue;
            if (!core.RenderAndPlaceGlyph(character, key.size, key.style, key.scale))
            {
                failed = true;
                break;
            }
            textureChanged = true;
        }
        if (!failed)
            break;
        if (!failedBefore)
        {
            failedBefore = true;
            const std::int32_t frame = CurrentGlyphFrame();
            double total = 0.0;
            for (const CharacterInfo& glyph : core.m_GlyphCache.Entries())
            {
                if (glyph.lastUsedFrame == frame)
                    pending.Add(KeyOf(glyph));
                total += double(glyph.size) * double(glyph.size);
            }
            const double area = double(core.m_TextureWidth) * double(core.m_TextureHeight);
            const double density = total > 0.0 ? total / area : 2.0;
            const double needed = std::trunc(pending.sumOfSquares / density * 1.1 + 0.5);
            const std::int32_t glyphSize = SaturatedInt32(std::floor(float(pending.maxSize) * scale + 0.5f));
            // Each step doubles one side; past the size limit the rebuild below refuses.
            for (int steps = 0; needed > double(core.m_TextureWidth) * core.m_TextureHeight &&
                                steps < 64 && core.m_TextureWidth <= 8192 && core.m_TextureHeight <= 8192;
                 ++steps)
                core.GrowTexture(glyphSize);
        }
        else
            core.GrowTexture(SaturatedInt32(std::floor(float(pending.maxSize) * scale + 0.5f)));
        if (!core.RebuildGlyphTexture())
            return false;
        rebuilt = true;
    }
    if (textureChanged && UsesCpuImage())
        if (Texture2D* texture = GlyphTexture(*this))
            texture->ApplyAndUpload();
    if (rebuilt)
    {
        ++s_NotificationDepth;
        NotifyFontTexturesChanged();
        --s_NotificationDepth;
        if (s_NotificationDepth == 0)
            InvokeFontTextureRebuilt(*this);
    }
    return true;
}

void NotifyFontTexturesChanged()
{
    TextMeshGenerator::Flush();
    if (s_UsersHook != nullptr)
        s_UsersHook();
}

void RebuildAllDynamicFontTextures()
{
    std::vector<Object*> fonts;
    CollectObjectsOfTypeRecord(Font::s_TypeRecord, fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->Core().RebuildGlyphTexture();
    NotifyFontTexturesChanged();
}

void InvokeFontTextureRebuilt(Font& font)
{
    if (s_RebuiltHook != nullptr)
        s_RebuiltHook(font);
}

void SetFontTextureRebuiltHook(FontTextureRebuiltHook hook)
{
    s_RebuiltHook = hook;
}

void SetFontTextureUsersHook(FontTextureUsersHook hook)
{
    s_UsersHook = hook;
}
} // namespace TextRendering
