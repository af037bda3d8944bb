#pragma once

#include <cstdint>

// The engine's start-up and shutdown, in the stages the app shell drives: runtime basics at
// process start, the engine without graphics at launch, graphics and the first scene at the
// first activation. Each stage is a fixed order of calls into the subsystems: later steps
// read what earlier ones registered (classes before managers, managers before the player
// loop's default slots, the graphics device before graphics-dependent managers). Main thread.

// Runtime basics, once per process: records the main thread, gives it its temporary
// allocator, creates the file-system registry and runs the registered init functions.
// Nothing happens when the runtime is already up.
void InitializeRuntimeBasics();

// Undoes InitializeRuntimeBasics in reverse: the cleanup functions, the file-system registry,
// the allocators' final maintenance, the log handlers, and last the allocators themselves
// (later allocations go to the fallback heap). Nothing happens when the runtime is down.
void CleanupRuntimeBasics();

bool IsRuntimeInitialized();

// The data folder becomes the current directory, the persistent manager is created, the
// engine starts without graphics, the optional data archive is mounted and the first global
// managers are read from "globalgamemanagers". False (with the reason printed) when that file
// is missing or a manager does not load.
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundleFolder);

// The engine without graphics: every class registered and indexed, the message registry
// numbered, the modules registered and started, the screen manager created, the class hooks
// run, the player loop's default slots installed. Always true.
bool InitializeEngine();

// Graphics start and the remaining global managers. False (printed) when they do not load.
bool PlayerInitEngineGraphics();
// Once per process: the job system, the class post-initialisation, the built-in resources.
bool InitializeEngineGraphics();

// Loads the first scene of the build settings' list (background: starts it and returns the
// operation; otherwise waits for it and returns null).
class AsyncOperation;
AsyncOperation* LoadFirstScene(bool background);
AsyncOperation* BeginFirstSceneLoad(bool background);

// Called by the scene loader when a level has been integrated.
void AfterLevelLoaded();

// Asks everything to quit and, unless a script cancelled it (and forceQuit is false), tears the
// engine down. False when the quit was cancelled.
bool PlayerCleanup(bool forceQuit);
// Sends "OnApplicationQuit"; true when the engine is to shut down.
bool NotifyPlayerQuit(bool forceQuit);

// The reverse of InitializeEngine: every object destroyed, the message registry cleared, the
// class cleanup hooks and the modules' shutdown routines run, the workers stopped. Nothing
// happens when the engine was not started.
void CleanupEngine();
void CleanupEngineGraphics();
void DestroyAllObjectsAtShutdown();

// 0 running, 1 paused by a device, 2 paused.
enum PlayerState : std::int32_t
{
    kPlayerRunning = 0,
    kPlayerPausedByDevice = 1,
    kPlayerPaused = 2,
};
PlayerState GetPlayerState();
void SetPlayerState(PlayerState state);
