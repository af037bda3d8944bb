#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Objects/ObjectsFwd.h"
#include "Runtime/Objects/Scenes/SceneRootList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The 16-byte identifier of a scene; all zero in every scene this engine makes.
struct SceneIdentifier
{
    std::uint8_t bytes[16] = {};
};

// The run-time record of one loaded level: its identity, its load state, the root transforms of
// the game objects that belong to it and its four level managers. Shared by reference count
// between the scene manager and the load operations (which run partly on the loading thread).
class VeltaScene
{
public:
    enum LoadState : std::int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };

    // The level managers in the order of their manager slots (25 to 28).
    enum LevelManagerKind : int
    {
        kOcclusionCullingSettings = 0,
        kRenderSettings = 1,
        kLightmapSettings = 2,
        kNavMeshSettings = 3,
        kLevelManagerCount = 4,
    };
    static constexpr int kFirstLevelManagerSlot = 25;

    // A new scene with one reference, held by the caller. The storage always comes from the
    // "SceneManager" label; `label` is the one the scene carries ("SceneManager" for the scenes
    // the manager makes itself, "SceneLoad" for loaded ones).
    static VeltaScene* Create(MemLabelIdentifier label, const char* path,
                              const char* sharedAssetsFile, std::int32_t buildIndex,
                              const SceneIdentifier& identifier = SceneIdentifier());

    // For a scene held by value (the scene manager's "DontDestroyOnLoad" scene); such a scene
    // must never lose its last reference through Release.
    VeltaScene(MemLabelIdentifier label, const char* path, const char* sharedAssetsFile,
               std::int32_t buildIndex, const SceneIdentifier& identifier);
    virtual ~VeltaScene();

    VeltaScene(const VeltaScene&) = delete;
    VeltaScene& operator=(const VeltaScene&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the scene and frees its storage.
    virtual void Release();
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    std::int32_t GetHandle() const { return m_Handle; }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    const basic_string& GetPath() const { return m_Path; }
    const basic_string& GetName() const { return m_Name; }
    const basic_string& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    const SceneIdentifier& GetIdentifier() const { return m_Identifier; }
    std::int32_t GetBuildIndex() const { return m_BuildIndex; }
    LoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(LoadState state) { m_LoadState = state; }
    bool IsLoaded() const { return m_LoadState == kLoaded; }

    // Roots. AddRoot does nothing for a transform already in a root list; otherwise it joins
    // this scene's list at the front and takes this scene as its scene. RemoveRoot unlinks it
    // (when linked) and clears its scene.
    void AddRoot(Transform& transform);
    void RemoveRoot(Transform& transform);
    const SceneRootList& GetRoots() const { return m_Roots; }
    std::size_t RootCount() const { return m_Roots.Count(); }
    // Every root takes destination as its scene and joins its list at the front, in this
    // list's order; this list ends empty.
    void MoveRootsToFrontOf(VeltaScene& destination);
    // Destroys the game object of the root that joined first, until no root is left.
    void DestroyRoots();
    // Unlinks every root and clears its scene; the objects stay.
    void UnlinkAllRoots();

    // Level managers: instance ids, 0 = none.
    std::int32_t GetLevelManagerId(int kind) const { return m_LevelManagers[kind]; }
    void SetLevelManagerId(int kind, std::int32_t instanceId)
    {
        m_LevelManagers[kind] = instanceId;
    }
    // The manager for a slot of 25 to 28, loaded when needed; null for other slots and id 0.
    Object* GetLevelManager(int slot) const;
    // Picks this scene's managers among the loaded objects (exact classes of slots 25 to 28),
    // reports duplicates and makes a default object for every kind still missing.
    void CollectLevelManagers(Object* const* loadedObjects, std::size_t count);
    // Puts every existing manager into its slot; missing ones leave their slot as it is.
    void ActivateLevelManagers() const;
    void DestroyLevelManagers();
    void MarkLevelManagersInUse(GarbageCollectorMarkingState& collector) const;

private:
    std::atomic<std::int32_t> m_RefCount{1};
    std::int32_t m_Handle;
    MemLabelIdentifier m_MemLabel;
    basic_string m_Path;
    basic_string m_Name;
    basic_string m_SharedAssetsFile;
    SceneIdentifier m_Identifier;
    std::int32_t m_BuildIndex;
    LoadState m_LoadState;
    std::int32_t m_LevelManagers[kLevelManagerCount] = {};
    SceneRootList m_Roots;
};

// The last path component without its extension: "Levels/Stadium.level" gives "Stadium"; a dot
// before the last "/" does not count.
basic_string SceneNameFromPath(const char* path);
