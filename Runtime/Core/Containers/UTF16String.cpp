#include "Runtime/Core/Containers/UTF16String.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstring>
#include <utility>

namespace
{
constexpr size_t kUnitAlignment = 16;

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xc0) == 0x80;
}

// The number of bytes of the sequence that starts with this byte, 0 for a byte that cannot
// start one.
int SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

// Decodes one sequence of `count` bytes; -1 when it is illegal.
int32_t DecodeSequence(const uint8_t* bytes, int count)
{
    static constexpr uint32_t kLeadMasks[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    uint32_t codePoint = bytes[0] & kLeadMasks[count];
    for (int i = 1; i < count; ++i)
    {
        if (!IsContinuation(bytes[i]))
            return -1;
        codePoint = (codePoint << 6) | (bytes[i] & 0x3f);
    }
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    if (codePoint < kSmallest[count] || surrogate || codePoint > 0x10ffff)
        return -1;
    return static_cast<int32_t>(codePoint);
}
} // namespace

int32_t ConvertUtf8ToUtf16(const char* text, int32_t length, uint16_t* units)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    int32_t written = 0;
    for (int32_t position = 0; position < length;)
    {
        const int count = SequenceLength(bytes[position]);
        if (count == 0 || position + count > length)
            return -1;
        const int32_t codePoint = DecodeSequence(bytes + position, count);
        if (codePoint < 0)
            return -1;
        position += count;
        if (codePoint < 0x10000)
        {
            units[written++] = static_cast<uint16_t>(codePoint);
            continue;
        }
        const uint32_t offset = static_cast<uint32_t>(codePoint) - 0x10000;
        units[written++] = static_cast<uint16_t>(0xd800 | (offset >> 10));
        units[written++] = static_cast<uint16_t>(0xdc00 | (offset & 0x3ff));
    }
    return written;
}

UTF16String::UTF16String() : m_Label(kMemUTF16String) {}

UTF16String::UTF16String(UTF16String&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)), m_Length(std::exchange(other.m_Length, 0)),
      m_Owned(std::exchange(other.m_Owned, false)), m_Label(other.m_Label)
{
}

UTF16String& UTF16String::operator=(UTF16String&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Length = std::exchange(other.m_Length, 0);
        m_Owned = std::exchange(other.m_Owned, false);
        m_Label = other.m_Label;
    }
    return *this;
}

void UTF16String::FromUtf8(const char* text)
{
    FromUtf8(text, kMemUTF16String);
}

void UTF16String::FromUtf8(const char* text, MemLabelIdentifier label)
{
    Destroy();
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0)
        return;
    // A UTF-8 text never needs more 16-bit units than it has bytes.
    m_Label = label;
    m_Data = static_cast<uint16_t*>(
        VELTA_MALLOC_ALIGNED(label, length * sizeof(uint16_t), kUnitAlignment));
    m_Owned = true;
    const int32_t units = ConvertUtf8ToUtf16(text, static_cast<int32_t>(length), m_Data);
    m_Length = units < 0 ? 0 : units;
}

void UTF16String::Copy(const UTF16String& other)
{
    Copy(other, kMemUTF16String);
}

void UTF16String::Copy(const UTF16String& other, MemLabelIdentifier label)
{
    if (this == &other)
        return;
    Destroy();
    if (other.m_Length == 0)
        return;
    const size_t bytes = static_cast<size_t>(other.m_Length) * sizeof(uint16_t);
    m_Label = label;
    m_Data = static_cast<uint16_t*>(VELTA_MALLOC_ALIGNED(label, bytes, kUnitAlignment));
    std::memcpy(m_Data, other.m_Data, bytes);
    m_Length = other.m_Length;
    m_Owned = true;
}

void UTF16String::Destroy()
{
    if (m_Owned)
        VELTA_FREE(m_Label, m_Data);
    m_Data = nullptr;
    m_Length = 0;
    m_Owned = false;
}
