#include "Runtime/Player/NativePlugins.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>

namespace
{
std::vector<NativePluginRecord>& Records()
{
    static std::vector<NativePluginRecord>* records = new std::vector<NativePluginRecord>();
    return *records;
}

std::int32_t s_RendererType = 0;

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string end(suffix);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

template <class Function>
Function Lookup(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

bool OpenPlugin(const std::string& path)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        ErrorString((std::string("Native plug-in could not be opened: ") +
                     (reason != nullptr ? reason : path))
                        .c_str());
        return false;
    }
    NativePluginRecord record;
    record.graphicsDeviceEvent = Lookup<decltype(record.graphicsDeviceEvent)>(
        library, "VeltaPluginGraphicsDeviceEvent");
    record.renderEvent = Lookup<decltype(record.renderEvent)>(library, "VeltaPluginRenderEvent");
    record.getAudioEffectDefinitions = Lookup<decltype(record.getAudioEffectDefinitions)>(
        library, "VeltaPluginGetAudioEffectDefinitions");
    if (record.graphicsDeviceEvent == nullptr && record.renderEvent == nullptr &&
        record.getAudioEffectDefinitions == nullptr)
    {
        WarningString(("Native plug-in exports no plug-in entry point: " + path).c_str());
        dlclose(library);
        return false;
    }
    record.library = library;
    Records().push_back(record);
    return true;
}
} // namespace

namespace NativePlugins
{
void Register(const NativePluginRecord& record)
{
    Records().push_back(record);
}

int LoadFromFolder(const char* folder)
{
    if (folder == nullptr)
        return 0;
    DIR* directory = opendir(folder);
    if (directory == nullptr)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory))
        if (EndsWith(entry->d_name, ".so"))
            names.emplace_back(entry->d_name);
    closedir(directory);
    std::sort(names.begin(), names.end());
    int added = 0;
    for (const std::string& name : names)
        added += OpenPlugin(std::string(folder) + "/" + name) ? 1 : 0;
    return added;
}

void Clear()
{
    for (const NativePluginRecord& record : Records())
        if (record.library != nullptr)
            dlclose(record.library);
    Records().clear();
}

void SendGraphicsDeviceEvent(void* device, std::int32_t rendererType, std::int32_t eventType)
{
    if (eventType == kDeviceInitialize)
        s_RendererType = rendererType;
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(eventType);
    // Indexed: a callback may register further plug-ins, which the walk then reaches.
    for (std::size_t i = 0; i < Records().size(); ++i)
        if (Records()[i].graphicsDeviceEvent != nullptr)
            Records()[i].graphicsDeviceEvent(device, rendererType, eventType);
}

void RunRenderEvent(std::int32_t eventId)
{
    if (GetGfxDevicePointer() == nullptr)
        return;
    for (std::size_t i = 0; i < Records().size(); ++i)
        if (Records()[i].renderEvent != nullptr)
            Records()[i].renderEvent(eventId);
}

std::vector<NativePluginRenderEvent> RenderEventCallbacks()
{
    std::vector<NativePluginRenderEvent> callbacks;
    for (const NativePluginRecord& record : Records())
        if (record.renderEvent != nullptr)
            callbacks.push_back(record.renderEvent);
    return callbacks;
}

std::int32_t Count()
{
    return std::int32_t(Records().size());
}

std::int32_t GetAudioEffectDefinitions(std::int32_t index, void*** definitions)
{
    if (index < 0 || index >= Count() || Records()[std::size_t(index)].getAudioEffectDefinitions == nullptr)
        return 0;
    return Records()[std::size_t(index)].getAudioEffectDefinitions(definitions);
}

std::int32_t GetRendererType()
{
    return s_RendererType;
}
} // namespace NativePlugins
