#pragma once

#include "Runtime/Serialization/Json/JsonDocument.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class basic_string;

// How a JSON node becomes a field value when it is read, and how a value becomes a node when it
// is written. Reading never fails: a node of an unexpected kind gives a defined value (mostly
// 0, false or the empty text).

// "SInt8", "SInt16", "int" (and "char"), before narrowing to the field's width: an integer that
// fits 32 signed bits as it is; other numbers through JsonNumberToUnsigned32; strings as decimal
// text; anything else 0.
std::int32_t JsonToSigned32(const JsonValue& node);
// "UInt8", "UInt16", "unsigned int", before narrowing: an integer that fits 32 unsigned bits as
// it is; other numbers through JsonNumberToUnsigned32; strings as decimal text; anything else 0.
std::uint32_t JsonToUnsigned32(const JsonValue& node);
// A number that is not taken as an integer: truncated toward zero and clamped into [0, 2^32-1]
// (NaN gives 0).
std::uint32_t JsonNumberToUnsigned32(double value);
// 64-bit fields: the node's 64-bit integer; with hexadecimal, a string is read as 16 hex digits.
// Other numbers are truncated toward zero and clamped into the type's range, other strings read
// as decimal text, anything else gives 0.
std::int64_t JsonToSigned64(const JsonValue& node, bool hexadecimal);
std::uint64_t JsonToUnsigned64(const JsonValue& node, bool hexadecimal);
// Numbers as they are; strings by ParseShortDecimal (float precision for both); anything else 0.
float JsonToFloat(const JsonValue& node);
double JsonToDouble(const JsonValue& node);
// Numbers: not 0; strings: "true" in any case; true: true; anything else false.
bool JsonToBool(const JsonValue& node);
// Integers in decimal, other numbers with "%f", strings as they are, true and false as "true" and
// "false", anything else the empty text.
void JsonToString(const JsonValue& node, basic_string& out);

// Leading white space, an optional sign, decimal digits up to the first other character; 0 when
// there are none. Saturates at the limits of 64 bits.
std::int64_t ParseDecimalInteger(const char* text, std::size_t length);
// An optional sign, digits and an optional '.' with digits, up to the first other character;
// there is no exponent ("1e5" reads as 1).
float ParseShortDecimal(const char* text, std::size_t length);
// Up to 16 hexadecimal digits: characters 2i and 2i+1 give byte i of the value in memory order,
// high nibble first. Reading stops at the end of the text or at the first other character; the
// bytes not given stay 0.
std::uint64_t ParseHexadecimalBytes(const char* text, std::size_t length);
// The inverse: 16 lower-case digits and a terminating NUL.
void FormatHexadecimalBytes(std::uint64_t value, char out[17]);

// A basic value of type T read from the node with the meta flags in effect.
template <class T>
T JsonToBasicValue(const JsonValue& node, TransferMetaFlags metaFlags)
{
    const bool hexadecimal = (metaFlags & kMetaJsonHexadecimal64) != 0;
    if constexpr (std::is_same_v<T, bool>)
        return JsonToBool(node);
    else if constexpr (std::is_same_v<T, float>)
        return JsonToFloat(node);
    else if constexpr (std::is_same_v<T, double>)
        return JsonToDouble(node);
    else if constexpr (sizeof(T) == 8 && std::is_signed_v<T>)
        return static_cast<T>(JsonToSigned64(node, hexadecimal));
    else if constexpr (sizeof(T) == 8)
        return static_cast<T>(JsonToUnsigned64(node, hexadecimal));
    else if constexpr (std::is_same_v<T, std::uint8_t>)
    {
        if ((metaFlags & kMetaJsonByteAsBool) != 0 && node.IsBool())
            return node.GetBool() ? 1 : 0;
        return static_cast<T>(JsonToUnsigned32(node));
    }
    else if constexpr (std::is_signed_v<T>)
        return static_cast<T>(JsonToSigned32(node));
    else
        return static_cast<T>(JsonToUnsigned32(node));
}

// Makes the node the JSON form of a basic value of type T under the meta flags in effect.
template <class T>
void BasicValueToJson(const T& value, TransferMetaFlags metaFlags, JsonValue& node,
                      JsonPoolAllocator& allocator)
{
    if constexpr (std::is_same_v<T, bool>)
        node.SetBool(value);
    else if constexpr (std::is_floating_point_v<T>)
        node.SetDouble(static_cast<double>(value));
    else if constexpr (sizeof(T) == 8)
    {
        if ((metaFlags & kMetaJsonHexadecimal64) != 0)
        {
            char text[17];
            FormatHexadecimalBytes(static_cast<std::uint64_t>(value), text);
            node.SetString(text, 16, allocator);
        }
        else if constexpr (std::is_signed_v<T>)
            node.SetInt64(value);
        else
            node.SetUint64(value);
    }
    else if constexpr (std::is_same_v<T, std::uint8_t>)
    {
        if ((metaFlags & kMetaJsonByteAsBool) != 0)
            node.SetBool(value != 0);
        else
            node.SetUint(value);
    }
    else if constexpr (std::is_signed_v<T>)
        node.SetInt(value);
    else
        node.SetUint(value);
}
