#include "Runtime/Text/FontFuzzInputs.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/FuzzObjectStreams.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <vector>

namespace
{
using namespace TextRendering;

OSFontInfo NoInstalledFont(const char*, bool, bool)
{
    return OSFontInfo();
}

// The texts laid out with a read font: plain glyphs, a tab, a line break, rich text and a
// character no font is likely to have.
const char* const kTexts[] = {"Ag W\t1.", "x<b>y</b><i>z</i>\n<size=30>Q</size>",
                              "<color=#ff00ffaa>K</color>\xe2\x82\xac\xef\xbf\xbd"};

Texture2D* MakeTexture()
{
    Object* texture =
        ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    texture->ResetToDefaults();
    return static_cast<Texture2D*>(texture);
}

// Every laid-out text has whole quads, at most one per character plus the end's, indices inside
// them and at most a cursor position per character plus the end (fewer when a line of
// unbounded metrics ran past the height limit).
bool LaysOutWithinItsPromises(Font& font)
{
    for (const char* text : kTexts)
        for (std::int32_t style = 0; style < 4; ++style)
        {
            const std::vector<std::uint16_t> chars = Utf8ToUtf16(text);
            TextMeshSettings settings;
            settings.fontSize = 16;
            settings.fontStyle = style;
            settings.wrapWidth = style == 3 ? 20.0f : 0.0f;
            const TextMeshGenerator* generated =
                GetTextMeshGenerator(chars.data(), std::int32_t(chars.size()), &font, settings);
            if (generated == nullptr)
                continue;
            const std::size_t vertices = generated->GetDrawVertices().size();
            if (vertices % 4 != 0 || vertices > 4 * (chars.size() + 1))
                return false;
            for (const std::uint16_t index : generated->GetDrawIndices())
                if (index >= vertices)
                    return false;
            if (generated->GetCursorPositions().size() > chars.size() + 1)
                return false;
        }
    TextMeshGenerator::Flush();
    return true;
}

void InspectStoredFont(Font& font, bool& kept, bool& drawable)
{
    Texture2D* texture = MakeTexture();
    font.m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font.m_DefaultMaterial = PPtr<Material>();
    font.ActivateAfterLoad(kAwakeLoadedFromFile);
    const std::uint16_t a = 'A';
    drawable = !font.IsDynamic() ? font.HasCharacter('A', 0, 0)
                                 : font.RequestCharacters(&a, 1, 16, 0, nullptr, 1.0f) &&
                                       font.Core().GetAdvance(GlyphKey{'A', 16, 0}) > 0.0f;
    kept = LaysOutWithinItsPromises(font) && FuzzObjectStreams::WritesBack(font);
    DeleteObjectAndFree(texture);
}

// A rendered glyph's bitmap is as large as its rectangle says and no larger than the size asks.
bool RendersWithinItsPromises(FontCore& core, bool& rendered)
{
    for (const std::uint32_t character : {std::uint32_t('A'), std::uint32_t('g'), 0x20ACu})
        for (std::int32_t style = 0; style < 4; ++style)
        {
            GlyphBitmap bitmap;
            const std::uint8_t* pixels = RenderGlyphBitmap(core, bitmap, character, 16, 1.0f, style);
            if (pixels == nullptr)
                continue;
            rendered = true;
            if (bitmap.width <= 0 || bitmap.rows <= 0 || !std::isfinite(bitmap.advance) ||
                std::fabs(bitmap.vert.width - float(bitmap.width)) > 0.5f ||
                std::fabs(bitmap.vert.height + float(bitmap.rows)) > 0.5f)
                return false;
            std::uint32_t sum = 0;
            for (std::int32_t row = 0; row < bitmap.rows; ++row)
                for (std::int32_t x = 0; x < bitmap.width; ++x)
                    sum += pixels[std::ptrdiff_t(row) * std::abs(bitmap.pitch) + x];
            (void)sum;
        }
    return true;
}

// The bytes as the embedded font file of a dynamic font.
FontFuzzResult OpenAsFontFile(const std::uint8_t* data, std::size_t size)
{
    auto* font = static_cast<Font*>(
        ProduceObject(Font::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_FontSize = 16;
    font->Core().m_ConvertCase = kDynamicFontCase;
    font->Core().m_FontData.assign(reinterpret_cast<const char*>(data),
                                   reinterpret_cast<const char*>(data) + size);
    font->Core().m_FontNames.emplace_back("Fuzzed");
    Texture2D* texture = MakeTexture();
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font->ActivateAfterLoad(kAwakeAddedOrCloned);
    bool rendered = false;
    const bool kept = RendersWithinItsPromises(font->Core(), rendered) &&
                      LaysOutWithinItsPromises(*font);
    DeleteObjectAndFree(font);
    DeleteObjectAndFree(texture);
    if (!kept)
        return FontFuzzResult::kBroken;
    return rendered ? FontFuzzResult::kRead : FontFuzzResult::kRefused;
}
} // namespace

FontFuzzResult ReadFontFuzzInput(const std::uint8_t* data, std::size_t size)
{
    SetSystemFontFinder(&NoInstalledFont);
    ForgetSystemFonts();
    const FontFuzzResult stored =
        FuzzObjectStreams::ReadBothByteOrders<Font, FontFuzzResult>(data, size, &InspectStoredFont);
    const FontFuzzResult file =
        stored == FontFuzzResult::kBroken ? stored : OpenAsFontFile(data, size);
    SetSystemFontFinder(nullptr);
    ForgetSystemFonts();
    if (stored == FontFuzzResult::kBroken || file == FontFuzzResult::kBroken)
        return FontFuzzResult::kBroken;
    return stored == FontFuzzResult::kRead || file == FontFuzzResult::kRead ? FontFuzzResult::kRead
                                                                            : FontFuzzResult::kRefused;
}
