#include "Runtime/GfxDevice/QualitySettings.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/LODGroupManager.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>

TypeRecord QualitySettings::s_TypeRecord;

namespace
{
constexpr int kQualitySettingsVersion = 5;
constexpr int kQualitySettingVersion = 2;
constexpr int kBuiltinLevelCount = 6;
constexpr int kGoodLevel = 3;
const char* const kBuiltinLevelNames[kBuiltinLevelCount] = {"Fastest", "Fast",      "Simple",
                                                            "Good",    "Beautiful", "Fantastic"};

int ClampedAntiAliasing(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

// Clamps, then folds the one value in between that the range does not allow onto its neighbour.
int ClampedSkippingThree(int value, int low, int high)
{
    value = std::clamp(value, low, high);
    return value == 3 ? 2 : value;
}
} // namespace

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(kQualitySettingVersion);
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", TransferMetaFlags(1));
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
    {
        // The first version stored a vertical-sync switch.
        if (transfer.VersionAtMost(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            vSyncCount = syncToVBL ? 1 : 0;
        }
        else
            transfer.Transfer(vSyncCount, "vSyncCount");
    }
    else
        transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Align();
}

void QualitySetting::Repair()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampedSkippingThree(shadowCascades, 1, 4);
    antiAliasing = ClampedAntiAliasing(antiAliasing);
    if (shadowDistance < 0.0f)
        shadowDistance = 0.0f;
    if (shadowNearPlaneOffset < 0.0f)
        shadowNearPlaneOffset = 0.0f;
    blendWeights = ClampedSkippingThree(blendWeights, 1, 4);
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 2);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // Written so that NaN is repaired too.
    if (!(lodBias > 0.01f))
        lodBias = 0.01f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

std::vector<QualitySetting> QualitySettings::CreateDefaultLevels()
{
    struct Row
    {
        int pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, aniso, antiAliasing, vSync;
        bool soft, vegetation;
        float lodBias;
        int raycastBudget;
    };
    static constexpr Row kRows[kBuiltinLevelCount] = {
        {0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 1, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels(kBuiltinLevelCount);
    for (int i = 0; i < kBuiltinLevelCount; ++i)
    {
        const Row& row = kRows[i];
        QualitySetting& level = levels[size_t(i)];
        level.name = kBuiltinLevelNames[i];
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.aniso;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSync;
        level.softParticles = row.soft;
        level.softVegetation = row.vegetation;
        level.realtimeReflectionProbes = row.vegetation;
        level.billboardsFaceCameraPosition = row.vegetation;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.raycastBudget;
    }
    return levels;
}

QualitySettings::QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

QualitySettings::~QualitySettings() = default;

Object* QualitySettings::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<QualitySettings>(label, mode);
}

void QualitySettings::ResetToDefaults()
{
    m_QualitySettings = CreateDefaultLevels();
    m_CurrentQuality = kBuiltinLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(CreateDefaultLevels()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
        level.Repair();
    ClampCurrentIndex();
}

void QualitySettings::ClampCurrentIndex()
{
    m_CurrentQuality = std::min(m_CurrentQuality, GetLevelCount() - 1);
    m_CurrentQuality = std::max(m_CurrentQuality, 0);
}

void QualitySettings::ActivateAfterLoad(std::int32_t awakeMode)
{
    GlobalGameManager::ActivateAfterLoad(awakeMode);
    // The global managers are loaded on demand without the consistency check, and every
    // level read below must exist.
    CheckConsistency();

    // An integer read with two different defaults answers a default both times only when the
    // stored value is not an integer.
    const basic_string key = kPreferenceKey;
    std::int32_t stored = PlayerPrefs::GetInt(key, m_CurrentQuality);
    if (PlayerPrefs::HasKey(key) && stored == m_CurrentQuality &&
        PlayerPrefs::GetInt(key, m_CurrentQuality + 1) == m_CurrentQuality + 1)
        WarningString(FormatString("The stored graphics quality preference \"%s\" is not an "
                                   "integer; using the project's quality level %d",
                                   kPreferenceKey, m_CurrentQuality));
    m_CurrentQuality = stored;
    ClampCurrentIndex();
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentIndex(std::int32_t index, bool applyExpensiveChanges)
{
    const std::int32_t previous = m_CurrentQuality;
    m_CurrentQuality = index;
    ClampCurrentIndex();
    PlayerPrefs::SetInt(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

std::int32_t QualitySettings::EffectiveMaximumLODLevel(bool playing) const
{
    const std::int32_t level = GetCurrent().maximumLODLevel;
    return playing ? std::max(level, m_StrippedMaximumLODLevel) : level;
}

void QualitySettings::ApplySettings(std::int32_t previousIndex, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisotropicFilteringMode(level.anisotropicTextures);
    Texture::SetMasterTextureLimit(level.textureQuality, true);

    LODGroupManager* lod = GetLODGroupManagerPtr();
    const std::int32_t maximumLOD = EffectiveMaximumLODLevel(IsWorldPlaying());
    if (lod != nullptr)
    {
        lod->m_LODBias = level.lodBias;
        lod->m_MaximumLOD = maximumLOD;
    }

    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= GetLevelCount())
        return;
    const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
    {
        // The surfaces take the new sample count and sync interval when they are made again.
        if (ScreenManager* screen = GetScreenManagerPointer())
            screen->ReapplyResolution();
    }
}

void QualitySettings::SetShadowDistance(float distance)
{
    if (m_QualitySettings.empty())
        return;
    m_QualitySettings[size_t(m_CurrentQuality)].shadowDistance = std::max(distance, 0.0f);
}

template <class TransferFunction>
void QualitySettings::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

void QualitySettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    // The levels hold no object references.
    GlobalGameManager::TransferRemapReferences(transfer);
}

void QualitySettings::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    transfer.SetClassVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    if (transfer.VersionAtMost(3))
        ReadOldLevelLayout(transfer);
    else
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");

    if (transfer.VersionAtMost(4))
    {
        // Older data chose a level per platform; this one is a mobile player.
        std::int32_t standalone = 3, webPlayer = 3, mobile = 2;
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
        transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
        m_CurrentQuality = mobile;
        if (m_QualitySettings.size() == size_t(kBuiltinLevelCount))
            for (int i = 0; i < kBuiltinLevelCount; ++i)
                m_QualitySettings[size_t(i)].name = kBuiltinLevelNames[i];
    }
}

// Data of version 3 and lower stores the six levels as fields named after them.
void QualitySettings::ReadOldLevelLayout(TypeTreeSafeReadTransfer& transfer)
{
    std::vector<QualitySetting> levels = CreateDefaultLevels();
    for (int i = 0; i < kBuiltinLevelCount; ++i)
        transfer.Transfer(levels[size_t(i)], kBuiltinLevelNames[i]);
    if (transfer.VersionAtMost(2))
        for (QualitySetting& level : levels)
            level.shadowProjection = 0;
    m_QualitySettings = std::move(levels);
}

QualitySettings* GetQualitySettings()
{
    return static_cast<QualitySettings*>(ManagerFromSlot(kQualitySettingsSlot));
}

QualitySettings* GetQualitySettingsAlt()
{
    return GetQualitySettings();
}

float GetCurrentQualityLevelValue()
{
    QualitySettings* settings = GetQualitySettings();
    if (settings == nullptr || settings->GetLevelCount() == 0)
        return 0.0f;
    return settings->GetCurrent().shadowDistance;
}
