#pragma once

#include <cstdint>

namespace Quenix
{
class Object;
class StringObject;
template <class T>
class Array;
struct FormatArg;

enum class StringComparison : std::int32_t
{
    CurrentCulture = 0,
    CurrentCultureIgnoreCase = 1,
    InvariantCulture = 2,
    InvariantCultureIgnoreCase = 3,
    Ordinal = 4,
    OrdinalIgnoreCase = 5,
};

enum class StringSplitOptions : std::int32_t
{
    None = 0,
    RemoveEmptyEntries = 1,
};

// A nullable handle to an immutable UTF-16 string object (System.String). `==` is ordinal; a
// member called on a null string raises NullReferenceException, as the managed call would.
// The culture is always the invariant one.
class String
{
public:
    String() = default;
    String(decltype(nullptr)) {}
    explicit String(StringObject* object);
    String(const String& other);
    String(String&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    ~String();
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(decltype(nullptr));

    static String FromUtf8(const char* text);
    static String FromUtf8(const char* text, std::int32_t byteCount);
    static String FromUtf16(const char16_t* characters, std::int32_t length);
    static const String& Empty();

    StringObject* Get() const { return m_Object; }
    bool IsNull() const { return m_Object == nullptr; }
    std::int32_t Length() const;
    const char16_t* Data() const; // Length() characters, then a zero
    char16_t operator[](std::int32_t index) const;
    bool operator==(const String& other) const;
    bool operator==(decltype(nullptr)) const { return m_Object == nullptr; }

    static bool IsNullOrEmpty(const String& value);
    static bool Equals(const String& a, const String& b, StringComparison comparison);
    static std::int32_t Compare(const String& a, const String& b, StringComparison comparison);
    static std::int32_t CompareOrdinal(const String& a, const String& b);
    static String Concat(const String& a, const String& b);
    static String Concat(const String& a, const String& b, const String& c);
    static String Concat(const String& a, const String& b, const String& c, const String& d);
    static String Join(const String& separator, const Array<String>& values);

    bool StartsWith(const String& value) const;
    bool StartsWith(const String& value, StringComparison comparison) const;
    bool EndsWith(const String& value) const;
    bool EndsWith(const String& value, StringComparison comparison) const;
    bool Contains(const String& value) const;
    std::int32_t IndexOf(char16_t value) const;
    std::int32_t IndexOf(char16_t value, std::int32_t startIndex) const;
    std::int32_t IndexOf(const String& value) const; // ordinal
    std::int32_t IndexOf(const String& value, std::int32_t startIndex) const;
    std::int32_t IndexOf(const String& value, StringComparison comparison) const;
    std::int32_t LastIndexOf(char16_t value) const;
    std::int32_t LastIndexOf(const String& value) const;
    String Substring(std::int32_t startIndex) const;
    String Substring(std::int32_t startIndex, std::int32_t length) const;
    String Remove(std::int32_t startIndex) const;
    String Remove(std::int32_t startIndex, std::int32_t count) const;
    String Insert(std::int32_t startIndex, const String& value) const;
    String Replace(const String& oldValue, const String& newValue) const;
    String Replace(char16_t oldChar, char16_t newChar) const;
    String Trim() const;
    String TrimStart() const;
    String TrimEnd() const;
    String Trim(const Array<char16_t>& characters) const;
    String ToUpper() const;
    String ToLower() const;
    String ToUpperInvariant() const { return ToUpper(); }
    String ToLowerInvariant() const { return ToLower(); }
    Array<String> Split(const Array<char16_t>& separators) const;
    Array<String> Split(const Array<char16_t>& separators, StringSplitOptions options) const;
    Array<String> Split(char16_t separator) const;
    std::int32_t GetHashCode() const;
    String ToString() const { return *this; }

    // Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces. Arguments
    // are tagged values (FormatArg.h), so numbers are not boxed.
    template <class... Arguments>
    static String Format(const String& format, const Arguments&... arguments);
    static String FormatList(const String& format, const FormatArg* arguments, std::int32_t count);

private:
    StringObject* m_Object = nullptr;
};

String operator+(const String& a, const String& b);

namespace detail
{
// The immortal string object of a literal, built on first use.
StringObject* InternLiteral(const char* utf8, std::int32_t byteCount);

template <std::int32_t N>
struct LiteralText
{
    char text[N];
    constexpr LiteralText(const char (&source)[N])
    {
        for (std::int32_t i = 0; i < N; ++i)
            text[i] = source[i];
    }
};
} // namespace detail

namespace Literals
{
// "Fire"_qs: an immortal string object, made once per literal.
template <detail::LiteralText Text>
String operator""_qs()
{
    static StringObject* const object = detail::InternLiteral(Text.text, sizeof(Text.text) - 1);
    return String(object);
}
} // namespace Literals
} // namespace Quenix
