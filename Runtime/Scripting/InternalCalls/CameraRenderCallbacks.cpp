#include "Runtime/Scripting/InternalCalls/CameraRenderCallbacks.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
const ScriptingMethod* FireMethodFor(CameraScriptEvent event)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    switch (event)
    {
    case CameraScriptEvent::kPreCull:
        return classes.cameraFireOnPreCull;
    case CameraScriptEvent::kPreRender:
        return classes.cameraFireOnPreRender;
    case CameraScriptEvent::kPostRender:
        return classes.cameraFireOnPostRender;
    }
    return nullptr;
}

void FireScriptCallbacks(Camera& camera, CameraScriptEvent event)
{
    if (!ScriptingRuntimeIsRunning())
        return;
    const ScriptingMethod* method = FireMethodFor(event);
    if (method == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
    invocation.AddObject(GetOrCreateManagedWrapper(&camera));
    invocation.SetInstanceId(camera.GetInstanceID());
    ScriptingObjectPtr exception;
    invocation.Invoke(&exception);
}
} // namespace

void InstallCameraRenderCallbacks()
{
    SetCameraScriptEventHandler(&FireScriptCallbacks);
}
