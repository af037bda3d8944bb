#pragma once

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <type_traits>

namespace Quenix
{
// One argument of composite formatting, tagged by kind so that numbers are not boxed.
struct FormatArg
{
    enum class Kind : std::uint8_t
    {
        Null,
        Boolean,
        Char,
        Signed,
        Unsigned,
        Single,
        Double,
        Enum,
        String,
        Object,
    };

    Kind kind = Kind::Null;
    union
    {
        bool boolean;
        char16_t character;
        std::int64_t signedValue;
        std::uint64_t unsignedValue;
        float single;
        double floating;
        StringObject* string;
        Object* object;
    };
    const ClassInfo* enumClass = nullptr;
    std::uint8_t byteWidth = 8; // of an integer: its hexadecimal form has at most twice as many digits

    FormatArg() : signedValue(0) {}
    FormatArg(decltype(nullptr)) : signedValue(0) {}
    FormatArg(bool value) : kind(Kind::Boolean), boolean(value) {}
    FormatArg(char16_t value) : kind(Kind::Char), character(value) {}
    FormatArg(float value) : kind(Kind::Single), single(value) {}
    FormatArg(double value) : kind(Kind::Double), floating(value) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>)
    FormatArg(T value) : byteWidth(static_cast<std::uint8_t>(sizeof(T)))
    {
        if constexpr (std::is_signed_v<T>)
        {
            kind = Kind::Signed;
            signedValue = value;
        }
        else
        {
            kind = Kind::Unsigned;
            unsignedValue = value;
        }
    }
    template <class E>
        requires std::is_enum_v<E>
    FormatArg(E value)
        : kind(Kind::Enum), signedValue(static_cast<std::int64_t>(value)), enumClass(&ClassOf<E>())
    {
    }
    // The argument holds the string or object only for the duration of the Format call.
    FormatArg(const String& value) : kind(value.IsNull() ? Kind::Null : Kind::String), string(value.Get()) {}
    template <class T>
    FormatArg(const Ref<T>& value) : kind(value.Get() == nullptr ? Kind::Null : Kind::Object), object(value.Get())
    {
    }
};

template <class... Arguments>
String String::Format(const String& format, const Arguments&... arguments)
{
    const FormatArg list[sizeof...(Arguments) > 0 ? sizeof...(Arguments) : 1] = {FormatArg(arguments)...};
    return FormatList(format, list, static_cast<std::int32_t>(sizeof...(Arguments)));
}

// The argument's text with the format (null: none), as its ToString(format) would write it.
String FormatArgument(const FormatArg& argument, const char16_t* format, std::int32_t formatLength);
// The name of an enumeration value ("A, B" for flag combinations), or its number.
String EnumValueToString(const ClassInfo* enumClass, std::int64_t value);
} // namespace Quenix
