#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

class Matrix4x4f;
struct Vector4f;
struct TextureEnvironment;

// A set of shader property values in five sections: floats, vectors, matrices, textures and
// buffers. The properties of section k are those from boundary k up to boundary k + 1; each
// has a name id and a packed descriptor (value offset in the low 20 bits, element count in
// bits 20 to 29) into the value bytes. A texture value is a 20-byte texture environment, a
// buffer value one 32-bit handle word. Shared between threads by reference count.
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    enum Section
    {
        kSectionFloats = 0,
        kSectionVectors = 1,
        kSectionMatrices = 2,
        kSectionTextures = 3,
        kSectionBuffers = 4,
        kSectionCount = 5,
    };

    static constexpr std::uint32_t kOffsetMask = 0xFFFFF;
    static constexpr int kCountShift = 20;
    static constexpr std::uint32_t kCountMask = 0x3FF;

    explicit ShaderPropertySheet(MemLabelIdentifier label);

    // This sheet's properties and values become a copy of the source's.
    void CopyFrom(const ShaderPropertySheet& source);

    void ReserveProperties(std::size_t count);
    void ReserveValueBytes(std::size_t bytes);

    // Appends a property of `count` elements (values zeroed) and returns its index, or -1 when
    // the id is -1, already present in the section, or the sheet is full.
    int AddArrayProperty(std::int32_t nameId, Section section, int count);
    // The index of the property in the section, or -1.
    int FindInSection(std::int32_t nameId, Section section) const;

    // Each setter adds the property when it is missing (one element).
    void SetFloatValue(std::int32_t nameId, float value);
    void SetVectorValue(std::int32_t nameId, const Vector4f& value);
    void SetMatrixValue(std::int32_t nameId, const Matrix4x4f& value);
    void SetTextureValue(std::int32_t nameId, const TextureEnvironment& value);
    void SetBufferValue(std::int32_t nameId, std::uint32_t bufferHandle);
    // Copies a texture property of the source (its value and its "_ST" scale-and-offset
    // companion, when the source has them) into this sheet.
    void CopyTextureProperty(const ShaderPropertySheet& source, std::int32_t nameId);
    // Sets (adding or replacing with `count` elements) an array of floats, vectors or matrices.
    void SetArrayValue(std::int32_t nameId, Section section, const void* values, int count);

    // The values of a property in a section and their element count; null when absent.
    const std::uint8_t* FindValue(std::int32_t nameId, Section section, int* count) const;
    const TextureEnvironment* FindTexture(std::int32_t nameId) const;
    // The value offset of a buffer property, or -1 when the name is absent.
    int FindBufferValueOffset(std::int32_t nameId) const;
    std::uint32_t ReadValueWord(int offset) const;

    int GetPropertyCount() const { return static_cast<int>(m_Names.size()); }
    int GetSectionBegin(Section section) const { return m_Boundaries[section]; }
    int GetSectionEnd(Section section) const { return m_Boundaries[section + 1]; }
    std::int32_t GetNameId(int property) const { return m_Names[property]; }
    std::uint32_t GetDescriptor(int property) const { return m_Descriptors[property]; }
    std::size_t GetValueByteCount() const { return m_Values.size(); }
    const std::uint8_t* GetValueBytes() const { return m_Values.data(); }
    // For writers that fill the values of properties already laid out (instance arrays).
    std::uint8_t* GetValueBytesForWrite() { return m_Values.data(); }

    static int ElementSize(Section section);

protected:
    ~ShaderPropertySheet() override = default;

private:
    // The property to write `count` elements into, added when missing or too short; -1 when
    // it cannot be added.
    int WritableProperty(std::int32_t nameId, Section section, int count);
    template <std::size_t kBytes>
    void SetSingleValue(std::int32_t nameId, Section section, const void* value);

protected:
    // The dynamic sheet of the render loops merges queued properties into these.
    int m_Boundaries[kSectionCount + 1] = {};
    dynamic_array<std::int32_t> m_Names;
    dynamic_array<std::uint32_t> m_Descriptors;
    dynamic_array<std::uint8_t> m_Values;
};
