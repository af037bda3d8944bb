#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Meshes/DynamicVBOFrameCounter.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureIdMap.h"

#include <cstring>

namespace
{
GfxDevice* s_CurrentDevice = nullptr;
GfxDevice* s_RenderThreadDevice = nullptr;
ThreadId s_RenderThread{};
GfxThreadingOverride s_ThreadingOverride = kGfxThreadingAutomatic;
GfxThreadingMode s_ThreadingMode = kGfxThreadingModeDirect;
int s_ShellRenderingApi = 0;
GfxInitedCallback s_GfxInitedCallback = nullptr;

// Renderer ids whose bit (id - 1) is set may run behind the client.
constexpr std::uint32_t kThreadedClientRendererMask = 0x38B803u;

void ApplyGraphicsJobsOption()
{
    if (!RecordGfxLaunchOption("force-gfx-jobs") || !PlayerSettingsExists())
        return;
    PlayerSettings& settings = *GetPlayerSettingsInstance();
    const basic_string value = GetCommandLineArgumentValue("force-gfx-jobs");
    if (std::strcmp(value.c_str(), "native") == 0)
    {
        settings.graphicsJobs = true;
        settings.graphicsJobMode = 0;
    }
    else if (std::strcmp(value.c_str(), "legacy") == 0)
    {
        settings.graphicsJobs = true;
        settings.graphicsJobMode = 1;
    }
    else
    {
        settings.graphicsJobs = std::strcmp(value.c_str(), "off") != 0;
    }
}

void DestroyDevice(GfxDevice*& device)
{
    delete device;
    device = nullptr;
}
} // namespace

bool IsGfxDeviceCreated()
{
    return s_CurrentDevice != nullptr;
}

GfxDevice* GetGfxDevicePointer()
{
    return s_CurrentDevice;
}

GfxDevice& GetGfxDevice()
{
    return *s_CurrentDevice;
}

GfxDevice* GetUnderlyingGfxDevicePointer()
{
    return s_RenderThreadDevice != nullptr ? s_RenderThreadDevice : s_CurrentDevice;
}

GfxDevice& GetUnderlyingGfxDevice()
{
    return *GetUnderlyingGfxDevicePointer();
}

void SetGfxDevice(GfxDevice* device)
{
    s_CurrentDevice = device;
}

void SetShellRenderingApi(int api)
{
    s_ShellRenderingApi = api;
}

int GetShellRenderingApi()
{
    return s_ShellRenderingApi;
}

void SetGfxInitedCallback(GfxInitedCallback callback)
{
    s_GfxInitedCallback = callback;
}

void ReadGfxThreadingOptions()
{
    static constexpr struct
    {
        const char* option;
        GfxThreadingOverride value;
    } kOptions[] = {
        {"force-gfx-direct", kGfxThreadingForceDirect},
        {"force-gfx-st", kGfxThreadingForceNonThreadedClient},
        {"force-gfx-mt", kGfxThreadingForceThreaded},
    };
    for (const auto& entry : kOptions)
    {
        if (RecordGfxLaunchOption(entry.option))
        {
            s_ThreadingOverride = entry.value;
            return;
        }
    }
}

bool RecordGfxLaunchOption(const char* name)
{
    return HasCommandLineArgument(name);
}

GfxThreadingOverride GetGfxThreadingOverride()
{
    return s_ThreadingOverride;
}

void SetGfxThreadingOverride(GfxThreadingOverride value)
{
    s_ThreadingOverride = value;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_ThreadingMode;
}

void SetGfxThreadingMode(GfxThreadingMode mode)
{
    s_ThreadingMode = mode;
}

GfxDeviceRenderer RendererForRenderingApi(int renderingApi)
{
    switch (renderingApi)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES3x;
    case 4:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNull;
    }
}

bool RendererSupportsThreadedClient(GfxDeviceRenderer renderer)
{
    const int bit = static_cast<int>(renderer) - 1;
    return bit >= 0 && bit < 32 && ((kThreadedClientRendererMask >> bit) & 1u) != 0;
}

std::uint32_t DecideGfxCreationFlags(GfxDeviceRenderer renderer, int processorCount,
                                     bool interactive, GfxThreadingOverride threadingOverride)
{
    const bool threaded = threadingOverride == kGfxThreadingForceThreaded ||
                          (processorCount > 1 && interactive &&
                           threadingOverride != kGfxThreadingForceNonThreadedClient);
    const bool direct = threadingOverride == kGfxThreadingForceDirect;
    std::uint32_t flags = threaded ? kGfxCreateThreaded : 0u;
    if (direct || !RendererSupportsThreadedClient(renderer))
        flags |= kGfxCreateDirect;
    return flags;
}

GfxDevice* CreateDirectGfxDevice(GfxDeviceRenderer renderer, std::uint32_t)
{
    switch (renderer)
    {
    case kGfxRendererNull:
        return new GfxDeviceNull();
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
        return CreateGfxDeviceGLES(renderer);
    case kGfxRendererMetal:
        return CreateGfxDeviceMetal();
    default:
        return nullptr;
    }
}

GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, std::uint32_t flags)
{
    return CreateGfxDeviceClient(renderer, flags);
}

GfxDevice* InitializeGraphicsDevice(std::uint32_t flags)
{
    ApplyGraphicsJobsOption();
    const bool detached = (flags & kGfxCreateDetached) != 0;
    if (!detached)
        GetGlobalCallbacks().graphicsDeviceCreated.Invoke();

    const GfxDeviceRenderer renderer = RendererForRenderingApi(s_ShellRenderingApi);
    const std::uint32_t creationFlags =
        DecideGfxCreationFlags(renderer, ShellProcessorCount(), IsHumanControlled(),
                               s_ThreadingOverride) |
        flags;
    GfxDevice* device = CreateGfxDevice(renderer, creationFlags);
    if (device == nullptr)
        return nullptr;

    if (!detached)
        SetGfxDevice(device);
    FinishGraphicsCaps();
    if (!detached)
    {
        TextureIdMap::Initialize();
        RenderTextureIdMap::Initialize();
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        PlayerLoopSlotTable[kGfxDeviceFrameStepSlot] = &GfxDeviceFrameStep;
    }
    if (s_GfxInitedCallback != nullptr)
        s_GfxInitedCallback();
    return device;
}

void DestroyGfxDevice()
{
    if (s_CurrentDevice == nullptr)
        return;
    if (PlayerLoopSlotTable[kGfxDeviceFrameStepSlot] == &GfxDeviceFrameStep)
        PlayerLoopSlotTable[kGfxDeviceFrameStepSlot] = nullptr;
    DestroyDevice(s_CurrentDevice);
    ReleaseGraphicsCaps();
    TextureIdMap::Uninitialize();
    RenderTextureIdMap::Uninitialize();
}

void SetRenderThreadDevice(GfxDevice* device)
{
    s_RenderThreadDevice = device;
    SetRenderThreadId();
}

void SetRenderThreadId()
{
    s_RenderThread = CurrentThreadId();
}

bool IsRenderThreadOrUnthreaded()
{
    return s_RenderThreadDevice == nullptr || pthread_equal(s_RenderThread, CurrentThreadId());
}

void DestroyRenderThreadDevice()
{
    DestroyDevice(s_RenderThreadDevice);
}

void SyncGfxDeviceJobFences()
{
    if (s_CurrentDevice != nullptr)
        s_CurrentDevice->CompleteDeferredJobFences();
}

void GfxDeviceFrameStep()
{
    GfxDevice* device = s_CurrentDevice;
    if (device == nullptr || device->WorkerReadyForFrame())
        return;
    device->CompleteDeferredJobFences();
    device->AdvanceDynamicVBO(DynamicVBOFrameCounter());
}
