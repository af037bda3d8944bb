#include "Platform/Quenix/Guid.h"

#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <openssl/rand.h>

#include <charconv>
#include <string>

namespace System
{
using namespace Quenix::Literals;

namespace
{
// The order in which the "D" form shows the bytes: the first three fields are little-endian.
constexpr int kShownOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

bool ParseText(std::string text, Guid& result)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return false;
    const std::string digits = text.substr(0, 8) + text.substr(9, 4) + text.substr(14, 4) + text.substr(19, 4) +
                               text.substr(24, 12);
    Guid parsed;
    for (int shown = 0; shown < 16; ++shown)
    {
        const char* pair = digits.data() + 2 * shown;
        unsigned value = 0;
        if (std::from_chars(pair, pair + 2, value, 16).ptr != pair + 2)
            return false;
        parsed.bytes[std::size_t(kShownOrder[shown])] = std::uint8_t(value);
    }
    result = parsed;
    return true;
}
} // namespace

Guid Guid::NewGuid()
{
    Guid guid;
    if (RAND_bytes(guid.bytes.data(), int(guid.bytes.size())) != 1)
        Quenix::Throw<InvalidOperationException>("The random number generator failed."_qs);
    guid.bytes[7] = std::uint8_t((guid.bytes[7] & 0x0f) | 0x40); // version 4, in the third field's high byte
    guid.bytes[8] = std::uint8_t((guid.bytes[8] & 0x3f) | 0x80); // the RFC 4122 variant
    return guid;
}

bool Guid::TryParse(const Quenix::String& text, Guid& result)
{
    return !text.IsNull() && ParseText(Quenix::ToUtf8(text), result);
}

Guid Guid::Parse(const Quenix::String& text)
{
    if (text.IsNull())
        Quenix::Throw<ArgumentNullException>("input"_qs);
    Guid result;
    if (!ParseText(Quenix::ToUtf8(text), result))
        Quenix::Throw<FormatException>(
            "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."_qs);
    return result;
}

Quenix::String Guid::ToString() const
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int shown = 0; shown < 16; ++shown)
    {
        if (shown == 4 || shown == 6 || shown == 8 || shown == 10)
            text += '-';
        const std::uint8_t byte = bytes[std::size_t(kShownOrder[shown])];
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return Quenix::StringFromUtf8(text);
}
} // namespace System
