#include "Runtime/Player/UnicodeConversion.h"

namespace
{
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
constexpr std::uint32_t kMaximumCodePoint = 0x10FFFF;

// The number of continuation bytes a lead byte announces (5-byte and 6-byte forms included,
// which the legality test then refuses).
int TrailingBytes(std::uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool IsContinuation(std::uint8_t byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// The legality of one sequence of `length` bytes (1 to 4; longer forms are illegal).
bool IsLegalUtf8(const std::uint8_t* sequence, int length)
{
    if (length > 4)
        return false;
    for (int i = length - 1; i >= 2; --i)
    {
        if (!IsContinuation(sequence[i]))
            return false;
    }
    const std::uint8_t lead = sequence[0];
    if (length >= 2)
    {
        const std::uint8_t second = sequence[1];
        if (!IsContinuation(second))
            return false;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
    }
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}

std::uint32_t DecodeUtf8(const std::uint8_t* sequence, int length)
{
    static constexpr std::uint8_t kLeadMasks[] = {0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t codePoint = sequence[0] & kLeadMasks[length - 1];
    for (int i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (sequence[i] & 0x3F);
    return codePoint;
}

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

int EncodeUtf8(std::uint32_t codePoint, char* out)
{
    if (codePoint > kMaximumCodePoint)
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80)
    {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}
} // namespace

bool ConvertUtf8ToUtf16(const char* utf8, std::int32_t length, std::uint16_t* utf16,
                        std::int32_t& count)
{
    const auto* source = reinterpret_cast<const std::uint8_t*>(utf8);
    const auto* end = source + (length > 0 ? length : 0);
    std::int32_t written = 0;
    while (source < end)
    {
        const int sequenceLength = TrailingBytes(*source) + 1;
        if (sequenceLength > end - source)
            break; // cut off by the end of the input: keep what was converted
        if (!IsLegalUtf8(source, sequenceLength))
        {
            count = 0;
            return false;
        }
        const std::uint32_t codePoint = DecodeUtf8(source, sequenceLength);
        source += sequenceLength;
        utf16[written++] =
            static_cast<std::uint16_t>(codePoint > 0xFFFF ? kReplacementCharacter : codePoint);
    }
    count = written;
    return true;
}

bool ConvertUtf16ToUtf8(const std::uint16_t* utf16, std::int32_t length, char* utf8,
                        std::int32_t& bytes)
{
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < length; ++i)
    {
        std::uint32_t codePoint = utf16[i];
        if (IsHighSurrogate(codePoint) && i + 1 < length && IsLowSurrogate(utf16[i + 1]))
        {
            codePoint = ((codePoint - 0xD800) << 10) + (utf16[i + 1] - 0xDC00) + 0x10000;
            ++i;
        }
        written += EncodeUtf8(codePoint, utf8 + written);
    }
    bytes = written;
    return true;
}
