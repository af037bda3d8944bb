#pragma once

#include <rapidjson/reader.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

// A RapidJSON handler between the parser and a document that converts numbers itself. The
// library's own conversion (1.1) is either inexact (by default the shortest text of a double can
// read back as a neighbouring double) or, at full precision, undefined for a zero with a large
// exponent ("0e300"). With kJsonExactNumberParseFlags the parser hands numbers over as text;
// integers become what the library would make of them (32 bits when they fit, else 64, else a
// double) and every other number is read by from_chars, which rounds correctly and reads NaN and
// the infinities (a number beyond the double range is rounded by strtod). Every other event goes
// to the target unchanged.
//
//     auto generate = [&](rapidjson::Document& document) {
//         ExactJsonNumberHandler<rapidjson::Document> handler(document);
//         return !reader.Parse<flags | kJsonExactNumberParseFlags>(stream, handler).IsError();
//     };
//     document.Populate(generate);
inline constexpr unsigned kJsonExactNumberParseFlags = rapidjson::kParseNumbersAsStringsFlag;

template <class Target>
class ExactJsonNumberHandler
{
public:
    using Ch = char;

    explicit ExactJsonNumberHandler(Target& target) : m_Target(target) {}

    bool Null() { return m_Target.Null(); }
    bool Bool(bool value) { return m_Target.Bool(value); }
    bool Int(int value) { return m_Target.Int(value); }
    bool Uint(unsigned value) { return m_Target.Uint(value); }
    bool Int64(std::int64_t value) { return m_Target.Int64(value); }
    bool Uint64(std::uint64_t value) { return m_Target.Uint64(value); }
    bool Double(double value) { return m_Target.Double(value); }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return m_Target.String(text, length, copy);
    }
    bool StartObject() { return m_Target.StartObject(); }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return m_Target.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType memberCount) { return m_Target.EndObject(memberCount); }
    bool StartArray() { return m_Target.StartArray(); }
    bool EndArray(rapidjson::SizeType elementCount) { return m_Target.EndArray(elementCount); }

    // The text of a number the parser has checked; not NUL-terminated when parsed in place.
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool /*copy*/)
    {
        const char* const end = text + length;
        const bool negative = length != 0 && text[0] == '-';
        // An integer of up to 19 digits is summed while it is scanned; a longer one is read by
        // from_chars.
        const char* const digits = text + negative;
        const char* at = digits;
        std::uint64_t magnitude = 0;
        while (at != end && *at >= '0' && *at <= '9' && at - digits < 19)
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*at++ - '0');
        constexpr std::uint64_t kInt32Magnitude = 2147483648ull;
        constexpr std::uint64_t kInt64Magnitude = 9223372036854775808ull;
        if (at == end && at != digits)
        {
            if (!negative)
                return magnitude <= std::numeric_limits<std::uint32_t>::max()
                           ? m_Target.Uint(static_cast<unsigned>(magnitude))
                           : m_Target.Uint64(magnitude);
            if (magnitude <= kInt32Magnitude)
                return m_Target.Int(static_cast<int>(-static_cast<std::int64_t>(magnitude)));
            if (magnitude < kInt64Magnitude)
                return m_Target.Int64(-static_cast<std::int64_t>(magnitude));
            if (magnitude == kInt64Magnitude)
                return m_Target.Int64(std::numeric_limits<std::int64_t>::min());
        }
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        if (at == end && at != digits)
        {
            if (negative)
            {
                long long value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                    return m_Target.Int64(value);
            }
            else
            {
                unsigned long long value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                    return m_Target.Uint64(value);
            }
        }
        double value = 0.0;
        const std::from_chars_result read = std::from_chars(text, end, value);
        if (read.ec == std::errc() && read.ptr == end)
            return m_Target.Double(value);
        // Out of range (an overflow or an underflow to zero): strtod rounds it to the infinity
        // or zero of its sign.
        m_Text.assign(text, length);
        return m_Target.Double(std::strtod(m_Text.c_str(), nullptr));
    }

private:
    Target& m_Target;
    std::string m_Text;
};
