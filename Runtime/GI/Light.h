#pragma once

#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

class SharedLightData;

// The component that makes a game object emit light. Its settings live in a counted
// SharedLightData record: culling and render jobs keep a reference to the record they read,
// and the light copies the record before writing whenever someone else holds it, so a held
// snapshot never changes. While enabled and active the light is in the light list.
class Light : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 108;
    static TypeRecord s_TypeRecord;

    Light(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The record to read; write only after UnshareLightData.
    const SharedLightData& GetLightData() const { return *m_SharedData; }
    SharedLightData& GetWritableLightData();
    // A counted reference for a job; the holder releases it.
    SharedLightData* AcquireLightData() const;

    // Copies the record first when another holder shares it.
    void UnshareLightData();
    // Derived values again after a change of settings.
    void RefreshLightData();
    void OnTransformChanged();

    void SetColor(float r, float g, float b, float a);
    void SetIntensity(float intensity);
    void SetShadowStrength(float strength);
    void SetType(std::int32_t type);
    void SetShadowType(std::int32_t type);
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCullingMask(std::uint32_t mask);
    void SetShadowBias(float bias);
    void SetShadowNormalBias(float bias);

    std::int32_t GetFlare() const { return m_Flare; }

    // The enabled lights, in the order they (last) joined: the first, and each one's next.
    static Light* FirstInList();
    Light* NextInList() const;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Light() override;

private:
    friend struct LightList;
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void UpdateTransformFromGameObject();

    Light* m_Previous = nullptr;
    Light* m_Next = nullptr;
    SharedLightData* m_SharedData = nullptr;
    std::int32_t m_Flare = 0;
};

void RegisterLightClass();
