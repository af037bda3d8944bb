#pragma once

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/CallbackArray.h"

#include <cstddef>
#include <cstdint>

class AwakeFromLoadQueue;
class Camera;
class ScriptCache;
class VeltaScene;
struct CullingContext;
struct CullingOutput;
struct GarbageCollectorMarkingState;
struct RenderNodeContext;
struct SceneCullingData;
struct VisibleRenderer;

// Number of renderer types with their own visible-renderer event.
inline constexpr int kRendererTypeNodeCount = 10;

// The one record of global engine events, in fixed order (55 arrays). Members marked as not
// raised are kept so that modules that register in them have a place to do so; nothing in
// the engine raises them.
struct GlobalCallbacks
{
    CallbackArray<> sceneLoadFinished;                  // 0
    CallbackArray<> scriptDomainReloaded;               // 1, not raised
    CallbackArray<int /*scene handle*/> sceneUnloading; // 2
    CallbackArray<> sceneObjectsUnloaded;               // 3
    CallbackArray<> loadingThreadWake;                  // 4, loading thread
    CallbackArray<int /*scene handle*/, AwakeFromLoadQueue&, int /*load mode*/> sceneObjectsLoaded;
    CallbackArray<int /*scene handle*/, AwakeFromLoadQueue&, int /*load mode*/>
        sceneObjectsAwakened;                                              // 6
    CallbackArray<GarbageCollectorMarkingState&> beforeUnloadUnusedAssets; // 7
    CallbackArray<ScriptCache&> scriptCacheCreated;                        // 8
    CallbackArray<> sceneLoadedIntoPlayer;                                 // 9
    CallbackArray<> notRaised10;
    CallbackArray<> engineStartedNoGraphics;   // 11
    CallbackArray<> graphicsDeviceCreated;     // 12
    CallbackArray<> engineGraphicsInitialized; // 13
    CallbackArray<> playerGraphicsStarted;     // 14
    CallbackArray<> graphicsCapsReady;         // 15
    CallbackArray<> beforeShutdownDestroy;     // 16
    CallbackArray<> afterShutdownDestroy;      // 17
    CallbackArray<> notRaised18;
    CallbackArray<> notRaised19;
    CallbackArray<> notRaised20;
    CallbackArray<> scriptsLoaded; // 21
    CallbackArray<> notRaised22;
    CallbackArray<> notRaised23;
    CallbackArray<> audioConfigurationChanged; // 24
    CallbackArray<int /*state*/, uint64_t /*session id*/, uint64_t /*elapsed*/>
        sessionStateChanged;                                // 25
    CallbackArray<bool /*paused*/> applicationPauseChanged; // 26
    CallbackArray<> notRaised27;
    CallbackArray<> lowMemory;      // 28
    CallbackArray<> playerQuitting; // 29
    CallbackArray<> notRaised30;
    CallbackArray<> notRaised31;
    CallbackArray<> notRaised32;
    CallbackArray<> notRaised33;
    CallbackArray<> notRaised34;
    CallbackArray<> beforeFirstSceneLoad;                               // 35
    CallbackArray<Camera&> cameraPreRender;                             // 36
    CallbackArray<Camera&> cameraCullingStart;                          // 37
    CallbackArray<CullingOutput&, SceneCullingData&> afterSceneCulling; // 38
    // 39 to 48, indexed by renderer type.
    CallbackArray<const VisibleRenderer* /*renderers*/, size_t /*count*/, Camera&,
                  RenderNodeContext&>
        rendererTypeNodes[kRendererTypeNodeCount];
    // 49: raised on whatever thread logs.
    CallbackArray<const char* /*message*/, const char* /*stack trace*/, LogType,
                  bool /*on main thread*/>
        logEntry;
    CallbackArray<VeltaScene* /*previous or null*/, VeltaScene* /*new*/> activeSceneChanged;
    CallbackArray<VeltaScene* /*source*/, VeltaScene* /*destination*/> scenesMerged; // 51
    CallbackArray<CullingContext&, SceneCullingData&, CullingOutput&, int* /*counter*/,
                  int /*selector*/>
        customCulling;                  // 52
    CallbackArray<> lightProbesChanged; // 53
    CallbackArray<int /*event kind: 0 initialised, 1 shutting down*/> graphicsDeviceEvent;
};

// The single instance: constant-initialised (all arrays empty) before any module starts and
// never destroyed before process exit.
GlobalCallbacks& GetGlobalCallbacks();
