#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

TypeRecord Physics2DSettings::s_TypeRecord;

namespace
{
constexpr float kLowestTuningValue = 1e-4f;
constexpr float kHighestTuningValue = 1e6f;

float ClampTuning(float value)
{
    return ClampFinite(value, kLowestTuningValue, kHighestTuningValue, kLowestTuningValue);
}

bool IsLayer(int layer)
{
    return layer >= 0 && layer < Physics2DSettings::kMaxLayers;
}
} // namespace

Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(ManagerFromSlot(kPhysics2DSettingsSlot));
}

Physics2DSettings::Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kMaxLayers, 0xFFFFFFFFu)
{
}

Object* Physics2DSettings::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<Physics2DSettings>(label, mode);
}

void Physics2DSettings::InitializeClass()
{
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsStartInColliders",
                         "m_QueriesStartInColliders");
    RegisterRenamedField("Physics2DSettings", "m_MinPenetrationForPenalty",
                         "m_DefaultContactOffset");
    World2D::Create();
}

void Physics2DSettings::CleanupClass()
{
    World2D::Destroy();
}

void Physics2DSettings::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    m_Gravity = Vector2f(0, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8;
    m_MaxTranslationSpeed = 100;
    m_MaxRotationSpeed = 360;
    m_DefaultContactOffset = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_CallbacksOnDisable = true;
    m_LayerCollisionMatrix.assign(kMaxLayers, 0xFFFFFFFFu);
    PushTuningValues();
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection,
                         &m_MaxTranslationSpeed, &m_MaxRotationSpeed, &m_BaumgarteScale,
                         &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep, &m_LinearSleepTolerance,
                         &m_AngularSleepTolerance})
        *value = ClampTuning(*value);
    m_DefaultContactOffset =
        ClampFinite(m_DefaultContactOffset, kLowestTuningValue, 1.0f, kLowestTuningValue);
    // Gravity is not clamped, but a non-finite one would poison every body of the world.
    if (!IsFinite2D(m_Gravity))
    {
        WarningString("Physics2DSettings: gravity is not finite; (0, -9.81) is used instead.");
        m_Gravity = Vector2f(0, -9.81f);
    }
    if (m_LayerCollisionMatrix.size() != static_cast<std::size_t>(kMaxLayers))
        m_LayerCollisionMatrix.resize(kMaxLayers, 0xFFFFFFFFu);
}

void Physics2DSettings::ActivateAfterLoad(std::int32_t awakeMode)
{
    GlobalGameManager::ActivateAfterLoad(awakeMode);
    ApplyToWorld();
}

void Physics2DSettings::ApplyToWorld()
{
    if (World2D* world = GetWorld2D())
    {
        b2World& library = *world->GetWorld();
        library.SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
        if (m_Gravity.x != 0 || m_Gravity.y != 0)
            for (b2Body* body = library.GetBodyList(); body; body = body->GetNext())
                if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0)
                    body->SetAwake(true);
    }
    PushTuningValues();
}

void Physics2DSettings::PushTuningValues() const
{
    Physics2DTuning& tuning = GetPhysics2DTuning();
    tuning.defaultContactRadius = m_DefaultContactOffset;
    tuning.velocityThreshold = m_VelocityThreshold;
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    if (!IsFinite2D(gravity))
    {
        WarningString("Physics2D gravity must be finite; the gravity was not changed.");
        return;
    }
    m_Gravity = gravity;
    ApplyToWorld();
}

PhysicsMaterial2D* Physics2DSettings::GetDefaultMaterial() const
{
    return m_DefaultMaterial.Get();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (!IsLayer(layerA) || !IsLayer(layerB))
    {
        ErrorString(FormatString(
            "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
            kMaxLayers - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[static_cast<std::size_t>(layerA)] & (1u << layerB)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!IsLayer(layerA) || !IsLayer(layerB))
    {
        ErrorString(FormatString(
            "Failed IgnoreLayerCollision : layer numbers must be between 0 and %d",
            kMaxLayers - 1));
        return;
    }
    auto set = [&](int row, int bit) {
        std::uint32_t& entry = m_LayerCollisionMatrix[static_cast<std::size_t>(row)];
        entry = ignore ? entry & ~(1u << bit) : entry | (1u << bit);
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

template <class TransferFunction>
void Physics2DSettings::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
}

void Physics2DSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}
void Physics2DSettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}
void Physics2DSettings::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemapReferences(transfer);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
}
void Physics2DSettings::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void Physics2DSettings::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void Physics2DSettings::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    TransferFields(transfer);
}
