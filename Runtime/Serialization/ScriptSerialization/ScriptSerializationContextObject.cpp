#include "Runtime/Serialization/ScriptSerialization/ScriptSerializationContextObject.h"

namespace
{
ScriptInstanceIdForClassFunction s_Lookup = nullptr;
}

void SetScriptInstanceIdForClassFunction(ScriptInstanceIdForClassFunction function)
{
    s_Lookup = function;
}

std::int32_t ScriptInstanceIdForClass(const ScriptingClass* scriptClass)
{
    return s_Lookup != nullptr && scriptClass != nullptr ? s_Lookup(scriptClass) : 0;
}
