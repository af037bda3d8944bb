#include "Runtime/Text/Font.h"

#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>
#include <limits>

namespace TextRendering
{
namespace
{
// The stored size is a float; anything that is not a number in the int32 range reads as 0.
std::int32_t TruncatedSize(float stored)
{
    if (!std::isfinite(stored) || std::fabs(stored) >= 2147483520.0f)
        return 0;
    return std::int32_t(stored);
}

// Upper bound of the glyphs a stored grid may ask for (rows and columns are cut to 16 bits).
constexpr std::int64_t kMaxGridGlyphs = 65536;
} // namespace

template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    std::uint32_t storedIndex = std::uint32_t(index);
    transfer.Transfer(storedIndex, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        index = std::int32_t(storedIndex);
    if constexpr (TransferFunction::IsSafeRead())
        if (!transfer.VersionEquals(2))
            advance = vert.width;
}

template <class TransferFunction>
void Font::TransferGridFontUpgrade(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    std::int32_t columns = 0, rows = 0;
    transfer.Transfer(columns, "m_FontCountX");
    transfer.Transfer(rows, "m_FontCountY");
    std::vector<std::pair<std::int32_t, float>> kerning;
    transfer.Transfer(kerning, "m_PerCharacterKerning");
    if (columns <= 0 || rows <= 0 || std::int64_t(columns) * rows > kMaxGridGlyphs)
        return;
    FontCore& core = *m_Core;
    core.m_PixelScale = -float(columns);
    const std::int32_t count = columns * rows;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int16_t row = std::int16_t(i / columns);
        const std::int16_t column = std::int16_t(i % columns);
        CharacterInfo glyph;
        glyph.index = i;
        glyph.uv = Rectf{float(column) / float(columns), 1.0f - float(row + 1) / float(rows),
                         1.0f / float(columns), 1.0f / float(rows)};
        glyph.vert = Rectf{0.0f, 0.0f, 1.0f, -1.0f};
        glyph.advance = 1.0f;
        for (const auto& pair : kerning)
            if (std::int32_t(std::uint32_t(pair.first) - std::uint32_t(core.m_AsciiStartOffset)) == i)
                glyph.advance = pair.second;
        core.m_CharacterRects.push_back(glyph);
    }
}

template <class TransferFunction>
void Font::TransferFields(TransferFunction& transfer)
{
    FontCore& core = *m_Core;
    transfer.SetClassVersion(kClassVersion);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(core.m_FallbackFonts, "m_FallbackFonts");
        return;
    }
    else
    {
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        if constexpr (TransferFunction::IsSafeRead())
            if (transfer.VersionEquals(1))
                m_LineSpacing += 1.0f;
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        float storedSize = float(m_FontSize);
        transfer.Transfer(storedSize, "m_FontSize");
        if constexpr (TransferFunction::IsReading())
            m_FontSize = TruncatedSize(storedSize);
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Align();

        transfer.Transfer(core.m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(core.m_Tracking, "m_Tracking");
        transfer.Transfer(core.m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(core.m_CharacterPadding, "m_CharacterPadding");
        transfer.Transfer(core.m_ConvertCase, "m_ConvertCase");

        // A dynamic font's glyphs are made at run time: none are saved, stored ones are dropped.
        if (core.IsDynamic())
        {
            std::vector<CharacterInfo> unused;
            transfer.Transfer(unused, "m_CharacterRects");
        }
        else
            transfer.Transfer(core.m_CharacterRects, "m_CharacterRects");
        transfer.Transfer(core.m_KerningValues, "m_KerningValues");
        transfer.Transfer(core.m_PixelScale, "m_PixelScale");
        transfer.Align();
        transfer.Transfer(core.m_FontData, "m_FontData");
        transfer.Align();

        transfer.Transfer(core.m_Ascent, "m_Ascent");
        bool hasDescent = true;
        if constexpr (TransferFunction::IsSafeRead())
            hasDescent = !transfer.VersionAtMost(4);
        if (hasDescent)
            transfer.Transfer(core.m_Descent, "m_Descent");
        else
            core.m_Descent = core.m_Ascent - m_LineSpacing;
        transfer.Transfer(core.m_DefaultStyle, "m_DefaultStyle");
        transfer.Transfer(core.m_FontNames, "m_FontNames");
        transfer.Transfer(core.m_FallbackFonts, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(core.m_FontRenderingMode, "m_FontRenderingMode");
        transfer.Transfer(core.m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation");

        if constexpr (TransferFunction::IsSafeRead())
            if (transfer.VersionAtMost(3))
                TransferGridFontUpgrade(transfer);
    }
}

DEFINE_FIELD_TRANSFERS(Font, NamedObject, TransferFields)
} // namespace TextRendering
