#include "Runtime/Scripting/ScriptingString.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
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

const char16_t* ScriptingStringUnits(const ScriptingObject* string, std::int32_t& length)
{
    const Quenix::StringObject* object = AsString(string);
    length = object != nullptr ? object->Length() : 0;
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
        const std::size_t bytes = Quenix::EncodeUtf8(object->Chars(), length, scratch);
        return basic_string(scratch, bytes, kMemString);
    }
    char* scratch =
        static_cast<char*>(LabelAllocate(scratchSize, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    const std::size_t bytes = Quenix::EncodeUtf8(object->Chars(), length, scratch);
    basic_string result(scratch, bytes, kMemString);
    LabelFree(scratch, kMemTempAlloc);
    return result;
}
