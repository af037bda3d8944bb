#include "Runtime/Scripting/InternalCalls/GradientInternalCalls.h"

#include "Runtime/Core/Math/Color/Gradient.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

void Gradient_Init(ScriptingObject* self)
{
    SetScriptingObjectFirstField<Gradient*>(self, new Gradient());
}

void Gradient_Cleanup(ScriptingObject* self)
{
    delete ScriptingObjectFirstField<Gradient*>(self);
}

void RegisterGradientInternalCalls()
{
    static const InternalCallEntry kGradientInternalCalls[] = {
        VELTA_INTERNAL_CALL("Gradient", "Init", Gradient_Init),
        VELTA_INTERNAL_CALL("Gradient", "Cleanup", Gradient_Cleanup),
    };
    ScriptingAddInternalCalls(kGradientInternalCalls);
}
