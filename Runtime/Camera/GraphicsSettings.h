#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class Material;
class Shader;
class ShaderVariantCollection;

// The shader a built-in rendering feature draws with, and its stored mode.
struct BuiltinShaderSettings
{
    std::int32_t m_Mode = 1;
    PPtr<Shader> m_Shader;

    static const char* TypeName() { return "BuiltinShaderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The feature's shader (loaded when needed), or null when there is none; then the holder
    // stays as it was. A shader whose active sub-shader has fewer than minimumPassCount passes
    // is reported (as an error naming the shader) every time it is asked for, and null is
    // returned with the holder untouched. Otherwise the holder gets a hidden material of the
    // shader (made on first use, given the shader when it held another one).
    Shader* GetMaterial(PPtr<Material>& holder, int minimumPassCount) const;
};

// The rendering choices of one capability tier.
struct TierGraphicsSettings
{
    std::int32_t renderingPath = 0;
    std::int32_t hdrMode = 0;
    std::int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* TypeName() { return "TierGraphicsSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A reference to the custom render pipeline, a script object; kept as its instance id.
struct RenderPipelineReference
{
    std::int32_t instanceId = 0;

    static const char* TypeName() { return "PPtr<QuenixBehaviour>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The global game manager of the project-wide rendering choices: the shader of each built-in
// feature, the shaders always included, the shader variant collections warmed up at start-up,
// the default sprite material, the custom render pipeline, transparency sorting, three tiers of
// per-device settings and two lighting flags. The player loads it with the managers needed
// before graphics exist; the graphics layer reads its fields.
class GraphicsSettings : public GlobalGameManager
{
public:
    static inline TypeRecord s_TypeRecord;
    static constexpr std::int32_t kPersistentTypeId = 30;
    static constexpr int kClassVersion = 12;

    // The built-in features, in the order they are kept (the stored order swaps the motion
    // vectors and the depth normals).
    enum BuiltinShader
    {
        kDeferred,
        kDeferredReflections,
        kScreenSpaceShadows,
        kLegacyDeferred,
        kMotionVectors,
        kDepthNormals,
        kLightHalo,
        kLensFlare,
        kBuiltinShaderCount
    };
    static constexpr int kTierCount = 3;

    using GlobalGameManager::GlobalGameManager;

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Warms up every listed collection that resolves (loading it when needed), in order; each
    // collection warms up once. Called once at graphics start-up.
    void WarmUpPreloadedShaders();

    BuiltinShaderSettings& GetBuiltinShader(BuiltinShader which) { return m_BuiltinShaders[which]; }
    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }
    // The sprite material's instance id, or 0 when `none` is set.
    std::int32_t GetSpritesDefaultMaterialId(bool none) const
    {
        return none ? 0 : m_SpritesDefaultMaterial.GetInstanceID();
    }
    std::int32_t GetCustomRenderPipelineId() const { return m_CustomRenderPipeline.instanceId; }
    std::int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    const TierGraphicsSettings& GetTierSettings(int tier) const { return m_Tiers[tier]; }
    // The settings of the tier the graphics device chose (its capabilities' active tier).
    const TierGraphicsSettings& GetCurrentTierSettings() const;
    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }

protected:
    ~GraphicsSettings() override = default;

    // Every loaded shader re-evaluates its sub-shaders: what the lighting flags select changed.
    static void OnLightingFlagChanged();

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    BuiltinShaderSettings m_BuiltinShaders[kBuiltinShaderCount];
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PPtr<Material> m_SpritesDefaultMaterial;
    RenderPipelineReference m_CustomRenderPipeline;
    std::int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};
    TierGraphicsSettings m_Tiers[kTierCount];
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
};

// The manager of its slot, or null before it is loaded.
GraphicsSettings* GetGraphicsSettings();
// The same accessor, kept under a second name for the callers that use it.
GraphicsSettings* GetGraphicsSettingsB();

// Enters "GraphicsSettings" (persistent class id 30, base GlobalGameManager) into the type
// registry.
void RegisterGraphicsSettingsClass();
