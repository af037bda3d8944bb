#include "Runtime/Player/PlatformEntryPoints.h"

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Player/ApplicationMessages.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/InputManagerKeyNames.h"
#include "Runtime/Player/OnScreenKeyboardGlue.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Player/TouchMouseEmulation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Storage/FileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <cstdio>

namespace
{
struct EntryState
{
    bool pauseMessageSent = false;
    bool inputResetDone = false;
    bool displayListChanged = false;
    bool pausePending = false;
    bool resumePending = false;
    bool engineShutDown = false;
    DisplayEntry displays[kMaxDisplays];
    bool renderingSizeKnown[kMaxDisplays] = {};
    int displayCount = 0;
};

EntryState s_Entry;
DisplaySizeQuery s_DisplaySizeQuery = nullptr;
AssetCatalogFileSystemHandler* s_AssetCatalogHandler = nullptr;

// A method of the engine's script classes, once the script runtime has opened them.
const ScriptingMethod* EngineScriptMethod(const ScriptingMethod* CoreScriptingClasses::*method)
{
    if (!ScriptingRuntimeIsRunning() || GetScriptingEngineImage() == nullptr)
        return nullptr;
    return GetCoreScriptingClasses().*method;
}

// Scripts get one handle per table entry, null for an empty one.
void TellScriptsTheDisplayList()
{
    const ScriptingMethod* recreate =
        EngineScriptMethod(&CoreScriptingClasses::displayRecreateDisplayList);
    const ScriptingClass* intPtr = recreate != nullptr ? GetCorlibTypes().intPtr : nullptr;
    if (intPtr == nullptr)
        return;
    ScriptingObjectPtr handles = ScriptingArrayNew(intPtr, s_Entry.displayCount);
    if (handles.Get() == nullptr)
        return;
    for (int i = 0; i < s_Entry.displayCount; ++i)
        *static_cast<const void**>(ScriptingArrayElementAddress(handles.Get(), i)) =
            s_Entry.displays[i].display;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(recreate);
    invocation.AddArgumentTag7(handles.Get());
    ScriptingObjectPtr exception;
    invocation.Invoke(&exception);
}

void FireDisplaysUpdated()
{
    if (const ScriptingMethod* fire =
            EngineScriptMethod(&CoreScriptingClasses::displayFireDisplaysUpdated))
    {
        ScriptingObjectPtr exception;
        ManagedInvocation::ForMethod(fire).Invoke(&exception);
    }
}

void WarnOffMainThread()
{
    if (!IsMainThread())
        std::fputs("Warning: Calling VeltaPause functions should be done on the main thread!",
                   stdout);
}

void SendToAllGameObjects(const EngineMessageId& message, bool argument)
{
    MessageData data;
    data.SetData(argument, &MessageParameterTypes::Bool);
    SendMessageToAllGameObjects(message, data);
}

bool BuildSettingsLoaded()
{
    return GetBuildSettingsInstance() != nullptr;
}

void RemoveAssetCatalogHandler()
{
    if (s_AssetCatalogHandler == nullptr)
        return;
    if (FileSystemRegistry* fileSystem = FileSystemInstance())
        fileSystem->RemoveHandler(s_AssetCatalogHandler);
    delete s_AssetCatalogHandler;
    s_AssetCatalogHandler = nullptr;
}

bool DisplayListed(const void* display, const void* const* displays, int count)
{
    for (int i = 0; i < count; ++i)
        if (displays[i] == display)
            return true;
    return false;
}

bool DisplayInTable(const void* display)
{
    for (int i = 0; i < s_Entry.displayCount; ++i)
        if (s_Entry.displays[i].display == display)
            return true;
    return false;
}

void AddDisplay(const void* display)
{
    for (int i = 0; i < s_Entry.displayCount; ++i)
    {
        if (s_Entry.displays[i].display == nullptr)
        {
            s_Entry.displays[i] = DisplayEntry{display, 0, 0};
            return;
        }
    }
    if (s_Entry.displayCount < kMaxDisplays)
        s_Entry.displays[s_Entry.displayCount++] = DisplayEntry{display, 0, 0};
}
} // namespace

bool InitEngineWithoutGraphics(const char* dataFolder, const char* bundleFolder)
{
    if (s_AssetCatalogHandler == nullptr)
    {
        s_AssetCatalogHandler = new AssetCatalogFileSystemHandler("res:");
        if (FileSystemRegistry* fileSystem = FileSystemInstance())
            fileSystem->AddHandler(s_AssetCatalogHandler);
    }
    s_Entry.engineShutDown = false;
    if (!PlayerInitEngineNoGraphics(dataFolder, bundleFolder))
        return false;
    ApplyStartupOrientation();
    return true;
}

void ApplyStartupOrientation()
{
    const PlayerSettings* settings = GetPlayerSettingsInstance();
    ScreenManager* screen = GetScreenManagerPointer();
    if (settings == nullptr || screen == nullptr)
        return;
    screen->SetAllowedAutorotation(1, settings->allowedAutorotateToPortrait);
    screen->SetAllowedAutorotation(2, settings->allowedAutorotateToPortraitUpsideDown);
    screen->SetAllowedAutorotation(8, settings->allowedAutorotateToLandscapeRight);
    screen->SetAllowedAutorotation(4, settings->allowedAutorotateToLandscapeLeft);
    // The stored order is portrait, upside down, landscape right, landscape left, auto.
    static constexpr int kScreenOrientationOfSetting[] = {1, 2, 4, 3, 5};
    const int setting = settings->defaultScreenOrientation;
    if (setting >= 0 && setting <= 4)
        screen->SetRequestedOrientation(kScreenOrientationOfSetting[setting]);
}

GraphicsStartResult InitEngineGraphicsEntry(bool batchMode)
{
    if (batchMode)
        SetGfxThreadingOverride(kGfxThreadingForceDirect);
    if (InitializeGraphicsDevice(0) == nullptr)
        return GraphicsStartResult::kDeviceFailed;
    // The present step's blit texture exists before the engine's graphics start.
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->GetLowerResBlitTexture();
    if (!PlayerInitEngineGraphics())
        return GraphicsStartResult::kGraphicsFailed;
    if (const ShellServiceTable* shell = GetShellServices(); shell->startMotionSensors != nullptr)
        shell->startMotionSensors();
    ResetInput();
    return GraphicsStartResult::kStarted;
}

void AfterGraphicsStarted()
{
    BeginFirstSceneLoad(false);
    if (GfxDevice* device = GetGfxDevicePointer())
        device->ResetFrameStats();
}

void ShutdownEngineEntry()
{
    if (s_Entry.engineShutDown)
        return;
    s_Entry.engineShutDown = true;
    if (const ShellServiceTable* shell = GetShellServices(); shell->engineWillShutDown != nullptr)
        shell->engineWillShutDown();
    RemoveAssetCatalogHandler();
    PlayerCleanup(true);
    ShutdownInput();
    ResetTouchMouseEmulation();
}

bool IsEngineShutDown()
{
    return s_Entry.engineShutDown;
}

bool RunPlayerLoopFrameEntry(bool batch)
{
    RunPlayerLoopFrame(batch);
    const InputManager* input = GetInputManagerInstance();
    if (input == nullptr)
        return false;
    const ShellServiceTable* shell = GetShellServices();
    if (input->ShouldQuit())
    {
        ShutdownEngineEntry();
        if (shell->quitApplication != nullptr)
            shell->quitApplication();
        return true;
    }
    if (input->ShouldStop())
    {
        ShutdownEngineEntry();
        if (shell->destroyDisplayLink != nullptr)
            shell->destroyDisplayLink();
        return true;
    }
    return false;
}

bool RunFrameEntry()
{
    return RunPlayerLoopFrameEntry(false);
}

void BeforeFrameEntry()
{
    if (GetPlayerState() != kPlayerRunning)
        return;
    if (!s_Entry.inputResetDone)
    {
        ResetInput();
        s_Entry.inputResetDone = true;
    }
    if (const ShellServiceTable* shell = GetShellServices(); shell->readDeviceMotion != nullptr)
        shell->readDeviceMotion();
    PublishTouches();
}

void RepaintEntry()
{
    ShowPendingKeyboard();
}

void SetApplicationFocus(bool focused)
{
    if (!BuildSettingsLoaded())
        return;
    SendToAllGameObjects(OnApplicationFocusMessage(), focused);
}

void HandleLowMemoryWarning()
{
    GetGlobalCallbacks().lowMemory.Invoke();
    if (const ScriptingMethod* callLowMemory =
            EngineScriptMethod(&CoreScriptingClasses::applicationCallLowMemory))
    {
        ScriptingObjectPtr exception;
        ManagedInvocation::ForMethod(callLowMemory).Invoke(&exception);
    }
}

void VeltaPause(int pause)
{
    WarnOffMainThread();
    if (!s_Entry.pauseMessageSent)
        SendToAllGameObjects(OnApplicationPauseMessage(), pause == 1);
    s_Entry.pauseMessageSent = false;
    SetPlayerPause(pause != 0 ? kPlayerPaused : kPlayerRunning, true);
    PlayerPrefs::Sync();
}

bool IsPlayerPaused()
{
    return GetPlayerState() == kPlayerPaused;
}

void SetPlayerPause(int newState, bool notify)
{
    const int current = GetPlayerState();
    if (newState == current || (newState == kPlayerPausedByDevice && current == kPlayerPaused) ||
        !BuildSettingsLoaded())
        return;
    if (TimeManager* time = GetTimeManagerInstance())
        time->RequestDefaultStep();
    if (newState == kPlayerPaused)
    {
        if (ScreenManager* screen = GetScreenManagerPointer())
        {
            screen->SetIsFocused(false);
            screen->SetAllowCursorLock(false);
        }
    }
    SetPlayerState(PlayerState(newState));
    if ((newState == kPlayerRunning || newState == kPlayerPaused) && notify)
        GetGlobalCallbacks().applicationPauseChanged.Invoke(newState == kPlayerPaused);
}

void BeforePauseEntry()
{
    WarnOffMainThread();
    if (GetPlayerState() == kPlayerPaused)
        return;
    if (!s_Entry.resumePending)
    {
        s_Entry.pauseMessageSent = true;
        s_Entry.pausePending = true;
    }
}

void AfterResumeEntry()
{
    WarnOffMainThread();
    if (GetPlayerState() != kPlayerPaused)
        return;
    if (!s_Entry.pausePending)
    {
        s_Entry.pauseMessageSent = true;
        s_Entry.resumePending = true;
    }
}

void DeliverPendingApplicationNotifications()
{
    if (s_Entry.displayListChanged)
    {
        FireDisplaysUpdated();
        s_Entry.displayListChanged = false;
    }
    if (s_Entry.pausePending)
    {
        SendToAllGameObjects(OnApplicationPauseMessage(), true);
        s_Entry.pausePending = false;
    }
    if (s_Entry.resumePending)
    {
        SendToAllGameObjects(OnApplicationPauseMessage(), false);
        s_Entry.resumePending = false;
    }
}

int SelectRenderingApiList(int max, int* out)
{
    int count = 0;
    if (const BuildSettings* build = GetBuildSettingsInstance())
    {
        for (std::size_t i = 0; i < build->m_GraphicsAPIs.size() && count < max; ++i)
        {
            const std::int32_t api = build->m_GraphicsAPIs[i];
            const int mapped = api == 16 ? 4 : api == 11 ? 3 : api == 8 ? 2 : 0;
            if (mapped != 0)
                out[count++] = mapped;
        }
    }
    if (count == 0 && max > 0)
    {
        out[0] = 2;
        count = 1;
    }
    return count;
}

void UpdateDisplayListEntry(const void* const* displays, int count)
{
    s_Entry.displayListChanged = true;
    for (int i = 0; i < s_Entry.displayCount; ++i)
        if (!DisplayListed(s_Entry.displays[i].display, displays, count))
            s_Entry.displays[i] = DisplayEntry();
    for (int i = 0; i < count; ++i)
        if (displays[i] != nullptr && !DisplayInTable(displays[i]))
            AddDisplay(displays[i]);
    for (bool& known : s_Entry.renderingSizeKnown)
        known = false;
    TellScriptsTheDisplayList();
}

void DisplaySurfaceRecreated(const void* display)
{
    for (int i = 0; i < s_Entry.displayCount; ++i)
        if (s_Entry.displays[i].display == display)
            s_Entry.renderingSizeKnown[i] = false;
}

DisplayEntry* GetDisplayEntry(int index)
{
    if (index < 0 || index >= s_Entry.displayCount || s_Entry.displays[index].display == nullptr)
        return nullptr;
    DisplayEntry& entry = s_Entry.displays[index];
    if (!s_Entry.renderingSizeKnown[index])
    {
        s_Entry.renderingSizeKnown[index] = true;
        if (s_DisplaySizeQuery != nullptr)
            s_DisplaySizeQuery(entry.display, &entry.renderingWidth, &entry.renderingHeight);
    }
    return &entry;
}

int GetDisplayEntryCount()
{
    return s_Entry.displayCount;
}

bool IsDisplayRenderingActive(int index)
{
    return index == 0;
}

void SetDisplaySizeQuery(DisplaySizeQuery query)
{
    s_DisplaySizeQuery = query;
}

int DisplayRelativeMouseAt(float, float, int* displayX, int* displayY)
{
    if (displayX != nullptr)
        *displayX = 0;
    if (displayY != nullptr)
        *displayY = 0;
    return 0;
}

void SetJoystickAxisEntry(std::int32_t joystick, std::int32_t axis, float value)
{
    SetJoystickAxis(joystick, axis, value);
}

void SetJoystickButtonEntry(std::int32_t keyCode, bool pressed)
{
    SetJoystickButton(keyCode, pressed);
}

std::int32_t KeyCodeForNameEntry(const char* name)
{
    return StringToKey(name);
}

void RecordAccelerationEntry(float x, float y, float z, double timestamp)
{
    RecordAccelerationEvent(x, y, z, timestamp);
}

void SetGyroRotationRateEntry(int index, float x, float y, float z)
{
    SetGyroRotationRate(index, x, y, z);
}

void SetGyroRotationRateUnbiasedEntry(int index, float x, float y, float z)
{
    SetGyroRotationRateUnbiased(index, x, y, z);
}

void SetGravityEntry(int index, float x, float y, float z)
{
    SetGravity(index, x, y, z);
}

void SetUserAccelerationEntry(int index, float x, float y, float z)
{
    SetUserAcceleration(index, x, y, z);
}

void SetAttitudeEntry(float x, float y, float z, float w)
{
    SetAttitude(x, y, z, w);
}

bool IsGyroAvailableEntry()
{
    const ShellServiceTable* shell = GetShellServices();
    return shell->isGyroAvailable != nullptr && shell->isGyroAvailable();
}

void UpdateRenderingSurfacesEntry(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr)
        SetScreenSize(color->width, color->height);
    SetRenderTargetSurfaces(color, depth);
}

void ResetPlatformEntryState()
{
    s_Entry = EntryState();
}
