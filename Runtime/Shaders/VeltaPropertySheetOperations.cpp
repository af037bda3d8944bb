#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/TexturePropertyValues.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr std::uint32_t kDerivedBit = 0x80000000u;
constexpr const char* kCompanionSuffixes[] = {"_ST", "_TexelSize", "_HDR"};

std::int32_t CompanionId(std::int32_t textureId, const char* suffix)
{
    FastPropertyName texture;
    texture.index = textureId;
    const std::string name = std::string(texture.GetName()) + suffix;
    return PropertyIdForName(name.c_str());
}

// A vector that shaders expect next to a texture of the sheet: marked derived, or named after
// one of the sheet's textures with a companion suffix.
bool IsTextureCompanion(const ShaderPropertySheet& sheet, int property)
{
    if (sheet.GetDescriptor(property) & kDerivedBit)
        return true;
    FastPropertyName vector;
    vector.index = sheet.GetNameId(property);
    const std::string name = vector.GetName();
    for (const char* suffix : kCompanionSuffixes)
    {
        const std::size_t length = std::strlen(suffix);
        if (name.size() <= length || name.compare(name.size() - length, length, suffix) != 0)
            continue;
        const std::string base = name.substr(0, name.size() - length);
        const std::int32_t baseId = PropertyIdForName(base.c_str());
        if (baseId != -1 &&
            sheet.FindInSection(baseId, ShaderPropertySheet::kSectionTextures) != -1)
            return true;
    }
    return false;
}

float ReadFloat(const std::uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

template <class Value>
void SortByName(std::vector<std::pair<std::int32_t, Value>>& pairs)
{
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b)
              {
                  FastPropertyName left, right;
                  left.index = a.first;
                  right.index = b.first;
                  return std::strcmp(left.GetName(), right.GetName()) < 0;
              });
}

template <class Value>
void SortedPairs(const std::map<std::int32_t, Value>& map,
                 std::vector<std::pair<std::int32_t, Value>>& out)
{
    out.clear();
    out.reserve(map.size());
    for (const auto& entry : map)
        out.emplace_back(entry.first, entry.second);
    SortByName(out);
}
} // namespace

std::int32_t ScaleOffsetCompanionId(std::int32_t textureId)
{
    return CompanionId(textureId, "_ST");
}

std::int32_t TexelSizeCompanionId(std::int32_t textureId)
{
    return CompanionId(textureId, "_TexelSize");
}

std::int32_t HDRCompanionId(std::int32_t textureId)
{
    return CompanionId(textureId, "_HDR");
}

void VeltaPropertySheet::ApplyToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& [id, value] : m_Floats)
        if (sheet.FindInSection(id, ShaderPropertySheet::kSectionFloats) != -1)
            sheet.SetFloatValue(id, value);
    for (const auto& [id, color] : m_Colors)
        if (sheet.FindInSection(id, ShaderPropertySheet::kSectionVectors) != -1)
            sheet.SetVectorValue(id, Vector4f(color.r, color.g, color.b, color.a));
    for (const auto& [id, slot] : m_TexEnvs)
    {
        if (sheet.FindInSection(id, ShaderPropertySheet::kSectionTextures) == -1)
            continue;
        const auto* texture = static_cast<const Texture*>(
            InstanceIdToObjectOfType(slot.m_Texture, Texture::s_TypeRecord));
        SetTextureFromObject(sheet, id, texture);
        sheet.SetVectorValue(
            ScaleOffsetCompanionId(id),
            Vector4f(slot.m_Scale.x, slot.m_Scale.y, slot.m_Offset.x, slot.m_Offset.y));
    }
}

bool VeltaPropertySheet::AddMissingFromSheet(const ShaderPropertySheet& sheet)
{
    bool added = false;
    for (int p = sheet.GetSectionBegin(ShaderPropertySheet::kSectionFloats);
         p < sheet.GetSectionEnd(ShaderPropertySheet::kSectionFloats); ++p)
    {
        int count = 0;
        const std::uint8_t* bytes =
            sheet.FindValue(sheet.GetNameId(p), ShaderPropertySheet::kSectionFloats, &count);
        if (bytes != nullptr)
            added |= m_Floats.emplace(sheet.GetNameId(p), ReadFloat(bytes)).second;
    }
    for (int p = sheet.GetSectionBegin(ShaderPropertySheet::kSectionVectors);
         p < sheet.GetSectionEnd(ShaderPropertySheet::kSectionVectors); ++p)
    {
        if (IsTextureCompanion(sheet, p))
            continue;
        int count = 0;
        const std::uint8_t* bytes =
            sheet.FindValue(sheet.GetNameId(p), ShaderPropertySheet::kSectionVectors, &count);
        if (bytes == nullptr)
            continue;
        SavedColor color;
        std::memcpy(&color, bytes, sizeof(color));
        added |= m_Colors.emplace(sheet.GetNameId(p), color).second;
    }
    for (int p = sheet.GetSectionBegin(ShaderPropertySheet::kSectionTextures);
         p < sheet.GetSectionEnd(ShaderPropertySheet::kSectionTextures); ++p)
    {
        const std::int32_t id = sheet.GetNameId(p);
        if (id == -1 || m_TexEnvs.count(id) != 0)
            continue;
        VeltaTexEnv slot;
        int count = 0;
        if (const std::uint8_t* st = sheet.FindValue(ScaleOffsetCompanionId(id),
                                                     ShaderPropertySheet::kSectionVectors, &count))
        {
            slot.m_Scale = Vector2f(ReadFloat(st), ReadFloat(st + 4));
            slot.m_Offset = Vector2f(ReadFloat(st + 8), ReadFloat(st + 12));
        }
        m_TexEnvs.emplace(id, slot);
        added = true;
    }
    return added;
}

void VeltaPropertySheet::AddMissingFrom(const VeltaPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

void VeltaPropertySheet::SortedTexEnvs(std::vector<std::pair<std::int32_t, VeltaTexEnv>>& out) const
{
    SortedPairs(m_TexEnvs, out);
}

void VeltaPropertySheet::SortedFloats(std::vector<std::pair<std::int32_t, float>>& out) const
{
    SortedPairs(m_Floats, out);
}

void VeltaPropertySheet::SortedColors(std::vector<std::pair<std::int32_t, SavedColor>>& out) const
{
    SortedPairs(m_Colors, out);
}
