#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>

// A scene's fog, ambient light, halo and flare strengths, default reflection and sun (manager
// slot 26); the active scene's settings push themselves to the rendering globals.
class RenderSettings : public LevelGameManager
{
public:
    static constexpr std::int32_t kPersistentTypeId = 104;
    static TypeRecord s_TypeRecord;

    enum AmbientMode : std::int32_t
    {
        kAmbientSkybox = 0,
        kAmbientTrilight = 1,
        kAmbientFlat = 3,
        kAmbientCustom = 4,
    };
    enum FogMode : std::int32_t
    {
        kFogLinear = 1,
        kFogExponential = 2,
        kFogExponentialSquared = 3,
    };

    RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode);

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

    static void InitializeClass();
    static void CleanupClass();

    // Neutral light values on the global sheet, then the ambient probe, fog and indirect
    // specular colour.
    void Apply();
    void UpdateAmbientProbe();
    void UpdateFog();
    void UpdateIndirectSpecularColor();
    // The ambient colours, indirect specular and shadow colours as built-in vectors.
    void SetAmbientShaderGlobals() const;

    // The sky colour (linear in a linear project) halved.
    ColorRGBA GetLightModelAmbient() const;
    void SetFogEnabled(bool enabled);
    void SetAmbientSkyColor(const ColorRGBA& color);
    void SetAmbientEquatorColor(const ColorRGBA& color);
    void SetAmbientGroundColor(const ColorRGBA& color);
    const SphericalHarmonicsL2& GetDerivedAmbientProbe() const { return m_DerivedAmbientProbe; }

    ColorRGBA m_AmbientSkyColor;
    ColorRGBA m_AmbientEquatorColor;
    ColorRGBA m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity = 1.0f;
    std::int32_t m_AmbientMode = kAmbientSkybox;
    ColorRGBA m_SubtractiveShadowColor;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    std::uint8_t m_Fog = 0;
    std::int32_t m_FogMode = kFogExponentialSquared;
    ColorRGBA m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    std::int32_t m_SpotCookie = 0;
    std::int32_t m_HaloTexture = 0;
    std::int32_t m_SkyboxMaterial = 0;
    float m_ReflectionIntensity = 1.0f;
    std::int32_t m_DefaultReflectionMode = 0;
    std::int32_t m_DefaultReflectionResolution = 128;
    std::int32_t m_ReflectionBounces = 1;
    std::int32_t m_CustomReflection = 0;
    std::int32_t m_GeneratedSkyboxReflection = 0;
    std::int32_t m_Sun = 0;
    ColorRGBA m_IndirectSpecularColor{0, 0, 0, 1};

protected:
    ~RenderSettings() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void UpgradeFormerVersions(TransferFunction& transfer);

    SphericalHarmonicsL2 m_DerivedAmbientProbe;
};

// The active scene's render settings, or null.
RenderSettings* GetRenderSettingsInstance();

// (1 - exp(-(distance * density)^2), 1).
void ComputeExp2FogAmount(float distance, float density, float& amount, float& one);
// The nearest power of two (ties to the larger) clamped to 16..2048.
std::int32_t NearestReflectionResolution(std::int32_t value);

// Registers the render settings class.
void RegisterRenderSettingsClass();
