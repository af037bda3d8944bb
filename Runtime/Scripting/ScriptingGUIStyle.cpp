#include "Runtime/Scripting/ScriptingGUIStyle.h"

#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

GUIStyle* ScriptGUIStyleRecordOf(const ScriptingObject* style)
{
    return static_cast<GUIStyle*>(ScriptNativeRecord(style, "m_Ptr"));
}

void InvokeGUIStyleAfterDeserialize(ScriptingObject* style)
{
    if (style == nullptr)
        return;
    IIMGUI* imgui = GetIIMGUIInterface();
    const ScriptingClass* styleClass = imgui != nullptr ? imgui->GetGUIStyleClass() : nullptr;
    const ScriptingMethod* method =
        styleClass != nullptr ? ScriptingFindMethod(styleClass, "InternalOnAfterDeserialize", 0, 1) : nullptr;
    if (method == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(style, method);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}
