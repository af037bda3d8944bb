#include "Runtime/Player/GraphicsDeviceEvents.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/PluginInterfaceGraphics.h"

void RaiseGraphicsDeviceEvent(GfxDevice*, uint32_t rendererKind, int eventKind)
{
    if (eventKind == kGraphicsDeviceInitialized)
        SetGraphicsPluginRenderer(rendererKind);
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(eventKind);
}
