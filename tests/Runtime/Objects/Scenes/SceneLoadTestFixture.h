#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/NamedObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class AssetBundle;
class LoadSceneOperation;
class Transform;
class VeltaScene;

// What the scene-load tests saw, in order.
std::vector<std::string>& SceneLoadEvents();

// A component that records its awakening ("awake:<game object>:<mode>:<root listed>", the last
// telling whether its transform had already joined a scene's root list) and the
// "OnLevelWasLoaded" message ("level-loaded:<game object>:<build index>").
class SceneProbe : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    SceneProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    static void InitializeClass();

protected:
    ~SceneProbe() override = default;
};

// An asset of the mesh class (adopted as soon as the loading thread has read it); records its
// awakening as "mesh-awake:<mode>".
class ProbeMesh : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    ProbeMesh(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;

protected:
    ~ProbeMesh() override = default;
};

inline constexpr std::int32_t kWrittenRenderSettingsMarker = 7;
inline constexpr std::int64_t kMeshLocalId = 2;

// A level manager for the render-settings slot; the ones the tests write carry a marker.
class ProbeRenderSettings : public LevelGameManager
{
public:
    static TypeRecord s_TypeRecord;

    ProbeRenderSettings(MemLabelIdentifier label, ObjectCreationMode mode)
        : LevelGameManager(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    std::int32_t m_Marker = 0;

protected:
    ~ProbeRenderSettings() override = default;

private:
    template <class TransferFunction>
    void TransferMarker(TransferFunction& transfer);
};

// One game object of a scene file: its name, the index of its parent (-1 for a root) and
// whether it carries a probe.
struct SceneNodeSpec
{
    std::string name;
    int parent = -1;
    bool probe = true;
};

// A fresh object model with the engine, transform and probe classes, a scene manager, a
// persistent manager and build settings whose two scenes "Alpha" and "Beta" have the level
// files "level0" and "level1" of a temporary folder, which the tests write.
class SceneLoadTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathInFolder(const std::string& fileName) const;
    // Writes into the folder the game objects (with transforms and probes) as a level file; with
    // renderSettings the file also holds a render-settings manager.
    void WriteLevel(const std::string& name, const std::vector<SceneNodeSpec>& nodes,
                    bool renderSettings = false);
    // Writes an archive with a streamed-scene asset bundle "scenes" that holds the scene path,
    // and the scene's game objects (with transforms and probes) as the bundle's scene file;
    // returns the archive's path.
    std::string WriteSceneBundle(const std::string& archiveName, const std::string& scenePath,
                                 const std::vector<SceneNodeSpec>& nodes);
    // Mounts the archive and loads its bundle; null when that fails.
    static AssetBundle* LoadBundle(const std::string& archivePath);
    // Writes a file with one mesh asset (local id 2, where a shared-assets file has no
    // preload data) and returns its path.
    std::string WriteMeshFile(const std::string& name);
    // Writes a shared-assets file whose preload data (local id 1) lists the mesh of a file
    // written by WriteMeshFile and names the asset bundles it depends on; returns its path.
    std::string WritePreloadFile(const std::string& name, const std::string& meshFile,
                                 const std::vector<std::string>& dependencies = {});

    // Runs frames of the loading queue until the condition holds; false after five seconds.
    bool RunFramesUntil(const std::function<bool()>& condition);
    // Runs frames until the operation is done, then drops the caller's reference.
    bool FinishLoad(LoadSceneOperation* operation);

    static std::vector<std::string> RootNames(const VeltaScene& scene);
    static bool IsAlive(std::int32_t instanceId);

    std::string m_Folder;
    bool m_CreatedFileSystem = false;

private:
    // The game objects as the serialized file of the path, in memory.
    dynamic_array<std::uint8_t> SerializeLevel(const std::string& path,
                                               const std::vector<SceneNodeSpec>& nodes,
                                               bool renderSettings);
};
