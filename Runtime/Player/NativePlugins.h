#pragma once

#include <cstdint>
#include <vector>

// The native plug-ins that extend rendering or audio: records registered in code or opened
// from the data folder's plug-in folder, and the dispatch of graphics-device events, render
// events and audio-effect definitions over them. Registration belongs before graphics start;
// the list is not locked.
using NativePluginRenderEvent = void (*)(std::int32_t eventId);

struct NativePluginRecord
{
    void (*graphicsDeviceEvent)(void* device, std::int32_t rendererType,
                                std::int32_t eventType) = nullptr;
    NativePluginRenderEvent renderEvent = nullptr;
    std::int32_t (*getAudioEffectDefinitions)(void*** definitions) = nullptr;
    // The library the record came from; null for one registered in code.
    void* library = nullptr;
};

namespace NativePlugins
{
inline constexpr std::int32_t kDeviceInitialize = 0;
inline constexpr std::int32_t kDeviceShutdown = 1;

void Register(const NativePluginRecord& record);
// Opens every "*.so" of the folder; a library that exports none of the plug-in entry points
// ("VeltaPluginGraphicsDeviceEvent", "VeltaPluginRenderEvent",
// "VeltaPluginGetAudioEffectDefinitions") is closed again. Failures are logged. Returns the
// number of plug-ins added.
int LoadFromFolder(const char* folder);
// Closes the opened libraries and empties the list.
void Clear();

void SendGraphicsDeviceEvent(void* device, std::int32_t rendererType, std::int32_t eventType);
void RunRenderEvent(std::int32_t eventId);
// The render-event entry points of the plug-ins that have one, in registration order.
std::vector<NativePluginRenderEvent> RenderEventCallbacks();
std::int32_t Count();
std::int32_t GetAudioEffectDefinitions(std::int32_t index, void*** definitions);
// The renderer type of the last initialize event (the plug-in interface's renderer query).
std::int32_t GetRendererType();
} // namespace NativePlugins
