#include "Platform/Quenix/Encoding.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <string>
#include <string_view>

namespace System::Text
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;

namespace
{
struct EncodingName
{
    std::string_view name;
    Encoding::Kind kind;
};

constexpr EncodingName kEncodingNames[] = {
    {"utf-8", Encoding::Kind::Utf8},
    {"utf8", Encoding::Kind::Utf8},
    {"us-ascii", Encoding::Kind::Ascii},
    {"ascii", Encoding::Kind::Ascii},
    {"iso-8859-1", Encoding::Kind::Latin1},
    {"latin1", Encoding::Kind::Latin1},
    {"utf-16", Encoding::Kind::Utf16LittleEndian},
    {"utf-16le", Encoding::Kind::Utf16LittleEndian},
    {"unicode", Encoding::Kind::Utf16LittleEndian},
    {"utf-16be", Encoding::Kind::Utf16BigEndian},
    {"unicodefffe", Encoding::Kind::Utf16BigEndian},
};

Ref<Encoding> Shared(Encoding::Kind kind)
{
    // One immortal encoding per kind, shared by every caller.
    static Encoding* shared[] = {
        Quenix::New<Encoding>(Encoding::Kind::Utf8).Detach(),
        Quenix::New<Encoding>(Encoding::Kind::Ascii).Detach(),
        Quenix::New<Encoding>(Encoding::Kind::Latin1).Detach(),
        Quenix::New<Encoding>(Encoding::Kind::Utf16LittleEndian).Detach(),
        Quenix::New<Encoding>(Encoding::Kind::Utf16BigEndian).Detach(),
    };
    return Ref<Encoding>(shared[static_cast<int>(kind)]);
}

std::string LowerAscii(const String& text)
{
    std::string lowered = Quenix::ToUtf8(text);
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

Quenix::Array<std::uint8_t> ByteArray(const std::string& bytes)
{
    auto array = Quenix::Array<std::uint8_t>::New(static_cast<std::int32_t>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        array.Data()[i] = static_cast<std::uint8_t>(bytes[i]);
    return array;
}

String SingleByteText(const std::uint8_t* bytes, std::int32_t count, std::uint8_t highest)
{
    std::u16string text(static_cast<std::size_t>(count), u'\0');
    for (std::int32_t i = 0; i < count; ++i)
        text[std::size_t(i)] = bytes[i] <= highest ? char16_t(bytes[i]) : (highest == 0x7F ? u'?' : char16_t(bytes[i]));
    return String::FromUtf16(text.data(), count);
}

String Utf16Text(const std::uint8_t* bytes, std::int32_t count, bool bigEndian)
{
    std::u16string text;
    text.reserve(std::size_t(count / 2 + 1));
    for (std::int32_t i = 0; i + 1 < count; i += 2)
    {
        const std::uint8_t first = bytes[i];
        const std::uint8_t second = bytes[i + 1];
        text.push_back(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    if (count % 2 != 0)
        text.push_back(u'\uFFFD');
    return String::FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}
} // namespace

Ref<Encoding> Encoding::get_UTF8()
{
    return Shared(Kind::Utf8);
}

Ref<Encoding> Encoding::get_ASCII()
{
    return Shared(Kind::Ascii);
}

Ref<Encoding> Encoding::get_Unicode()
{
    return Shared(Kind::Utf16LittleEndian);
}

Ref<Encoding> Encoding::get_BigEndianUnicode()
{
    return Shared(Kind::Utf16BigEndian);
}

Ref<Encoding> Encoding::GetEncoding(const String& name)
{
    if (name.IsNull())
        Quenix::Throw<ArgumentNullException>("name"_qs);
    const std::string lowered = LowerAscii(name);
    for (const EncodingName& entry : kEncodingNames)
    {
        if (entry.name == lowered)
            return Shared(entry.kind);
    }
    Quenix::Throw<ArgumentException>("'"_qs + name + "' is not a supported encoding name."_qs, "name"_qs);
}

String Encoding::get_WebName() const
{
    switch (m_Kind)
    {
    case Kind::Utf8:
        return "utf-8"_qs;
    case Kind::Ascii:
        return "us-ascii"_qs;
    case Kind::Latin1:
        return "iso-8859-1"_qs;
    case Kind::Utf16LittleEndian:
        return "utf-16"_qs;
    case Kind::Utf16BigEndian:
        return "utf-16BE"_qs;
    }
    return "utf-8"_qs;
}

Quenix::Array<std::uint8_t> Encoding::GetBytes(const String& text) const
{
    if (text.IsNull())
        Quenix::Throw<ArgumentNullException>("s"_qs);
    const char16_t* units = text.Data();
    const std::int32_t length = text.Length();
    std::string bytes;
    switch (m_Kind)
    {
    case Kind::Utf8:
        return ByteArray(Quenix::ToUtf8(text));
    case Kind::Ascii:
    case Kind::Latin1:
    {
        const char16_t highest = m_Kind == Kind::Ascii ? 0x7F : 0xFF;
        bytes.resize(std::size_t(length));
        for (std::int32_t i = 0; i < length; ++i)
            bytes[std::size_t(i)] = units[i] <= highest ? char(units[i]) : '?';
        return ByteArray(bytes);
    }
    case Kind::Utf16LittleEndian:
    case Kind::Utf16BigEndian:
    {
        const bool bigEndian = m_Kind == Kind::Utf16BigEndian;
        bytes.resize(std::size_t(length) * 2);
        for (std::int32_t i = 0; i < length; ++i)
        {
            const char high = char(units[i] >> 8);
            const char low = char(units[i] & 0xFF);
            bytes[std::size_t(i) * 2] = bigEndian ? high : low;
            bytes[std::size_t(i) * 2 + 1] = bigEndian ? low : high;
        }
        return ByteArray(bytes);
    }
    }
    return ByteArray(bytes);
}

String Encoding::GetString(const Quenix::Array<std::uint8_t>& bytes) const
{
    if (bytes.IsNull())
        Quenix::Throw<ArgumentNullException>("bytes"_qs);
    return GetString(bytes.Data(), bytes.Length());
}

String Encoding::GetString(const Quenix::Array<std::uint8_t>& bytes, std::int32_t index, std::int32_t count) const
{
    if (bytes.IsNull())
        Quenix::Throw<ArgumentNullException>("bytes"_qs);
    if (index < 0 || count < 0)
        Quenix::Throw<ArgumentOutOfRangeException>(index < 0 ? "index"_qs : "count"_qs,
                                                   "Non-negative number required."_qs);
    if (bytes.Length() - index < count)
        Quenix::Throw<ArgumentOutOfRangeException>("bytes"_qs,
                                                   "Index and count must refer to a location within the buffer."_qs);
    return GetString(bytes.Data() + index, count);
}

String Encoding::GetString(const std::uint8_t* bytes, std::int32_t count) const
{
    if (count <= 0)
        return String::Empty();
    switch (m_Kind)
    {
    case Kind::Utf8:
        return Quenix::StringFromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), std::size_t(count)));
    case Kind::Ascii:
        return SingleByteText(bytes, count, 0x7F);
    case Kind::Latin1:
        return SingleByteText(bytes, count, 0xFF);
    case Kind::Utf16LittleEndian:
        return Utf16Text(bytes, count, false);
    case Kind::Utf16BigEndian:
        return Utf16Text(bytes, count, true);
    }
    return String::Empty();
}

const Quenix::ClassInfo& Encoding::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Encoding::get_UTF8>("get_UTF8"),
        DescribeMethod<&Encoding::get_ASCII>("get_ASCII"),
        DescribeMethod<&Encoding::get_Unicode>("get_Unicode"),
        DescribeMethod<&Encoding::GetEncoding>("GetEncoding"),
        DescribeMethod<&Encoding::get_WebName>("get_WebName"),
        DescribeMethod<&Encoding::GetBytes>("GetBytes"),
    };
    static const ClassInfo info = DescribeClass<Encoding>("System.Text", "Encoding", methods);
    return info;
}
} // namespace System::Text
