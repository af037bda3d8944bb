#include "Runtime/Text/FontFaces.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

namespace TextRendering
{
namespace
{
struct SystemFontLocation
{
    basic_string path;
    std::int32_t faceIndex = 0;
};

struct SystemFonts
{
    std::map<FaceKey, SystemFontLocation> index;
    std::set<basic_string, bool (*)(const basic_string&, const basic_string&)> scanned{
        [](const basic_string& a, const basic_string& b) { return a.Less(b); }};
};

std::unique_ptr<SystemFonts> s_SystemFonts;
std::unique_ptr<std::vector<basic_string>> s_DefaultFallbackNames;
SystemFontFinder s_Finder = nullptr;
Font* s_BuiltinFont = nullptr;
bool s_BuiltinFontLookedUp = false;

SystemFonts& Fonts()
{
    if (!s_SystemFonts)
        s_SystemFonts = std::make_unique<SystemFonts>();
    return *s_SystemFonts;
}

OSFontInfo FindSystemFontFile(const char* family, bool bold, bool italic)
{
    return s_Finder != nullptr ? s_Finder(family, bold, italic) : FindOSFont(family, bold, italic);
}

// Registers every scalable face of the file under its family and style (existing entries win).
void ScanFontFile(const basic_string& path)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return;
    FT_Long count = 1;
    for (FT_Long i = 0; i < count; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), i, &face) != 0)
            continue;
        count = face->num_faces;
        if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
        {
            const FaceKey key{basic_string(face->family_name), EngineStyleOfFace(*face)};
            Fonts().index.emplace(key, SystemFontLocation{path, std::int32_t(i)});
        }
        FT_Done_Face(face);
    }
}

void MarkAbsent(const FaceKey& key)
{
    Fonts().index[key] = SystemFontLocation();
}

// The location the family's own entry has, copied to the key; both marked absent otherwise.
SystemFontLocation ResolveThroughFamily(const FaceKey& key, const OSFontInfo& info)
{
    const FaceKey familyKey{info.familyName,
                            (info.bold ? kFontStyleBold : 0) | (info.italic ? kFontStyleItalic : 0)};
    auto found = Fonts().index.find(familyKey);
    if (found != Fonts().index.end())
    {
        SystemFontLocation location = found->second;
        Fonts().index[key] = location;
        return location;
    }
    MarkAbsent(familyKey);
    MarkAbsent(key);
    return SystemFontLocation();
}

SystemFontLocation LocateSystemFont(const FaceKey& key)
{
    auto known = Fonts().index.find(key);
    if (known != Fonts().index.end())
        return known->second;
    const OSFontInfo info = FindSystemFontFile(key.name.c_str(), (key.style & kFontStyleBold) != 0,
                                               (key.style & kFontStyleItalic) != 0);
    if (info.filePath.empty())
    {
        MarkAbsent(key);
        return SystemFontLocation();
    }
    const bool sameFamily = key.name.Equals(info.familyName);
    if (Fonts().scanned.count(info.filePath) == 0)
    {
        ScanFontFile(info.filePath);
        Fonts().scanned.insert(info.filePath);
        if (!sameFamily)
            return ResolveThroughFamily(key, info);
        auto scanned = Fonts().index.find(key);
        if (scanned != Fonts().index.end())
            return scanned->second;
        MarkAbsent(key);
        return SystemFontLocation();
    }
    if (sameFamily)
    {
        MarkAbsent(key);
        return SystemFontLocation();
    }
    return ResolveThroughFamily(key, info);
}

bool HasGlyph(FT_Face face, std::uint32_t character)
{
    return face != nullptr && FT_Get_Char_Index(face, character) != 0;
}

// Removes the first occurrence of the suffix; true when it was there.
bool RemoveFirst(basic_string& name, const char* suffix)
{
    const std::size_t at = name.Find(suffix);
    if (at == basic_string::npos)
        return false;
    name.Erase(at, std::strlen(suffix));
    return true;
}

// Every byte spread over 0..255 when the bitmap has fewer grey levels.
void SpreadGreyLevels(FT_Bitmap& bitmap)
{
    if (bitmap.num_grays == 256 || bitmap.num_grays < 2)
        return;
    const int levels = bitmap.num_grays - 1;
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (unsigned row = 0; row < bitmap.rows; ++row)
    {
        std::uint8_t* line = bitmap.buffer + std::size_t(row) * std::size_t(pitch);
        for (int x = 0; x < pitch; ++x)
            line[x] = std::uint8_t(int(line[x]) * 255 / levels);
    }
}

FT_Face FaceForGlyph(FontCore& core, std::int32_t style, std::uint32_t character)
{
    if (FT_Face face = FindFaceForCharacter(*core.m_FaceCache, core.m_FontNames,
                                            core.m_FallbackFonts, style, character))
        return face;
    Font* builtin = GetBuiltinFont();
    if (builtin == nullptr || &builtin->Core() == &core)
        return nullptr;
    FontCore& fallback = builtin->Core();
    return FindFaceForCharacter(*fallback.m_FaceCache, fallback.m_FontNames,
                                fallback.m_FallbackFonts, style, character);
}
} // namespace

FaceCache::~FaceCache()
{
    for (auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

bool FaceCache::Lookup(const FaceKey& key, FT_FaceRec_*& face) const
{
    auto found = m_Faces.find(key);
    if (found == m_Faces.end())
        return false;
    face = found->second;
    return true;
}

FT_FaceRec_* FaceCache::GetFace(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks)
{
    FT_FaceRec_* face = nullptr;
    if (Lookup(key, face))
        return face;
    for (const PPtr<Font>& reference : fallbacks)
    {
        Font* fallback = reference.Get();
        if (fallback != nullptr && fallback->Core().m_FaceCache.get() != this &&
            fallback->Core().m_FaceCache->Lookup(key, face))
            return face;
    }
    return LoadSystemFace(*this, key);
}

FT_FaceRec_* FaceCache::FindWithCharacter(const FaceKey& key,
                                          const std::vector<PPtr<Font>>& fallbacks,
                                          std::uint32_t character)
{
    FT_Face face = GetFace(key, fallbacks);
    if (HasGlyph(face, character))
        return face;
    if (key.style != 0)
    {
        face = GetFace(FaceKey{key.name, 0}, fallbacks);
        if (HasGlyph(face, character))
            return face;
    }
    return nullptr;
}

FT_FaceRec_* FindFaceForCharacter(FaceCache& cache, const std::vector<basic_string>& names,
                                  const std::vector<PPtr<Font>>& fallbacks, std::int32_t style,
                                  std::uint32_t character)
{
    for (const basic_string& name : names)
    {
        if (FT_Face face = cache.FindWithCharacter(FaceKey{name, style}, fallbacks, character))
            return face;
        basic_string bare(name);
        std::int32_t bareStyle = style;
        if (RemoveFirst(bare, " Bold"))
            bareStyle |= kFontStyleBold;
        if (RemoveFirst(bare, " Italic"))
            bareStyle |= kFontStyleItalic;
        if (bareStyle != style || !bare.Equals(name))
            if (FT_Face face = cache.FindWithCharacter(FaceKey{bare, bareStyle}, fallbacks, character))
                return face;
    }
    for (const basic_string& name : DefaultFallbackFontNames())
        if (FT_Face face = cache.FindWithCharacter(FaceKey{name, style}, fallbacks, character))
            return face;
    return nullptr;
}

FT_FaceRec_* LoadSystemFace(FaceCache& cache, const FaceKey& key)
{
    const SystemFontLocation location = LocateSystemFont(key);
    if (location.path.empty())
        return nullptr;
    FT_Face& slot = cache.Slot(key);
    if (slot == nullptr && GetFreeTypeLibrary() != nullptr &&
        FT_New_Face(GetFreeTypeLibrary(), location.path.c_str(), location.faceIndex, &slot) != 0)
        slot = nullptr;
    return slot;
}

const std::vector<basic_string>& DefaultFallbackFontNames()
{
    if (!s_DefaultFallbackNames)
    {
        s_DefaultFallbackNames = std::make_unique<std::vector<basic_string>>();
        for (const char* name : {"Arial", "Arial Unicode MS", "Helvetica Neue",
                                 "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
                                 "Malgun Gothic", "MS Gothic", "Nirmala UI"})
            s_DefaultFallbackNames->emplace_back(name);
        if (const char* const* platform = GetPlatformFallbackFonts())
            for (int i = 0; platform[i] != nullptr && i < 64; ++i)
                s_DefaultFallbackNames->emplace_back(platform[i]);
        s_DefaultFallbackNames->emplace_back("LastResort");
    }
    return *s_DefaultFallbackNames;
}

void ForgetSystemFonts()
{
    s_SystemFonts.reset();
    s_DefaultFallbackNames.reset();
}

void SetSystemFontFinder(SystemFontFinder finder)
{
    s_Finder = finder;
}

std::int32_t EngineStyleOfFace(const FT_FaceRec_& face)
{
    return ((face.style_flags & FT_STYLE_FLAG_BOLD) != 0 ? kFontStyleBold : 0) |
           ((face.style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? kFontStyleItalic : 0);
}

std::int32_t LoadFlagsForRenderingMode(std::int32_t mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

void SyntheticStyleTransform(std::int32_t requestedStyle, std::int32_t faceStyle, long& xx,
                             long& xy)
{
    const bool synthBold = (requestedStyle & kFontStyleBold) != 0 && (faceStyle & kFontStyleBold) == 0;
    const bool synthItalic =
        (requestedStyle & kFontStyleItalic) != 0 && (faceStyle & kFontStyleItalic) == 0;
    xx = synthBold ? 0x14000 : 0x10000;
    xy = synthItalic ? 0x4000 : 0;
}

const std::uint8_t* RenderGlyphBitmap(FontCore& core, GlyphBitmap& out, std::uint32_t character,
                                      std::int32_t size, float scale, std::int32_t style)
{
    if (size == 0)
        size = core.m_Owner.m_FontSize;
    FT_Face face = FaceForGlyph(core, style, character);
    if (face == nullptr)
        return nullptr;
    FT_Matrix matrix;
    SyntheticStyleTransform(style, EngineStyleOfFace(*face), matrix.xx, matrix.xy);
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // The face remembers (in its client data) the size last set on it: setting the same size
    // again would only recompute what it already holds.
    const float wanted = float(size) * scale * 64.0f;
    if (!(std::fabs(wanted) < 1e15f))
        return nullptr;
    const FT_F26Dot6 charSize = FT_F26Dot6(wanted);
    const auto sizeTag = reinterpret_cast<void*>(static_cast<std::uintptr_t>(charSize) + 1);
    if (face->generic.data != sizeTag)
    {
        face->generic.data = nullptr;
        if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0)
            return nullptr;
        face->generic.data = sizeTag;
    }
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0)
        return nullptr;
    const std::int32_t flags = LoadFlagsForRenderingMode(core.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap& converted = ConversionBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &converted, 4) != 0)
            return nullptr;
        SpreadGreyLevels(converted);
        bitmap = &converted;
    }
    else
        SpreadGreyLevels(*bitmap);
    out.width = std::int32_t(bitmap->width);
    out.rows = std::int32_t(bitmap->rows);
    out.pitch = bitmap->pitch;
    out.vert = Rectf{float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale,
                     float(out.width) / scale, -float(out.rows) / scale};
    out.advance = std::floor(float(slot->advance.x) / 64.0f / scale + 0.5f);
    return out.width * out.rows != 0 ? bitmap->buffer : nullptr;
}

void FontCore::LoadEmbeddedFaces()
{
    FT_Library library = GetFreeTypeLibrary();
    if (!m_FontData.empty() && m_FaceCache->Empty() && library != nullptr)
    {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()), FT_Long(m_FontData.size()), 0, &face) != 0)
            ErrorStringObject("Failed to load font from memory", m_Owner.GetInstanceID());
        else
        {
            const basic_string family(face->family_name != nullptr ? face->family_name
                                                                   : "Unreadeable font name.");
            if (m_FontNames.empty() || !m_FontNames.front().Equals(family))
                m_FontNames.insert(m_FontNames.begin(), family);
            const std::int32_t style = EngineStyleOfFace(*face);
            m_FaceCache->Slot(FaceKey{family, style}) = face;
            FT_Face regular = nullptr;
            if (style != 0 && FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                                                 FT_Long(m_FontData.size()), 0, &regular) == 0)
                m_FaceCache->Slot(FaceKey{family, 0}) = regular;
        }
    }
    if (m_Ascent != 0.0f)
        return;
    ComputeLineMetrics(m_FontNames);
    if (m_Ascent == 0.0f)
        ComputeLineMetrics(DefaultFallbackFontNames());
    if (m_Ascent == 0.0f)
        if (Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != &m_Owner)
        {
            m_Ascent = builtin->Core().m_Ascent;
            m_Owner.m_LineSpacing = builtin->m_LineSpacing;
        }
}

void FontCore::ComputeLineMetrics(const std::vector<basic_string>& names)
{
    for (const basic_string& name : names)
    {
        FT_Face face = m_FaceCache->GetFace(FaceKey{name, 0}, m_FallbackFonts);
        if (face == nullptr)
            continue;
        face->generic.data = nullptr; // the size set for glyphs no longer holds
        FT_Set_Pixel_Sizes(face, FT_UInt(std::max(0, m_Owner.m_FontSize)), 0);
        const float ppem = float(face->size->metrics.y_ppem);
        const float units = face->units_per_EM != 0 ? float(face->units_per_EM) : 1.0f;
        m_Ascent = float(face->ascender) * ppem / units;
        m_Owner.m_LineSpacing = float(face->height) * ppem / units;
        return;
    }
}

Font* GetBuiltinFont()
{
    if (s_BuiltinFont == nullptr && !s_BuiltinFontLookedUp)
    {
        if (const BuiltinResourceManager* manager = GetBuiltinResourceManager())
        {
            s_BuiltinFontLookedUp = true;
            s_BuiltinFont = static_cast<Font*>(manager->Find(Font::s_TypeRecord, "Arial.ttf"));
        }
    }
    return s_BuiltinFont;
}

void UseBuiltinFont(Font* font)
{
    s_BuiltinFont = font;
    s_BuiltinFontLookedUp = font != nullptr;
}
} // namespace TextRendering
