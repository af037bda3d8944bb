#include "Runtime/Player/RuntimeInitialize.h"

#include "Runtime/Core/Log/LogHandlerList.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
bool s_RuntimeInitialized = false;
}

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = true;
    SetMainThreadId(CurrentThreadId());
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RunInitFunctions();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RunCleanupFunctions();
    AllocatorRegistry& registry = AllocatorRegistryInstance();
    registry.EndOfFrameAll(true);
    ReleaseLogHandlers();
    registry.ThreadCleanup();
}

bool IsRuntimeInitialized()
{
    return s_RuntimeInitialized;
}
