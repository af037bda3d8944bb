#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstdint>

class Renderer;

enum LODFadeMode : std::int32_t
{
    kLODFadeNone = 0,
    kLODFadeCrossFade = 1,
    kLODFadeInterpolate = 2,
};

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* TypeName() { return "LODRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

// One level: used while the object's height on screen, as a fraction of the screen height, is
// above screenRelativeHeight; the lower fadeTransitionWidth of its range cross-fades into the
// next level.
struct LOD
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<LODRenderer> renderers{kMemDynamicArray};

    static const char* TypeName() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// Lists its game object's renderers by level of detail, registers with the global LOD group
// manager, which chooses the level per camera, and marks each listed renderer's culling node
// with the group and the levels the renderer belongs to.
class LODGroup : public Velta::Component
{
public:
    static constexpr std::int32_t kPersistentTypeId = 205;
    static TypeRecord s_TypeRecord;

    LODGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetAfterAdd() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void Deactivate(std::int32_t kind) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    void Register();
    void Unregister();
    void RegisterRenderers();
    void UnregisterRenderers();
    void RemoveRenderer(Renderer& renderer);
    // The group's entry index and the levels that list the renderer.
    void GetRendererLODInfo(const Renderer* renderer, std::uint32_t& index,
                            std::uint8_t& mask) const;
    void SetGroupIndex(std::int32_t index);
    void OnTransformChanged(std::int32_t flags);
    float MaxAbsScale() const;
    // The box of the listed renderers' local bounds in the group's space; empty (+inf/-inf)
    // when none has bounds.
    void ComputeLocalBoundsOfRenderers(Vector3f& minimum, Vector3f& maximum) const;

    const dynamic_array<LOD>& GetLODs() const { return m_LODs; }
    // Replaces the levels (cut to the most the group holds) and registers again.
    void SetLODs(const LOD* lods, std::size_t count);
    std::int32_t GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(std::int32_t mode) { m_FadeMode = mode; }
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate) { m_AnimateCrossFading = animate; }
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    std::int32_t GetGroupIndex() const { return m_GroupIndex; }
    const dynamic_array<Renderer*>& GetRegisteredRenderers() const { return m_Registered; }

    Vector3f WorldReferencePoint() const;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~LODGroup() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    bool IsActiveForRegistration() const;

    Vector3f m_LocalReferencePoint{0.0f, 0.0f, 0.0f};
    float m_Size = 1.0f;
    std::int32_t m_FadeMode = kLODFadeNone;
    bool m_AnimateCrossFading = false;
    dynamic_array<LOD> m_LODs{kMemDynamicArray};
    std::int32_t m_GroupIndex = -1;
    bool m_Enabled = true;
    dynamic_array<Renderer*> m_Registered{kMemDynamicArray};
};
