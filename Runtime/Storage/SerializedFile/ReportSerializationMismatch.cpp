#include "Runtime/Storage/SerializedFile/ReportSerializationMismatch.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
#include "Runtime/Objects/TypeRecord.h"

namespace
{
constexpr std::int32_t kQuenixBehaviourClassId = 114;
}

void ReportSerializationMismatch(const TypeRecord* typeRecord, std::uint32_t expectedBytes,
                                 std::uint64_t readBytes, const Object& object,
                                 const char* filePath)
{
    const int read = static_cast<int>(readBytes);
    const int expected = static_cast<int>(expectedBytes);
    basic_string message;
    if (typeRecord != nullptr && typeRecord->persistentTypeId == kQuenixBehaviourClassId)
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        const basic_string scriptName =
            hooks.scriptFullClassName != nullptr ? hooks.scriptFullClassName(object) : basic_string();
        const basic_string which = scriptName.empty() ? basic_string("script unknown or not yet loaded")
                                                      : FormatString("probably %s?", scriptName.c_str());
        message = FormatString("A script behaviour (%s) has a different serialization layout when "
                               "loading. (Read %d bytes but expected %d bytes)\nDid you #ifdef "
                               "VELTA_EDITOR a section of your serialized properties in any of "
                               "your scripts?",
                               which.c_str(), read, expected);
    }
    else if (typeRecord != nullptr)
        message = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes "
                               "but expected %d bytes)",
                               typeRecord->className, read, expected);
    else
        message = FormatString("Mismatched serialization in an unknown class. (Read %d bytes but "
                               "expected %d bytes)",
                               read, expected);
    if (filePath != nullptr && filePath[0] != '\0')
        message += FormatString(" File: \"%s\"", filePath);
    ErrorStringObject(message, object.GetInstanceID());
}
