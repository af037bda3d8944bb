#pragma once

#include <cstddef>

// The native functions that script code reaches by name: "Namespace.Class::Member" (no
// parameter list). Each API family registers its calls through ScriptingAddInternalCall before
// the managed runtime starts; the names go into the runtime's internal-call table.
using ScriptingInternalCallFunction = const void*;

// Registers one internal call in the runtime's table. A refused registration (null or
// malformed name, null function, a name already registered, or a runtime already started) is
// logged as an error naming the call and the reason, and the table stays as it was.
void ScriptingAddInternalCall(const char* fullName, ScriptingInternalCallFunction function);

// One row of a family's table of internal calls.
struct InternalCallEntry
{
    const char* fullName;
    ScriptingInternalCallFunction function;
};

// A row for a class of the engine's script namespace: "VeltaEngine.<scriptClass>::<name>".
#define VELTA_INTERNAL_CALL(scriptClass, name, function)                                           \
    InternalCallEntry                                                                              \
    {                                                                                              \
        "VeltaEngine." scriptClass "::" name, reinterpret_cast<const void*>(&function)             \
    }

// Registers every row of a family's table, in order.
void ScriptingAddInternalCalls(const InternalCallEntry* entries, std::size_t count);
template <std::size_t Count>
void ScriptingAddInternalCalls(const InternalCallEntry (&entries)[Count])
{
    ScriptingAddInternalCalls(entries, Count);
}
