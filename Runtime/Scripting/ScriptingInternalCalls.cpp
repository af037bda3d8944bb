#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <string>

void ScriptingAddInternalCall(const char* fullName, ScriptingInternalCallFunction function)
{
    const InternalCallRegistration result = InternalCallTable::Process().Add(fullName, function);
    if (result == InternalCallRegistration::Added)
        return;
    const std::string message = std::string("Internal call '") +
                                (fullName != nullptr ? fullName : "(null)") +
                                "' was not registered: " + InternalCallRegistrationText(result);
    ErrorString(message.c_str());
}

void ScriptingAddInternalCalls(const InternalCallEntry* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        ScriptingAddInternalCall(entries[i].fullName, entries[i].function);
}
