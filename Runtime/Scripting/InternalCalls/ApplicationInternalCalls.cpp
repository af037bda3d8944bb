#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Scripting/InternalCalls/PlayerPrefsInternalCalls.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

void RegisterApplicationInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("PlayerPrefs", "TrySetInt", PlayerPrefs_TrySetInt),
        VELTA_INTERNAL_CALL("PlayerPrefs", "TrySetFloat", PlayerPrefs_TrySetFloat),
        VELTA_INTERNAL_CALL("PlayerPrefs", "TrySetSetString", PlayerPrefs_TrySetSetString),
        VELTA_INTERNAL_CALL("PlayerPrefs", "GetInt", PlayerPrefs_GetInt),
        VELTA_INTERNAL_CALL("PlayerPrefs", "GetFloat", PlayerPrefs_GetFloat),
        VELTA_INTERNAL_CALL("PlayerPrefs", "GetString", PlayerPrefs_GetString),
        VELTA_INTERNAL_CALL("PlayerPrefs", "HasKey", PlayerPrefs_HasKey),
        VELTA_INTERNAL_CALL("PlayerPrefs", "DeleteKey", PlayerPrefs_DeleteKey),
    };
    ScriptingAddInternalCalls(kCalls);
}
