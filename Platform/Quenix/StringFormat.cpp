// Composite formatting (String.Format) and the text of boxed values and enumerations.
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/NumberFormatting.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cstring>
#include <string>
#include <vector>

namespace Quenix
{
namespace
{
String FromText(const std::u16string& text)
{
    return String::FromUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

[[noreturn]] void BadFormat()
{
    Throw<System::FormatException>(String::FromUtf8("Input string was not in a correct format."));
}

bool IsFlags(const ClassInfo* enumClass)
{
    for (std::uint32_t i = 0; i < enumClass->attributeCount; ++i)
    {
        const ClassInfo* attribute = enumClass->attributes[i].attributeClass != nullptr
                                         ? enumClass->attributes[i].attributeClass()
                                         : nullptr;
        if (attribute != nullptr && std::strcmp(attribute->name, "FlagsAttribute") == 0)
            return true;
    }
    return false;
}

std::int64_t ReadSigned(const void* address, std::uint32_t size)
{
    switch (size)
    {
    case 1:
        return *static_cast<const std::int8_t*>(address);
    case 2:
        return *static_cast<const std::int16_t*>(address);
    case 4:
        return *static_cast<const std::int32_t*>(address);
    default:
        return *static_cast<const std::int64_t*>(address);
    }
}
} // namespace

String EnumValueToString(const ClassInfo* enumClass, std::int64_t value)
{
    if (enumClass != nullptr)
    {
        for (std::uint32_t i = 0; i < enumClass->enumValueCount; ++i)
            if (enumClass->enumValues[i].value == value)
                return String::FromUtf8(enumClass->enumValues[i].name);
        if (IsFlags(enumClass) && value > 0)
        {
            std::string text;
            std::int64_t rest = value;
            for (std::uint32_t i = enumClass->enumValueCount; i-- > 0;)
            {
                const std::int64_t flag = enumClass->enumValues[i].value;
                if (flag != 0 && (rest & flag) == flag)
                {
                    text = text.empty() ? std::string(enumClass->enumValues[i].name)
                                        : std::string(enumClass->enumValues[i].name) + ", " + text;
                    rest &= ~flag;
                }
            }
            if (rest == 0 && !text.empty())
                return String::FromUtf8(text.c_str());
        }
    }
    return FromText(FormatInteger(value, nullptr, 0));
}

// The text of a boxed value; null for an object that is no box of a primitive or enumeration.
String FormatBoxedValue(Object* box, const char16_t* format, std::int32_t formatLength)
{
    const ClassInfo* valueClass = box->GetClass();
    const void* value = BoxedValueAddress(box);
    if (valueClass->IsEnum())
    {
        const std::int64_t number = ReadSigned(value, valueClass->valueSize);
        if (formatLength > 0 && (format[0] == u'D' || format[0] == u'd'))
            return FromText(FormatInteger(number, format, formatLength));
        return EnumValueToString(valueClass, number);
    }
    FormatArg argument;
    if (valueClass == &Corlib::Boolean())
        argument = FormatArg(*static_cast<const bool*>(value));
    else if (valueClass == &Corlib::Char())
        argument = FormatArg(*static_cast<const char16_t*>(value));
    else if (valueClass == &Corlib::SByte())
        argument = FormatArg(*static_cast<const std::int8_t*>(value));
    else if (valueClass == &Corlib::Byte())
        argument = FormatArg(*static_cast<const std::uint8_t*>(value));
    else if (valueClass == &Corlib::Int16())
        argument = FormatArg(*static_cast<const std::int16_t*>(value));
    else if (valueClass == &Corlib::UInt16())
        argument = FormatArg(*static_cast<const std::uint16_t*>(value));
    else if (valueClass == &Corlib::Int32())
        argument = FormatArg(*static_cast<const std::int32_t*>(value));
    else if (valueClass == &Corlib::UInt32())
        argument = FormatArg(*static_cast<const std::uint32_t*>(value));
    else if (valueClass == &Corlib::Int64() || valueClass == &Corlib::IntPtr())
        argument = FormatArg(*static_cast<const std::int64_t*>(value));
    else if (valueClass == &Corlib::UInt64())
        argument = FormatArg(*static_cast<const std::uint64_t*>(value));
    else if (valueClass == &Corlib::Single())
        argument = FormatArg(*static_cast<const float*>(value));
    else if (valueClass == &Corlib::Double())
        argument = FormatArg(*static_cast<const double*>(value));
    else
        return nullptr;
    return FormatArgument(argument, format, formatLength);
}

String FormatArgument(const FormatArg& argument, const char16_t* format, std::int32_t formatLength)
{
    if (format == nullptr)
        formatLength = 0;
    switch (argument.kind)
    {
    case FormatArg::Kind::Null:
        return String::Empty();
    case FormatArg::Kind::Boolean:
        return String::FromUtf8(argument.boolean ? "True" : "False");
    case FormatArg::Kind::Char:
        return String::FromUtf16(&argument.character, 1);
    case FormatArg::Kind::Signed:
        return FromText(FormatInteger(argument.signedValue, format, formatLength, argument.byteWidth));
    case FormatArg::Kind::Unsigned:
        return FromText(FormatUnsigned(argument.unsignedValue, format, formatLength));
    case FormatArg::Kind::Single:
        return FromText(FormatFloating(argument.single, true, format, formatLength));
    case FormatArg::Kind::Double:
        return FromText(FormatFloating(argument.floating, false, format, formatLength));
    case FormatArg::Kind::Enum:
        if (formatLength > 0 && (format[0] == u'D' || format[0] == u'd' || format[0] == u'X' || format[0] == u'x'))
            return FromText(FormatInteger(argument.signedValue, format, formatLength,
                                          static_cast<std::int32_t>(argument.enumClass->valueSize)));
        return EnumValueToString(argument.enumClass, argument.signedValue);
    case FormatArg::Kind::String:
        return String(argument.string);
    case FormatArg::Kind::Object:
    {
        if (argument.object->GetClass() != nullptr && argument.object->GetClass()->IsValueType())
        {
            String boxed = FormatBoxedValue(argument.object, format, formatLength);
            if (!boxed.IsNull())
                return boxed;
        }
        String text = argument.object->ToString();
        return text.IsNull() ? String::Empty() : text;
    }
    }
    return String::Empty();
}

String String::FormatArray(const String& format, const Array<Ref<Object>>& arguments)
{
    if (arguments.IsNull())
        Throw<System::ArgumentNullException>(String::FromUtf8("args"));
    std::vector<FormatArg> list;
    list.reserve(static_cast<std::size_t>(arguments.Length()));
    for (const Ref<Object>& argument : arguments)
        list.emplace_back(argument);
    return FormatList(format, list.data(), static_cast<std::int32_t>(list.size()));
}

String String::FormatList(const String& format, const FormatArg* arguments, std::int32_t count)
{
    if (format.IsNull())
        Throw<System::ArgumentNullException>(String::FromUtf8("format"));
    const char16_t* chars = format.Data();
    const std::int32_t length = format.Length();
    std::u16string out;
    out.reserve(static_cast<std::size_t>(length) + 16);
    std::int32_t i = 0;
    while (i < length)
    {
        const char16_t c = chars[i];
        if (c == u'}')
        {
            if (i + 1 < length && chars[i + 1] == u'}')
            {
                out.push_back(u'}');
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (c != u'{')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < length && chars[i + 1] == u'{')
        {
            out.push_back(u'{');
            i += 2;
            continue;
        }
        ++i;
        // {index[,alignment][:format]}
        std::int64_t index = 0;
        bool anyDigit = false;
        while (i < length && chars[i] >= u'0' && chars[i] <= u'9')
        {
            index = index * 10 + (chars[i] - u'0');
            anyDigit = true;
            if (index > 1000000)
                BadFormat();
            ++i;
        }
        if (!anyDigit)
            BadFormat();
        while (i < length && chars[i] == u' ')
            ++i;
        std::int64_t alignment = 0;
        if (i < length && chars[i] == u',')
        {
            ++i;
            while (i < length && chars[i] == u' ')
                ++i;
            bool negative = false;
            if (i < length && chars[i] == u'-')
            {
                negative = true;
                ++i;
            }
            bool alignmentDigit = false;
            while (i < length && chars[i] >= u'0' && chars[i] <= u'9')
            {
                alignment = alignment * 10 + (chars[i] - u'0');
                alignmentDigit = true;
                if (alignment > 1000000)
                    BadFormat();
                ++i;
            }
            if (!alignmentDigit)
                BadFormat();
            if (negative)
                alignment = -alignment;
            while (i < length && chars[i] == u' ')
                ++i;
        }
        std::u16string itemFormat;
        if (i < length && chars[i] == u':')
        {
            ++i;
            while (i < length && chars[i] != u'}')
            {
                if (chars[i] == u'{')
                    BadFormat();
                itemFormat.push_back(chars[i]);
                ++i;
            }
        }
        if (i >= length || chars[i] != u'}')
            BadFormat();
        ++i;
        if (index >= count)
            Throw<System::FormatException>(String::FromUtf8(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list."));
        const String text = FormatArgument(arguments[index], itemFormat.empty() ? nullptr : itemFormat.data(),
                                           static_cast<std::int32_t>(itemFormat.size()));
        const std::int32_t textLength = text.Length();
        const std::int64_t padding = (alignment < 0 ? -alignment : alignment) - textLength;
        if (alignment > 0 && padding > 0)
            out.append(static_cast<std::size_t>(padding), u' ');
        out.append(text.Data(), static_cast<std::size_t>(textLength));
        if (alignment < 0 && padding > 0)
            out.append(static_cast<std::size_t>(padding), u' ');
    }
    return FromText(out);
}
} // namespace Quenix
