#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstdint>
#include <set>
#include <vector>

class Material;

// A render texture whose texels a material computes on the device: initialised (cleared,
// or drawn by a material), then updated by drawing update zones with a pass of the material,
// once, periodically or after changes. Double-buffered textures draw into a second buffer
// while the material reads the texture's previous contents.
class CustomRenderTexture : public RenderTexture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 86;
    static constexpr int kMaxZonesPerBatch = 16;
    static TypeRecord s_TypeRecord;

    struct UpdateZoneInfo
    {
        Vector3f updateZoneCenter{0.5f, 0.5f, 0.5f};
        Vector3f updateZoneSize{1.0f, 1.0f, 1.0f};
        float rotation = 0.0f;
        std::int32_t passIndex = -1;
        bool needSwap = false;

        static const char* TypeName() { return "UpdateZoneInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct ZoneDrawBatch
    {
        std::int32_t pass;
        std::int32_t count;
        bool swap;
    };

    CustomRenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void FrameStep(float deltaTime);
    void ConvertZoneSpace();
    void RebuildZoneArrays();
    void MaintainSecondBuffer();
    bool MaterialsChanged() const;
    void RefreshDependencies();
    void ClearDependencies();
    void ClearDependents();
    std::set<std::int32_t> CollectDependencyClosure() const;

    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    Material* GetInitMaterial() const;
    void SetInitMaterial(Material* material);
    Texture* GetInitTexture() const;
    void SetInitTexture(Texture* texture);

    // The zones for editing: the draw arrays are rebuilt on the next frame step.
    std::vector<UpdateZoneInfo>& UpdateZones() { m_ZonesDirty = true; return m_UpdateZones; }
    const std::vector<UpdateZoneInfo>& Zones() const { return m_UpdateZones; }
    const std::vector<ZoneDrawBatch>& DrawBatches() const { return m_DrawBatches; }
    const std::vector<Vector4f>& ZoneCenters() const { return m_ZoneCenters; }
    const std::vector<Vector4f>& ZoneSizesAndRotations() const { return m_ZoneSizesAndRotations; }
    const std::vector<float>& ZonePrimitiveIDs() const { return m_ZonePrimitiveIDs; }
    RenderTexture* SecondBuffer() const { return m_SecondBuffer; }
    const std::set<std::int32_t>& Dependencies() const { return m_Dependencies; }
    const std::set<std::int32_t>& Dependents() const { return m_Dependents; }

    std::uint32_t m_ShaderPass = 0;
    std::int32_t m_InitSource = 0;
    std::int32_t m_InitializationMode = 2;
    ColorRGBA m_InitColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_UpdateMode = 0;
    float m_UpdatePeriod = 0.0f;
    float m_TimeSinceUpdate = 0.0f;
    std::int32_t m_UpdateZoneSpace = 0;
    std::int32_t m_CurrentUpdateZoneSpace = 0;
    std::uint32_t m_CubemapFaceMask = 0xFFFFFFFFu;
    bool m_DoubleBuffered = false;
    bool m_WrapUpdateZones = false;
    std::uint32_t m_MaterialHash = 0;
    std::uint32_t m_InitMaterialHash = 0;

protected:
    ~CustomRenderTexture() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void AppendZone(const Vector4f& center, const Vector4f& sizeAndRotation, int index, int pass,
                    bool swap);
    void AddWrapCopies(const UpdateZoneInfo& zone, int index);
    bool SamePass(int a, int b) const;
    void AddDependency(CustomRenderTexture& other);
    void AddMaterialDependencies(Material* material);
    void CreateSecondBuffer();
    void DropSecondBuffer(bool objectMapLocked);

    PPtr<Material> m_Material;
    PPtr<Material> m_InitMaterial;
    PPtr<Texture> m_InitTexture;
    std::vector<ZoneDrawBatch> m_DrawBatches;
    std::vector<UpdateZoneInfo> m_UpdateZones;
    std::vector<Vector4f> m_ZoneCenters;
    std::vector<Vector4f> m_ZoneSizesAndRotations;
    std::vector<float> m_ZonePrimitiveIDs;
    bool m_ZonesDirty = true;
    RenderTexture* m_SecondBuffer = nullptr;
    std::set<std::int32_t> m_Dependencies;
    std::set<std::int32_t> m_Dependents;
};

// A new render texture with a runtime id, reset to defaults and activated.
RenderTexture* NewRenderTextureObject(std::int32_t awakeMode, MemLabelIdentifier label);
