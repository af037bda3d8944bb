#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/BuildSettingsHashes.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <vector>

struct BuildGUID
{
    std::uint32_t data[4] = {};

    static const char* TypeName() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

// The description of the built player: its scenes in build order, the plug-ins and VR devices
// it enables, build switches, the engine version that wrote the data and the hashes that asset
// bundles are checked against. Loaded once with the global managers, read-only afterwards.
class BuildSettings : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kTransferVersion = 2;

    BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // Rebuilds the level names "level0", "level1", ... one per scene.
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Empty for an index out of range.
    basic_string GetScenePathAt(int index) const;
    // A plain name matches the scene file's name without extension; a path matches the whole
    // path or its display path. ASCII case is ignored. -1 when nothing matches.
    int FindSceneIndex(const char* nameOrPath) const;
    // All zero when there is no entry.
    Hash128 GetRuntimeClassHash(const TypeRecord* type) const;
    Hash128 GetScriptHash(const Hash128& key) const;

    std::vector<basic_string> scenes;
    std::vector<basic_string> preloadedPlugins;
    std::vector<basic_string> enabledVRDevices;
    std::vector<basic_string> buildTags;
    BuildGUID buildGUID;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    basic_string m_Version;
    basic_string m_AuthToken;
    SortedHashTable<RuntimeClassHashEntry> runtimeClassHashes;
    SortedHashTable<ScriptHashEntry> scriptHashes;
    dynamic_array<std::int32_t> m_GraphicsAPIs;

    std::vector<basic_string> levelNames;

protected:
    ~BuildSettings() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};

BuildSettings* GetBuildSettingsInstance();

// "Assets/Levels/Main.velta" gives "Levels/Main"; other folders stay.
basic_string SceneDisplayPath(const char* scenePath);
// Puts "Assets/" in front and ".velta" at the end where they are missing (ASCII case ignored).
basic_string NormalizeScenePath(const char* path);

// Whether build settings written by that engine version can be read: 5.0.0a1 or later.
bool IsSupportedBuildSettingsVersion(const char* version);
// Logs "Incompatible build settings." and ends the process when the data was written by an
// engine older than 5.0.0a1.
void CheckBuildSettingsVersion(const char* version);
