#include "Runtime/Scripting/ScriptShaderPropertyId.h"

#include "Platform/Quenix/StringObject.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/FastPropertyName.h"

std::int32_t ShaderPropertyIdFromScriptString(const ScriptingObject* name)
{
    if (name == nullptr)
        return -1;
    // Looked up at once rather than through the start-up queue, which keeps the holder's
    // address: a script call's id has to be known when the call returns.
    // Property names are short and plain: those are copied on the stack, as a script may look
    // one up on every call. Longer names, names beyond ASCII and names holding a NUL take the
    // general conversion.
    constexpr std::int32_t kStackUnits = 127;
    if (name->GetClass() == &Quenix::StringObject::StaticClass())
    {
        const auto* string = static_cast<const Quenix::StringObject*>(name);
        const std::int32_t length = string->Length();
        if (length <= kStackUnits)
        {
            char scratch[kStackUnits];
            const char16_t* units = string->Chars();
            std::int32_t i = 0;
            for (; i < length && units[i] != 0 && units[i] < 0x80; ++i)
                scratch[i] = static_cast<char>(units[i]);
            if (i == length)
                return PropertyIdForName(std::string_view(scratch, static_cast<std::size_t>(length)));
        }
    }
    return PropertyIdForName(ScriptingStringTobasic_string(name).c_str());
}
