#include "Runtime/Core/Utilities/PluginInterfaceGraphics.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
uint32_t g_Renderer = kGraphicsPluginRendererUnknown;
GraphicsPluginInterface g_GraphicsInterface = {};

uint32_t GetRenderer()
{
    return g_Renderer;
}

void RegisterDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    GetGlobalCallbacks().graphicsDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(callback, nullptr);
}

void RegisterGraphicsPair(void*)
{
    RegisterGraphicsPluginInterface();
}

const StaticInitCleanupRegistrar s_GraphicsRegistrar(&RegisterGraphicsPair, nullptr, 0);
} // namespace

void SetGraphicsPluginRenderer(uint32_t rendererKind)
{
    g_Renderer = rendererKind;
}

GraphicsPluginInterface* GetGraphicsPluginInterface()
{
    return &g_GraphicsInterface;
}

void RegisterGraphicsPluginInterface()
{
    g_GraphicsInterface.GetRenderer = &GetRenderer;
    g_GraphicsInterface.RegisterDeviceEventCallback = &RegisterDeviceEventCallback;
    g_GraphicsInterface.UnregisterDeviceEventCallback = &UnregisterDeviceEventCallback;
    // Before the registry's start-up there is no map to register in.
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    if (registry->RegisterInterface != nullptr)
        registry->RegisterInterface(kGraphicsPluginInterfaceGUID, &g_GraphicsInterface);
}
