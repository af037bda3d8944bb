#pragma once

#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/GISettings.h"
#include "Runtime/GI/LightmapSceneRange.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <vector>

class SharedLightmapSettingsData;
struct RealtimeLightmapTextureIds;

// One lightmap: its colour, directional and shadow-mask textures as instance ids (0 none).
struct LightmapData
{
    std::int32_t m_Lightmap = 0;
    std::int32_t m_DirLightmap = 0;
    std::int32_t m_ShadowMask = 0;

    static const char* TypeName() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The per-scene manager of baked lighting (manager slot 27): the lightmaps, the GI settings and
// the GI scene mapping of the loaded scenes, with the parts each additively loaded scene
// brought. Render threads read only the shared snapshot, never the manager's own arrays.
class LightmapSettings : public LevelGameManager
{
public:
    static constexpr std::int32_t kPersistentTypeId = 157;
    // 0xFFFE and 0xFFFF are the renderers' "no lightmap" markers.
    static constexpr std::int32_t kMaxLightmaps = 65533;
    static TypeRecord s_TypeRecord;

    LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The snapshot with one more reference, for the caller to Release.
    SharedLightmapSettingsData* AcquireSharedData();
    const SharedLightmapSettingsData& GetSharedData() const { return *m_SharedData; }
    // Before any change of the snapshot: a copy of it when someone else holds it.
    void MakeSharedDataWritable();
    // The snapshot's texture ids of m_Lightmaps, from the Texture2D objects they name (the
    // built-in black texture for a reference that names none), and the shadow-mask flag.
    void RebuildLightmapTextureIds();
    void SetRealtimeLightmapTextureIds(const RealtimeLightmapTextureIds* ids, std::int32_t count);
    std::int32_t GetLightmapsMode() const;
    void SetLightmapsMode(std::int32_t mode);

    // Appends the scene's lightmaps as its range; refused with an error past the limit.
    void AppendLightmaps(std::int32_t sceneHandle, const std::vector<LightmapData>& lightmaps);
    // Cuts the scene's block out; the shift of the static indices after it.
    LightmapIndexShift RemoveSceneLightmaps(std::int32_t sceneHandle);
    // After a load that made the scene the only one: one range per list.
    void ResetSceneRanges(std::int32_t sceneHandle);
    // An additive load: the loaded scene's lightmaps and GI mapping follow the present ones.
    void AppendSceneLightmaps(std::int32_t sceneHandle, const LightmapSettings& loaded);

    std::vector<LightmapData> m_Lightmaps;
    LightmapSceneRanges m_LightmapSceneRanges;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    std::int32_t m_LightProbes = 0;
    std::int32_t m_ShadowMaskMode = 2;

protected:
    ~LightmapSettings() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // After every transfer: a stored mode word of 2 means baked lightmaps only.
    void ApplyModeWordRule();

    SharedLightmapSettingsData* m_SharedData;
};

// The manager of the active scene (slot 27), or null.
LightmapSettings* GetLightmapSettingsInstance();
// The GI settings of the active manager; the defaults while there is none.
const GISettings& GetGISettings();

// Adds or removes the scene-loaded and scene-unloaded hooks of the lightmaps.
void RegisterLightmapSceneCallbacks();
void UnregisterLightmapSceneCallbacks();

// The hooks themselves. Load modes 1 and 5 load additively: the loaded scene's own manager is
// appended to the active one; any other mode makes the scene the only one.
void OnSceneLoadedForLightmaps(std::int32_t sceneHandle, const LightmapSettings* loaded,
                               std::int32_t loadMode);
// Cuts the scene's GI systems and lightmaps out of the active manager and shifts the indices
// that moved (terrains through their module). Returns the two shifts: lightmaps, atlases.
std::pair<LightmapIndexShift, LightmapIndexShift>
OnSceneUnloadedForLightmaps(std::int32_t sceneHandle);

// A renderer's packed lightmap indices (static in the low half, dynamic in the high half)
// after a removal moved the lists: each index at or above its shift's low value and below the
// markers moves by the shift's high value.
std::uint32_t ShiftLightmapIndexWord(std::uint32_t packed, const LightmapIndexShift& lightmaps,
                                     const LightmapIndexShift& atlases);

// The renderer module's step that shifts the live renderers' lightmap indices after an unload
// moved the lists (lightmaps, atlases); null while no renderer module runs.
using LiveRendererLightmapShifter = void (*)(const LightmapIndexShift& lightmaps,
                                             const LightmapIndexShift& atlases);
void SetLiveRendererLightmapShifter(LiveRendererLightmapShifter shifter);

void RegisterLightmapSettingsClass();
