#pragma once

#include <cstdint>

// The script side's scene events, invoked with scene handles. The scripting layer installs its
// invokers when its runtime starts and removes them when it stops; without them the events go
// nowhere.
struct ScriptSceneEvents
{
    void (*sceneLoaded)(std::int32_t sceneHandle, std::int32_t loadMode) = nullptr;
    void (*sceneUnloaded)(std::int32_t sceneHandle) = nullptr;
    // previous is 0 when no scene was active.
    void (*activeSceneChanged)(std::int32_t previousHandle, std::int32_t newHandle) = nullptr;
};

inline ScriptSceneEvents& GetScriptSceneEvents()
{
    static ScriptSceneEvents events;
    return events;
}

inline void InvokeScriptSceneLoaded(std::int32_t sceneHandle, std::int32_t loadMode)
{
    if (GetScriptSceneEvents().sceneLoaded != nullptr)
        GetScriptSceneEvents().sceneLoaded(sceneHandle, loadMode);
}

inline void InvokeScriptSceneUnloaded(std::int32_t sceneHandle)
{
    if (GetScriptSceneEvents().sceneUnloaded != nullptr)
        GetScriptSceneEvents().sceneUnloaded(sceneHandle);
}

inline void InvokeScriptActiveSceneChanged(std::int32_t previousHandle, std::int32_t newHandle)
{
    if (GetScriptSceneEvents().activeSceneChanged != nullptr)
        GetScriptSceneEvents().activeSceneChanged(previousHandle, newHandle);
}
