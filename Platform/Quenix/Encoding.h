#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System::Text
{
// System.Text.Encoding: the text encodings the class library offers (UTF-8, ASCII, Latin-1 and
// UTF-16 in both byte orders), one shared instance each. Bytes a decoder cannot read become
// U+FFFD (ASCII: '?'); characters an encoder cannot write become '?'.
class Encoding final : public Quenix::Object
{
    QUENIX_CLASS(Encoding, Quenix::Object);

public:
    enum class Kind : std::int32_t
    {
        Utf8,
        Ascii,
        Latin1,
        Utf16LittleEndian,
        Utf16BigEndian,
    };

    static Quenix::Ref<Encoding> get_UTF8();
    static Quenix::Ref<Encoding> get_ASCII();
    static Quenix::Ref<Encoding> get_Unicode();
    static Quenix::Ref<Encoding> get_BigEndianUnicode();
    // By web or alias name, ignoring letter case ("utf-8", "us-ascii", "iso-8859-1", "utf-16",
    // "utf-16be", ...). A null name raises ArgumentNullException, an unknown one ArgumentException.
    static Quenix::Ref<Encoding> GetEncoding(const Quenix::String& name);

    explicit Encoding(Kind kind) : m_Kind(kind) {}
    Kind GetKind() const { return m_Kind; }
    Quenix::String get_WebName() const;

    Quenix::Array<std::uint8_t> GetBytes(const Quenix::String& text) const;
    Quenix::String GetString(const Quenix::Array<std::uint8_t>& bytes) const;
    // count bytes from index; a range outside the array raises ArgumentOutOfRangeException.
    Quenix::String GetString(const Quenix::Array<std::uint8_t>& bytes, std::int32_t index, std::int32_t count) const;
    Quenix::String GetString(const std::uint8_t* bytes, std::int32_t count) const;

private:
    Encoding() = default;
    Kind m_Kind = Kind::Utf8;
};
} // namespace System::Text
