// The System.String members: searching, slicing, trimming, case, splitting and joining. The
// culture is the invariant one; case mapping covers Latin, Greek and Cyrillic letters.
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/CharInfo.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cstring>
#include <string>
#include <vector>

namespace Quenix
{
using namespace Literals;

namespace
{
bool IgnoresCase(StringComparison comparison)
{
    return comparison == StringComparison::CurrentCultureIgnoreCase ||
           comparison == StringComparison::InvariantCultureIgnoreCase ||
           comparison == StringComparison::OrdinalIgnoreCase;
}

bool IsOrdinal(StringComparison comparison)
{
    return comparison == StringComparison::Ordinal || comparison == StringComparison::OrdinalIgnoreCase;
}

bool CharsEqual(char16_t a, char16_t b, bool ignoreCase)
{
    return a == b || (ignoreCase && CharToUpper(a) == CharToUpper(b));
}

bool RangeEquals(const char16_t* a, const char16_t* b, std::int32_t length, bool ignoreCase)
{
    if (!ignoreCase)
        return std::memcmp(a, b, static_cast<std::size_t>(length) * 2) == 0;
    for (std::int32_t i = 0; i < length; ++i)
        if (!CharsEqual(a[i], b[i], true))
            return false;
    return true;
}

String Slice(const String& value, std::int32_t start, std::int32_t length)
{
    if (start == 0 && length == value.Length())
        return value;
    return String::FromUtf16(value.Data() + start, length);
}

void RequireNotNull(const String& value, const String& paramName)
{
    if (value.IsNull())
        Throw<System::ArgumentNullException>(paramName);
}

void RequireRange(bool inRange, const String& paramName)
{
    if (!inRange)
        Throw<System::ArgumentOutOfRangeException>(paramName);
}

std::int32_t Find(const String& text, const String& value, std::int32_t startIndex, bool ignoreCase)
{
    const std::int32_t length = text.Length();
    const std::int32_t valueLength = value.Length();
    if (valueLength == 0)
        return startIndex;
    const char16_t* chars = text.Data();
    const char16_t* valueChars = value.Data();
    for (std::int32_t i = startIndex; i + valueLength <= length; ++i)
        if (CharsEqual(chars[i], valueChars[0], ignoreCase) && RangeEquals(chars + i, valueChars, valueLength, ignoreCase))
            return i;
    return -1;
}

// The invariant culture's order, approximated: letters compare without case first, then a
// lower-case letter sorts before its upper-case form.
std::int32_t CultureCompare(const String& a, const String& b, bool ignoreCase)
{
    const std::int32_t lengthA = a.Length();
    const std::int32_t lengthB = b.Length();
    const std::int32_t common = lengthA < lengthB ? lengthA : lengthB;
    const char16_t* x = a.Data();
    const char16_t* y = b.Data();
    std::int32_t caseOrder = 0;
    for (std::int32_t i = 0; i < common; ++i)
    {
        const char16_t foldedX = CharToLower(x[i]);
        const char16_t foldedY = CharToLower(y[i]);
        if (foldedX != foldedY)
            return foldedX < foldedY ? -1 : 1;
        if (caseOrder == 0 && x[i] != y[i])
            caseOrder = x[i] == foldedX ? -1 : 1;
    }
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    return ignoreCase ? 0 : caseOrder;
}

String TrimWith(const String& value, bool start, bool end, const char16_t* set, std::int32_t setLength)
{
    const char16_t* chars = value.Data();
    std::int32_t first = 0;
    std::int32_t last = value.Length();
    auto trimmed = [&](char16_t c) {
        if (set == nullptr)
            return CharIsWhiteSpace(c);
        for (std::int32_t i = 0; i < setLength; ++i)
            if (set[i] == c)
                return true;
        return false;
    };
    if (start)
        while (first < last && trimmed(chars[first]))
            ++first;
    if (end)
        while (last > first && trimmed(chars[last - 1]))
            --last;
    return Slice(value, first, last - first);
}
} // namespace

bool String::IsNullOrEmpty(const String& value)
{
    return value.IsNull() || value.Length() == 0;
}

bool String::Equals(const String& a, const String& b, StringComparison comparison)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    if (!IgnoresCase(comparison))
        return a == b;
    return a.Length() == b.Length() && RangeEquals(a.Data(), b.Data(), a.Length(), true);
}

std::int32_t String::CompareOrdinal(const String& a, const String& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() ? (b.IsNull() ? 0 : -1) : 1;
    const std::int32_t common = a.Length() < b.Length() ? a.Length() : b.Length();
    for (std::int32_t i = 0; i < common; ++i)
        if (a.Data()[i] != b.Data()[i])
            return static_cast<std::int32_t>(a.Data()[i]) - static_cast<std::int32_t>(b.Data()[i]);
    return a.Length() - b.Length();
}

std::int32_t String::Compare(const String& a, const String& b, StringComparison comparison)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() ? (b.IsNull() ? 0 : -1) : 1;
    if (comparison == StringComparison::Ordinal)
        return CompareOrdinal(a, b);
    if (comparison == StringComparison::OrdinalIgnoreCase)
    {
        const std::int32_t common = a.Length() < b.Length() ? a.Length() : b.Length();
        for (std::int32_t i = 0; i < common; ++i)
        {
            const char16_t x = CharToUpper(a.Data()[i]);
            const char16_t y = CharToUpper(b.Data()[i]);
            if (x != y)
                return static_cast<std::int32_t>(x) - static_cast<std::int32_t>(y);
        }
        return a.Length() - b.Length();
    }
    return CultureCompare(a, b, IgnoresCase(comparison));
}

String String::Concat(const String& a, const String& b)
{
    if (IsNullOrEmpty(a))
        return b.IsNull() ? Empty() : b;
    if (IsNullOrEmpty(b))
        return a;
    const std::int32_t lengthA = a.Length();
    const std::int32_t lengthB = b.Length();
    StringObject* object = StringObject::Allocate(lengthA + lengthB);
    std::memcpy(object->MutableChars(), a.Data(), static_cast<std::size_t>(lengthA) * 2);
    std::memcpy(object->MutableChars() + lengthA, b.Data(), static_cast<std::size_t>(lengthB) * 2);
    String result(object);
    detail::Release(object);
    return result;
}

String String::Concat(const String& a, const String& b, const String& c)
{
    return Concat(Concat(a, b), c);
}

String String::Concat(const String& a, const String& b, const String& c, const String& d)
{
    return Concat(Concat(a, b), Concat(c, d));
}

String String::Join(const String& separator, const Array<String>& values)
{
    if (values.IsNull())
        Throw<System::ArgumentNullException>("value"_qs);
    std::u16string text;
    for (std::int32_t i = 0; i < values.Length(); ++i)
    {
        if (i > 0 && !separator.IsNull())
            text.append(separator.Data(), static_cast<std::size_t>(separator.Length()));
        const String& item = values[i];
        if (!item.IsNull())
            text.append(item.Data(), static_cast<std::size_t>(item.Length()));
    }
    return FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

bool String::StartsWith(const String& value) const
{
    return StartsWith(value, StringComparison::CurrentCulture);
}

bool String::StartsWith(const String& value, StringComparison comparison) const
{
    RequireNotNull(value, "value"_qs);
    const std::int32_t valueLength = value.Length();
    return valueLength <= Length() && RangeEquals(Data(), value.Data(), valueLength, IgnoresCase(comparison));
}

bool String::EndsWith(const String& value) const
{
    return EndsWith(value, StringComparison::CurrentCulture);
}

bool String::EndsWith(const String& value, StringComparison comparison) const
{
    RequireNotNull(value, "value"_qs);
    const std::int32_t valueLength = value.Length();
    const std::int32_t length = Length();
    return valueLength <= length &&
           RangeEquals(Data() + length - valueLength, value.Data(), valueLength, IgnoresCase(comparison));
}

bool String::Contains(const String& value) const
{
    return IndexOf(value) >= 0;
}

std::int32_t String::IndexOf(char16_t value) const
{
    return IndexOf(value, 0);
}

std::int32_t String::IndexOf(char16_t value, std::int32_t startIndex) const
{
    const std::int32_t length = Length();
    RequireRange(startIndex >= 0 && startIndex <= length, "startIndex"_qs);
    const char16_t* chars = Data();
    for (std::int32_t i = startIndex; i < length; ++i)
        if (chars[i] == value)
            return i;
    return -1;
}

std::int32_t String::IndexOf(const String& value) const
{
    return IndexOf(value, 0);
}

std::int32_t String::IndexOf(const String& value, std::int32_t startIndex) const
{
    RequireNotNull(value, "value"_qs);
    RequireRange(startIndex >= 0 && startIndex <= Length(), "startIndex"_qs);
    return Find(*this, value, startIndex, false);
}

std::int32_t String::IndexOf(const String& value, StringComparison comparison) const
{
    RequireNotNull(value, "value"_qs);
    (void)IsOrdinal(comparison);
    return Find(*this, value, 0, IgnoresCase(comparison));
}

std::int32_t String::LastIndexOf(char16_t value) const
{
    const char16_t* chars = Data();
    for (std::int32_t i = Length() - 1; i >= 0; --i)
        if (chars[i] == value)
            return i;
    return -1;
}

std::int32_t String::LastIndexOf(const String& value) const
{
    RequireNotNull(value, "value"_qs);
    const std::int32_t length = Length();
    const std::int32_t valueLength = value.Length();
    if (valueLength == 0)
        return length > 0 ? length - 1 : 0;
    for (std::int32_t i = length - valueLength; i >= 0; --i)
        if (RangeEquals(Data() + i, value.Data(), valueLength, false))
            return i;
    return -1;
}

String String::Substring(std::int32_t startIndex) const
{
    RequireRange(startIndex >= 0 && startIndex <= Length(), "startIndex"_qs);
    return Slice(*this, startIndex, Length() - startIndex);
}

String String::Substring(std::int32_t startIndex, std::int32_t length) const
{
    RequireRange(startIndex >= 0 && startIndex <= Length(), "startIndex"_qs);
    RequireRange(length >= 0 && startIndex <= Length() - length, "length"_qs);
    return Slice(*this, startIndex, length);
}

String String::Remove(std::int32_t startIndex) const
{
    RequireRange(startIndex >= 0 && startIndex <= Length(), "startIndex"_qs);
    return Slice(*this, 0, startIndex);
}

String String::Remove(std::int32_t startIndex, std::int32_t count) const
{
    RequireRange(startIndex >= 0, "startIndex"_qs);
    RequireRange(count >= 0 && startIndex <= Length() - count, "count"_qs);
    return Concat(Slice(*this, 0, startIndex), Slice(*this, startIndex + count, Length() - startIndex - count));
}

String String::Insert(std::int32_t startIndex, const String& value) const
{
    RequireNotNull(value, "value"_qs);
    RequireRange(startIndex >= 0 && startIndex <= Length(), "startIndex"_qs);
    return Concat(Slice(*this, 0, startIndex), value, Slice(*this, startIndex, Length() - startIndex));
}

String String::Replace(const String& oldValue, const String& newValue) const
{
    RequireNotNull(oldValue, "oldValue"_qs);
    if (oldValue.Length() == 0)
        Throw<System::ArgumentException>("String cannot be of zero length."_qs, "oldValue"_qs);
    std::u16string text;
    const std::int32_t length = Length();
    std::int32_t position = 0;
    bool replaced = false;
    for (;;)
    {
        const std::int32_t found = Find(*this, oldValue, position, false);
        if (found < 0)
            break;
        replaced = true;
        text.append(Data() + position, static_cast<std::size_t>(found - position));
        if (!newValue.IsNull())
            text.append(newValue.Data(), static_cast<std::size_t>(newValue.Length()));
        position = found + oldValue.Length();
    }
    if (!replaced)
        return *this;
    text.append(Data() + position, static_cast<std::size_t>(length - position));
    return FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

String String::Replace(char16_t oldChar, char16_t newChar) const
{
    const std::int32_t found = IndexOf(oldChar);
    if (found < 0)
        return *this;
    std::u16string text(Data(), static_cast<std::size_t>(Length()));
    for (char16_t& c : text)
        if (c == oldChar)
            c = newChar;
    return FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

String String::Trim() const
{
    return TrimWith(*this, true, true, nullptr, 0);
}

String String::TrimStart() const
{
    return TrimWith(*this, true, false, nullptr, 0);
}

String String::TrimEnd() const
{
    return TrimWith(*this, false, true, nullptr, 0);
}

String String::Trim(const Array<char16_t>& characters) const
{
    if (characters.IsNull() || characters.Length() == 0)
        return Trim();
    return TrimWith(*this, true, true, characters.Data(), characters.Length());
}

String String::ToUpper() const
{
    std::u16string text(Data(), static_cast<std::size_t>(Length()));
    for (char16_t& c : text)
        c = CharToUpper(c);
    return FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

String String::ToLower() const
{
    std::u16string text(Data(), static_cast<std::size_t>(Length()));
    for (char16_t& c : text)
        c = CharToLower(c);
    return FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

Array<String> String::Split(const Array<char16_t>& separators) const
{
    return Split(separators, StringSplitOptions::None);
}

Array<String> String::Split(char16_t separator) const
{
    return Split(Array<char16_t>::Of({separator}), StringSplitOptions::None);
}

Array<String> String::Split(const Array<char16_t>& separators, StringSplitOptions options) const
{
    const bool whiteSpace = separators.IsNull() || separators.Length() == 0;
    auto isSeparator = [&](char16_t c) {
        if (whiteSpace)
            return CharIsWhiteSpace(c);
        for (char16_t s : separators)
            if (s == c)
                return true;
        return false;
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
    const std::int32_t length = Length();
    const char16_t* chars = Data();
    std::int32_t start = 0;
    for (std::int32_t i = 0; i <= length; ++i)
    {
        if (i < length && !isSeparator(chars[i]))
            continue;
        if (options != StringSplitOptions::RemoveEmptyEntries || i > start)
            pieces.emplace_back(start, i - start);
        start = i + 1;
    }
    Array<String> result = Array<String>::New(static_cast<std::int32_t>(pieces.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i)
        result[static_cast<std::int32_t>(i)] = Slice(*this, pieces[i].first, pieces[i].second);
    return result;
}
} // namespace Quenix
