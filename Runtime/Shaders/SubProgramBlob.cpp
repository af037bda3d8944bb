#include "Runtime/Shaders/SubProgramBlob.h"

#include "Runtime/Shaders/SerializedShader.h"

#include <cstring>

namespace
{
// Reads words and texts, failing (and staying failed) at the first read past the end.
class BlobReader
{
public:
    BlobReader(const std::uint8_t* begin, const std::uint8_t* end) : m_Cursor(begin), m_End(end) {}

    bool Word(std::uint32_t& value)
    {
        if (Remaining() < 4)
            return Fail();
        value = static_cast<std::uint32_t>(m_Cursor[0]) |
                static_cast<std::uint32_t>(m_Cursor[1]) << 8 |
                static_cast<std::uint32_t>(m_Cursor[2]) << 16 |
                static_cast<std::uint32_t>(m_Cursor[3]) << 24;
        m_Cursor += 4;
        return true;
    }

    bool Text(basic_string& text)
    {
        std::uint32_t length = 0;
        if (!Word(length))
            return false;
        const std::uint64_t padded = (static_cast<std::uint64_t>(length) + 3u) & ~std::uint64_t(3);
        if (Remaining() < padded)
            return Fail();
        text.AssignChars(reinterpret_cast<const char*>(m_Cursor), length);
        m_Cursor += padded;
        return true;
    }

    // The code needs only its unpadded length to remain; the padding is skipped when present.
    bool Code(dynamic_array<std::uint8_t>& code)
    {
        std::uint32_t length = 0;
        if (!Word(length))
            return false;
        if (Remaining() < length)
            return Fail();
        code.Resize(length);
        if (length != 0)
            std::memcpy(code.data(), m_Cursor, length);
        const std::uint64_t padded = (static_cast<std::uint64_t>(length) + 3u) & ~std::uint64_t(3);
        m_Cursor += padded <= Remaining() ? padded : Remaining();
        return true;
    }

private:
    std::uint64_t Remaining() const { return static_cast<std::uint64_t>(m_End - m_Cursor); }
    bool Fail()
    {
        m_Cursor = m_End;
        return false;
    }

    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
};

bool ReadParameterGroups(BlobReader& reader, SerializedSubProgram& record)
{
    std::uint32_t groupCount = 0;
    if (!reader.Word(groupCount))
        return false;
    basic_string name;
    for (std::uint32_t group = 0; group < groupCount; ++group)
    {
        std::uint32_t size = 0, paramCount = 0;
        if (!reader.Text(name) || !reader.Word(size) || !reader.Word(paramCount))
            return false;
        if (group != 0)
            record.AddConstantBuffer(name, static_cast<std::int32_t>(size));
        for (std::uint32_t i = 0; i < paramCount; ++i)
        {
            std::uint32_t type, rowCount, columnCount, isMatrix, arraySize, index;
            if (!reader.Text(name) || !reader.Word(type) || !reader.Word(rowCount) ||
                !reader.Word(columnCount) || !reader.Word(isMatrix) || !reader.Word(arraySize) ||
                !reader.Word(index))
                return false;
            if (isMatrix != 0)
                record.AddMatrixParam(name, static_cast<std::int32_t>(index),
                                      static_cast<std::int32_t>(arraySize),
                                      static_cast<std::int32_t>(type),
                                      static_cast<std::int32_t>(rowCount));
            else
                record.AddVectorParam(name, static_cast<std::int32_t>(index),
                                      static_cast<std::int32_t>(arraySize),
                                      static_cast<std::int32_t>(type),
                                      static_cast<std::int32_t>(columnCount));
        }
    }
    return true;
}

bool ReadBindings(BlobReader& reader, SerializedSubProgram& record)
{
    std::uint32_t bindingCount = 0;
    if (!reader.Word(bindingCount))
        return false;
    basic_string name;
    for (std::uint32_t i = 0; i < bindingCount; ++i)
    {
        std::uint32_t kind, index, extra;
        if (!reader.Text(name) || !reader.Word(kind) || !reader.Word(index) || !reader.Word(extra))
            return false;
        const auto slot = static_cast<std::int32_t>(index);
        switch (kind)
        {
        case 0:
        {
            const std::uint32_t sampler = extra >> 8;
            record.AddTextureParam(name, slot,
                                   sampler == 0xFFFFFFu ? -1 : static_cast<std::int32_t>(sampler),
                                   static_cast<std::int32_t>(extra & 0xFFu));
            break;
        }
        case 1:
            record.AddConstantBufferBinding(name, slot);
            break;
        case 2:
            record.AddBufferParam(name, slot);
            break;
        case 3:
            record.AddUAVParam(name, slot, static_cast<std::int32_t>(extra));
            break;
        default:
            break;
        }
    }
    return true;
}

bool ReadBlob(BlobReader& reader, SerializedSubProgram& record)
{
    std::uint32_t magic = 0, type = 0, reserved = 0;
    if (!reader.Word(magic) || magic != kSubProgramBlobMagic || !reader.Word(type))
        return false;
    record.m_GpuProgramType = static_cast<std::int32_t>(type);
    for (int i = 0; i < 4; ++i)
        if (!reader.Word(reserved))
            return false;

    std::uint32_t keywordCount = 0;
    if (!reader.Word(keywordCount))
        return false;
    record.m_KeywordSet.Reset();
    basic_string keyword;
    for (std::uint32_t i = 0; i < keywordCount; ++i)
    {
        if (!reader.Text(keyword))
            return false;
        record.m_KeywordSet.Enable(ShaderKeyword::Create(keyword.c_str()));
    }
    if (!reader.Code(record.m_ProgramCode))
        return false;

    std::uint32_t sourceMap = 0, channelCount = 0;
    if (!reader.Word(sourceMap) || !reader.Word(channelCount))
        return false;
    for (std::uint32_t i = 0; i < channelCount; ++i)
    {
        std::uint32_t source, target;
        if (!reader.Word(source) || !reader.Word(target))
            return false;
        record.AddChannelBinding(static_cast<std::int32_t>(source),
                                 static_cast<std::int32_t>(target));
    }
    record.m_Channels.m_SourceMap |= static_cast<std::int32_t>(sourceMap);
    return ReadParameterGroups(reader, record) && ReadBindings(reader, record);
}
} // namespace

std::uint32_t PeekSubProgramBlobType(const std::uint8_t* begin, const std::uint8_t* end)
{
    BlobReader reader(begin, end);
    std::uint32_t magic = 0, type = 0;
    if (begin == nullptr || !reader.Word(magic) || magic != kSubProgramBlobMagic ||
        !reader.Word(type))
        return 0;
    return type;
}

std::unique_ptr<SerializedSubProgram> ParseSubProgramBlob(const std::uint8_t* begin,
                                                          const std::uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return nullptr;
    auto record = std::make_unique<SerializedSubProgram>();
    BlobReader reader(begin, end);
    if (!ReadBlob(reader, *record))
        return nullptr;
    return record;
}
