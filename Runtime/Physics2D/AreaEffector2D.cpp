#include "Runtime/Physics2D/AreaEffector2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <algorithm>
#include <cmath>

TypeRecord AreaEffector2D::s_TypeRecord;

namespace
{
constexpr float kMaxAngle = 359.9999f;
constexpr float kForceDegreesToRadians = 0.017453292f;
} // namespace

AreaEffector2D::AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
{
}

void AreaEffector2D::InitializeClass()
{
    RegisterRenamedField("AreaEffector2D", "m_ForceDirection", "m_ForceAngle");
}

void AreaEffector2D::ResetToDefaults()
{
    Effector2D::ResetToDefaults();
    m_UseGlobalAngle = false;
    m_ForceAngle = 0;
    m_ForceMagnitude = 10;
    m_ForceVariation = 0;
    m_Drag = 0;
    m_AngularDrag = 0;
    m_ForceTarget = kEffectorForceTargetRigidbody;
}

void AreaEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    m_ForceAngle = ClampFinite(m_ForceAngle, -kMaxAngle, kMaxAngle, 0);
    m_ForceMagnitude =
        ClampFinite(m_ForceMagnitude, -kPhysics2DMagnitudeLimit, kPhysics2DMagnitudeLimit, 0);
    m_ForceVariation =
        ClampFinite(m_ForceVariation, -kPhysics2DMagnitudeLimit, kPhysics2DMagnitudeLimit, 0);
    m_Drag = ClampFinite(m_Drag, 0, kPhysics2DMagnitudeLimit, 0);
    m_AngularDrag = ClampFinite(m_AngularDrag, 0, kPhysics2DMagnitudeLimit, 0);
    if (m_ForceTarget >= 2)
        m_ForceTarget = kEffectorForceTargetRigidbody;
}

float AreaEffector2D::WorldAngle() const
{
    float angle = m_ForceAngle * kForceDegreesToRadians;
    if (m_UseGlobalAngle)
        return angle;
    const GameObject* gameObject = GetGameObject();
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (!transform)
        return angle;
    Quaternionf q = transform->WorldRotation();
    if (q.w < 0)
    {
        q.z = -q.z;
        q.w = -q.w;
    }
    return angle + 2 * std::atan2(q.z, q.w);
}

void AreaEffector2D::ApplyEffect(float fixedStep)
{
    const float magnitude = DrawMagnitude();
    const float angle = WorldAngle();
    const b2Vec2 force(magnitude * std::cos(angle), magnitude * std::sin(angle));
    SortContactsByBody();
    const std::vector<EffectorContact>& contacts = GetContacts();
    for (std::size_t first = 0; first < contacts.size();)
    {
        b2Body* body = contacts[first].otherBody;
        std::size_t end = first + 1;
        while (end < contacts.size() && contacts[end].otherBody == body)
            ++end;
        if (body && body->GetType() == b2_dynamicBody)
        {
            b2Vec2 point = body->GetWorldCenter();
            if (m_ForceTarget != kEffectorForceTargetRigidbody)
            {
                b2AABB bounds;
                for (std::size_t i = first; i < end; ++i)
                {
                    b2AABB box;
                    contacts[i].otherFixture->GetShape()->ComputeAABB(
                        &box, body->GetTransform(), contacts[i].otherChildIndex);
                    if (i == first)
                        bounds = box;
                    else
                        bounds.Combine(box);
                }
                point = bounds.GetCenter();
            }
            body->ApplyForce(force, point, true);
            ApplyEffectorDrag(*body, m_Drag, m_AngularDrag, fixedStep);
        }
        first = end;
    }
}

template <class TransferFunction>
void AreaEffector2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(1))
            m_UseGlobalAngle = true;
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AreaEffector2D, Effector2D, TransferFields)
