#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

struct FT_FaceRec_;
struct OSFontInfo;

namespace TextRendering
{
class Font;
class FontCore;

// A family name (bytes, case-sensitive) and style bits.
struct FaceKey
{
    basic_string name;
    std::int32_t style = 0;

    friend bool operator<(const FaceKey& a, const FaceKey& b)
    {
        const int order = std::strcmp(a.name.c_str(), b.name.c_str());
        return order != 0 ? order < 0 : a.style < b.style;
    }
};

// The FreeType faces a font has opened; a null face remembers a failed search. Closes every
// face when destroyed.
class FaceCache
{
public:
    FaceCache() = default;
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    bool Empty() const { return m_Faces.empty(); }
    // True when the key has an entry (even a null one); `face` gets it.
    bool Lookup(const FaceKey& key, FT_FaceRec_*& face) const;
    // The slot of the key, created null when absent.
    FT_FaceRec_*& Slot(const FaceKey& key) { return m_Faces[key]; }
    std::size_t Size() const { return m_Faces.size(); }

    // The key's face from this cache, else from the fallback fonts' caches, else a system
    // font opened into this cache.
    FT_FaceRec_* GetFace(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks);
    // The key's face when it has the character, else the regular face of the family when it
    // has it; null otherwise.
    FT_FaceRec_* FindWithCharacter(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks,
                                   std::uint32_t character);

private:
    std::map<FaceKey, FT_FaceRec_*> m_Faces;
};

// The face for a character and style: the font's names (with " Bold" and " Italic" read as
// style), then the default fallback names.
FT_FaceRec_* FindFaceForCharacter(FaceCache& cache, const std::vector<basic_string>& names,
                                  const std::vector<PPtr<Font>>& fallbacks, std::int32_t style,
                                  std::uint32_t character);

// Opens an installed font for the key into the cache (null when none is installed).
FT_FaceRec_* LoadSystemFace(FaceCache& cache, const FaceKey& key);

// "Arial", ... the platform's fallback list ..., "LastResort"; filled on first use.
const std::vector<basic_string>& DefaultFallbackFontNames();
// Drops the system font index, the scanned files and the fallback list (class cleanup).
void ForgetSystemFonts();

// How the platform finds an installed font; tests may put a recording finder in place
// (null puts the platform's back).
using SystemFontFinder = OSFontInfo (*)(const char* family, bool bold, bool italic);
void SetSystemFontFinder(SystemFontFinder finder);

// One glyph of the core's faces rasterised to 8-bit grey. Returns the pixels (valid until
// the next call) or null; outputs stay untouched when no face has the character.
struct GlyphBitmap
{
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};
const std::uint8_t* RenderGlyphBitmap(FontCore& core, GlyphBitmap& out, std::uint32_t character,
                                      std::int32_t size, float scale, std::int32_t style);

// The FreeType load flags of a rendering mode ("Unknown font rendering mode." for others).
std::int32_t LoadFlagsForRenderingMode(std::int32_t mode);
// The synthetic style transform: (xx, xy) in 16.16 fixed point.
void SyntheticStyleTransform(std::int32_t requestedStyle, std::int32_t faceStyle,
                             long& xx, long& xy);
// FreeType's style flags in the engine's bits (bold bit 0, italic bit 1).
std::int32_t EngineStyleOfFace(const FT_FaceRec_& face);

// The built-in font resource "Arial.ttf", looked up once and kept; null when absent.
Font* GetBuiltinFont();
// Tools and tests that run without the built-in resource file name the font to use.
void UseBuiltinFont(Font* font);
} // namespace TextRendering
