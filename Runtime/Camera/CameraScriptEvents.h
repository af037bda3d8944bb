#pragma once

class Camera;

// The points of a camera's render at which script code hears about it: before its culling,
// before its render and after it. The scripting bridge installs the handler that runs the
// script callbacks; without one (tools, tests of the render loop alone) nothing runs.
enum class CameraScriptEvent
{
    kPreCull,
    kPreRender,
    kPostRender,
};

using CameraScriptEventHandler = void (*)(Camera& camera, CameraScriptEvent event);
void SetCameraScriptEventHandler(CameraScriptEventHandler handler);
void FireCameraScriptEvent(Camera& camera, CameraScriptEvent event);
