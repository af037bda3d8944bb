#include "Runtime/Camera/CameraScriptEvents.h"

namespace
{
CameraScriptEventHandler s_Handler = nullptr;
} // namespace

void SetCameraScriptEventHandler(CameraScriptEventHandler handler)
{
    s_Handler = handler;
}

void FireCameraScriptEvent(Camera& camera, CameraScriptEvent event)
{
    if (s_Handler != nullptr)
        s_Handler(camera, event);
}
