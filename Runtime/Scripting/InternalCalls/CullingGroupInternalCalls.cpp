#include "Runtime/Scripting/InternalCalls/CullingGroupInternalCalls.h"

#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

void CullingGroup_Dispose(ScriptingObject* self)
{
    CullingGroup* group = ScriptingObjectFirstField<CullingGroup*>(self);
    if (group == nullptr)
        return;
    delete group;
    SetScriptingObjectFirstField<CullingGroup*>(self, nullptr);
}

void CullingGroup_FinalizerFailure(ScriptingObject* self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                "will likely result in a crash.");
    CullingGroup_Dispose(self);
}

void RegisterCullingGroupInternalCalls()
{
    static const InternalCallEntry kCullingGroupInternalCalls[] = {
        VELTA_INTERNAL_CALL("CullingGroup", "Dispose", CullingGroup_Dispose),
        VELTA_INTERNAL_CALL("CullingGroup", "FinalizerFailure", CullingGroup_FinalizerFailure),
    };
    ScriptingAddInternalCalls(kCullingGroupInternalCalls);
}
