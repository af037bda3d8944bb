#include "Runtime/Scripting/ScriptingString.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstring>

namespace
{
const Quenix::StringObject* AsString(const ScriptingObject* object)
{
    if (object == nullptr || object->GetClass() != &Quenix::StringObject::StaticClass())
        return nullptr;
    return static_cast<const Quenix::StringObject*>(object);
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD. `out` holds 4 bytes per unit (a pair
// of units gives 4 bytes, any single unit at most 3). Returns the byte count.
std::size_t EncodeUtf8(const char16_t* units, std::int32_t length, char* out)
{
    char* p = out;
    for (std::int32_t i = 0; i < length; ++i)
    {
        std::uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            *p++ = static_cast<char>(c);
        else if (c < 0x800)
        {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<std::size_t>(p - out);
}
} // namespace

ScriptingObjectPtr ScriptingStringNew(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    return ScriptingObjectPtr(Quenix::String::FromUtf8(utf8).Get());
}

ScriptingObjectPtr ScriptingStringNewLength(const char* utf8, std::int32_t byteCount)
{
    if (utf8 == nullptr || byteCount < 0)
        return nullptr;
    return ScriptingObjectPtr(Quenix::String::FromUtf8(utf8, byteCount).Get());
}

std::int32_t ScriptingStringLength(const ScriptingObject* string)
{
    const Quenix::StringObject* object = AsString(string);
    return object != nullptr ? object->Length() : 0;
}

const char16_t* ScriptingStringChars(const ScriptingObject* string)
{
    const Quenix::StringObject* object = AsString(string);
    return object != nullptr ? object->Chars() : nullptr;
}

basic_string ScriptingStringTobasic_string(const ScriptingObject* string)
{
    const Quenix::StringObject* object = AsString(string);
    if (object == nullptr || object->Length() == 0)
        return basic_string();
    constexpr std::int32_t kStackUnits = 499;
    const std::int32_t length = object->Length();
    const std::size_t scratchSize = static_cast<std::size_t>(length) * 4;
    if (length <= kStackUnits)
    {
        char scratch[kStackUnits * 4];
        const std::size_t bytes = EncodeUtf8(object->Chars(), length, scratch);
        return basic_string(scratch, bytes, kMemString);
    }
    char* scratch = static_cast<char*>(LabelAllocate(scratchSize, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    const std::size_t bytes = EncodeUtf8(object->Chars(), length, scratch);
    basic_string result(scratch, bytes, kMemString);
    LabelFree(scratch, kMemTempAlloc);
    return result;
}
