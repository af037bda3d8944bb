#include "Runtime/Video/VideoManager.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Video/VideoDecodeMaterials.h"

#include <new>

namespace
{
VideoManager* g_VideoManager = nullptr;

void RegisterDecodeMaterialRelease()
{
    CallbackArray<>& shutdown = GetGlobalCallbacks().beforeShutdownDestroy;
    if (!shutdown.IsRegistered(&ReleaseDecodeMaterials))
        shutdown.Register(&ReleaseDecodeMaterials);
}
} // namespace

void VideoManager::UpdateRenderTextures() {}

void VideoManager::SetPaused(bool) {}

void VideoManager::UpdatePlaybacks() {}

void VideoManager::Shutdown() {}

VideoManager* GetVideoManager()
{
    return g_VideoManager;
}

void InitializeVideoManagerModule()
{
    if (g_VideoManager != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(VideoManager), alignof(VideoManager), kMemVideo,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    g_VideoManager = new (memory) VideoManager();
    SetIVideoInterface(g_VideoManager);
    RegisterDecodeMaterialRelease();
}

void CleanupVideoManagerModule()
{
    if (g_VideoManager == nullptr)
        return;
    SetIVideoInterface(nullptr);
    g_VideoManager->Shutdown();
    g_VideoManager->~VideoManager();
    LabelFree(g_VideoManager, kMemVideo);
    g_VideoManager = nullptr;
}
