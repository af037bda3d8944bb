#pragma once

#include <cstdint>

class Object;

// A texture's fence of its asynchronous upload to the graphics device; zero when none runs.
struct TextureUploadFence
{
    std::uint64_t words[2] = {0, 0};

    bool IsZero() const { return words[0] == 0 && words[1] == 0; }
};

// What the loading queue and the scene loads need of the subsystems above the object model:
// the graphics device's texture uploads, the procedural-material loader, the player's steps
// around a scene load and the unused-asset collection. Each layer fills its entries when it
// starts and clears them when it stops; an entry left null does nothing (a fence without a
// graphics device counts as passed, a missing procedural-material system is never busy).
// Main thread only, except the entries marked for the loading thread.
struct LoadingServices
{
    // Graphics: advances the pending texture uploads within the quality level's time slice
    // and buffer size.
    void (*asyncUploadStep)() = nullptr;
    // Graphics: true when the fence of an upload has passed.
    bool (*hasUploadFencePassed)(const TextureUploadFence& fence) = nullptr;
    // Graphics, loading thread: the fence of a texture whose upload still runs, zero for every
    // other object.
    TextureUploadFence (*pendingUploadFenceOf)(const Object& object) = nullptr;

    // Procedural materials: the pending-load counter (loading thread), the busy query and the
    // step that the loading queue runs while it is busy.
    void (*countProceduralLoad)() = nullptr;
    bool (*isProceduralLoadingBusy)() = nullptr;
    void (*stepProceduralLoading)(bool stopping) = nullptr;

    // Player and app shell around a single scene load.
    void (*hideKeyboard)() = nullptr;
    void (*audioLevelWillChange)() = nullptr;
    void (*playerAfterSceneLoad)() = nullptr;
    void (*resetTimeAfterLevelLoad)() = nullptr;
    void (*physicsActivateAfterLoad)(std::int32_t awakeMode) = nullptr;
    // The script methods registered to run after the first scene load.
    void (*runAfterFirstSceneLoadMethods)() = nullptr;
    // The unused-asset collection on the main thread.
    void (*unloadUnusedAssets)(bool flag) = nullptr;

    // Scripting: a handle obtained on the main thread with which the loading thread attaches
    // itself to the managed runtime when it starts, and the detach at its exit.
    void* (*obtainManagedThreadAttachment)() = nullptr;
    void (*attachManagedThread)(void* attachment) = nullptr;
    void (*detachManagedThread)() = nullptr;
};

// The one record, all entries null at process start.
LoadingServices& GetLoadingServices();

// The calls below use the entries and their defaults.
void AdvanceAsyncUploads();
bool HasUploadFencePassed(const TextureUploadFence& fence);
TextureUploadFence PendingUploadFenceOf(const Object& object);
void CountProceduralLoad();
bool IsProceduralLoadingBusy();
void StepProceduralLoading(bool stopping);
