#include "Platform/Quenix/Convert.h"

#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <openssl/evp.h>

#include <cstring>
#include <string>

namespace System
{
namespace
{
[[noreturn]] void ThrowNotBase64()
{
    Quenix::Throw<FormatException>(Quenix::String::FromUtf8(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters."));
}

template <typename T>
Quenix::Array<std::uint8_t> BytesOf(T value)
{
    auto bytes = Quenix::Array<std::uint8_t>::New(std::int32_t(sizeof(T)));
    std::memcpy(bytes.Data(), &value, sizeof(T));
    return bytes;
}

template <typename T>
T ValueAt(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex)
{
    if (!bytes)
        Quenix::Throw<ArgumentNullException>(Quenix::String::FromUtf8("value"));
    if (startIndex < 0 || startIndex >= bytes.Length())
        Quenix::Throw<ArgumentOutOfRangeException>(Quenix::String::FromUtf8("startIndex"),
                                                   Quenix::String::FromUtf8("Index was out of range. Must be non-negative and less than the size of the collection."));
    if (bytes.Length() - startIndex < std::int32_t(sizeof(T)))
        Quenix::Throw<ArgumentException>(Quenix::String::FromUtf8(
            "Destination array is not long enough to copy all the items in the collection. Check array index and length."));
    T value;
    std::memcpy(&value, bytes.Data() + startIndex, sizeof(T));
    return value;
}
} // namespace

Quenix::String Convert::ToBase64String(const Quenix::Array<std::uint8_t>& bytes)
{
    if (!bytes)
        Quenix::Throw<ArgumentNullException>(Quenix::String::FromUtf8("inArray"));
    std::string text(std::size_t(4 * ((bytes.Length() + 2) / 3)) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.Data(), bytes.Length());
    text.resize(std::size_t(written));
    return Quenix::String::FromUtf8(text.c_str(), std::int32_t(text.size()));
}

Quenix::Array<std::uint8_t> Convert::FromBase64String(const Quenix::String& text)
{
    if (text.IsNull())
        Quenix::Throw<ArgumentNullException>(Quenix::String::FromUtf8("s"));
    std::string compact;
    for (char c : Quenix::ToUtf8(text))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact += c;
    if (compact.size() % 4 != 0)
        ThrowNotBase64();
    // Padding only as the last one or two characters.
    const std::size_t firstPad = compact.find('=');
    const std::size_t padding = firstPad == std::string::npos ? 0 : compact.size() - firstPad;
    if (padding > 2 || (padding > 0 && compact.find_first_not_of('=', firstPad) != std::string::npos))
        ThrowNotBase64();
    std::string decoded(compact.size() / 4 * 3 + 1, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                       reinterpret_cast<const unsigned char*>(compact.data()), int(compact.size()));
    if (length < 0)
        ThrowNotBase64();
    const auto count = std::int32_t(std::size_t(length) - padding);
    auto bytes = Quenix::Array<std::uint8_t>::New(count);
    std::memcpy(bytes.Data(), decoded.data(), std::size_t(count));
    return bytes;
}

Quenix::Array<std::uint8_t> BitConverter::GetBytes(std::int32_t value) { return BytesOf(value); }
Quenix::Array<std::uint8_t> BitConverter::GetBytes(std::int64_t value) { return BytesOf(value); }
Quenix::Array<std::uint8_t> BitConverter::GetBytes(float value) { return BytesOf(value); }
Quenix::Array<std::uint8_t> BitConverter::GetBytes(double value) { return BytesOf(value); }

std::int32_t BitConverter::ToInt32(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex)
{
    return ValueAt<std::int32_t>(bytes, startIndex);
}

std::int64_t BitConverter::ToInt64(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex)
{
    return ValueAt<std::int64_t>(bytes, startIndex);
}

float BitConverter::ToSingle(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex)
{
    return ValueAt<float>(bytes, startIndex);
}

double BitConverter::ToDouble(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex)
{
    return ValueAt<double>(bytes, startIndex);
}
} // namespace System
