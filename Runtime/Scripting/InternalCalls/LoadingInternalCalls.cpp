#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Scripting/InternalCalls/ResourcesInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/TextAssetInternalCalls.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

void RegisterLoadingInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("Resources", "Load", Resources_Load),
        VELTA_INTERNAL_CALL("Resources", "LoadAll", Resources_LoadAll),
        VELTA_INTERNAL_CALL("Resources", "GetBuiltinResource", Resources_GetBuiltinResource),
        VELTA_INTERNAL_CALL("Resources", "FindObjectsOfTypeAll", Resources_FindObjectsOfTypeAll),
        VELTA_INTERNAL_CALL("TextAsset", "get_text", TextAsset_get_text),
        VELTA_INTERNAL_CALL("TextAsset", "get_bytes", TextAsset_get_bytes),
    };
    ScriptingAddInternalCalls(kCalls);
}
