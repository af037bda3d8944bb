#include "Runtime/Player/PlayerLoopCallbacks.h"

#include "Runtime/Player/PlatformEntryPoints.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/GameCenterQueue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/CustomRenderTextureManager.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

// Bodies whose work lies in services that are not part of the engine yet (the graphics
// device, cameras, the input and screen managers, the preload manager, ...) keep their place
// in the frame; the service calls join them as the services arrive.

namespace
{
bool RenderingEnabled()
{
    return GetPlayerFrameState().renderingEnabled;
}

// Slot 0: while a camera asks for motion vectors, the renderers' frame advances and every
// camera keeps this frame's view-projection as the previous one; then the frame time steps.
void StepFrameTime()
{
    RenderManager* cameras = GetRenderManagerPointer();
    if (cameras != nullptr && cameras->AnyCameraWantsMotionVectors())
    {
        InvokePlayerLoopSlot(kRenderHookAdvanceRendererFrame);
        cameras->StorePreviousViewProjections();
    }
    if (PlayerLoopTimeSource* time = GetPlayerLoopTimeSource())
        time->StepFrameTime();
}

// Slot 1: the graphics device's asynchronous texture uploads, within the quality level's time
// slice and buffer size.
void ScheduleAsyncTextureUploads()
{
    ProcessAsyncUploadsThisFrame();
}

// Slots 7, 15 and 34.
void PlaceholderStep() {}

// Slot 12.
void RunMainThreadJobCallbacks()
{
    if (BackgroundWorker* worker = BackgroundWorkerInstance())
        worker->RunMainThreadCallbacks();
}

// Slot 13: tells the screen manager whether the mouse is inside the window (its edges
// included, negative coordinates outside).
void UpdateCursorInsideWindow()
{
    if (IsBatchMode())
        return;
    InputManager* input = GetInputManagerInstance();
    ScreenManager* screen = GetScreenManagerPointer();
    if (input == nullptr || screen == nullptr)
        return;
    const Vector2f mouse = input->GetMousePosition();
    const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen->GetWidth()) &&
                        mouse.y >= 0.0f && mouse.y <= static_cast<float>(screen->GetHeight());
    screen->SetIsFocused(inside);
}

// Slots 17 and 106: the device's per-frame statistics.
void ResetFrameStatsWhen(bool frameCanStart)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr && (device->CanStartFrame() != 0) == frameCanStart)
        device->ResetFrameStats();
}
void ResetFrameStatsWhenFrameCannotStart()
{
    ResetFrameStatsWhen(false);
}
void ResetFrameStatsWhenFrameCanStart()
{
    ResetFrameStatsWhen(true);
}

// Slot 18: finishes the streamed asset-bundle downloads that completed.
void FinishStreamedDownloads() {}

// Slot 19: the preload manager's main-thread step.
void ProcessPreloadQueue()
{
    PreloadManagerInstance().ProcessQueue();
}

// Slot 20: the renderer scene's pass over renderers flagged for update.
void UpdateRendererScene() {}

// Slot 24: the input manager's per-frame input, while playing.
void ProcessFrameInput()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (InputManager* input = GetInputManagerInstance())
        input->ProcessFrameInput();
}

void RunDelayedCalls(std::int32_t mask)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerInstance())
        delayedCalls->Update(mask);
}

// Slot 27.
void RunDelayedCallsBeforeUpdate()
{
    RunDelayedCalls(4);
}

// Slot 44.
void RunDelayedCallsInFixedUpdate()
{
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(1);
}

// Slots 58 and 75.
void RunDelayedCallsAfterUpdate()
{
    RunDelayedCalls(2);
}

// Slot 37.
void FixedUpdateBehaviours()
{
    if (IsWorldPlayingThisFrame())
        GetFixedBehaviourManager().Update();
}

// Slot 56.
void UpdateBehaviours()
{
    GetBehaviourManager().Update();
}

// Slot 68.
void LateUpdateBehaviours()
{
    GetLateBehaviourManager().Update();
}

// Slots 49 and 101: the input manager's used-event flag across the frame; when an event
// became used during the frame, the input state it left behind is dropped.
bool s_EventUsedAtUpdate = false;

void RememberEventUsed()
{
    InputManager* input = GetInputManagerInstance();
    s_EventUsedAtUpdate = input != nullptr && input->GetEventUsed();
}

void ResetInputWhenEventBecameUsed()
{
    InputManager* input = GetInputManagerInstance();
    if (input != nullptr && input->GetEventUsed() && !s_EventUsedAtUpdate)
        input->ResetInputState();
}

// Slot 51: pointer messages to the scene objects under the mouse, while the world plays and
// the build settings ask for them; cameras that render into textures are left out.
void SendMouseEvents()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    if (settings == nullptr || !settings->usesOnMouseEvents || !IsWorldPlaying())
        return;
    if (!ScriptingRuntimeIsRunning() || GetScriptingEngineImage() == nullptr)
        return;
    const ScriptingMethod* dispatch = GetCoreScriptingClasses().sendMouseEventsDoSendMouseEvents;
    if (dispatch == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(dispatch);
    invocation.AddInt(1);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}

void UpdateNetworkingOfManager(int slot)
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (GameManager* manager = ManagerFromSlot(slot))
        manager->UpdateNetworking();
}

// Slot 63.
void UpdateLegacyNetworking()
{
    UpdateNetworkingOfManager(kNetworkManagerSlot);
}

// Slot 64.
void UpdateMasterServerInterface()
{
    UpdateNetworkingOfManager(kMasterServerInterfaceSlot);
}

// Slot 69.
void InvokeVRAfterLateUpdateHook()
{
    InvokePlayerLoopSlot(kRenderHookVRAfterLateUpdate);
}

// Slots 79 and 80: procedural materials and custom render textures.
void UpdateProceduralMaterials() {}
void UpdateCustomRenderTextures()
{
    CustomRenderTextureManager* manager = GetCustomRenderTextureManager();
    GfxDevice* device = GetGfxDevicePointer();
    const TimeManager* time = GetTimeManagerInstance();
    if (manager == nullptr || device == nullptr || time == nullptr ||
        !GetPlayerFrameState().renderingEnabled || !device->IsDeviceUsable())
        return;
    manager->Update(false, time->GetFrameCount(), time->GetDeltaTime());
}

// Slot 81: pre-cull step, pending renderer changes into the culling scene, light manager.
void PrepareCulling() {}

// Slot 84.
void DeliverScriptMessages()
{
    SendMessage(GetScriptMessageQueue());
}

// Slot 90: renders the frame; slot 94 presents it.
void RenderFrameStep()
{
    if (RenderingEnabled() && !IsBatchMode())
        RenderFrame(false);
}

// Slot 91: in batch mode every camera is told it was not rendered.
void NotifyCamerasNotRendered()
{
    if (!RenderingEnabled() || !IsBatchMode())
        return;
    if (RenderManager* renderManager = GetRenderManagerPointer())
        renderManager->NotifyCamerasNotRendered();
}

// Slot 92: end of frame: delayed calls with run-mask bit 32, then the VR end-of-frame hook.
void EndOfFrameStep()
{
    if (RenderingEnabled())
        EndOfFrameCalls(true);
}

// Slot 93: the screen capture step.
void CaptureScreenStep() {}

// Slot 95: releases the camera command-buffer events of the render context.
void ReleaseCommandBufferEvents() {}

// Slot 107.
void InvokeVRLateHook()
{
    if (RenderingEnabled())
        InvokePlayerLoopSlot(kPlayerLoopSlotVRLateHook);
}

// Slot 98: the input manager's per-frame key, button and axis buffers.
void ClearFrameInputBuffers()
{
    if (InputManager* input = GetInputManagerInstance())
        input->ClearFrameInput();
}

// Slot 99.
void ClearInputEvents()
{
    if (GUIEventManager* events = GetGUIEventManager())
        events->Clear();
}

// Slot 100: materials whose shader changed; shaders whose programs failed at draw time.
void RefreshChangedMaterials()
{
    Shader::ProcessPendingFallbacks();
}

// Slot 104.
void EndOfFrameAllocatorMaintenance()
{
    AllocatorRegistryInstance().EndOfFrameAll(false);
}

// Slot 105: one queued Game Center event.
void DeliverGameCenterEvent()
{
    DeliverGameCenterCallback();
}

struct DefaultSlot
{
    int slot;
    PlayerLoopFunction function;
};

constexpr DefaultSlot kDefaultSlots[] = {
    {0, StepFrameTime},
    {1, ScheduleAsyncTextureUploads},
    {7, PlaceholderStep},
    {12, RunMainThreadJobCallbacks},
    {13, UpdateCursorInsideWindow},
    {15, PlaceholderStep},
    {16, LatePresent},
    {17, ResetFrameStatsWhenFrameCannotStart},
    {18, FinishStreamedDownloads},
    {19, ProcessPreloadQueue},
    {20, UpdateRendererScene},
    {21, TrimTemporaryRenderTextures},
    {24, ProcessFrameInput},
    {27, RunDelayedCallsBeforeUpdate},
    // Display changes and the pause and resume messages queued by the entry points.
    {29, ::DeliverPendingApplicationNotifications},
    {34, PlaceholderStep},
    {37, FixedUpdateBehaviours},
    {44, RunDelayedCallsInFixedUpdate},
    {49, RememberEventUsed},
    {51, SendMouseEvents},
    {56, UpdateBehaviours},
    {58, RunDelayedCallsAfterUpdate},
    {63, UpdateLegacyNetworking},
    {64, UpdateMasterServerInterface},
    {68, LateUpdateBehaviours},
    {69, InvokeVRAfterLateUpdateHook},
    {75, RunDelayedCallsAfterUpdate},
    {71, InvokeCanvasPrepareHooks},
    {79, UpdateProceduralMaterials},
    {80, UpdateCustomRenderTextures},
    {81, PrepareCulling},
    {84, DeliverScriptMessages},
    {89, InvokeCanvasGeometryHooks},
    {90, RenderFrameStep},
    {91, NotifyCamerasNotRendered},
    {92, EndOfFrameStep},
    {93, CaptureScreenStep},
    {94, PresentStep},
    {95, ReleaseCommandBufferEvents},
    {107, InvokeVRLateHook},
    {97, ApplyRequestedResolutionStep},
    {98, ClearFrameInputBuffers},
    {99, ClearInputEvents},
    {100, RefreshChangedMaterials},
    {101, ResetInputWhenEventBecameUsed},
    {104, EndOfFrameAllocatorMaintenance},
    {105, DeliverGameCenterEvent},
    {106, ResetFrameStatsWhenFrameCanStart},
};
static_assert(sizeof(kDefaultSlots) / sizeof(kDefaultSlots[0]) == kDefaultPlayerLoopCallbackCount);
} // namespace

void InstallDefaultPlayerLoopCallbacks()
{
    for (const DefaultSlot& entry : kDefaultSlots)
        PlayerLoopSlotTable[entry.slot] = entry.function;
}
