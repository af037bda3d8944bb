#include "Runtime/Scripting/ScriptShaderPropertyId.h"

#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/FastPropertyName.h"

std::int32_t ShaderPropertyIdFromScriptString(const ScriptingObject* name)
{
    if (name == nullptr)
        return -1;
    // Looked up at once rather than through the start-up queue, which keeps the holder's
    // address: a script call's id has to be known when the call returns.
    return PropertyIdForName(ScriptingStringTobasic_string(name).c_str());
}
