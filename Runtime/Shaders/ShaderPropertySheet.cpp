#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr int kElementSizes[ShaderPropertySheet::kSectionCount] = {4, 16, 64, 20, 4};
} // namespace

ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_Names(label), m_Descriptors(label), m_Values(label)
{
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& source)
{
    if (&source == this)
        return;
    std::copy(std::begin(source.m_Boundaries), std::end(source.m_Boundaries), m_Boundaries);
    m_Names.Assign(source.m_Names);
    m_Descriptors.Assign(source.m_Descriptors);
    m_Values.Assign(source.m_Values);
}

int ShaderPropertySheet::ElementSize(Section section)
{
    return kElementSizes[section];
}

void ShaderPropertySheet::ReserveProperties(std::size_t count)
{
    m_Names.Reserve(count);
    m_Descriptors.Reserve(count);
}

void ShaderPropertySheet::ReserveValueBytes(std::size_t bytes)
{
    m_Values.Reserve(bytes);
}

int ShaderPropertySheet::FindInSection(std::int32_t nameId, Section section) const
{
    for (int i = m_Boundaries[section]; i < m_Boundaries[section + 1]; ++i)
        if (m_Names[i] == nameId)
            return i;
    return -1;
}

int ShaderPropertySheet::AddArrayProperty(std::int32_t nameId, Section section, int count)
{
    if (nameId == -1 || count < 1 || static_cast<std::uint32_t>(count) > kCountMask ||
        FindInSection(nameId, section) != -1)
        return -1;
    const std::size_t offset = m_Values.size();
    const std::size_t bytes = static_cast<std::size_t>(count) * ElementSize(section);
    if (offset + bytes > kOffsetMask)
        return -1;
    m_Values.ResizeFill(offset + bytes, 0);

    // Insert at the end of the section, moving the later sections up by one.
    const int position = m_Boundaries[section + 1];
    m_Names.PushBack(0);
    m_Descriptors.PushBack(0);
    for (int i = static_cast<int>(m_Names.size()) - 1; i > position; --i)
    {
        m_Names[i] = m_Names[i - 1];
        m_Descriptors[i] = m_Descriptors[i - 1];
    }
    m_Names[position] = nameId;
    m_Descriptors[position] =
        static_cast<std::uint32_t>(offset) | (static_cast<std::uint32_t>(count) << kCountShift);
    for (int s = section + 1; s <= kSectionCount; ++s)
        ++m_Boundaries[s];
    return position;
}

int ShaderPropertySheet::WritableProperty(std::int32_t nameId, Section section, int count)
{
    int property = FindInSection(nameId, section);
    if (property != -1 &&
        static_cast<int>((m_Descriptors[property] >> kCountShift) & kCountMask) < count)
    {
        // A longer array than the stored one: the old values stay unused in the value bytes.
        m_Names[property] = -1;
        property = -1;
    }
    if (property == -1)
        property = AddArrayProperty(nameId, section, count);
    return property;
}

template <std::size_t kBytes>
void ShaderPropertySheet::SetSingleValue(std::int32_t nameId, Section section, const void* value)
{
    const int property = WritableProperty(nameId, section, 1);
    if (property == -1)
        return;
    std::uint32_t& descriptor = m_Descriptors[property];
    std::memcpy(m_Values.data() + (descriptor & kOffsetMask), value, kBytes);
    descriptor = (descriptor & kOffsetMask) | (1u << kCountShift);
}

void ShaderPropertySheet::SetFloatValue(std::int32_t nameId, float value)
{
    SetSingleValue<sizeof(float)>(nameId, kSectionFloats, &value);
}

void ShaderPropertySheet::SetVectorValue(std::int32_t nameId, const Vector4f& value)
{
    SetSingleValue<sizeof(Vector4f)>(nameId, kSectionVectors, value.GetPtr());
}

void ShaderPropertySheet::SetMatrixValue(std::int32_t nameId, const Matrix4x4f& value)
{
    SetSingleValue<64>(nameId, kSectionMatrices, value.GetPtr());
}

void ShaderPropertySheet::SetTextureValue(std::int32_t nameId, const TextureEnvironment& value)
{
    static_assert(sizeof(TextureEnvironment) == 20);
    SetSingleValue<sizeof(TextureEnvironment)>(nameId, kSectionTextures, &value);
}

void ShaderPropertySheet::SetBufferValue(std::int32_t nameId, std::uint32_t bufferHandle)
{
    SetSingleValue<sizeof(bufferHandle)>(nameId, kSectionBuffers, &bufferHandle);
}

void ShaderPropertySheet::SetArrayValue(std::int32_t nameId, Section section, const void* values,
                                        int count)
{
    if (values == nullptr || count < 1)
        return;
    const int property = WritableProperty(nameId, section, count);
    if (property == -1)
        return;
    std::uint32_t& descriptor = m_Descriptors[property];
    std::memcpy(m_Values.data() + (descriptor & kOffsetMask), values,
                static_cast<std::size_t>(count) * ElementSize(section));
    descriptor = (descriptor & kOffsetMask) | (static_cast<std::uint32_t>(count) << kCountShift);
}

const std::uint8_t* ShaderPropertySheet::FindValue(std::int32_t nameId, Section section,
                                                   int* count) const
{
    const int property = FindInSection(nameId, section);
    if (property == -1)
        return nullptr;
    if (count != nullptr)
        *count = static_cast<int>((m_Descriptors[property] >> kCountShift) & kCountMask);
    return m_Values.data() + (m_Descriptors[property] & kOffsetMask);
}

const TextureEnvironment* ShaderPropertySheet::FindTexture(std::int32_t nameId) const
{
    return reinterpret_cast<const TextureEnvironment*>(
        FindValue(nameId, kSectionTextures, nullptr));
}

void ShaderPropertySheet::CopyTextureProperty(const ShaderPropertySheet& source,
                                              std::int32_t nameId)
{
    if (const TextureEnvironment* texture = source.FindTexture(nameId))
    {
        const TextureEnvironment copy = *texture;
        SetTextureValue(nameId, copy);
    }
    const std::int32_t companion = ScaleOffsetCompanionId(nameId);
    int count = 0;
    if (const std::uint8_t* bytes = source.FindValue(companion, kSectionVectors, &count))
    {
        Vector4f scaleOffset;
        std::memcpy(&scaleOffset, bytes, sizeof scaleOffset);
        SetVectorValue(companion, scaleOffset);
    }
}

int ShaderPropertySheet::FindBufferValueOffset(std::int32_t nameId) const
{
    const int property = FindInSection(nameId, kSectionBuffers);
    return property == -1 ? -1 : static_cast<int>(m_Descriptors[property] & kOffsetMask);
}

std::uint32_t ShaderPropertySheet::ReadValueWord(int offset) const
{
    std::uint32_t word = 0;
    if (offset >= 0 && static_cast<std::size_t>(offset) + 4 <= m_Values.size())
        std::memcpy(&word, m_Values.data() + offset, 4);
    return word;
}
