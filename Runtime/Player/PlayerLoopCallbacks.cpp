#include "Runtime/Player/PlayerLoopCallbacks.h"

#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "Runtime/Player/ScriptMessageQueue.h"

// Bodies whose work lies in services that are not part of the engine yet (the graphics
// device, cameras, the input and screen managers, the preload manager, ...) keep their place
// in the frame; the service calls join them as the services arrive.

namespace
{
bool RenderingEnabled()
{
    return GetPlayerFrameState().renderingEnabled;
}

// Slot 0.
void StepFrameTime()
{
    if (PlayerLoopTimeSource* time = GetPlayerLoopTimeSource())
        time->StepFrameTime();
}

// Slot 1: the graphics device's asynchronous texture uploads.
void ScheduleAsyncTextureUploads() {}

// Slots 7, 15 and 34.
void PlaceholderStep() {}

// Slot 12.
void RunMainThreadJobCallbacks()
{
    if (BackgroundWorker* worker = BackgroundWorkerInstance())
        worker->RunMainThreadCallbacks();
}

// Slot 13: tells the screen manager whether the mouse is inside the window.
void UpdateCursorInsideWindow() {}

// Slot 16: presents a frame still open when the device cannot start the next one yet.
void LatePresent() {}

// Slots 17 and 106: the device's per-frame statistics.
void ResetFrameStatsWhenFrameCannotStart() {}
void ResetFrameStatsWhenFrameCanStart() {}

// Slot 18: finishes the streamed asset-bundle downloads that completed.
void FinishStreamedDownloads() {}

// Slot 19: the preload manager's main-thread step.
void ProcessPreloadQueue() {}

// Slot 20: the renderer scene's pass over renderers flagged for update.
void UpdateRendererScene() {}

// Slot 21: collects temporary render textures unused for 15 frames, then trims the font
// cache.
void TrimTemporaryRenderTextures()
{
    InvokePlayerLoopSlot(kRenderHookFontCacheTrim);
}

// Slot 24: the input manager's per-frame input, while playing.
void ProcessFrameInput() {}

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

// Slot 29: display changes and pause and resume messages queued by the entry points.
void DeliverPendingApplicationNotifications() {}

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

// Slots 49 and 101: the input manager's used-event flag across the frame.
void RememberEventUsed() {}
void ResetInputWhenEventBecameUsed() {}

// Slot 51: mouse events to scripts, when the build settings ask for them.
void SendMouseEvents() {}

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

// Slot 71.
void InvokeCanvasPrepareHooks()
{
    InvokePlayerLoopSlot(kRenderHookCanvasPrepare);
    InvokePlayerLoopSlot(kRenderHookCanvasWillRender);
}

// Slots 79 and 80: procedural materials and custom render textures.
void UpdateProceduralMaterials() {}
void UpdateCustomRenderTextures() {}

// Slot 81: pre-cull step, pending renderer changes into the culling scene, light manager.
void PrepareCulling() {}

// Slot 84.
void DeliverScriptMessages()
{
    SendMessage(GetScriptMessageQueue());
}

// Slot 89.
void InvokeCanvasGeometryHooks()
{
    InvokePlayerLoopSlot(kRenderHookCanvasGeometryOffScreen);
    InvokePlayerLoopSlot(kRenderHookCanvasGeometryOnScreen);
}

// Slot 90: renders the frame.
void RenderFrameStep() {}

// Slot 91: in batch mode every camera is told it was not rendered.
void NotifyCamerasNotRendered() {}

// Slot 92: end of frame: delayed calls with run-mask bit 32, then the VR end-of-frame hook.
void EndOfFrameStep()
{
    if (!RenderingEnabled())
        return;
    RunDelayedCalls(32);
    InvokePlayerLoopSlot(kRenderHookVREndOfFrame);
}

// Slot 93: the screen capture step.
void CaptureScreenStep() {}

// Slot 94: presents the frame when due.
void PresentStep() {}

// Slot 95: releases the camera command-buffer events of the render context.
void ReleaseCommandBufferEvents() {}

// Slot 107.
void InvokeVRLateHook()
{
    if (RenderingEnabled())
        InvokePlayerLoopSlot(kPlayerLoopSlotVRLateHook);
}

// Slot 97: applies a requested resolution.
void ApplyRequestedResolution() {}

// Slot 98: the input manager's per-frame key, button and axis buffers.
void ClearFrameInputBuffers() {}

// Slot 99.
void ClearInputEvents()
{
    if (GUIEventManager* events = GetGUIEventManager())
        events->Clear();
}

// Slot 100: materials whose shader changed.
void RefreshChangedMaterials() {}

// Slot 104.
void EndOfFrameAllocatorMaintenance()
{
    AllocatorRegistryInstance().EndOfFrameAll(false);
}

// Slot 105: one queued Game Center event.
void DeliverGameCenterEvent() {}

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
    {29, DeliverPendingApplicationNotifications},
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
    {97, ApplyRequestedResolution},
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
