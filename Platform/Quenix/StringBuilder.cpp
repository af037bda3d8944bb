#include "Platform/Quenix/StringBuilder.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace System::Text
{
using Quenix::String;

namespace
{
void RequireRange(bool inRange, const char* parameterName)
{
    if (!inRange)
        Quenix::Throw<ArgumentOutOfRangeException>(String::FromUtf8(parameterName));
}

String FromText(const std::u16string& text)
{
    return String::FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}
} // namespace

StringBuilder::StringBuilder(std::int32_t capacity)
{
    RequireRange(capacity >= 0, "capacity");
    m_Text.reserve(static_cast<std::size_t>(capacity));
}

StringBuilder::StringBuilder(const String& value)
{
    if (!value.IsNull())
        m_Text.assign(value.Data(), static_cast<std::size_t>(value.Length()));
}

StringBuilder* StringBuilder::Append(const String& value)
{
    if (!value.IsNull())
        m_Text.append(value.Data(), static_cast<std::size_t>(value.Length()));
    return this;
}

StringBuilder* StringBuilder::Append(char16_t value)
{
    m_Text.push_back(value);
    return this;
}

StringBuilder* StringBuilder::Append(const Quenix::FormatArg& value)
{
    return Append(Quenix::FormatArgument(value, nullptr, 0));
}

StringBuilder* StringBuilder::Append(char16_t value, std::int32_t repeatCount)
{
    RequireRange(repeatCount >= 0, "repeatCount");
    m_Text.append(static_cast<std::size_t>(repeatCount), value);
    return this;
}

StringBuilder* StringBuilder::AppendLine()
{
    m_Text.push_back(u'\n');
    return this;
}

StringBuilder* StringBuilder::AppendLine(const String& value)
{
    Append(value);
    return AppendLine();
}

StringBuilder* StringBuilder::Insert(std::int32_t index, const String& value)
{
    RequireRange(index >= 0 && index <= get_Length(), "index");
    if (!value.IsNull())
        m_Text.insert(static_cast<std::size_t>(index), value.Data(), static_cast<std::size_t>(value.Length()));
    return this;
}

StringBuilder* StringBuilder::Remove(std::int32_t startIndex, std::int32_t length)
{
    RequireRange(startIndex >= 0, "startIndex");
    RequireRange(length >= 0 && startIndex <= get_Length() - length, "length");
    m_Text.erase(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
    return this;
}

StringBuilder* StringBuilder::Replace(const String& oldValue, const String& newValue)
{
    if (oldValue.IsNull())
        Quenix::Throw<ArgumentNullException>(String::FromUtf8("oldValue"));
    if (oldValue.Length() == 0)
        Quenix::Throw<ArgumentException>(String::FromUtf8("The value cannot be an empty string."), String::FromUtf8("oldValue"));
    const String replaced = ToString().Replace(oldValue, newValue);
    m_Text.assign(replaced.Data(), static_cast<std::size_t>(replaced.Length()));
    return this;
}

StringBuilder* StringBuilder::Clear()
{
    m_Text.clear();
    return this;
}

void StringBuilder::set_Length(std::int32_t length)
{
    RequireRange(length >= 0, "length");
    m_Text.resize(static_cast<std::size_t>(length), u'\0');
}

char16_t StringBuilder::get_Chars(std::int32_t index) const
{
    if (index < 0 || index >= get_Length())
        Quenix::Throw<IndexOutOfRangeException>();
    return m_Text[static_cast<std::size_t>(index)];
}

void StringBuilder::set_Chars(std::int32_t index, char16_t value)
{
    RequireRange(index >= 0 && index < get_Length(), "index");
    m_Text[static_cast<std::size_t>(index)] = value;
}

String StringBuilder::ToString()
{
    return FromText(m_Text);
}

String StringBuilder::ToString(std::int32_t startIndex, std::int32_t length)
{
    RequireRange(startIndex >= 0, "startIndex");
    RequireRange(length >= 0 && startIndex <= get_Length() - length, "length");
    return String::FromUtf16(m_Text.data() + startIndex, length);
}

const Quenix::ClassInfo& StringBuilder::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<StringBuilder* (StringBuilder::*)(const String&)>(&StringBuilder::Append)>("Append"),
        DescribeMethod<&StringBuilder::get_Length>("get_Length"),
        DescribeMethod<static_cast<String (StringBuilder::*)()>(&StringBuilder::ToString)>("ToString"),
    };
    static const ClassInfo info = DescribeClass<StringBuilder>("System.Text", "StringBuilder", methods);
    return info;
}
} // namespace System::Text

namespace System::IO
{
using Quenix::String;

StringReader::StringReader(const String& text) : m_Text(text)
{
    if (text.IsNull())
        Quenix::Throw<ArgumentNullException>(String::FromUtf8("s"));
}

const char16_t* StringReader::Characters()
{
    if (m_Text.IsNull())
        Quenix::Throw<ObjectDisposedException>(String::FromUtf8("Cannot read from a closed TextReader."));
    return m_Text.Data();
}

String StringReader::ReadLine()
{
    const char16_t* chars = Characters();
    const std::int32_t length = m_Text.Length();
    if (m_Position >= length)
        return nullptr;
    const std::int32_t start = m_Position;
    while (m_Position < length && chars[m_Position] != u'\n' && chars[m_Position] != u'\r')
        ++m_Position;
    String line = String::FromUtf16(chars + start, m_Position - start);
    if (m_Position < length && chars[m_Position] == u'\r')
    {
        ++m_Position;
        if (m_Position < length && chars[m_Position] == u'\n')
            ++m_Position;
    }
    else if (m_Position < length)
        ++m_Position;
    return line;
}

String StringReader::ReadToEnd()
{
    const char16_t* chars = Characters();
    const std::int32_t length = m_Text.Length();
    String rest = String::FromUtf16(chars + m_Position, length - m_Position);
    m_Position = length;
    return rest;
}

std::int32_t StringReader::Peek()
{
    const char16_t* chars = Characters();
    return m_Position < m_Text.Length() ? chars[m_Position] : -1;
}

std::int32_t StringReader::Read()
{
    const std::int32_t next = Peek();
    if (next >= 0)
        ++m_Position;
    return next;
}

const Quenix::ClassInfo& StringReader::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&StringReader::m_Text, "_s", kFieldPrivate)};
    static const MethodInfo methods[] = {
        DescribeMethod<&StringReader::ReadLine>("ReadLine"),
        DescribeMethod<&StringReader::ReadToEnd>("ReadToEnd"),
    };
    static const ClassInfo info = DescribeClass<StringReader>("System.IO", "StringReader", fields, methods);
    return info;
}
} // namespace System::IO
