#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
constexpr const char* kEngineAssembly = "VeltaEngine.dll";

CoreScriptingClasses& Table()
{
    static CoreScriptingClasses table;
    return table;
}

bool& Built()
{
    static bool built = false;
    return built;
}

const ScriptingClass* Class(const char* classNamespace, const char* name, bool required)
{
    return required ? RequireScriptingClass(kEngineAssembly, classNamespace, name)
                    : FindScriptingClass(kEngineAssembly, classNamespace, name);
}

const ScriptingMethod* Method(const char* className, const char* method, bool required)
{
    return required ? RequireScriptingMethod(kEngineAssembly, "VeltaEngine", className, method)
                    : FindScriptingMethod(kEngineAssembly, "VeltaEngine", className, method);
}

void Build()
{
    CoreScriptingClasses table;
    // Required entries are those of the engine API this build has; the classes of the families
    // still to come are looked up without a message.
    table.object = Class("VeltaEngine", "Object", true);
    table.scriptableObject = Class("VeltaEngine", "ScriptableObject", true);
    table.veltaException = Class("VeltaEngine", "VeltaException", true);
    table.quenixBehaviour = Class("VeltaEngine", "QuenixBehaviour", false);
    table.component = Class("VeltaEngine", "Component", false);
    table.vector2 = Class("VeltaEngine", "Vector2", false);
    table.vector3 = Class("VeltaEngine", "Vector3", false);
    table.vector4 = Class("VeltaEngine", "Vector4", false);
    table.quaternion = Class("VeltaEngine", "Quaternion", false);
    table.matrix4x4 = Class("VeltaEngine", "Matrix4x4", false);
    table.color = Class("VeltaEngine", "Color", false);
    table.color32 = Class("VeltaEngine", "Color32", false);
    table.rect = Class("VeltaEngine", "Rect", false);
    table.stackTraceUtilityExtractStackTrace = Method("StackTraceUtility", "ExtractStackTrace", true);
    table.stackTraceUtilityPostprocessStacktrace = Method("StackTraceUtility", "PostprocessStacktrace", true);
    table.stackTraceUtilityExtractStringFromExceptionInternal =
        Method("StackTraceUtility", "ExtractStringFromExceptionInternal", true);
    table.stackTraceUtilitySetProjectFolder = Method("StackTraceUtility", "SetProjectFolder", true);
    table.unhandledExceptionHandlerRegisterUECatcher = Method("UnhandledExceptionHandler", "RegisterUECatcher", true);
    table.rectTransformSendReapplyDrivenProperties = Method("RectTransform", "SendReapplyDrivenProperties", false);
    Table() = table;
}
} // namespace

CoreScriptingClasses& GetCoreScriptingClasses()
{
    // Without a runtime there is nothing to find (and nothing to log).
    if (!Built() && ScriptingRuntimeIsRunning())
    {
        Built() = true;
        RegisterScriptingReloadCallbacks(&Build, nullptr);
        Build();
    }
    return Table();
}

void ResetCoreScriptingClasses()
{
    Table() = CoreScriptingClasses();
    Built() = false;
}
