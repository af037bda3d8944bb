#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;
class Shader;
class ShaderPass;
class ShaderPropertySheet;
class SharedMaterialData;
struct PassContext;
struct Vector4f;
namespace Chromaform
{
class SubProgram;
}

// A shader bound to property values, keywords and a few render settings. The saved properties
// are what is stored and edited; the live data (shared with render jobs, copied on write) is
// what renderers read. Changes mark the live data and the costly rebuilds run on next use.
class Material : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 21;
    static constexpr int kClassVersion = 6;
    static constexpr std::uint32_t kBuiltinHideFlags = 61;
    static TypeRecord s_TypeRecord;

    Material(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    // Creation from code.
    static Material* CreateObject(std::int32_t awakeMode, MemLabelIdentifier label);
    static Material* CreateWithShader(Shader* shader, std::uint32_t hideFlags);
    static Material* CreateCopy(const Material& source, std::uint32_t hideFlags);
    static void CopyPropertiesFrom(Material& destination, Material& source);
    static void CopySettingsFrom(Material& destination, Material& source);
    // The renderer's own copy of a material (flags bit 0: no edit-mode message).
    static Material* InstantiateForRenderer(Material* material, const Object& renderer,
                                            std::uint32_t flags);
    // Every material whose live data uses the shader moves to the error shader.
    static void ReplaceShaderInMaterials(const Shader* shader);
    // The shared material of slots that hold none (no shader), created at the first request,
    // and the one drawn with "Standard"; both live for the rest of the process.
    static Material* GetEmptyMaterial();
    static Material* GetDefaultMaterial();
    // Drawn with "Hidden/Internal-StencilWrite".
    static Material* GetStencilWriteMaterial();
    static void ForgetBuiltinMaterials();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void ResetWithShader(Shader* shader);
    void ApplyShaderChange();

    // Live data.
    void UnshareSharedData();
    // The caller receives one reference and releases it.
    SharedMaterialData* AcquireSharedData();
    // Null unless the live data is current; builds nothing.
    SharedMaterialData* TryAcquireSharedData();
    void BuildPropertySheet();
    void UpdateStateHashes();
    void OnPropertyChanged(std::int32_t propertyId);
    void ClearPropertySheet();
    const SharedMaterialData* GetSharedData() const { return m_SharedData; }

    // Setters; those of the saved kinds update an existing saved entry too.
    void SetFloat(std::int32_t id, float value);
    void SetColor(std::int32_t id, const Vector4f& value);
    void SetColorComponent(std::int32_t id, int component, float value);
    void SetTexture(std::int32_t id, Object* texture);
    void SetTextureScaleOffset(std::int32_t id, float scaleX, float scaleY, float offsetX,
                               float offsetY);
    void SetTextureScaleOffsetComponent(std::int32_t id, int component, float value);
    void SetVectorLiveOnly(std::int32_t id, const Vector4f& value);
    void SetMatrix(std::int32_t id, const Matrix4x4f& value);
    void SetFloatArray(std::int32_t id, const float* values, int count);
    void SetVectorArray(std::int32_t id, const Vector4f* values, int count);
    void SetBuffer(std::int32_t id, std::uint32_t bufferHandle);

    float GetFloat(std::int32_t id);
    Vector4f GetColor(std::int32_t id);
    Object* GetTexture(std::int32_t id);
    Vector4f GetTextureScaleOffset(std::int32_t id);
    bool HasProperty(std::int32_t id);

    // The shader, or the error shader when none.
    Shader* GetShader() const;
    std::int32_t GetShaderInstanceId() const { return m_Shader; }
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    int GetPassCount() const;

    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    void SetKeywordSet(const ShaderKeywordSet& set);
    void GetKeywordNames(std::vector<basic_string>& out) const;
    void UpdateKeywordString();
    const basic_string& GetShaderKeywords() const { return m_ShaderKeywords; }

    // Readies pass `passIndex` of sub-shader `subShaderIndex` of the shader (or the error
    // shader) for drawing; both indices must be in range. The result is that of the pass
    // application: the vertex variant's device value, -1 when no programs were bound.
    std::int32_t SetPass(int passIndex, PassContext& context, int subShaderIndex, int flags);
    // The material's keywords join the context's only while the pass is applied.
    std::int32_t ApplyPass(ShaderPass& pass, PassContext& context, const Shader* shader,
                           int passIndex, int flags);
    // For render jobs holding live data they acquired earlier: nothing is rebuilt. The six
    // selected sub-programs are copied to `outSelected` when given.
    static std::int32_t ApplyPassWithSharedData(const SharedMaterialData& data,
                                                PassContext& context, const Shader* shader,
                                                ShaderPass& pass, int passIndex, int extra,
                                                Chromaform::SubProgram** outSelected);

    std::uint32_t ComputeHash() const;
    void SetStringTag(std::int32_t tagId, std::int32_t valueId);

    VeltaPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    std::int32_t GetOwnerRenderer() const { return m_OwnerRenderer; }
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    // Whether the render loops may draw this material's renderers with GPU instancing.
    void SetEnableInstancingVariants(bool enable);
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    std::uint32_t GetLightmapFlags() const { return m_LightmapFlags; }

protected:
    ~Material() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void EnsureSharedData();
    void EnsureLiveSheet();
    void FillMissingSavedProperties();
    // Live data of a shader change or load: keywords parsed again, sheet invalid.
    static Shader* ErrorShader();
    static Material* CreateBuiltinWithShader(const char* shaderName);
    static const ShaderPropertySheet* RuntimeDefaultPropertiesOf(const Shader* shader);
    static Shader* ShaderOfSourceOrNull(const Material& source);

    std::int32_t m_Shader = 0;
    std::int32_t m_CustomRenderQueue = -1;
    std::int32_t m_OwnerRenderer = 0;
    VeltaPropertySheet m_SavedProperties;
    basic_string m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    std::uint32_t m_LightmapFlags = 4;
    SharedMaterialData* m_SharedData = nullptr;
};
