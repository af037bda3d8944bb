#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class Material;
class Texture;

namespace TextRendering
{
class FaceCache;
class Font;
struct FormatChange;

// Style bits of a glyph request.
enum FontStyleBits : std::int32_t
{
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
};

// Warning bits a glyph lookup on a font that is not dynamic reports to its caller.
enum GlyphLookupWarning : std::uint32_t
{
    kGlyphWarningSizeIgnored = 1,
    kGlyphWarningStyleIgnored = 2,
};

inline constexpr std::int32_t kDynamicFontCase = -2;
inline constexpr std::int32_t kMaxGlyphSize = 500;

// One glyph of a font: where it lies in the texture (uv), the quad relative to the pen in glyph
// units (vert, y downward from the top, height negative) and the pen advance. Only index, uv,
// vert, advance and flipped are stored.
struct CharacterInfo
{
    std::int32_t index = -1;
    Rectf uv;
    Rectf vert;
    float advance = 0.0f;
    std::int32_t size = 0;
    std::int32_t style = 0;
    float scale = 1.0f;
    std::int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* TypeName() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The lookup key of a glyph.
struct GlyphKey
{
    std::int32_t index = 0;
    std::int32_t size = 0;
    std::int32_t style = 0;
    float scale = 1.0f;

    friend bool operator<(const GlyphKey& a, const GlyphKey& b)
    {
        if (a.index != b.index)
            return a.index < b.index;
        if (a.size != b.size)
            return a.size < b.size;
        if (a.style != b.style)
            return a.style < b.style;
        return a.scale < b.scale;
    }
    friend bool operator==(const GlyphKey& a, const GlyphKey& b)
    {
        return !(a < b) && !(b < a);
    }
};

inline GlyphKey KeyOf(const CharacterInfo& info)
{
    return GlyphKey{info.index, info.size, info.style, info.scale};
}

// Glyphs ordered by key, at most one per key.
class GlyphCache
{
public:
    // Ignored when the key is present already.
    void Insert(const CharacterInfo& info);
    CharacterInfo* Find(const GlyphKey& key);
    void Clear() { m_Entries.clear(); }
    std::vector<CharacterInfo>& Entries() { return m_Entries; }
    const std::vector<CharacterInfo>& Entries() const { return m_Entries; }

private:
    std::vector<CharacterInfo> m_Entries;
};

struct PackedRect
{
    std::int32_t x, y, width, height;
};

// Candidate top-left corners of the glyph packer: by x + y, then by x.
struct CornerLess
{
    bool operator()(const std::pair<std::int32_t, std::int32_t>& a,
                    const std::pair<std::int32_t, std::int32_t>& b) const
    {
        const std::int64_t sa = std::int64_t(a.first) + a.second;
        const std::int64_t sb = std::int64_t(b.first) + b.second;
        return sa != sb ? sa < sb : a.first < b.first;
    }
};

using KerningMap = std::map<std::pair<std::uint16_t, std::uint16_t>, float>;

// Everything of a font beyond its line spacing, size, material and texture: glyph tables,
// kerning, the dynamic font's source data, its faces and its texture packer.
class FontCore
{
public:
    explicit FontCore(Font& owner);
    ~FontCore();
    FontCore(const FontCore&) = delete;
    FontCore& operator=(const FontCore&) = delete;

    void ResetToDefaults();

    // The lookup key of a request (case conversion, size clamp, non-dynamic overrides dropped
    // and reported through `warnings` when given).
    GlyphKey MakeKey(std::uint32_t code, std::int32_t size, std::int32_t style,
                     std::uint32_t* warnings, float scale) const;
    std::int32_t ConvertCharacter(std::uint32_t code) const;
    // Marks the glyph as used in this frame.
    bool IsGlyphCached(const GlyphKey& key);
    // uv, vert and flipped of the glyph; zeros and false when it is absent.
    void GetCharacterInfo(const GlyphKey& key, Rectf& uv, Rectf& vert, bool& flipped);
    float GetAdvance(const GlyphKey& key);
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontCase; }
    const float* FindKerningPair(std::uint16_t left, std::uint16_t right) const;

    // The glyph list put back into the cache (index -1 -> position, size 0 -> font size).
    void RebuildGlyphCacheFromList();

    // Dynamic texture.
    bool RebuildGlyphTexture();
    void GrowTexture(std::int32_t glyphSize);
    bool RenderAndPlaceGlyph(std::uint32_t character, std::int32_t size, std::int32_t style,
                             float scale);
    void ResetPacker();
    bool FitsInCell(const PackedRect& rect) const;
    // Where a rectangle that fits ends after moving left, then up, for as long as it still fits.
    PackedRect SlideTowardsOrigin(const PackedRect& rect) const;
    void AddGlyphToCache(CharacterInfo info);

    // Faces.
    void LoadEmbeddedFaces();
    void ComputeLineMetrics(const std::vector<basic_string>& names);

    Font& m_Owner;
    KerningMap m_KerningValues;
    float m_Tracking = 1.0f;
    std::int32_t m_CharacterSpacing = 0;
    std::int32_t m_CharacterPadding = 1;
    std::int32_t m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    std::int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    GlyphCache m_GlyphCache;
    std::vector<char> m_FontData;
    std::vector<basic_string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;

    std::vector<PackedRect> m_PlacedRects;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_FreeCorners; // kept in CornerLess order
    std::size_t m_SearchCursor = 0;
    std::uint32_t m_TextureWidth = 256;
    std::uint32_t m_TextureHeight = 256;
    std::uint32_t m_CellIndex = 0;
    std::uint32_t m_CellSize = 1;

    std::uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    std::int32_t m_FontRenderingMode = 0;
    std::unique_ptr<FaceCache> m_FaceCache;

    // The placed rectangles' texels in the current cell, a bit each, row by row: answers the
    // overlap test without walking every rectangle. Stale (cell 0) after a packer reset.
    mutable std::vector<std::uint64_t> m_Occupied;
    mutable std::uint32_t m_OccupiedCell = 0;
    mutable std::size_t m_OccupiedCount = 0;
    mutable bool m_HasEmptyPlaced = false;

private:
    // Brings the texel occupancy of the current cell up to the placed rectangles.
    void SyncOccupancy() const;
    bool FindPlacement(const PackedRect& size, PackedRect& placed);
    bool SearchCorners(std::size_t from, PackedRect& rect) const;
    void RecordPlacement(std::size_t corner, const PackedRect& rect);
    void WriteGlyphPixels(const std::uint8_t* pixels, std::int32_t width, std::int32_t rows,
                          std::int32_t x, std::int32_t y);
};

// The engine's font asset: an atlas font (a texture and glyph rectangles made offline) or a
// dynamic font (TrueType data or system fonts rasterised into a texture on demand).
class Font : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 128;
    static constexpr int kClassVersion = 5;
    static TypeRecord s_TypeRecord;

    Font(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    static void InitializeClass();
    static void CleanupClass();

    Material* GetMaterial() const;
    bool HasCharacter(std::uint32_t code, std::int32_t size, std::int32_t style);
    // Renders what the characters need into the texture; true when all are cached afterwards.
    bool RequestCharacters(const std::uint16_t* characters, std::int32_t count, std::int32_t size,
                           std::int32_t style, const std::vector<FormatChange>* changes,
                           float scale);
    bool IsDynamic() const { return m_Core->IsDynamic(); }
    FontCore& Core() { return *m_Core; }
    const FontCore& Core() const { return *m_Core; }

    float m_LineSpacing = 0.1f;
    std::int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;

protected:
    ~Font() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferGridFontUpgrade(TransferFunction& transfer);
    void ConvertGridFont();

    std::unique_ptr<FontCore> m_Core;
};

// The instance id of the font's texture: m_Texture when live, else the default material's
// "_MainTex", else 0.
std::int32_t GetFontTexture(const Font& font);
Texture* GetFontTextureObject(const Font& font);

// The frame counter that glyphs and generated texts are stamped with: the time manager's frame
// count (0 without one), unless a tool or test installed its own counter (null: the default).
std::int32_t CurrentGlyphFrame();
using TextFrameCounter = std::int32_t (*)();
void SetTextFrameCounter(TextFrameCounter counter);
} // namespace TextRendering
