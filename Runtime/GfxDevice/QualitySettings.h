#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <vector>

// One quality level: a named bundle of rendering trade-offs that rendering code all over the
// engine reads from the current level. The defaults are those of the "Fastest" level.
struct QualitySetting
{
    basic_string name = "Fastest";
    std::int32_t pixelLightCount = 0;
    std::int32_t shadows = 0;
    std::int32_t shadowResolution = 0;
    std::int32_t shadowProjection = 1;
    std::int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    std::int32_t blendWeights = 1;
    std::int32_t textureQuality = 1;
    std::int32_t anisotropicTextures = 0;
    std::int32_t antiAliasing = 0;
    std::int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    std::int32_t maximumLODLevel = 0;
    std::int32_t particleRaycastBudget = 4;
    std::int32_t asyncUploadTimeSlice = 2;
    std::int32_t asyncUploadBufferSize = 4;

    static const char* TypeName() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Brings every field into its range.
    void Repair();
};

// The global game manager of the project's quality levels (index 0 the lowest) and the index
// of the level in force, which the preference "VeltaGraphicsQuality" keeps across runs. Main
// thread; other threads only read the current level.
class QualitySettings : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr std::int32_t kPersistentTypeId = 47;
    static constexpr const char* kPreferenceKey = "VeltaGraphicsQuality";

    // The six built-in levels, from "Fastest" to "Fantastic".
    static std::vector<QualitySetting> CreateDefaultLevels();

    QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Clamps the index into the level list, stores it and the preference, then applies the
    // level (also when the index did not change).
    void SetCurrentIndex(std::int32_t index, bool applyExpensiveChanges);
    // Pushes the current level into the modules that keep copies of its settings; with
    // applyExpensiveChanges, re-requests the screen resolution when anti-aliasing or vertical
    // sync differ from the previous level.
    void ApplySettings(std::int32_t previousIndex, bool applyExpensiveChanges);
    void SetShadowDistance(float distance);

    // The maximum LOD level in force: the level's, raised to the stripped maximum in play mode.
    std::int32_t EffectiveMaximumLODLevel(bool playing) const;

    std::int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    std::int32_t GetLevelCount() const { return std::int32_t(m_QualitySettings.size()); }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    QualitySetting& GetLevel(std::int32_t index) { return m_QualitySettings[size_t(index)]; }
    std::vector<QualitySetting>& Levels() { return m_QualitySettings; }
    std::int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(std::int32_t level) { m_StrippedMaximumLODLevel = level; }

protected:
    ~QualitySettings() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ReadOldLevelLayout(TypeTreeSafeReadTransfer& transfer);
    void ClampCurrentIndex();

    std::vector<QualitySetting> m_QualitySettings;
    std::int32_t m_StrippedMaximumLODLevel = 0;
    std::int32_t m_CurrentQuality = 0;
};

// The manager in slot 11, or null before the global managers are loaded. The second accessor
// gives the same answer.
QualitySettings* GetQualitySettings();
QualitySettings* GetQualitySettingsAlt();
// The current level's shadow distance.
float GetCurrentQualityLevelValue();

// Enters "QualitySettings" (persistent class id 47, base GlobalGameManager) into the type
// registry.
void RegisterQualitySettingsClass();
