#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class PhysicsMaterial2D;

// The project's 2D physics settings (manager slot 16): gravity, the default material, the
// solver's iteration counts and tuning values, the query and callback switches and the layer
// collision matrix. Its class start builds the 2D world; its class stop tears it down.
class Physics2DSettings : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kMaxLayers = 32;

    Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // True when the two layers do not collide; layers outside 0..31 log an error and collide.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void SetIgnoreLayerCollision(int layerA, int layerB, bool ignore);

    const Vector2f& GetGravity() const { return m_Gravity; }
    // A non-finite gravity is refused with a warning and the world keeps its own.
    void SetGravity(const Vector2f& gravity);
    PhysicsMaterial2D* GetDefaultMaterial() const;
    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetTimeToSleep() const { return m_TimeToSleep; }
    float GetMaxTranslationSpeed() const { return m_MaxTranslationSpeed; }
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    float GetBaumgarteScale() const { return m_BaumgarteScale; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    bool GetCallbacksOnDisable() const { return m_CallbacksOnDisable; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    void SetQueriesStartInColliders(bool start) { m_QueriesStartInColliders = start; }
    void SetCallbacksOnDisable(bool on) { m_CallbacksOnDisable = on; }
    const std::vector<std::uint32_t>& GetLayerCollisionMatrix() const
    {
        return m_LayerCollisionMatrix;
    }

    // Gravity into the world, waking the dynamic bodies it moves, and the tuning values into
    // the library.
    void ApplyToWorld();

protected:
    ~Physics2DSettings() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void PushTuningValues() const;

    Vector2f m_Gravity{0, -9.81f};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    float m_VelocityThreshold = 1;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8;
    float m_MaxTranslationSpeed = 100;
    float m_MaxRotationSpeed = 360;
    float m_DefaultContactOffset = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2;
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    bool m_CallbacksOnDisable = true;
    std::vector<std::uint32_t> m_LayerCollisionMatrix;
};

// The settings in their manager slot, or null.
Physics2DSettings* GetPhysics2DSettings();
