#include "Runtime/Text/Font.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/DynamicFontTexture.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>

namespace TextRendering
{
TypeRecord Font::s_TypeRecord;

namespace
{
TextFrameCounter s_FrameCounter = nullptr;
} // namespace

void SetTextFrameCounter(TextFrameCounter counter)
{
    s_FrameCounter = counter;
}

std::int32_t CurrentGlyphFrame()
{
    if (s_FrameCounter != nullptr)
        return s_FrameCounter();
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// --- Glyph cache ---------------------------------------------------------------------------

void GlyphCache::Insert(const CharacterInfo& info)
{
    const GlyphKey key = KeyOf(info);
    auto at = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                               [](const CharacterInfo& entry, const GlyphKey& k)
                               { return KeyOf(entry) < k; });
    if (at != m_Entries.end() && KeyOf(*at) == key)
        return;
    m_Entries.insert(at, info);
}

CharacterInfo* GlyphCache::Find(const GlyphKey& key)
{
    auto at = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                               [](const CharacterInfo& entry, const GlyphKey& k)
                               { return KeyOf(entry) < k; });
    return at != m_Entries.end() && KeyOf(*at) == key ? &*at : nullptr;
}

// --- Core ----------------------------------------------------------------------------------

FontCore::FontCore(Font& owner)
    : m_Owner(owner), m_FreeCorners{{0, 0}}, m_FaceCache(std::make_unique<FaceCache>())
{
}

FontCore::~FontCore() = default;

void FontCore::ResetToDefaults()
{
    m_Tracking = 1.0f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

std::int32_t FontCore::ConvertCharacter(std::uint32_t code) const
{
    std::int32_t converted = std::int32_t(code);
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        converted = std::int32_t(std::int8_t(code & 0xFF));
        if (m_ConvertCase == 2 && converted >= 'A' && converted <= 'Z')
            converted += 'a' - 'A';
        else if (m_ConvertCase == 1 && converted >= 'a' && converted <= 'z')
            converted -= 'a' - 'A';
    }
    // Wrapping: a stored offset may be any int.
    return std::int32_t(std::uint32_t(converted) - std::uint32_t(m_AsciiStartOffset));
}

GlyphKey FontCore::MakeKey(std::uint32_t code, std::int32_t size, std::int32_t style,
                           std::uint32_t* warnings, float scale) const
{
    GlyphKey key;
    key.index = ConvertCharacter(code);
    if (size == 0)
        size = m_Owner.m_FontSize;
    size = std::min(size, kMaxGlyphSize);
    if (!IsDynamic())
    {
        if (size != m_Owner.m_FontSize)
        {
            size = 0;
            if (warnings != nullptr)
                *warnings |= kGlyphWarningSizeIgnored;
        }
        if (style != 0)
        {
            style = 0;
            if (warnings != nullptr)
                *warnings |= kGlyphWarningStyleIgnored;
        }
    }
    key.size = size;
    key.style = style;
    key.scale = scale;
    return key;
}

bool FontCore::IsGlyphCached(const GlyphKey& key)
{
    CharacterInfo* entry = m_GlyphCache.Find(key);
    if (entry == nullptr)
        return false;
    entry->lastUsedFrame = CurrentGlyphFrame();
    return true;
}

void FontCore::GetCharacterInfo(const GlyphKey& key, Rectf& uv, Rectf& vert, bool& flipped)
{
    const CharacterInfo* entry = m_GlyphCache.Find(key);
    uv = entry != nullptr ? entry->uv : Rectf();
    vert = entry != nullptr ? entry->vert : Rectf();
    flipped = entry != nullptr && entry->flipped;
}

float FontCore::GetAdvance(const GlyphKey& key)
{
    const CharacterInfo* entry = m_GlyphCache.Find(key);
    return entry != nullptr ? entry->advance * m_Tracking : 0.0f;
}

const float* FontCore::FindKerningPair(std::uint16_t left, std::uint16_t right) const
{
    auto found = m_KerningValues.find({left, right});
    return found != m_KerningValues.end() ? &found->second : nullptr;
}

void FontCore::RebuildGlyphCacheFromList()
{
    m_GlyphCache.Clear();
    for (std::size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& glyph = m_CharacterRects[i];
        if (glyph.index == -1)
            glyph.index = std::int32_t(i);
        if (glyph.size == 0)
            glyph.size = m_Owner.m_FontSize;
        m_GlyphCache.Insert(glyph);
    }
}

// --- Font ----------------------------------------------------------------------------------

Font::Font(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Core(std::make_unique<FontCore>(*this))
{
}

Font::~Font() = default;

void Font::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_Core->ResetToDefaults();
    m_LineSpacing = 0.1f;
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial.Get();
}

bool Font::HasCharacter(std::uint32_t code, std::int32_t size, std::int32_t style)
{
    if (IsDynamic())
        return code >= 32;
    return m_Core->IsGlyphCached(m_Core->MakeKey(code, size, style, nullptr, 1.0f));
}

Texture* GetFontTextureObject(const Font& font)
{
    if (Texture* texture = font.m_Texture.Get())
        return texture;
    if (Material* material = font.m_DefaultMaterial.Get())
    {
        Object* mainTexture = material->GetTexture(PropertyIdForName("_MainTex"));
        if (mainTexture != nullptr && mainTexture->IsDerivedFrom(Texture::s_TypeRecord))
            return static_cast<Texture*>(mainTexture);
    }
    return nullptr;
}

std::int32_t GetFontTexture(const Font& font)
{
    const Texture* texture = GetFontTextureObject(font);
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

void Font::ConvertGridFont()
{
    FontCore& core = *m_Core;
    const Texture* texture = GetFontTextureObject(*this);
    float scale = 1.0f;
    if (texture != nullptr && texture->DataWidth() > 0)
        scale = -core.m_PixelScale / float(texture->DataWidth());
    core.m_PixelScale = scale;
    for (CharacterInfo& glyph : core.m_CharacterRects)
    {
        glyph.vert = Rectf{0.0f, 0.0f, 1.0f / scale, -1.0f / scale};
        glyph.advance /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    if (m_Core->m_PixelScale < 0.0f)
        ConvertGridFont();
    m_Core->RebuildGlyphCacheFromList();
    if (IsDynamic())
    {
        if (m_Core->m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_Core->m_FontNames.emplace_back("Arial");
        }
        m_Core->LoadEmbeddedFaces();
        m_Core->RebuildGlyphTexture();
        if (awakeMode == 0 || (awakeMode & 1) != 0)
            InvokeFontTextureRebuilt(*this);
    }
    if (awakeMode % 2 == 0)
        NotifyFontTexturesChanged();
}

void Font::InitializeClass()
{
    DefaultFallbackFontNames();
    InitializeFreeType();
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    CleanupFreeType();
    ForgetSystemFonts();
    UseBuiltinFont(nullptr);
}

} // namespace TextRendering
