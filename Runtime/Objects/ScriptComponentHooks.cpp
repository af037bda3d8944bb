#include "Runtime/Objects/ScriptComponentHooks.h"

ScriptComponentHooks& GetScriptComponentHooks()
{
    static ScriptComponentHooks hooks;
    return hooks;
}
