#pragma once

#include <rapidjson/reader.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// A RapidJSON handler between the parser and a document that converts numbers itself. The
// library's own conversion (1.1) is either inexact (by default the shortest text of a double can
// read back as a neighbouring double) or, at full precision, undefined for a zero with a large
// exponent ("0e300"). With kJsonExactNumberParseFlags the parser hands numbers over as text;
// integers become what the library would make of them (32 bits when they fit, else 64, else a
// double) and every other number is read by strtod, which rounds correctly and reads NaN and the
// infinities. Every other event goes to the target unchanged.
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
        m_Text.assign(text, length);
        const char* number = m_Text.c_str();
        const bool negative = number[0] == '-';
        const std::size_t digitCount = std::strspn(number + negative, "0123456789");
        if (digitCount != 0 && negative + digitCount == length)
        {
            errno = 0;
            if (negative)
            {
                const long long value = std::strtoll(number, nullptr, 10);
                if (errno != ERANGE && value >= std::numeric_limits<std::int32_t>::min())
                    return m_Target.Int(static_cast<int>(value));
                if (errno != ERANGE)
                    return m_Target.Int64(value);
            }
            else
            {
                const unsigned long long value = std::strtoull(number, nullptr, 10);
                if (errno != ERANGE && value <= std::numeric_limits<std::uint32_t>::max())
                    return m_Target.Uint(static_cast<unsigned>(value));
                if (errno != ERANGE)
                    return m_Target.Uint64(value);
            }
        }
        return m_Target.Double(std::strtod(number, nullptr));
    }

private:
    Target& m_Target;
    std::string m_Text;
};
